// The language package reader on any text: what it keeps must be lines of the format, and
// writing the entries back out must read as the same package.
#include <algorithm>
#include <cstddef>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/localisation/LanguageWords.h"

namespace {

std::size_t LineCount(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void CheckEntry(const std::string& key, const std::vector<std::string>& values) {
    fuzz::Check(key.find_first_of(":\n") == std::string::npos,
                "a key holds neither a colon nor a line feed");
    fuzz::Check(!key.starts_with("//"), "a comment line adds no key");
    fuzz::Check(!values.empty(), "a key comes with a value");
    for (const std::string& value : values) {
        fuzz::Check(value.find('\n') == std::string::npos, "a value holds no line feed");
        fuzz::Check(!value.starts_with(' ') && !value.starts_with('\t'),
                    "a value's leading blanks are removed");
    }
}

// One "key: value" line per variant; the blank after the colon keeps even an empty key and
// value a line of two characters. A comment comes first, so no key starts the file, where a
// byte-order mark would be taken for one.
std::string Written(const LanguageWords& words) {
    std::string text = "// written back\n";
    for (const auto& [key, values] : words) {
        for (const std::string& value : values) {
            text += key + ": " + value + "\n";
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const LanguageWords words = ReadLanguageWords(text);
    std::size_t variants = 0;
    for (const auto& [key, values] : words) {
        CheckEntry(key, values);
        variants += values.size();
    }
    fuzz::Check(variants <= LineCount(text), "every variant comes from a line of its own");
    fuzz::Check(ReadLanguageWords(Written(words)) == words,
                "the entries written back as lines read as the same package");
    return 0;
}
