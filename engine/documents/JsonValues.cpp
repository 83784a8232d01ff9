/*
 * Turns single JSON values into typed engine values, and reports a mismatch as a fault carrying
 * the value's JSON pointer. ReadValue picks a reader by kind; the readers check the shape first,
 * then convert, and extend the pointer as they descend into arrays so the message names the exact
 * element. They rely on the fault call never returning, so the code after a check can assume it
 * held. Pictures and sounds go through process-wide caches shared by all documents.
 */
#include "engine/documents/detail/JsonValues.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "engine/documents/DocumentError.h"
#include "engine/files/Resources.h"

namespace engine::detail {
namespace {

// Keeps messages short: a dump longer than 40 bytes is cut to 37 plus three dots, so the result
// never exceeds 40.
std::string Shown(const Json& json) {
    std::string text = json.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// `wanted` lets the caller word the message, so a whole-number field asks for one even when the
// value is not a number at all.
float Number(const Json& json, const std::string& where, const DocumentFault& fault,
             const char* wanted) {
    if (!json.is_number()) {
        fault(where, std::string("expected ") + wanted + ", got " + Shown(json));
    }
    return json.get<float>();
}

// The array must have exactly N elements. A bad element is reported under its own index, so a text
// in the second place of "/scale" is blamed on "/scale/1".
template <int N>
glm::vec<N, float> Vector(const Json& json, const std::string& where, const DocumentFault& fault) {
    const std::string wanted = "[" +
                               std::string(N == 2   ? "x, y"
                                           : N == 3 ? "x, y, z"
                                                    : "x, y, z, w") +
                               "]";
    if (!json.is_array() || json.size() != N) {
        fault(where, "expected " + wanted + ", got " + Shown(json));
    }
    glm::vec<N, float> v(0.0f);
    for (int i = 0; i < N; ++i) {
        v[i] = Number(json[static_cast<std::size_t>(i)],
                      Pointer(where, static_cast<std::size_t>(i)), fault, "a number");
    }
    return v;
}

// "#RRGGBB" or "#RRGGBBAA".
glm::vec4 Colour(const std::string& text, const std::string& where, const DocumentFault& fault) {
    // Besides the '#', the length allows exactly six or eight digits, and the search from index 1
    // rejects anything that is not hexadecimal. The strtol below therefore needs no error check.
    const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shaped) {
        fault(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
    }
    // Starting at 1 leaves alpha opaque when only six digits are given. "#FF8000" has 7
    // characters, so the loop stops after three pairs and yields about (1.0, 0.502, 0.0, 1.0).
    glm::vec4 colour(1.0f);
    for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i) {
        const std::string pair = text.substr(1 + 2 * i, 2);
        colour[static_cast<int>(i)] =
            static_cast<float>(std::strtol(pair.c_str(), nullptr, 16)) / 255.0f;
    }
    return colour;
}

// Keys are passed on in the order written; an empty array gives a curve built from no keys.
AnimationCurve Curve(const Json& json, const std::string& where, const DocumentFault& fault) {
    if (!json.is_array()) {
        fault(where,
              "expected a curve [[time, value, inTangent, outTangent], ...], got " + Shown(json));
    }
    std::vector<AnimationCurve::Key> keys;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const Json& key = json[i];
        const std::string at = Pointer(where, i);
        if (!key.is_array() || (key.size() != 2 && key.size() != 4)) {
            fault(at, "expected a key [time, value] or [time, value, inTangent, outTangent], got " +
                          Shown(key));
        }
        // A two-number key keeps zero tangents: [0.5, 1] becomes {0.5, 1, 0, 0}.
        float parts[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (std::size_t p = 0; p < key.size(); ++p) {
            parts[p] = Number(key[p], Pointer(at, p), fault, "a number");
        }
        keys.push_back({parts[0], parts[1], parts[2], parts[3]});
    }
    return AnimationCurve(std::move(keys));
}

// The result refers to the string inside `json`, so it must not outlive that value.
const std::string& Text(const Json& json, const std::string& where, const DocumentFault& fault,
                        const char* wanted) {
    if (!json.is_string()) {
        fault(where, std::string("expected ") + wanted + ", got " + Shown(json));
    }
    return json.get_ref<const std::string&>();
}

// Resources named by documents, loaded once per process.
template <class Loaded>
std::map<std::string, Loaded>& KeptResources() {
    // Each resource type gets its own map, created on first use.
    static std::map<std::string, Loaded> loaded;
    return loaded;
}

// A failed load is cached as null too, so the same key is not tried again and every later request
// fails alike.
std::shared_ptr<const Picture> LoadPicture(const std::string& path) {
    auto& cache = KeptResources<std::shared_ptr<const Picture>>();
    // The root is part of the key, so the same path under another root is a separate entry.
    const std::string key = Resources::Root() + "|" + path;
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    std::optional<Picture> picture = Resources::LoadPicture(path);
    auto shared = picture ? std::make_shared<const Picture>(std::move(*picture)) : nullptr;
    return cache.emplace(key, shared).first->second;
}

// Works like LoadPicture, except that a failed load is kept as a clip that tests false, which
// ReadValue checks.
AudioClip LoadSound(const std::string& path) {
    auto& cache = KeptResources<AudioClip>();
    const std::string key = Resources::Root() + "|" + path;
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    return cache.emplace(key, AudioClip::Load(path)).first->second;
}

}  // namespace

// An empty pointer means the whole document and is shown as "/" so that the message keeps its
// three parts.
void DocumentFault::operator()(const std::string& where, const std::string& what) const {
    throw DocumentError(file + ": " + (where.empty() ? "/" : where) + ": " + what);
}

// Escapes character by character, so the '~' written for a slash is not escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string Pointer(const std::string& where, const std::string& key) {
    std::string escaped;
    for (const char c : key) {
        escaped += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    }
    return where + "/" + escaped;
}

std::string Pointer(const std::string& where, std::size_t index) {
    return where + "/" + std::to_string(index);
}

// The alternative held by the returned Value follows `kind`, with an enum held as int. `enumNames`
// matters only for the Enum kind.
Value ReadValue(ValueKind kind, const std::vector<std::pair<std::string, int>>& enumNames,
                const Json& json, const std::string& where, const DocumentFault& fault) {
    switch (kind) {
        case ValueKind::Bool:
            if (!json.is_boolean()) {
                fault(where, "expected true or false, got " + Shown(json));
            }
            return json.get<bool>();
        case ValueKind::Int: {
            const float number = Number(json, where, fault, "a whole number");
            // The test is on the value and not its spelling: 3.0 is accepted as 3, while 3.5
            // faults.
            if (std::floor(number) != number) {
                fault(where, "expected a whole number, got " + Shown(json));
            }
            return static_cast<int>(number);
        }
        case ValueKind::Float:
            return Number(json, where, fault, "a number");
        case ValueKind::Text:
            return Text(json, where, fault, "a text");
        case ValueKind::Vec2:
            return Vector<2>(json, where, fault);
        case ValueKind::Vec3:
            return Vector<3>(json, where, fault);
        case ValueKind::Vec4:
            // A text here can only be a colour; everything else must be an array of four numbers.
            if (json.is_string()) {
                return Colour(json.get<std::string>(), where, fault);
            }
            return Vector<4>(json, where, fault);
        case ValueKind::Curve:
            return Curve(json, where, fault);
        case ValueKind::Picture: {
            const std::string& path = Text(json, where, fault, "a picture's resource path");
            auto picture = LoadPicture(path);
            if (picture == nullptr) {
                fault(where, "no picture at \"" + path + "\" (a PNG or JPEG under assets/)");
            }
            return picture;
        }
        case ValueKind::Sound: {
            const std::string& path = Text(json, where, fault, "a sound's resource path");
            AudioClip clip = LoadSound(path);
            if (!clip) {
                fault(where, "no sound at \"" + path + "\" (an Ogg Vorbis or WAV under assets/)");
            }
            return clip;
        }
        case ValueKind::Enum: {
            std::string names;
            for (const auto& [name, number] : enumNames) {
                // The first matching name wins. Names passed over are collected, so by the time
                // the loop ends without a match the message can list them all.
                if (json.is_string() && json.get_ref<const std::string&>() == name) {
                    return number;
                }
                names += (names.empty() ? "" : ", ") + name;
            }
            fault(where, "expected one of " + names + ", got " + Shown(json));
        }
        case ValueKind::Struct:
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
        case ValueKind::Template:
            // These kinds name objects, templates or nested fields, which are not plain values, so
            // they fall through to the closing fault. Because that call never returns, the
            // function needs no return after it.
            break;
    }
    fault(where, "this field takes no plain value");
}

}  // namespace engine::detail
