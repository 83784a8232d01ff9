/*
 * Turns the argument list into a `GameOptions`, or into a one-line error at the first argument
 * that does not fit. `ParseCommandLine` walks the list once, and options with a value take the
 * following argument through a shared index. The helpers above it check numbers, window sizes and
 * levels strictly, with no leftover characters. Rules that tie two options together are checked
 * after the walk, so the order of the options does not matter.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace app {
namespace {

// Accepts the text only if the whole of it is one number: `from_chars` stops at the first
// character it can't use, so "60x" leaves `ptr` short of `end` and fails. It skips no leading
// spaces, takes no plus sign, and reports a value too large for `Number` as an error. For unsigned
// types a minus sign fails too.
template <class Number>
bool ParseNumber(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Larger than any display and any GL surface a driver makes.
constexpr int kLargestWindowSide = 16384;

// "WxH", each side a whole number from 1 to kLargestWindowSide.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first "x": "1920x1080" gives "1920" and "1080". A second "x" stays in the
    // height's text, where `ParseNumber` rejects it.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    // Parsed into locals so that the caller's width and height stay as they were when either side
    // is bad.
    int w = 0;
    int h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h) || w < 1 ||
        h < 1 || w > kLargestWindowSide || h > kLargestWindowSide) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

// "CATEGORY:DIFFICULTY", split at the last colon (a category's name may hold colons), with a
// difficulty of 0, 1 or 2.
bool ParseLevel(const std::string& text, std::string& catagory, int& difficulty) {
    // "A:B:1" splits into the category "A:B" and the difficulty 1.
    const std::size_t colon = text.rfind(':');
    // An empty category is refused because an empty `levelCatagory` in the options means that no
    // level was asked for.
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    int d = 0;
    // With nothing after the colon, as in "Drinks:", `ParseNumber` gets empty text and fails.
    if (!ParseNumber(text.substr(colon + 1), d) || d < 0 || d > 2) {
        return false;
    }
    catagory = text.substr(0, colon);
    difficulty = d;
    return true;
}

}  // namespace

// The defaults and ranges in this text are written by hand, so a change to `GameOptions` or to the
// checks in `ParseCommandLine` has to be repeated here.
std::string UsageText() {
    return "Usage: menu-trainer [options]\n"
           "\n"
           "Menu Trainer: learn a restaurant's menu by playing a shift.\n"
           "\n"
           "Options:\n"
           "  --help               show this text and exit\n"
           "  --headless           run the frame loop without a window, at a fixed step\n"
           "  --frames N           stop after N frames (0 = run until the game quits)\n"
           "  --dt SECONDS         fixed step of headless runs (default 0.016667)\n"
           "  --realtime           with --headless: pace the fixed steps to the wall clock\n"
           "  --seed N             seed of the random numbers (default 0)\n"
           "  --data-dir DIR       folder for settings and caches (default: platform data "
           "folder)\n"
           "  --start-scene NAME   first scene to load (must be in the scene list; default "
           "SignIn,\n"
           "                       Startup with a Java host)\n"
           "  --level CATEGORY:DIFFICULTY  once loading ends, play that menu category's shift at\n"
           "                       difficulty 0, 1 or 2 instead of showing the game choice\n"
           "  --autoplay win|mistakes|idle  the built-in player plays the shifts: serves every\n"
           "                       customer, hands wrong plates, or waits for the clock; with\n"
           "                       --level the run ends two seconds after the end screen shows\n"
           "  --log FILE           also append the log to FILE\n"
           "  --host-classpath DIR start a JVM with this class path as the Java host (with "
           "--host-class)\n"
           "  --host-class NAME    the host's Java class, e.g. com.example.HostActivity\n"
           "  --screenshot-dir DIR write DIR/SCENE.png once each scene has settled and "
           "DIR/final.png\n"
           "                       at the end (with --headless: drawn offscreen, 1080x1920 unless\n"
           "                       --window-size says otherwise)\n"
           "  --screenshot-every N with --screenshot-dir: also DIR/SCENE-FRAME.png every N frames\n"
           "                       once the scene has settled\n"
           "  --window-size WxH    the window's size, or with --headless the offscreen "
           "picture's,\n"
           "                       e.g. 1920x1080; the screens fit any shape\n"
           "  --gl auto|core|es    the OpenGL context to draw with: OpenGL 3.3 core, else ES 3.0\n"
           "                       (auto, the default), or only the one named\n"
           "  --stats              show and log draw calls, triangles and frame times every "
           "second\n"
           "  --input FILE         play the input script FILE (taps, clicks, keys, text) into "
           "the run\n"
           "  --api-url URL        the back office's address when the host gives none, instead "
           "of the build's\n";
}

// Stops at the first fault. The options read before it stay filled in the result, so a caller has
// to look at `error` before using them. `--help` does not end the walk: a bad argument after it
// still gives an error. When an option is repeated, the later value replaces the earlier one.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    GameOptions& o = result.options;
    // Returns a copy of `result` with the message set, so each check can leave the function in one
    // statement.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Fetches the current option's value and moves the loop's own `i` onto it. With "--frames
        // 600" at 0 and 1, `i` becomes 1 and the loop goes on at 2, so the value is not read as an
        // option.
        auto value = [&](std::string& out) {
            // Another option in the value's place counts as a missing value: "--log --stats" is an
            // error, not a log file named "--stats". A single leading dash is let through.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            if (!value(text) || !ParseNumber(text, o.frames)) {
                return fail("--frames needs a whole number of frames, e.g. --frames 600");
            }
        } else if (arg == "--dt") {
            float dt = 0.0f;
            // `from_chars` also reads "inf" and "nan". A NaN would pass both range comparisons,
            // since each is false for it, so the finite check is what stops it.
            if (!value(text) || !ParseNumber(text, dt) || !std::isfinite(dt) || dt <= 0.0f ||
                dt > 1.0f) {
                return fail("--dt needs a step in seconds between 0 and 1, e.g. --dt 0.016667");
            }
            o.fixedDeltaSeconds = dt;
        } else if (arg == "--realtime") {
            o.realtime = true;
        } else if (arg == "--seed") {
            // The width of `o.seed` sets the limit: 4294967296 does not fit 32 bits and fails in
            // `ParseNumber`.
            if (!value(text) || !ParseNumber(text, o.seed)) {
                return fail("--seed needs a whole number from 0 to 4294967295");
            }
            // Tells an explicit `--seed 0` from the default seed, which is also 0.
            o.seedGiven = true;
        } else if (arg == "--data-dir") {
            // `value` succeeds on an empty argument, such as a quoted empty string, so emptiness
            // needs its own test here and in the similar options below.
            if (!value(o.dataDir) || o.dataDir.empty()) {
                return fail("--data-dir needs a folder");
            }
        } else if (arg == "--start-scene") {
            if (!value(o.startScene) || o.startScene.empty()) {
                return fail("--start-scene needs a scene name");
            }
        } else if (arg == "--level") {
            if (!value(text) || !ParseLevel(text, o.levelCatagory, o.levelDifficulty)) {
                return fail(
                    "--level needs a menu category and a difficulty of 0, 1 or 2, e.g. "
                    "--level Drinks:1");
            }
        } else if (arg == "--autoplay") {
            // A missing value and an unknown mode both end as an empty optional, so one check
            // covers both.
            o.autoplay = value(text) ? ParseAutoPlayMode(text) : std::nullopt;
            if (!o.autoplay) {
                return fail("--autoplay needs win, mistakes or idle, e.g. --autoplay win");
            }
        } else if (arg == "--log") {
            if (!value(o.logFile) || o.logFile.empty()) {
                return fail("--log needs a file name");
            }
        } else if (arg == "--host-classpath") {
            if (!value(o.hostClassPath) || o.hostClassPath.empty()) {
                return fail("--host-classpath needs a class path, e.g. --host-classpath host.jar");
            }
        } else if (arg == "--host-class") {
            if (!value(o.hostClass) || o.hostClass.empty()) {
                return fail("--host-class needs a Java class name, e.g. com.example.Host");
            }
        } else if (arg == "--screenshot-dir") {
            if (!value(o.screenshotDir) || o.screenshotDir.empty()) {
                return fail("--screenshot-dir needs a folder, e.g. --screenshot-dir shots");
            }
        } else if (arg == "--screenshot-every") {
            // Zero is refused here because in the options it stands for no repeated pictures.
            if (!value(text) || !ParseNumber(text, o.screenshotEvery) || o.screenshotEvery <= 0) {
                return fail(
                    "--screenshot-every needs a number of frames above 0, e.g. "
                    "--screenshot-every 600");
            }
        } else if (arg == "--window-size") {
            if (!value(text) || !ParseWindowSize(text, o.windowWidth, o.windowHeight)) {
                return fail("--window-size needs a width and a height from 1 to " +
                            std::to_string(kLargestWindowSide) + ", e.g. --window-size 1920x1080");
            }
        } else if (arg == "--gl") {
            const auto api = value(text) ? engine::ParseGlApi(text) : std::nullopt;
            if (!api) {
                return fail("--gl needs auto, core or es, e.g. --gl es");
            }
            o.glApi = *api;
        } else if (arg == "--stats") {
            o.stats = true;
        } else if (arg == "--input") {
            if (!value(o.inputScript) || o.inputScript.empty()) {
                return fail("--input needs an input script file, e.g. --input taps.txt");
            }
        } else if (arg == "--api-url") {
            // The prefix test is case-sensitive and looks at nothing beyond the scheme.
            if (!value(o.apiUrl) ||
                (!o.apiUrl.starts_with("http://") && !o.apiUrl.starts_with("https://"))) {
                return fail(
                    "--api-url needs an http:// or https:// address, e.g. --api-url "
                    "http://127.0.0.1:5080/");
            }
            // Keeps the rule that a non-empty `apiUrl` ends in a slash; an address that already
            // has one is left alone.
            if (!o.apiUrl.ends_with('/')) {
                o.apiUrl += '/';
            }
        } else {
            return fail("unknown option \"" + arg + "\"; see menu-trainer --help");
        }
    }
    // True when exactly one of the two is empty; both given or both absent passes.
    if (o.hostClassPath.empty() != o.hostClass.empty()) {
        return fail("--host-classpath and --host-class go together");
    }
    if (o.screenshotEvery > 0 && o.screenshotDir.empty()) {
        return fail("--screenshot-every goes with --screenshot-dir, the folder for the pictures");
    }
    if (o.realtime && !o.headless) {
        return fail("--realtime goes with --headless; a window's frames follow the wall clock");
    }
    return result;
}

}  // namespace app
