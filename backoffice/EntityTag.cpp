/*
 * Makes a quoted hash tag from bytes and checks whether an If-None-Match header names a given tag.
 * EntityTagOf hashes without a key, so equal bytes give equal tags. NoneMatchNames walks the
 * header once, cutting it at commas, and trims each piece before comparing it.
 */
#include "backoffice/EntityTag.h"

#include <sodium.h>

#include <array>

namespace backoffice {
namespace {

// 128 bits: a collision between two renderings is out of reach.
constexpr std::size_t kTagHashBytes = 16;

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Blank text has no first character to keep, and substr would throw if it were given npos as
    // its start.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view Opaque(std::string_view tag) {
    return tag.starts_with("W/") ? tag.substr(2) : tag;
}

}  // namespace

std::string EntityTagOf(std::string_view bytes) {
    std::array<unsigned char, kTagHashBytes> hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                       0);
    std::array<char, kTagHashBytes * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
    return "\"" + std::string(hex.data(), kTagHashBytes * 2) + "\"";
}

bool NoneMatchNames(std::string_view header, std::string_view tag) {
    if (Trim(header) == "*") {
        return true;
    }
    // Tags are quoted and may hold commas, so split only outside quotes.
    bool quoted = false;
    std::size_t start = 0;
    // Runs one step past the end so that the last tag, which no comma follows, is compared too. In
    // `"a,b", W/"c"` the comma at index 2 is quoted and the one at 5 splits, giving `"a,b"` and
    // `"c"`.
    for (std::size_t i = 0; i <= header.size(); ++i) {
        if (i < header.size() && header[i] == '"') {
            quoted = !quoted;
        }
        if (i == header.size() || (header[i] == ',' && !quoted)) {
            if (Opaque(Trim(header.substr(start, i - start))) == Opaque(tag)) {
                return true;
            }
            start = i + 1;
        }
    }
    return false;
}

}  // namespace backoffice
