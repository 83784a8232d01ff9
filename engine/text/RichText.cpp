/*
 * Splits marked-up text into styled runs that are views into the caller's string. Parse finds the
 * candidate tags, Append emits the text before each one in the current style, and ApplyTag then
 * changes that style or rejects the tag, which leaves it in the text. Each property has its own
 * stack of open values, so end tags need not mirror the order of the opening ones. The current
 * style is rebuilt from the stack tops and the base style after every accepted tag.
 */
#include "engine/text/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/text/Font.h"

namespace engine {

namespace {

constexpr float maxMonospace = 1000.0f;

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded, so the result does not depend on the locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Accepts # with six or eight hex digits. "#FF8000" gives 255, 128, 0 and keeps the preset alpha
// of 255; two more digits replace it.
std::optional<glm::u8vec4> ParseColour(std::string_view value) {
    if (value.empty() || value[0] != '#' || (value.size() != 7 && value.size() != 9)) {
        return std::nullopt;
    }
    glm::u8vec4 colour{0, 0, 0, 255};
    // Channel n reads the characters at 2n+1 and 2n+2, so the length check above decides whether
    // three or four channels are read.
    for (std::size_t channel = 0; channel * 2 + 1 < value.size(); ++channel) {
        const int high = HexDigit(value[channel * 2 + 1]);
        const int low = HexDigit(value[channel * 2 + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        colour[static_cast<glm::length_t>(channel)] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return colour;
}

struct Measure {
    float value = 0.0f;
    std::string_view unit;
};

// A positive finite number followed by an optional unit of letters.
std::optional<Measure> ParseMeasure(std::string_view text) {
    std::size_t unitStart = text.size();
    // The unit is taken off from the end: "1.5em" splits into "1.5" and "em", while "1e2" stays
    // whole because it ends in a digit. The cast is needed because isalpha is undefined for
    // negative char values.
    while (unitStart > 0 && std::isalpha(static_cast<unsigned char>(text[unitStart - 1]))) {
        --unitStart;
    }
    Measure measure;
    measure.unit = text.substr(unitStart);
    const char* first = text.data();
    const char* last = text.data() + unitStart;
    const auto [end, error] = std::from_chars(first, last, measure.value);
    // The number must fill everything before the unit, so "12 px" fails on its space. A text of
    // letters only, such as "inf", leaves no number and fails too.
    if (first == last || error != std::errc{} || end != last || !std::isfinite(measure.value) ||
        measure.value <= 0.0f) {
        return std::nullopt;
    }
    return measure;
}

// Reports whether there was anything to close, so that an end tag without an opening one is
// treated as text.
template <typename T>
bool Pop(std::vector<T>& stack) {
    if (stack.empty()) {
        return false;
    }
    stack.pop_back();
    return true;
}

}  // namespace

const std::vector<RichRun>& RichTextParser::Parse(std::string_view text, const RichStyle& style) {
    // Clearing keeps the capacity for reuse, but it also ends the validity of the runs returned
    // before.
    colours.clear();
    sizes.clear();
    monospaces.clear();
    runs.clear();
    base = style;
    current = style;

    std::size_t textStart = 0;
    std::size_t tagOpen = text.find('<');
    while (tagOpen != std::string_view::npos) {
        const std::size_t close = text.find('>', tagOpen + 1);
        if (close == std::string_view::npos) {
            break;
        }
        const std::size_t nextOpen = text.find('<', tagOpen + 1);
        // With no further '<' this is npos, the largest value, so the test is false. In
        // "a<b<size=20>" the first '<' is passed over and the second opens the tag.
        if (nextOpen < close) {
            tagOpen = nextOpen;  // the earlier '<' is text
            continue;
        }
        // Text before the tag keeps the style before it; an invalid tag then joins the text
        // after it, and Append merges the pieces back into one run.
        Append(text.substr(textStart, tagOpen - textStart));
        // A rejected tag moves the start back to its own '<', so the next Append includes it. The
        // text before it had to be appended first, because ApplyTag may change the current style.
        textStart = ApplyTag(text.substr(tagOpen + 1, close - tagOpen - 1)) ? close + 1 : tagOpen;
        tagOpen = text.find('<', close + 1);
    }
    Append(text.substr(textStart));
    return runs;
}

// Takes the tag without its brackets. Each rejection returns before a stack or the current style
// changes, so a refused tag has no effect.
bool RichTextParser::ApplyTag(std::string_view tag) {
    if (!tag.empty() && tag[0] == '/') {
        const std::string_view name = tag.substr(1);
        bool closed = false;
        if (SameName(name, "color")) {
            closed = Pop(colours);
        } else if (SameName(name, "size")) {
            closed = Pop(sizes);
        } else if (SameName(name, "mspace")) {
            closed = Pop(monospaces);
        }
        if (!closed) {
            return false;
        }
    } else {
        const std::size_t equals = tag.find('=');
        if (equals == std::string_view::npos) {
            return false;
        }
        const std::string_view name = tag.substr(0, equals);
        const std::string_view value = tag.substr(equals + 1);
        if (SameName(name, "color")) {
            const std::optional<glm::u8vec4> colour = ParseColour(value);
            if (!colour) {
                return false;
            }
            colours.push_back(*colour);
        } else if (SameName(name, "size")) {
            const std::optional<Measure> size = ParseMeasure(value);
            if (!size || !(size->unit.empty() || SameName(size->unit, "px")) ||
                size->value > static_cast<float>(Font::maxPixelSize)) {
                return false;
            }
            sizes.push_back(size->value);
        } else if (SameName(name, "mspace")) {
            const std::optional<Measure> advance = ParseMeasure(value);
            const bool inEm = advance && SameName(advance->unit, "em");
            if (!advance || !(inEm || advance->unit.empty() || SameName(advance->unit, "px")) ||
                advance->value > maxMonospace) {
                return false;
            }
            // The unit is kept with the value, since ems can only become pixels once the glyph
            // size is known.
            monospaces.push_back({advance->value, inEm});
        } else {
            return false;
        }
    }
    // Closing a tag uncovers the value beneath it: after size 20 and then 30, one end tag returns
    // to 20 and a second to the base size.
    current.colour = colours.empty() ? base.colour : colours.back();
    current.size = sizes.empty() ? base.size : sizes.back();
    current.monospace = monospaces.empty() ? base.monospace : monospaces.back().value;
    current.monospaceInEm = monospaces.empty() ? base.monospaceInEm : monospaces.back().inEm;
    return true;
}

void RichTextParser::Reserve(std::string_view text) {
    // Each tag opens one style and ends one run.
    const auto tags = static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
    colours.reserve(tags);
    sizes.reserve(tags);
    monospaces.reserve(tags);
    // The extra run is for the text after the last tag: "a<size=20>b" has one tag and two runs.
    runs.reserve(tags + 1);
}

void RichTextParser::Append(std::string_view text) {
    if (text.empty()) {
        return;
    }
    if (!runs.empty()) {
        RichRun& last = runs.back();
        // Equal style is not enough: the pieces must also touch in the source, because one view
        // cannot skip the characters of an accepted tag between them.
        if (last.style == current && last.text.data() + last.text.size() == text.data()) {
            last.text = std::string_view(last.text.data(), last.text.size() + text.size());
            return;
        }
    }
    runs.push_back({text, current});
}

}  // namespace engine
