#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Fills plain records from one JSON object, field by field, without showing the JSON library to
// its callers. Each method binds one key of the object to one field:
//  - keys match exactly and case-sensitively; keys no method asks for are ignored;
//  - an absent key leaves the field as it was (its initial value);
//  - a null scalar leaves the field as it was; a null record counts as absent; a null array
//    reads as an empty array; a null entry of an array of records is a record left at its
//    initial values;
//  - a value of the wrong JSON type fails: a string or bool where a number is wanted, a number
//    with a fraction or outside the 32-bit range for an int, a number too large for a float.
// A failing method returns false and records the reason with the key's path
// ("catagories[2].menuItems[0].price: ..."); chain the calls with && so the first failure ends
// the read. Readers are made by ReadJsonRecord and live for one fill call; do not keep them.
class JsonRecordReader {
public:
    using Fill = std::function<bool(JsonRecordReader&)>;

    bool Field(std::string_view key, std::string& value);
    // Any JSON number; integers are fine.
    bool Field(std::string_view key, float& value);
    // An integer, or a number without a fraction, within the 32-bit range.
    bool Field(std::string_view key, std::int32_t& value);
    bool Field(std::string_view key, bool& value);

    // The object under `key`, read by `fill`. `found`, when given, tells whether there was one
    // (false for an absent key or a null).
    bool Record(std::string_view key, const Fill& fill, bool* found = nullptr);
    // The array of objects under `key`: `fillNext` runs once per entry, in order, each time with a
    // reader on that entry. `found` is false only for an absent key (null counts as empty).
    bool Records(std::string_view key, const Fill& fillNext, bool* found = nullptr);

    // Typed forms of Records for std::vector<T> and std::vector<std::shared_ptr<T>>, with `fill`
    // callable as bool(JsonRecordReader&, T&). Each entry starts as T{} (a new shared T for
    // pointers). An absent key keeps `out`; otherwise `out` is replaced by the entries read.
    template <class Element, class FillElement>
    bool Records(std::string_view key, std::vector<Element>& out, FillElement fill);
    // As above; an absent key keeps `out` (also when it is empty), any other value engages it.
    template <class Element, class FillElement>
    bool Records(std::string_view key, std::optional<std::vector<Element>>& out, FillElement fill);

    // Fails the read with `reason` at this reader's path; for checks of the caller's own.
    bool Fail(std::string_view reason);

private:
    friend bool ReadJsonRecord(std::string_view text, const Fill& fill, std::string* error);

    // `node` is the library's object node, opaque here so that callers never include the library.
    JsonRecordReader(const void* node, std::string path, std::string* error);

    std::string PathOf(std::string_view key) const;
    bool FailAt(const std::string& path, std::string_view reason);

    // Reads the entries into a new vector and moves it to `out` unless the key is absent.
    template <class Element, class Out, class FillElement>
    bool ReadEntriesInto(std::string_view key, Out& out, FillElement& fill);

    const void* node;
    std::string path;
    std::string* error;
};

// Reads `text`, which must be exactly one JSON document holding an object, through `fill`.
// Returns false with the reason in `*error` (when given) for text that is not JSON, for trailing
// text, for nesting deeper than kMaxJsonDepth, and for any field that fails. On failure the
// records `fill` wrote to may be partly filled: drop them.
bool ReadJsonRecord(std::string_view text, const JsonRecordReader::Fill& fill, std::string* error);

// Arrays and objects nested deeper than this are refused before parsing, so hostile text cannot
// exhaust the stack.
inline constexpr int kMaxJsonDepth = 64;

namespace detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
}  // namespace detail

template <class Element, class Out, class FillElement>
bool JsonRecordReader::ReadEntriesInto(std::string_view key, Out& out, FillElement& fill) {
    std::vector<Element> entries;
    bool found = false;
    const bool ok = Records(
        key,
        [&](JsonRecordReader& entry) {
            if constexpr (detail::IsSharedPtr<Element>::value) {
                auto made = std::make_shared<typename Element::element_type>();
                entries.push_back(made);
                return static_cast<bool>(fill(entry, *made));
            } else {
                entries.emplace_back();
                return static_cast<bool>(fill(entry, entries.back()));
            }
        },
        &found);
    if (ok && found) {
        out = std::move(entries);
    }
    return ok;
}

template <class Element, class FillElement>
bool JsonRecordReader::Records(std::string_view key, std::vector<Element>& out, FillElement fill) {
    return ReadEntriesInto<Element>(key, out, fill);
}

template <class Element, class FillElement>
bool JsonRecordReader::Records(std::string_view key, std::optional<std::vector<Element>>& out,
                               FillElement fill) {
    return ReadEntriesInto<Element>(key, out, fill);
}

}  // namespace engine
