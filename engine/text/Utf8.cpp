/*
 * Converts between UTF-8 bytes and code points, one at a time and without shared state. When
 * decoding, the lead byte fixes the sequence length and the range of the second byte, and a loop
 * then adds six bits per further byte.
 */
#include "engine/text/Utf8.h"

#include <cstdint>

namespace engine {

namespace {

bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t& offset) {
    // The offset moves before any check, so even a bad byte is consumed. The cast keeps bytes from
    // 0x80 up from being negative where char is signed.
    const auto lead = static_cast<std::uint8_t>(text[offset++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t code = 0;
    // The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
    std::uint8_t secondMin = 0x80;
    std::uint8_t secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Continuation bytes, 0xC0, 0xC1 and 0xF5 upwards cannot start a sequence.
        return replacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        if (offset >= text.size()) {
            return replacementCharacter;
        }
        const auto byte = static_cast<std::uint8_t>(text[offset]);
        const bool valid = i == 1 ? byte >= secondMin && byte <= secondMax : IsContinuation(byte);
        if (!valid) {
            return replacementCharacter;  // this byte starts the next code point
        }
        // For E2 82 AC, code goes from 2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte & 0x3F);
        ++offset;
    }
    return code;
}

// Picks the shortest form that holds the code: U+00E9 needs two bytes, C3 A9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace engine
