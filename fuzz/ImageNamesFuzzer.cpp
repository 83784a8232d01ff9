// Picture names from the service on their way to the picture cache and into a query: the file
// name must stay in its folder and keep the format, the query value must decode to the name.
#include <algorithm>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/service/ImageNames.h"

namespace {

constexpr std::string_view kUnreserved =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
constexpr std::string_view kUpperHex = "0123456789ABCDEF";
// The longest file name Linux and Android file systems take.
constexpr std::size_t kLongestFileName = 255;

bool IsUnreserved(char c) {
    return kUnreserved.find(c) != std::string_view::npos;
}

void CheckCacheFileName(std::string_view name) {
    const std::string file = ImageNames::CacheFileName(name);
    fuzz::Check(!file.empty() && file.size() <= kLongestFileName,
                "a cache name is a file name of a usable length");
    fuzz::Check(file.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos,
                "a cache name is one file name: no separator, no NUL");
    // Names shaped like a mapped one ("~" and a hash) are mapped too, so none takes another's file.
    const bool canBeItsOwn = !name.empty() && name.size() <= kLongestFileName &&
                             !name.starts_with('.') && !name.starts_with('~') &&
                             name.find_first_of(std::string_view("/\\\0", 3)) == name.npos;
    fuzz::Check(!canBeItsOwn || file == name, "a name that can be a file name keeps its own");
    fuzz::Check(!file.starts_with('.'), "a cache name is neither hidden nor . or ..");
    fuzz::Check(ImageNames::IsPngName(file) == ImageNames::IsPngName(name),
                "a cache name keeps the format its name gives");
}

// Every escape stands for a byte that needed one; unescaped, the value is the name again.
void CheckQueryValue(std::string_view name) {
    const std::string value = ImageNames::QueryValue(name);
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            fuzz::Check(IsUnreserved(value[i]), "a query value holds only unreserved characters");
            decoded += value[i];
            continue;
        }
        fuzz::Check(i + 2 < value.size() && kUpperHex.find(value[i + 1]) != kUpperHex.npos &&
                        kUpperHex.find(value[i + 2]) != kUpperHex.npos,
                    "an escape is % and two upper-case hex digits");
        const auto byte =
            static_cast<char>(kUpperHex.find(value[i + 1]) * 16 + kUpperHex.find(value[i + 2]));
        fuzz::Check(!IsUnreserved(byte), "only reserved bytes are escaped");
        decoded += byte;
        i += 2;
    }
    fuzz::Check(decoded == name, "a query value decodes to the name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name = fuzz::Text(data, size);
    CheckCacheFileName(name);
    CheckQueryValue(name);
    return 0;
}
