/*
 * Parses language text line by line into a map from key to values. A key that occurs again gains
 * another variant, and every key present has at least one value.
 */
#include "game/localisation/LanguageWords.h"

#include <algorithm>

namespace {

void AddLine(LanguageWords& words, std::string_view line) {
    if (line.size() < 2 || line.starts_with("//")) {
        return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return;
    }
    std::string_view value = line.substr(colon + 1);
    // A blank value makes the search return npos; capped to the length, it leaves an empty string.
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    words[std::string(line.substr(0, colon))].emplace_back(value);
}

// Editors on Windows like to save UTF-8 with one; left in, it would be part of the first key.
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

LanguageWords ReadLanguageWords(std::string_view text) {
    if (text.starts_with(utf8ByteOrderMark)) {
        text.remove_prefix(utf8ByteOrderMark.size());
    }
    LanguageWords words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        AddLine(words, text.substr(start, end - start));
        // Steps past the line feed; after the last line this exceeds the size and ends the loop.
        start = end + 1;
    }
    return words;
}
