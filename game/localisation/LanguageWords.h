#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A language package's texts: each key with its values (variants) in file order.
using LanguageWords = std::map<std::string, std::vector<std::string>, std::less<>>;

// Reads the text resource of a language package: a leading UTF-8 byte-order mark is dropped,
// then lines split at line feeds, each "key:value".
// Lines shorter than two characters, "//" comments and lines without a colon add nothing. The
// key is everything before the first colon, untrimmed; the value everything after it with the
// leading tabs and blanks removed. Trailing characters stay, so a CR LF file leaves its CR at
// the end of each value.
LanguageWords ReadLanguageWords(std::string_view text);
