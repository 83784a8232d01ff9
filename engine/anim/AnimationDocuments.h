#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

// Clips and animator controllers as documents (JSON with comments) under the assets folder:
// clips at "animations/clips/<Name>", controllers at "animations/controllers/<Name>".
//
// A clip:
//   { "length": 1.0, "loop": true,
//     "tracks": [ { "path": "Body/ArmL",                      // below the animated object
//                   "position": [[0, [0, 1, 0]], [0.5, [0, 1.1, 0]]],   // straight lines
//                   "rotation": [[0, [20, 0, 0]], [0.5, [-20, 0, 0]]] } ], // Euler degrees
//     "root": { "position": [[0, [0, 0, 0]], [1, [0, 0, 1.2]]] } }       // optional
// A controller (the first state is the one entered):
//   { "parameters": [ { "name": "Walking", "default": false } ],
//     "states": [ { "name": "Idle", "clip": "Idle", "speed": 1 } ],
//     "transitions": [ { "from": "Idle", "to": "Walk", "when": { "Walking": true },
//                        "duration": 0.2, "exitTime": false } ] }   // no "from": any state
//
// A fault is one line with the file and the JSON pointer; the document then gives nothing.

// Reads a clip document; null, with the fault in `*fault`, when it has one.
std::shared_ptr<const AnimationClip> ReadAnimationClip(std::string name, std::string_view text,
                                                       std::string* fault);

// Reads a controller document, taking its states' clips by name from `clip` (null: the state
// holds still). Null, with the fault in `*fault`, when it has one.
using ClipSource = std::function<std::shared_ptr<const AnimationClip>(const std::string& name)>;
std::shared_ptr<const AnimatorController> ReadAnimatorController(std::string_view text,
                                                                 const ClipSource& clip,
                                                                 std::string* fault);

// The shipped documents by name, each read once per process and shared from then on; a
// missing or faulty one is logged once and gives null.
class Animations {
public:
    static std::shared_ptr<const AnimationClip> Clip(const std::string& name);
    static std::shared_ptr<const AnimatorController> Controller(const std::string& name);
};

}  // namespace engine
