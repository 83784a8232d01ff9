#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

// One input of a script, due when the run's unscaled clock reaches `at` seconds. Positions are
// pixels of the 1080x1920 design screen, (0, 0) at the bottom left.
struct ScriptedInput {
    double at = 0.0;
    int line = 0;
    InputEvent event;

    bool operator==(const ScriptedInput&) const = default;
};

struct InputScript {
    std::vector<ScriptedInput> inputs;  // in the order they apply
};

struct InputScriptParse {
    InputScript script;
    std::string error;  // "FILE:LINE: what is wrong"; empty when the script is fine
};

// A headless player's input, one action a line: `AT ACTION ARGS`.
//
//   tap X Y          a finger down in one frame and up in the next
//   down FINGER X Y  move FINGER X Y  up FINGER
//   click X Y        the primary mouse button down and up in consecutive frames
//   key escape|space|back|tab|shift+tab|enter
//   text "..."       typed into the focused input field; \" and \\ are the only escapes
//
// `#` starts a comment outside quotes; blank lines are ignored. Times never decrease; actions
// with the same time apply in file order. A tap uses the lowest finger id the script does not
// hold down at that time.
InputScriptParse ParseInputScript(std::string_view text, std::string_view fileName);
// Reads and parses the file; a file that cannot be read is an error too.
InputScriptParse LoadInputScript(const std::string& path);

}  // namespace engine
