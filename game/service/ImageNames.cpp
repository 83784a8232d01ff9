#include "game/service/ImageNames.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t maxExtensionLength = 10;
constexpr std::size_t hashDigits = 16;
// Names up to this length of plain characters were their own file names in earlier versions.
constexpr std::size_t earlierMaxPlainNameLength = 128;

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsPlainChar(char c) {
    return IsAsciiAlnum(c) || c == '.' || c == '_' || c == '-';
}

bool IsLowerHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The rule of earlier versions, kept to find the files they cached.
bool WasPlainName(std::string_view name) {
    return !name.empty() && name.size() <= earlierMaxPlainNameLength && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), IsPlainChar);
}

// The last ".xyz" of the name when it is short and only letters and digits; else empty.
std::string_view PlainExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    const std::string_view extension = name.substr(dot);
    const bool plain = extension.size() > 1 && extension.size() <= maxExtensionLength + 1 &&
                       std::all_of(extension.begin() + 1, extension.end(), IsAsciiAlnum);
    return plain ? extension : std::string_view{};
}

// Plain names never hold it, and a name that begins with it followed by a hash is mapped itself.
constexpr char hashedNameMark = '~';

// "~", sixteen lower-case hex digits and a plain extension or none: what HashedName makes.
bool LooksHashed(std::string_view name) {
    if (name.size() <= hashDigits || name.front() != hashedNameMark) {
        return false;
    }
    const std::string_view digits = name.substr(1, hashDigits);
    const std::string_view rest = name.substr(1 + hashDigits);
    return std::all_of(digits.begin(), digits.end(), IsLowerHexDigit) &&
           (rest.empty() || PlainExtension(rest) == rest);
}

bool CannotBeOneFileName(std::string_view name) {
    return name.empty() || name.size() > ImageNames::maxFileNameBytes || name.front() == '.' ||
           name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
}

// FNV-1a: a stable name for a file, not a secret; names come from the restaurant's own service.
std::uint64_t Fnv1a64(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

constexpr std::string_view lowerHex = "0123456789abcdef";
constexpr std::string_view upperHex = "0123456789ABCDEF";

std::string HashedName(std::string_view imageName) {
    std::uint64_t hash = Fnv1a64(imageName);
    std::string fileName(hashDigits + 1, hashedNameMark);
    for (auto digit = fileName.rbegin(); digit + 1 != fileName.rend(); ++digit, hash >>= 4) {
        *digit = lowerHex[hash & 0xF];
    }
    fileName += PlainExtension(imageName);
    return fileName;
}

bool IsMapped(std::string_view imageName) {
    return CannotBeOneFileName(imageName) || LooksHashed(imageName);
}

}  // namespace

bool ImageNames::IsPngName(std::string_view imageName) {
    return imageName.ends_with(".png");
}

std::string ImageNames::CacheFileName(std::string_view imageName) {
    return IsMapped(imageName) ? HashedName(imageName) : std::string(imageName);
}

std::optional<std::string> ImageNames::EarlierCacheFileName(std::string_view imageName) {
    if (WasPlainName(imageName) || IsMapped(imageName)) {
        return std::nullopt;
    }
    return HashedName(imageName);
}

std::string ImageNames::QueryValue(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += upperHex[byte >> 4];
            encoded += upperHex[byte & 0xF];
        }
    }
    return encoded;
}
