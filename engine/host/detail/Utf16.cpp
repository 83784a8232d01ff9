/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, leaving the UTF-8 side to the
 * text helpers and doing the surrogate arithmetic here.
 */
#include "engine/host/detail/Utf16.h"

#include <cstddef>

#include "engine/text/Utf8.h"

namespace engine::detail {

namespace {

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = engine::DecodeUtf8(utf8, pos);
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its high bits give 0xD83D, its low ten bits 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // The length test must precede the look at the next unit, as a high surrogate can end the
        // text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        } else if (IsSurrogate(c)) {
            c = replacementCharacter;
        }
        engine::AppendUtf8(out, c);
    }
    return out;
}

}  // namespace engine::detail
