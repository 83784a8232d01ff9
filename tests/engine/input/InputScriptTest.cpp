/*
 * Checks the parser that turns a text script of timed actions into a list of input events. Good
 * scripts are compared event by event, including the time and the script line each came from. Bad
 * ones must give a single error line naming file and line, and no events at all. The last test
 * loads scripts from disk and expects the same results and messages, plus an error of its own for
 * files that cannot be read.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/input/InputScript.h"
#include "support/TempDir.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;
using engine::ScriptedInput;

// Builds one expected entry from its time in seconds, its script line counted from 1, and its
// event.
ScriptedInput At(double at, int line, InputEvent event) {
    return {at, line, std::move(event)};
}
InputEvent Finger(InputEventType type, int finger, float x, float y) {
    return InputEvent::Finger(type, finger, {x, y});
}
InputEvent Mouse(InputEventType type, float x, float y) {
    return InputEvent::Mouse(type, {x, y});
}

constexpr auto Down = InputEventType::FingerDown;
constexpr auto Move = InputEventType::FingerMove;
constexpr auto Up = InputEventType::FingerUp;

// Each script is listed with the complete events it must produce. A tap or click becomes a press
// and a release with the same time and line. An up names no position, so it repeats the finger's
// last one: after moving to 30.5, 40 the release is there too.
TEST(InputScriptTest, ParsesEveryAction) {
    struct Case {
        const char* script;
        std::vector<ScriptedInput> inputs;
    };
    const std::vector<Case> cases = {
        {"0.5 tap 540 960",
         {At(0.5, 1, Finger(Down, 0, 540, 960)), At(0.5, 1, Finger(Up, 0, 540, 960))}},
        {"0 down 2 10 20\n1 move 2 30.5 40\n1.5 up 2",
         {At(0, 1, Finger(Down, 2, 10, 20)), At(1, 2, Finger(Move, 2, 30.5f, 40)),
          At(1.5, 3, Finger(Up, 2, 30.5f, 40))}},
        {"1.25 click 5.5 -6",
         {At(1.25, 1, Mouse(InputEventType::MouseDown, 5.5f, -6)),
          At(1.25, 1, Mouse(InputEventType::MouseUp, 5.5f, -6))}},
        // The largest float is still a position.
        {"0 click 3.4028234e38 -3.4028234e38",
         {At(0, 1, Mouse(InputEventType::MouseDown, 3.4028234e38f, -3.4028234e38f)),
          At(0, 1, Mouse(InputEventType::MouseUp, 3.4028234e38f, -3.4028234e38f))}},
        {"3 key escape\n3 key space\n3 key back",
         {At(3, 1, InputEvent::KeyPress(Key::Escape)), At(3, 2, InputEvent::KeyPress(Key::Space)),
          At(3, 3, InputEvent::KeyPress(Key::Back))}},
        {"4 key tab\n4 key shift+tab\n4 key enter",
         {At(4, 1, InputEvent::KeyPress(Key::Tab)), At(4, 2, InputEvent::KeyPress(Key::Tab, true)),
          At(4, 3, InputEvent::KeyPress(Key::Enter))}},
        {"2 text \"Привіт\"", {At(2, 1, InputEvent::Typed("Привіт"))}},
        {R"(2 text "say \"hi\" \\ ok")", {At(2, 1, InputEvent::Typed(R"(say "hi" \ ok)"))}},
        {"2 text \"a # b\"  # the comment starts here", {At(2, 1, InputEvent::Typed("a # b"))}},
        {"2 text \"\"", {At(2, 1, InputEvent::Typed(""))}},
        {"# a header\n\n   \t\n0.1 tap 1 2 # a note\n#0.2 tap 3 4",
         {At(0.1, 4, Finger(Down, 0, 1, 2)), At(0.1, 4, Finger(Up, 0, 1, 2))}},
        {"0 tap 1 2\r\n1e-1 key space\r\n",
         {At(0, 1, Finger(Down, 0, 1, 2)), At(0, 1, Finger(Up, 0, 1, 2)),
          At(0.1, 2, InputEvent::KeyPress(Key::Space))}},
        // A tap takes the lowest finger the script does not hold, and one freed by an up.
        {"0 down 0 1 1\n0 down 1 2 2\n0 tap 5 5\n0 up 0\n0 tap 6 6",
         {At(0, 1, Finger(Down, 0, 1, 1)), At(0, 2, Finger(Down, 1, 2, 2)),
          At(0, 3, Finger(Down, 2, 5, 5)), At(0, 3, Finger(Up, 2, 5, 5)),
          At(0, 4, Finger(Up, 0, 1, 1)), At(0, 5, Finger(Down, 0, 6, 6)),
          At(0, 5, Finger(Up, 0, 6, 6))}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const engine::InputScriptParse parsed = engine::ParseInputScript(c.script, "s.txt");
        // Compared before the inputs so that a failing case shows the parser's own message.
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.script.inputs, c.inputs);
    }
}

TEST(InputScriptTest, ABadLineStopsTheScriptNamingFileAndLine) {
    // The error is the expected beginning of the message, so cases may leave out the wording after
    // the part that matters.
    struct Case {
        const char* script;
        const char* error;
    };
    // Beyond wrong words and argument counts, the table pins down rules that span lines. Times may
    // not go backwards, a finger must be down before it moves or lifts, and it cannot go down
    // twice. A tap releases its finger at once, so an up for finger 0 right after it fails. Words
    // are case-sensitive, and quotes are accepted only around the text of a text action. The
    // spellings nan and inf are refused, although common number parsers accept them.
    const std::vector<Case> cases = {
        {"0 jump 1 2", "s.txt:1: unknown action \"jump\""},
        {"0 TAP 1 2", "s.txt:1: unknown action \"TAP\""},
        {"0 \"tap\" 1 2", "s.txt:1: unknown action \"tap\""},
        {"0", "s.txt:1: an action must follow the time"},
        {"0 tap 1", "s.txt:1: tap takes X Y, not 1 argument"},
        {"0 tap 1 2 3", "s.txt:1: tap takes X Y, not 3 arguments"},
        {"0 click", "s.txt:1: click takes X Y, not 0 arguments"},
        {"0 down 1 2", "s.txt:1: down takes FINGER X Y, not 2 arguments"},
        {"0 down 1 1 1\n1 move 1 2", "s.txt:2: move takes FINGER X Y"},
        {"0 up", "s.txt:1: up takes FINGER, not 0 arguments"},
        {"0 key", "s.txt:1: key takes escape|space|back|tab|shift+tab|enter"},
        {"0 key space escape",
         "s.txt:1: key takes escape|space|back|tab|shift+tab|enter, not 2 arguments"},
        {"0 key return",
         "s.txt:1: unknown key \"return\"; the keys are escape, space, back, tab, "
         "shift+tab and enter"},
        {"0 key Tab", "s.txt:1: unknown key \"Tab\""},
        {"0 key shift+enter", "s.txt:1: unknown key \"shift+enter\""},
        {"0 key \"space\"", "s.txt:1: unknown key \"space\""},
        {"0 text", "s.txt:1: text takes \"TEXT\", not 0 arguments"},
        {"0 text \"a\" \"b\"", "s.txt:1: text takes \"TEXT\", not 2 arguments"},
        {"0 text hello", "s.txt:1: text takes its text in double quotes"},
        {"0 text \"open", "s.txt:1: quoted text has no closing \""},
        {"0 text \"ends in \\\"", "s.txt:1: quoted text has no closing \""},
        {"0 text \"bad \\n\"", "s.txt:1: unknown escape"},
        {"0 text \"a\"b", "s.txt:1: quoted text must be followed by a space"},
        {"soon tap 1 2", "s.txt:1: \"soon\" is not a time in seconds"},
        {"1s tap 1 2", "s.txt:1: \"1s\" is not a time in seconds"},
        {"nan tap 1 2", "s.txt:1: \"nan\" is not a time in seconds"},
        {"inf tap 1 2", "s.txt:1: \"inf\" is not a time in seconds"},
        {"-0.5 tap 1 2", "s.txt:1: time -0.5 is negative"},
        {"0 tap x 2", "s.txt:1: \"x\" is not a number of pixels"},
        {"0 tap 1 2e", "s.txt:1: \"2e\" is not a number of pixels"},
        {"0 click 1 \"2\"", "s.txt:1: \"2\" is not a number of pixels"},
        {"0 down one 1 2", "s.txt:1: \"one\" is not a finger id"},
        {"0 down -1 1 2", "s.txt:1: \"-1\" is not a finger id"},
        {"0 down 1.5 1 2", "s.txt:1: \"1.5\" is not a finger id"},
        {"0 down 1 1 y", "s.txt:1: \"y\" is not a number of pixels"},
        // Beyond the float range a position would be infinite.
        {"0 tap 1e39 2", "s.txt:1: \"1e39\" is not a number of pixels"},
        {"0 down 1 1 -3.5e38", "s.txt:1: \"-3.5e38\" is not a number of pixels"},
        {"2 tap 1 2\n1.5 tap 1 2", "s.txt:2: time 1.5 comes before the previous action's 2"},
        {"0 up 0", "s.txt:1: finger 0 is not down"},
        {"0 move 4 1 1", "s.txt:1: finger 4 is not down"},
        {"0 down 1 1 1\n1 up 1\n2 up 1", "s.txt:3: finger 1 is not down"},
        {"0 down 1 1 1\n0 down 1 2 2", "s.txt:2: finger 1 is down already"},
        {"0 tap 1 2\n0 up 0", "s.txt:2: finger 0 is not down"},
        {"# fine\n\n0 tap 1 2\r\n  \n0 tap", "s.txt:5: tap takes X Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const engine::InputScriptParse parsed = engine::ParseInputScript(c.script, "s.txt");
        EXPECT_TRUE(parsed.error.starts_with(c.error)) << parsed.error;
        // The script's own line breaks must not leak into the message, which has to fit on one
        // line of output.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
        // Some cases fail on a later line after good ones. The events already parsed must be
        // dropped, so a caller cannot play half a script by mistake.
        EXPECT_TRUE(parsed.script.inputs.empty());
    }
}

TEST(InputScriptTest, LoadsAFileAndNamesItInErrors) {
    testsupport::TempDir dir;
    const std::string good = dir.str() + "/good.txt";
    const std::string bad = dir.str() + "/bad.txt";
    // The file starts with a UTF-8 byte order mark, which some editors add. It has to be skipped,
    // or it would become part of the first time and make it unreadable. The literal is split
    // because a hex escape takes in all hex digits that follow, so the 0 of 0.5 would be read as
    // part of the last byte.
    std::ofstream(good) << "\xEF\xBB\xBF"
                        << "0.5 key back\n";
    std::ofstream(bad) << "0.5 key back\n1 fly\n";

    const engine::InputScriptParse loaded = engine::LoadInputScript(good);
    EXPECT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.script.inputs,
              std::vector<ScriptedInput>{At(0.5, 1, InputEvent::KeyPress(Key::Back))});

    // Here the file name in the message is the full path that was passed in, followed by the line
    // number.
    EXPECT_TRUE(engine::LoadInputScript(bad).error.starts_with(bad + ":2: unknown action"))
        << engine::LoadInputScript(bad).error;
    // A folder is tried as well as a missing file, because on some systems opening a folder for
    // reading succeeds and only the read itself fails. Both must end in the same message and not
    // pass as an empty script.
    for (const std::string& unreadable : {dir.str() + "/missing.txt", dir.str()}) {
        const std::string error = engine::LoadInputScript(unreadable).error;
        EXPECT_NE(error.find("cannot read the input script \"" + unreadable + "\""),
                  std::string::npos)
            << error;
    }
}

}  // namespace
