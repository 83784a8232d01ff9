/*
 * Turns a text script into a list of timed input events. The text is cut into lines, each line
 * into tokens, and a table of actions picks the handler that checks the arguments and appends one
 * or two events. One parser serves the whole script, because the time of the latest action and the
 * fingers held down carry over from line to line. Errors travel as text, empty meaning success,
 * and the first one discards the events gathered so far.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

namespace engine {
namespace {

// Keeps whether the text was in quotes, since that changes its meaning: "5" in quotes is never a
// number, and only a quoted token can be typed text.
struct Token {
    std::string text;
    bool quoted = false;
};

// Carriage return counts as space, so lines ending in CR LF parse like those ending in LF.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into words and quoted texts, up to a `#` outside quotes. Returns an error or
// an empty text.
std::string Tokenize(std::string_view line, std::vector<Token>& tokens) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsSpace(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') {
            break;
        }
        Token token;
        if (line[i] != '"') {
            // A word also ends at a quote, so text"hi" gives two tokens, the word text and the
            // quoted hi. The reverse is refused: a closing quote needs a space, a # or the end of
            // the line after it.
            while (i < line.size() && !IsSpace(line[i]) && line[i] != '#' && line[i] != '"') {
                token.text += line[i++];
            }
            tokens.push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        bool closed = false;
        // The loop ends at the closing quote or at the end of the line; `closed` tells the two
        // apart. Spaces and # are ordinary characters in here.
        for (++i; i < line.size() && !closed;) {
            const char c = line[i++];
            if (c == '"') {
                closed = true;
            } else if (c != '\\') {
                // A backslash as the last character of the line also falls through to the escape
                // error, because there is nothing after it to escape.
                token.text += c;
            } else if (i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                token.text += line[i++];
            } else {
                return "unknown escape in quoted text; only \\\" and \\\\ are escapes";
            }
        }
        if (!closed) {
            return "quoted text has no closing \"";
        }
        if (i < line.size() && !IsSpace(line[i]) && line[i] != '#') {
            return "quoted text must be followed by a space";
        }
        tokens.push_back(std::move(token));
    }
    return {};
}

// Accepts a token only if all of it is a number: "12px" stops at the p, so ptr differs from end.
// from_chars also reads "inf" and "nan", which the isfinite test turns away.
std::optional<double> Number(const Token& token) {
    double value = 0.0;
    const char* end = token.text.data() + token.text.size();
    const auto [ptr, ec] = std::from_chars(token.text.data(), end, value);
    if (token.quoted || token.text.empty() || ec != std::errc() || ptr != end ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Whole numbers only: "1.5" stops at the point, "-1" fails the sign test, and a value too large
// for int sets ec.
std::optional<int> FingerId(const Token& token) {
    int value = 0;
    const char* end = token.text.data() + token.text.size();
    const auto [ptr, ec] = std::from_chars(token.text.data(), end, value);
    if (token.quoted || token.text.empty() || ec != std::errc() || ptr != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Only used in the error message; keep it in step with the map in KeyPress, which decides what is
// accepted.
constexpr std::string_view keyNames = "escape, space, back, tab, shift+tab and enter";

// Reads the script line by line; the first error stops it.
class Parser {
public:
    // Holds a reference to `out`, so the vector must outlive the parser.
    explicit Parser(std::vector<ScriptedInput>& out) : out(out) {}

    // Handles one line and returns its error without file or line number, which ParseInputScript
    // puts in front. Blank and comment-only lines succeed and leave the time as it was.
    std::string Line(std::string_view line, int number) {
        lineNumber = number;
        std::vector<Token> tokens;
        if (std::string error = Tokenize(line, tokens); !error.empty()) {
            return error;
        }
        if (tokens.empty()) {
            return {};
        }
        if (std::string error = Time(tokens[0]); !error.empty()) {
            return error;
        }
        if (tokens.size() < 2) {
            return "an action must follow the time";
        }
        const Token& name = tokens[1];
        // A quoted name matches no action, even if its text is right.
        const auto action = std::ranges::find_if(
            actions, [&](const Action& a) { return !name.quoted && a.name == name.text; });
        if (action == std::end(actions)) {
            return "unknown action \"" + name.text +
                   "\"; the actions are tap, down, move, up, click, key and text";
        }
        const std::vector<Token> args(tokens.begin() + 2, tokens.end());
        // Checking the count here lets the handlers index `args` without testing its size; a wrong
        // count in the table would make them read past the end.
        if (args.size() != action->count) {
            return std::string(action->name) + " takes " + std::string(action->arguments) +
                   ", not " + std::to_string(args.size()) + " argument" +
                   (args.size() == 1 ? "" : "s");
        }
        return (this->*action->apply)(action->name, args);
    }

private:
    using Apply = std::string (Parser::*)(std::string_view name, const std::vector<Token>& args);
    struct Action {
        std::string_view name;
        std::string_view arguments;
        std::size_t count;
        Apply apply;
    };
    // The bound is written out because Line searches the table before its definition below the
    // class.
    static const Action actions[7];

    std::string Time(const Token& token) {
        const std::optional<double> time = Number(token);
        if (!time) {
            return "\"" + token.text + "\" is not a time in seconds";
        }
        if (*time < 0.0) {
            return "time " + token.text + " is negative";
        }
        // Times may repeat but not go back: after 1.5, another 1.5 is accepted and 1.25 is an
        // error. Equal times keep the order of the script. The message quotes atText so that the
        // author sees the time as written.
        if (*time < at) {
            return "time " + token.text + " comes before the previous action's " + atText;
        }
        at = *time;
        atText = token.text;
        return {};
    }

    // tap and click: down and up at once; the input state spreads them over two frames.
    std::string Press(std::string_view name, const std::vector<Token>& args) {
        std::string error;
        const auto position = Position(args[0], args[1], error);
        if (!position) {
            return error;
        }
        if (name == "click") {
            Add(InputEvent::Mouse(InputEventType::MouseDown, *position));
            Add(InputEvent::Mouse(InputEventType::MouseUp, *position));
            return {};
        }
        int finger = 0;
        // Takes the lowest id not held, so a tap never disturbs a held finger: with 0 and 2 down
        // it uses 1. The id stays out of `held`, as the finger is released at once.
        while (held.contains(finger)) {
            ++finger;
        }
        Add(InputEvent::Finger(InputEventType::FingerDown, finger, *position));
        Add(InputEvent::Finger(InputEventType::FingerUp, finger, *position));
        return {};
    }

    // down, move and up of a finger the script holds.
    std::string HeldFinger(std::string_view name, const std::vector<Token>& args) {
        const std::optional<int> finger = FingerId(args[0]);
        if (!finger) {
            return "\"" + args[0].text + "\" is not a finger id (a whole number from 0)";
        }
        // Each finger must go down before it can move or go up, and cannot go down twice; this
        // check keeps the event stream consistent.
        const bool down = held.contains(*finger);
        if (name == "down" && down) {
            return "finger " + args[0].text + " is down already";
        }
        if (name != "down" && !down) {
            return "finger " + args[0].text + " is not down";
        }
        if (name == "up") {
            // The script gives no position for up, so the finger lifts where it last was. That
            // position must be read before the entry is erased.
            Add(InputEvent::Finger(InputEventType::FingerUp, *finger, held[*finger]));
            held.erase(*finger);
            return {};
        }
        std::string error;
        const auto position = Position(args[1], args[2], error);
        if (!position) {
            return error;
        }
        // Updated on down and on move alike, only after the position has proved valid.
        held[*finger] = *position;
        Add(InputEvent::Finger(
            name == "down" ? InputEventType::FingerDown : InputEventType::FingerMove, *finger,
            *position));
        return {};
    }

    std::string KeyPress(std::string_view, const std::vector<Token>& args) {
        // Built once, on the first key action. The values are whole events, which lets shift+tab
        // be an entry of its own: Tab with the shift flag set.
        static const std::map<std::string, InputEvent, std::less<>> keys = {
            {"escape", InputEvent::KeyPress(Key::Escape)},
            {"space", InputEvent::KeyPress(Key::Space)},
            {"back", InputEvent::KeyPress(Key::Back)},
            {"tab", InputEvent::KeyPress(Key::Tab)},
            {"shift+tab", InputEvent::KeyPress(Key::Tab, true)},
            {"enter", InputEvent::KeyPress(Key::Enter)}};
        const auto key = keys.find(args[0].text);
        if (args[0].quoted || key == keys.end()) {
            return "unknown key \"" + args[0].text + "\"; the keys are " + std::string(keyNames);
        }
        Add(key->second);
        return {};
    }

    std::string Text(std::string_view, const std::vector<Token>& args) {
        // Requiring quotes keeps spaces and # in typed text unambiguous. Empty quotes pass and
        // give an event with empty text.
        if (!args[0].quoted) {
            return "text takes its text in double quotes";
        }
        Add(InputEvent::Typed(args[0].text));
        return {};
    }

    static std::optional<glm::vec2> Position(const Token& x, const Token& y, std::string& error) {
        for (const Token* t : {&x, &y}) {
            // Positions are floats: a larger number would come out as infinity.
            const std::optional<double> pixels = Number(*t);
            if (!pixels || std::abs(*pixels) > std::numeric_limits<float>::max()) {
                error = "\"" + t->text + "\" is not a number of pixels";
                return std::nullopt;
            }
        }
        // Both tokens passed the loop above, so reading them again cannot come back empty.
        return glm::vec2(static_cast<float>(*Number(x)), static_cast<float>(*Number(y)));
    }

    // Stamps the event with the time and line of the current action, so Line must have set
    // lineNumber and Time must have run first.
    void Add(InputEvent event) { out.push_back({at, lineNumber, std::move(event)}); }

    std::vector<ScriptedInput>& out;
    std::map<int, glm::vec2> held;  // fingers the script holds down, at their latest position
    double at = 0.0;                // of the latest action
    std::string atText = "0";
    int lineNumber = 0;
};

// The handlers shared by several actions tell them apart by comparing the name, so renaming an
// entry means changing Press or HeldFinger too.
const Parser::Action Parser::actions[7] = {
    {"tap", "X Y", 2, &Parser::Press},
    {"click", "X Y", 2, &Parser::Press},
    {"down", "FINGER X Y", 3, &Parser::HeldFinger},
    {"move", "FINGER X Y", 3, &Parser::HeldFinger},
    {"up", "FINGER", 1, &Parser::HeldFinger},
    {"key", "escape|space|back|tab|shift+tab|enter", 1, &Parser::KeyPress},
    {"text", "\"TEXT\"", 1, &Parser::Text},
};

}  // namespace

InputScriptParse ParseInputScript(std::string_view text, std::string_view fileName) {
    InputScriptParse result;
    // Drops a UTF-8 byte order mark, which would otherwise stick to the first word and make its
    // time unreadable.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    Parser parser(result.script.inputs);
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline; then the rest of the text is taken, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (std::string error = parser.Line(line, ++number); !error.empty()) {
            // A failed parse never hands out half a script. The error reads like "demo.txt:3:
            // finger 1 is not down".
            result.script.inputs.clear();
            result.error = std::string(fileName) + ":" + std::to_string(number) + ": " + error;
            return result;
        }
    }
    return result;
}

InputScriptParse LoadInputScript(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // The file type is tested as well, because on some platforms a directory can be opened as a
    // stream and would read as an empty script.
    if (!std::filesystem::is_regular_file(path) || !file) {
        InputScriptParse result;
        result.error = "cannot read the input script \"" + path + "\"";
        return result;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return ParseInputScript(text, path);
}

}  // namespace engine
