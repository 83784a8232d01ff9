#pragma once

#include <string>
#include <string_view>

namespace engine::detail {

// Java strings are UTF-16; JNI's own UTF-8 calls use a modified form (a character outside the
// basic plane as two 3-byte halves, NUL as two bytes), so texts cross the bridge as UTF-16.
// Malformed input (a broken UTF-8 sequence, a lone surrogate) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine::detail
