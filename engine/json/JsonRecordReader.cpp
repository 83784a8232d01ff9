/*
 * Reads a JSON object into plain fields through small readers, each made of a node, its path and a
 * shared error string. ReadJsonRecord checks the nesting, parses the text and hands the root
 * reader to the caller's fill function. Record and Records make nested readers for deeper objects
 * and call the given function on each. All of these readers write to the same error string, where
 * the first reason recorded stays, so an outer failure cannot hide the inner cause.
 */
#include "engine/json/JsonRecordReader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
namespace {

using Json = nlohmann::json;

// The header hides the library behind a void pointer. The cast back is valid because readers are
// given only pointers to Json values.
const Json& AsJson(const void* node) {
    return *static_cast<const Json*>(node);
}

// The reader's node is always an object: readers are made only from object values.
const Json* Lookup(const void* node, std::string_view key) {
    const Json& object = AsJson(node);
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A null entry of an array of records is read as if it were an empty object.
const Json& EmptyObject() {
    // Static, so a reader may hold a pointer to it after this function returns.
    static const Json empty = Json::object();
    return empty;
}

// For a number where text is wanted this gives "expected a string, got number".
std::string Expected(std::string_view wanted, const Json& got) {
    return "expected " + std::string(wanted) + ", got " + got.type_name();
}

// Counts the nesting of arrays and objects outside strings. The parser then sees only text whose
// depth is bounded, whatever it makes of the rest.
bool NestedDeeperThan(std::string_view text, int limit) {
    // Stops at the bracket that passes the limit: with a limit of 2, the third "[" of "[[["
    // returns true. Brackets inside strings do not count.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The flag covers exactly one character. An escaped quote therefore does not end the
            // string, while after an escaped backslash the next quote does.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

JsonRecordReader::JsonRecordReader(const void* node, std::string path, std::string* error)
    : node(node), path(std::move(path)), error(error) {}

// The root path is empty, so its keys stand alone: "a" at the root, "a.b" one level down.
std::string JsonRecordReader::PathOf(std::string_view key) const {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Keeps the reason already recorded, if there is one, and returns false in every case so that
// callers can return the call itself.
bool JsonRecordReader::FailAt(const std::string& where, std::string_view reason) {
    if (error->empty()) {
        *error = where.empty() ? std::string(reason) : where + ": " + std::string(reason);
    }
    return false;
}

bool JsonRecordReader::Fail(std::string_view reason) {
    return FailAt(path, reason);
}

bool JsonRecordReader::Field(std::string_view key, std::string& value) {
    const Json* found = Lookup(node, key);
    // Absent and null both succeed without touching the value, so the caller's initial value
    // stays. The other scalar fields follow the same rule.
    if (found == nullptr || found->is_null()) {
        return true;
    }
    if (!found->is_string()) {
        return FailAt(PathOf(key), Expected("a string", *found));
    }
    value = found->get_ref<const std::string&>();
    return true;
}

bool JsonRecordReader::Field(std::string_view key, float& value) {
    const Json* found = Lookup(node, key);
    if (found == nullptr || found->is_null()) {
        return true;
    }
    if (!found->is_number()) {
        return FailAt(PathOf(key), Expected("a number", *found));
    }
    // Checked as a double before narrowing: 1e39 fits a double but is beyond the largest float.
    const double number = found->get<double>();
    // Also catches exponents beyond double, which the parser turns into infinity.
    if (!(std::fabs(number) <= std::numeric_limits<float>::max())) {
        return FailAt(PathOf(key),
                      "number " + found->dump() + " is outside the 32-bit float range");
    }
    value = static_cast<float>(number);
    return true;
}

bool JsonRecordReader::Field(std::string_view key, std::int32_t& value) {
    const Json* found = Lookup(node, key);
    if (found == nullptr || found->is_null()) {
        return true;
    }
    if (!found->is_number()) {
        return FailAt(PathOf(key), Expected("an integer", *found));
    }
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    bool inRange = false;
    // The library keeps nonnegative integers as unsigned, negative ones as signed and numbers with
    // a fraction or exponent as double. Each is compared in its own type, so 3000000000 is refused
    // here before any conversion could wrap it.
    if (found->is_number_unsigned()) {
        inRange = found->get<std::uint64_t>() <= static_cast<std::uint64_t>(highest);
    } else if (found->is_number_integer()) {
        const auto number = found->get<std::int64_t>();
        inRange = number >= lowest && number <= highest;
    } else {
        const double number = found->get<double>();
        // 1e3 is stored as a double but has no fraction, so it passes and reads as 1000; 2.5 is
        // refused.
        if (number != std::trunc(number)) {
            return FailAt(PathOf(key), "expected an integer, got " + found->dump());
        }
        inRange = number >= lowest && number <= highest;
    }
    if (!inRange) {
        return FailAt(PathOf(key), "number " + found->dump() + " is outside the 32-bit range");
    }
    // The conversion is exact, since the value is now known to be whole and in range.
    value = found->get<std::int32_t>();
    return true;
}

bool JsonRecordReader::Field(std::string_view key, bool& value) {
    const Json* found = Lookup(node, key);
    if (found == nullptr || found->is_null()) {
        return true;
    }
    if (!found->is_boolean()) {
        return FailAt(PathOf(key), Expected("true or false", *found));
    }
    value = found->get<bool>();
    return true;
}

bool JsonRecordReader::Record(std::string_view key, const Fill& fill, bool* found) {
    const Json* value = Lookup(node, key);
    const bool present = value != nullptr && !value->is_null();
    // Set before the type check, so a value of the wrong type still counts as found although the
    // call fails.
    if (found != nullptr) {
        *found = present;
    }
    if (!present) {
        return true;
    }
    if (!value->is_object()) {
        return FailAt(PathOf(key), Expected("an object", *value));
    }
    JsonRecordReader nested(value, PathOf(key), error);
    // The general reason is recorded only if fill returned false without giving one of its own.
    return fill(nested) || nested.Fail("the record was refused");
}

bool JsonRecordReader::Records(std::string_view key, const Fill& fillNext, bool* found) {
    const Json* value = Lookup(node, key);
    // Unlike in Record, null counts as found here. That lets the typed forms replace their vector
    // with an empty one, while an absent key leaves it alone.
    if (found != nullptr) {
        *found = value != nullptr;
    }
    if (value == nullptr || value->is_null()) {
        return true;
    }
    if (!value->is_array()) {
        return FailAt(PathOf(key), Expected("an array", *value));
    }
    // Stops at the first bad entry; the callback has already run for the ones before it.
    for (std::size_t i = 0; i < value->size(); ++i) {
        const Json& entry = (*value)[i];
        std::string entryPath = PathOf(key) + "[" + std::to_string(i) + "]";
        if (!entry.is_null() && !entry.is_object()) {
            return FailAt(entryPath, Expected("an object", entry));
        }
        // A null entry gets a reader on the empty object, where every lookup finds nothing, so the
        // callback still runs and the order of entries is kept.
        JsonRecordReader nested(entry.is_null() ? &EmptyObject() : &entry, std::move(entryPath),
                                error);
        if (!fillNext(nested)) {
            return nested.Fail("the record was refused");
        }
    }
    return true;
}

bool ReadJsonRecord(std::string_view text, const JsonRecordReader::Fill& fill, std::string* error) {
    std::string ownError;
    // Readers always need a string to write to, so a local one stands in when the caller passes
    // null. Clearing it matters because FailAt keeps any text it finds there.
    std::string& reason = error != nullptr ? *error : ownError;
    reason.clear();
    // Has to come before the parse, which would otherwise meet nesting of any depth.
    if (NestedDeeperThan(text, kMaxJsonDepth)) {
        reason = "arrays and objects are nested deeper than " + std::to_string(kMaxJsonDepth) +
                 " levels";
        return false;
    }
    Json document;
    try {
        // Throws on malformed text and on anything but whitespace after the document; the catch
        // turns that into a reason and false.
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        reason = std::string("not one JSON document: ") + e.what();
        return false;
    }
    // Lookup relies on its node being an object, so any other root is refused before a reader is
    // made.
    if (!document.is_object()) {
        reason = Expected("an object", document);
        return false;
    }
    // The readers point into this local document, which is destroyed when the function returns.
    JsonRecordReader reader(&document, "", &reason);
    return fill(reader) || reader.Fail("the record was refused");
}

}  // namespace engine
