#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t replacementCharacter = U'\uFFFD';

// The code point starting at byte `offset` of `text`; `offset` moves past it. Bytes that are not
// well-formed UTF-8 (stray continuation bytes, truncated or overlong sequences, surrogates,
// values above U+10FFFF) give U+FFFD, one for each maximal ill-formed part, so decoding always
// moves on. `offset` must be below text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t& offset);

// Appends `code` as UTF-8; `code` must be a scalar value (not a surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

}  // namespace engine
