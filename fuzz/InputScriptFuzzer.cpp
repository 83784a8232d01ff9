// The input script parser on any text: a script either fails with a reason naming one of its
// lines, or gives inputs in time order that a player can apply finger by finger.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <string>

#include "engine/input/InputScript.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr std::string_view kFileName = "fuzz.txt";

int LineCount(std::string_view text) {
    // Line feeds plus one: empty text counts as one line, and a final line feed counts an empty
    // line after it. That makes it an upper bound for any line number.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void CheckError(const engine::InputScriptParse& parse, int lines) {
    fuzz::Check(parse.script.inputs.empty(), "a failed script gives no inputs");
    const std::string prefix = std::string(kFileName) + ":";
    fuzz::Check(parse.error.starts_with(prefix), "the error names the file");
    int line = 0;
    const char* first = parse.error.data() + prefix.size();
    const char* last = parse.error.data() + parse.error.size();
    // Parses the digits after the prefix and leaves end at the first character that is not one.
    // For "fuzz.txt:3: reason" line becomes 3 and end points at ": reason"; with no digits, code
    // reports the failure.
    const auto [end, code] = std::from_chars(first, last, line);
    fuzz::Check(code == std::errc() && line >= 1 && line <= lines &&
                    std::string_view(end, last).starts_with(": "),
                "the error names a line of the script");
}

// Follows the fingers the script holds, as the input state will.
class FingerTracker {
public:
    void Apply(const engine::InputEvent& event) {
        fuzz::Check(event.finger >= 0, "finger ids are not negative");
        switch (event.type) {
            case engine::InputEventType::FingerDown:
                // insert reports false in second when the finger is already in the set, so a
                // second press without a lift between fails.
                fuzz::Check(held.insert(event.finger).second, "a finger goes down when it is up");
                break;
            case engine::InputEventType::FingerMove:
                fuzz::Check(held.contains(event.finger), "only a finger that is down moves");
                break;
            case engine::InputEventType::FingerUp:
                // erase returns how many ids it removed, 0 for a finger that was not down.
                fuzz::Check(held.erase(event.finger) == 1, "only a finger that is down lifts");
                break;
            // Other events leave the held fingers alone; only their finger id is checked.
            default:
                break;
        }
    }

private:
    // Ids of the fingers now down. A script may end with some still held, as nothing checks that
    // the set is empty.
    std::set<int> held;
};

void CheckInputs(const engine::InputScript& script, int lines) {
    FingerTracker fingers;
    // Starting from 0 also rejects a negative first time. Equal times pass, so inputs may share a
    // moment.
    double at = 0.0;
    // Lines count from 1, and one line may give several inputs, since an equal line number passes.
    int line = 1;
    for (const engine::ScriptedInput& input : script.inputs) {
        fuzz::Check(std::isfinite(input.at) && input.at >= at, "times are finite and never fall");
        fuzz::Check(input.line >= line && input.line <= lines,
                    "inputs come from the script's lines, in order");
        fuzz::Check(std::isfinite(input.event.position.x) && std::isfinite(input.event.position.y),
                    "positions are finite");
        fuzz::Check(input.event.text.find('\n') == std::string::npos,
                    "a typed text stays on its line");
        fingers.Apply(input.event);
        at = input.at;
        line = input.line;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const engine::InputScriptParse parse = engine::ParseInputScript(text, kFileName);
    // An empty error text is what marks success, so each input goes through exactly one of the two
    // checks.
    if (!parse.error.empty()) {
        CheckError(parse, LineCount(text));
        return 0;
    }
    CheckInputs(parse.script, LineCount(text));
    return 0;
}
