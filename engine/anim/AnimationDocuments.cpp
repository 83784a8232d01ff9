/*
 * Turns JSON text into clips and animator controllers, and keeps those loaded by name for the rest
 * of the process. The readers throw a Fault with a JSON pointer at the first thing they reject,
 * and Guarded turns it into a null result with one line of text, so a half-read document does not
 * get out. Cached sits above them and remembers failures as well as results. Loading a controller
 * by name also loads the clips its states name, through the clip cache.
 */
#include "engine/anim/AnimationDocuments.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/files/Resources.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr const char* clipFolder = "animations/clips/";
constexpr const char* controllerFolder = "animations/controllers/";

// Carries the place and the reason in one string, such as "/tracks/0/path: expected a path". The
// document itself has an empty pointer and is shown as "/".
struct Fault : std::runtime_error {
    Fault(const std::string& pointer, const std::string& message)
        : std::runtime_error((pointer.empty() ? "/" : pointer) + ": " + message) {}
};

std::string At(const std::string& pointer, const std::string& key) {
    return pointer + "/" + key;
}
std::string At(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

Json Parse(std::string_view text) {
    try {
        // The last two arguments make the parser throw on bad input and skip comments, which these
        // documents may contain.
        Json root = Json::parse(text.begin(), text.end(), nullptr, true, true);
        if (!root.is_object()) {
            // Not a parse_error, so it passes the handler below and reaches Guarded as it is.
            throw Fault("", "the document is an object");
        }
        return root;
    } catch (const Json::parse_error& e) {
        throw Fault("", std::string("not valid JSON: ") + e.what());
    }
}

// Rejects misspelt keys instead of letting them fall back to a default unnoticed: "lop" in a clip
// gives "/lop: unknown key (known: length, loop, tracks, root)". It also proves that the value is
// an object, which lets callers look up keys in it afterwards.
void OnlyKeys(const Json& object, const std::string& pointer,
              std::initializer_list<const char*> known) {
    if (!object.is_object()) {
        throw Fault(pointer, "expected an object");
    }
    for (const auto& [key, value] : object.items()) {
        bool found = false;
        for (const char* k : known) {
            found = found || key == k;
        }
        if (!found) {
            std::string list;
            for (const char* k : known) {
                list += (list.empty() ? "" : ", ") + std::string(k);
            }
            throw Fault(At(pointer, key), "unknown key (known: " + list + ")");
        }
    }
}

// Checks the type first, since get<double> throws on a value that is not a number and that error
// would lack the pointer.
float Number(const Json& value, const std::string& pointer) {
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        throw Fault(pointer, "expected a number");
    }
    return value.get<float>();
}

glm::vec3 Vector(const Json& value, const std::string& pointer) {
    if (!value.is_array() || value.size() != 3) {
        throw Fault(pointer, "expected [x, y, z]");
    }
    return {Number(value[0], At(pointer, 0)), Number(value[1], At(pointer, 1)),
            Number(value[2], At(pointer, 2))};
}

// Null means the key is absent. A key written with the JSON value null is still found, so the
// callers' type checks reject it instead of using a default. The pointer leads into `object` and
// is good only while that document lives.
const Json* Find(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string Text(const Json& object, const char* key, const std::string& pointer) {
    const Json* value = Find(object, key);
    // A missing key, a wrong type and an empty string all give the same fault, so callers can
    // count on a name with at least one character.
    if (value == nullptr || !value->is_string() || value->get<std::string>().empty()) {
        throw Fault(At(pointer, key), "expected a name");
    }
    return value->get<std::string>();
}

// The fallback stands in for an absent key only; a value of the wrong type is a fault, so "loop":
// 1 is refused.
bool Flag(const Json& object, const char* key, const std::string& pointer, bool fallback) {
    const Json* value = Find(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_boolean()) {
        throw Fault(At(pointer, key), "expected true or false");
    }
    return value->get<bool>();
}

float NumberOr(const Json& object, const char* key, const std::string& pointer, float fallback) {
    const Json* value = Find(object, key);
    return value == nullptr ? fallback : Number(*value, At(pointer, key));
}

// [[time, [x, y, z]], ...], times never falling.
std::vector<std::pair<float, glm::vec3>> Keys(const Json& value, const std::string& pointer) {
    // An empty list is refused too, so a "position" or "rotation" that is present has at least one
    // key.
    if (!value.is_array() || value.empty()) {
        throw Fault(pointer, "expected keys [[time, [x, y, z]], ...]");
    }
    std::vector<std::pair<float, glm::vec3>> keys;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& key = value[i];
        const std::string at = At(pointer, i);
        if (!key.is_array() || key.size() != 2) {
            throw Fault(at, "expected [time, [x, y, z]]");
        }
        const float time = Number(key[0], At(at, 0));
        // Equal times are let through, which allows a jump: keys at 0.5 and 0.5 hold the values
        // before and after it. Times are not compared with the clip's length here.
        if (time < 0.0f || (!keys.empty() && time < keys.back().first)) {
            throw Fault(At(at, 0), "key times start at 0 or later and never fall");
        }
        keys.emplace_back(time, Vector(key[1], At(at, 1)));
    }
    return keys;
}

// Reads one entry of "tracks", or the clip's "root" when `root` is set. The root track takes no
// "path", as it stands for the movement of the whole character.
AnimationClip::Track ReadTrack(const Json& value, const std::string& pointer, bool root) {
    if (!value.is_object()) {
        throw Fault(pointer, "a track is an object");
    }
    if (root) {
        OnlyKeys(value, pointer, {"position", "rotation"});
    } else {
        OnlyKeys(value, pointer, {"path", "position", "rotation"});
    }
    AnimationClip::Track track;
    // Without a "path" the track keeps an empty one, which means the animated object itself.
    if (const Json* path = Find(value, "path")) {
        if (!path->is_string()) {
            throw Fault(At(pointer, "path"), "expected a path such as \"Body/Neck\"");
        }
        track.path = path->get<std::string>();
    }
    if (const Json* position = Find(value, "position")) {
        std::vector<AnimationClip::PositionKey> keys;
        for (const auto& [time, v] : Keys(*position, At(pointer, "position"))) {
            keys.push_back({time, v});
        }
        track.position = AnimationClip::PositionCurves::Linear(std::move(keys));
    }
    if (const Json* rotation = Find(value, "rotation")) {
        for (const auto& [time, degrees] : Keys(*rotation, At(pointer, "rotation"))) {
            // Euler angles become quaternions key by key, and sampling slerps between those. Keys
            // at 0 and 360 degrees are thus the same orientation and give no spin; a full turn
            // needs keys in between.
            track.rotation.push_back({time, Transform::FromEuler(degrees)});
        }
    }
    // Keys cannot be empty, so an empty rotation list here means that "rotation" was absent.
    if (!track.position && track.rotation.empty()) {
        throw Fault(pointer, "a track animates \"position\", \"rotation\" or both");
    }
    return track;
}

std::shared_ptr<const AnimationClip> ReadClip(std::string name, std::string_view text) {
    const Json root = Parse(text);
    OnlyKeys(root, "", {"length", "loop", "tracks", "root"});
    const Json* lengthValue = Find(root, "length");
    if (lengthValue == nullptr) {
        throw Fault("/length", "a clip needs its length in seconds");
    }
    const float length = Number(*lengthValue, "/length");
    // 0 is allowed and makes the clip a single pose. Refusing negative lengths here gives the
    // fault a pointer, where the clip's constructor would only log and go on.
    if (length < 0.0f) {
        throw Fault("/length", "a length is 0 or more seconds");
    }
    auto clip =
        std::make_shared<AnimationClip>(std::move(name), length, Flag(root, "loop", "", false));
    const Json* tracks = Find(root, "tracks");
    // Required even when only the root moves; such a clip writes "tracks": [].
    if (tracks == nullptr || !tracks->is_array()) {
        throw Fault("/tracks", "a clip needs a \"tracks\" array");
    }
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        clip->AddTrack(ReadTrack((*tracks)[i], At("/tracks", i), false));
    }
    if (const Json* rootTrack = Find(root, "root")) {
        clip->SetRootMotion(ReadTrack(*rootTrack, "/root", true));
    }
    return clip;
}

// Reads parameters, then states, then transitions. The order matters, because transitions are
// checked against the names already added to the controller.
std::shared_ptr<const AnimatorController> ReadController(std::string_view text,
                                                         const ClipSource& clipNamed) {
    const Json root = Parse(text);
    OnlyKeys(root, "", {"parameters", "states", "transitions"});
    auto controller = std::make_shared<AnimatorController>();
    const auto list = [&](const char* key) -> const Json& {
        static const Json empty = Json::array();
        const Json* value = Find(root, key);
        if (value != nullptr && !value->is_array()) {
            throw Fault(At("", key), "expected an array");
        }
        return value == nullptr ? empty : *value;
    };
    const Json& parameters = list("parameters");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string at = At("/parameters", i);
        OnlyKeys(parameters[i], at, {"name", "default"});
        controller->AddBool(Text(parameters[i], "name", at),
                            Flag(parameters[i], "default", at, false));
    }
    const Json& states = list("states");
    if (states.empty()) {
        throw Fault("/states", "a controller needs at least one state");
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string at = At("/states", i);
        OnlyKeys(states[i], at, {"name", "clip", "speed"});
        std::shared_ptr<const AnimationClip> clip;
        if (Find(states[i], "clip") != nullptr) {
            // An empty `clipNamed` counts as a clip that was not found. One missing or faulty clip
            // therefore fails the whole controller, while a state without a "clip" key is accepted
            // and has none.
            clip = clipNamed ? clipNamed(Text(states[i], "clip", at)) : nullptr;
            if (clip == nullptr) {
                throw Fault(At(at, "clip"), "no clip of that name");
            }
        }
        const float speed = NumberOr(states[i], "speed", at, 1.0f);
        // 0 is allowed and keeps the state at its first moment.
        if (speed < 0.0f) {
            throw Fault(At(at, "speed"), "a speed is 0 or more");
        }
        controller->AddState(Text(states[i], "name", at), std::move(clip), speed);
    }
    const Json& transitions = list("transitions");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const std::string at = At("/transitions", i);
        const Json& t = transitions[i];
        OnlyKeys(t, at, {"from", "to", "when", "duration", "exitTime"});
        const std::string to = Text(t, "to", at);
        // States may be named in a transition before or after their place in the list, since all
        // of them have been added by now.
        if (!controller->StateIndex(to)) {
            throw Fault(At(at, "to"), "no state \"" + to + "\"");
        }
        // Stays empty without a "when"; Animator then finds the conditions met at once.
        std::vector<AnimatorController::Condition> conditions;
        if (const Json* when = Find(t, "when")) {
            if (!when->is_object()) {
                throw Fault(At(at, "when"), "expected { \"Parameter\": true, ... }");
            }
            for (const auto& [name, value] : when->items()) {
                if (!controller->ParameterIndex(name)) {
                    throw Fault(At(At(at, "when"), name), "no bool parameter of that name");
                }
                if (!value.is_boolean()) {
                    throw Fault(At(At(at, "when"), name), "expected true or false");
                }
                conditions.push_back({name, value.get<bool>()});
            }
        }
        TransitionTiming timing;
        // 0, the default, makes Animator switch at once without a fade.
        timing.duration = NumberOr(t, "duration", at, 0.0f);
        if (timing.duration < 0.0f) {
            throw Fault(At(at, "duration"), "a duration is 0 or more seconds");
        }
        timing.hasExitTime = Flag(t, "exitTime", at, false);
        // Only an absent "from" means any state; an empty string is a fault raised by Text.
        if (Find(t, "from") == nullptr) {
            controller->AddAnyStateTransition(to, std::move(conditions), timing);
            continue;
        }
        const std::string from = Text(t, "from", at);
        if (!controller->StateIndex(from)) {
            throw Fault(At(at, "from"), "no state \"" + from + "\"");
        }
        controller->AddTransition(from, to, std::move(conditions), timing);
    }
    return controller;
}

// Runs a reader and turns its exceptions into null plus a message. Json::exception is caught as
// well, because the library has errors other than parse_error, such as the one for a number too
// large for a double. Other exceptions, such as running out of memory, go on to the caller.
// `fault` may be null.
template <class T, class Read>
std::shared_ptr<const T> Guarded(Read&& read, std::string* fault) {
    try {
        return read();
    } catch (const Fault& f) {
        if (fault != nullptr) {
            *fault = f.what();
        }
    } catch (const Json::exception& e) {
        if (fault != nullptr) {
            *fault = std::string("/: ") + e.what();
        }
    }
    return nullptr;
}

// Reads the shipped document at `folder` + `name` once; later calls share what it gave.
template <class T, class Read>
std::shared_ptr<const T> Cached(std::map<std::string, std::shared_ptr<const T>>& cache,
                                const std::string& folder, const std::string& name, Read&& read) {
    if (const auto it = cache.find(name); it != cache.end()) {
        return it->second;
    }
    // Stays null when the document is missing or faulty.
    std::shared_ptr<const T> result;
    const std::string path = folder + name;
    if (const std::optional<std::string> text = Resources::LoadText(path)) {
        std::string fault;
        result = read(*text, &fault);
        if (result == nullptr) {
            Log::Error("assets/" + path + ".json: " + fault);
        }
    }  // a missing document is logged by Resources
    // Null is stored as well, so a bad document is neither read nor logged again, and mending it
    // on disk has no effect until the process restarts.
    cache.emplace(name, result);
    return result;
}

}  // namespace

std::shared_ptr<const AnimationClip> ReadAnimationClip(std::string name, std::string_view text,
                                                       std::string* fault) {
    return Guarded<AnimationClip>([&] { return ReadClip(std::move(name), text); }, fault);
}

std::shared_ptr<const AnimatorController> ReadAnimatorController(std::string_view text,
                                                                 const ClipSource& clip,
                                                                 std::string* fault) {
    // `clip` is captured by reference, which works because Guarded calls the reader before it
    // returns.
    return Guarded<AnimatorController>([&] { return ReadController(text, clip); }, fault);
}

std::shared_ptr<const AnimationClip> Animations::Clip(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
    // The cache key is also the clip's own name, which is what its log messages show.
    return Cached(clips, clipFolder, name, [&](std::string_view text, std::string* fault) {
        return ReadAnimationClip(name, text, fault);
    });
}

std::shared_ptr<const AnimatorController> Animations::Controller(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> controllers;
    return Cached(controllers, controllerFolder, name,
                  [](std::string_view text, std::string* fault) {
                      // States that name the same clip share one object, also across controllers.
                      // Clips go into their own map, so filling it during this read does not touch
                      // the controller cache.
                      return ReadAnimatorController(text, &Animations::Clip, fault);
                  });
}

}  // namespace engine
