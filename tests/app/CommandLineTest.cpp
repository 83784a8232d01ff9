/*
 * Feeds argument lists to app::ParseCommandLine and checks the error and options that come back,
 * then checks which scene app::ChooseStartScene picks for an engine. An accepted list gives an
 * empty error, a refused one gives a message, and the options of a refused list are not looked at.
 * The larger tests walk a table in a loop, with SCOPED_TRACE naming the row that failed, and
 * several also look up the option's spelling in app::UsageText. The scene tests register names
 * with empty functions, so only the list of names, the request and the host flag decide the
 * result.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/StartScene.h"
#include "engine/core/Engine.h"
#include "support/TempDir.h"

namespace {

TEST(CommandLineTest, AcceptsEveryOption) {
    // --realtime is accepted only along with --headless, and the two host options only as a pair,
    // so taking one of these out of the list turns the whole line into an error.
    const auto r = app::ParseCommandLine({"--headless",
                                          "--frames",
                                          "120",
                                          "--dt",
                                          "0.02",
                                          "--seed",
                                          "42",
                                          "--data-dir",
                                          "/tmp/x",
                                          "--start-scene",
                                          "LoadScene",
                                          "--log",
                                          "run.log",
                                          "--host-classpath",
                                          "host.jar:lib",
                                          "--host-class",
                                          "com.example.Host",
                                          "--screenshot-dir",
                                          "shots",
                                          "--stats",
                                          "--realtime"});
    // An ASSERT, not an EXPECT: after a refusal the option values mean nothing, so the test stops
    // here and prints the error text.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120u);
    // 0.02 has no exact binary form, so the comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(r.options.fixedDeltaSeconds, 0.02f);
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.startScene, "LoadScene");
    EXPECT_EQ(r.options.logFile, "run.log");
    EXPECT_EQ(r.options.hostClassPath, "host.jar:lib");
    EXPECT_EQ(r.options.hostClass, "com.example.Host");
    EXPECT_EQ(r.options.screenshotDir, "shots");
    EXPECT_TRUE(r.options.stats);
    EXPECT_TRUE(r.options.realtime);
}

TEST(CommandLineTest, InputTakesAScriptFile) {
    // An empty script name is what a line without --input leaves.
    EXPECT_EQ(app::ParseCommandLine({"--headless"}).options.inputScript, "");
    const auto r = app::ParseCommandLine({"--headless", "--input", "taps.txt"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.inputScript, "taps.txt");
    EXPECT_NE(app::UsageText().find("--input FILE"), std::string::npos);
}

TEST(CommandLineTest, DefaultsRunForeverAtSixtyFramesPerSecond) {
    const auto r = app::ParseCommandLine({});
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    // A count of 0 is what a missing --frames leaves.
    EXPECT_EQ(r.options.frames, 0u);
    EXPECT_FLOAT_EQ(r.options.fixedDeltaSeconds, 1.0f / 60.0f);
    EXPECT_EQ(r.options.screenshotDir, "");
    EXPECT_FALSE(r.options.stats);
    EXPECT_FALSE(r.options.realtime);
}

TEST(CommandLineTest, RejectsBadInputWithOneLine) {
    // The rows cover an unknown option, a missing value, text that is not a number or has
    // characters left over ("12x"), and numbers out of range: --dt refuses 0 and also 5, so it has
    // an upper limit. "nan" reads as a float but fails every ordered comparison, so a range check
    // must be written to catch it. In {"--log", "--headless"} an option stands where a value is
    // due and must not be taken as the file name. In {"--stats", "on"} the flag takes no value,
    // which leaves "on" as a stray word.
    const std::vector<std::vector<std::string>> cases = {
        {"--fly"},           {"--frames"},         {"--frames", "-1"},
        {"--frames", "ten"}, {"--dt", "0"},        {"--dt", "nan"},
        {"--dt", "5"},       {"--seed", "-3"},     {"--seed", "1e3"},
        {"--data-dir"},      {"--start-scene"},    {"--log", "--headless"},
        {"--frames", "12x"}, {"--screenshot-dir"}, {"--screenshot-dir", "--stats"},
        {"--stats", "on"},   {"--input"},          {"--input", "--headless"},
        {"--realtime", "on"}};
    for (const auto& args : cases) {
        // front() needs at least one argument, so an empty row must not be added to the table.
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        const auto r = app::ParseCommandLine(args);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// A category's name may hold colons: the difficulty is after the last one.
TEST(CommandLineTest, LevelIsACategoryAndADifficultySplitAtTheLastColon) {
    // "Tea: herbal:1" gives "Tea: herbal" and 1; a split at the first colon would leave "
    // herbal:1" as the difficulty. The accepted difficulties are 0, 1 and 2, with -1 and 3 refused
    // just outside them. Both sides of the colon must hold something, and nothing may follow the
    // number.
    const struct {
        const char* text;
        const char* catagory;  // null: refused
        int difficulty;
    } cases[] = {
        {"Drinks:0", "Drinks", 0},
        {"Asian Kitchen:2", "Asian Kitchen", 2},
        {"Tea: herbal:1", "Tea: herbal", 1},
        {"Drinks:3", nullptr, 0},
        {"Drinks:-1", nullptr, 0},
        {"Drinks:", nullptr, 0},
        {"Drinks", nullptr, 0},
        {":1", nullptr, 0},
        {"Drinks:1x", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = app::ParseCommandLine({"--headless", "--level", c.text});
        // A refused row must name the option in a message of one line; its difficulty field is a
        // filler that is not compared.
        if (c.catagory == nullptr) {
            EXPECT_NE(r.error.find("--level"), std::string::npos) << r.error;
            EXPECT_EQ(r.error.find('\n'), std::string::npos);
            continue;
        }
        // ASSERT leaves the whole test, not just this pass of the loop, so the rows after a
        // wrongly refused one are not run.
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.levelCatagory, c.catagory);
        EXPECT_EQ(r.options.levelDifficulty, c.difficulty);
    }
    EXPECT_NE(app::ParseCommandLine({"--level"}).error.find("--level"), std::string::npos);
    // ":1" is refused above, so an empty category is left to mean that no --level was given.
    EXPECT_EQ(app::ParseCommandLine({}).options.levelCatagory, "");
}

TEST(CommandLineTest, AutoplayNamesOneOfThePlayersModes) {
    // Mode names are matched by case, so "Win" is refused, and an empty value counts as no mode.
    const struct {
        std::vector<std::string> args;
        std::optional<AutoPlayMode> mode;  // none: refused
    } cases[] = {
        {{"--autoplay", "win"}, AutoPlayMode::win},
        {{"--autoplay", "mistakes"}, AutoPlayMode::mistakes},
        {{"--autoplay", "idle", "--headless"}, AutoPlayMode::idle},
        {{"--autoplay", "Win"}, std::nullopt},
        {{"--autoplay", ""}, std::nullopt},
        {{"--autoplay"}, std::nullopt},
        {{"--autoplay", "--headless"}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Prints the whole list with quotes, which keeps {"--autoplay"} and {"--autoplay", ""}
        // apart in a failure message.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto r = app::ParseCommandLine(c.args);
        if (!c.mode) {
            EXPECT_NE(r.error.find("--autoplay needs win, mistakes or idle"), std::string::npos)
                << r.error;
            continue;
        }
        ASSERT_EQ(r.error, "");
        // Both sides are optionals, so an accepted row that left the mode unset would fail here
        // too.
        EXPECT_EQ(r.options.autoplay, c.mode);
    }
    EXPECT_EQ(app::ParseCommandLine({}).options.autoplay, std::nullopt);
    EXPECT_NE(app::UsageText().find("--autoplay win|mistakes|idle"), std::string::npos);
}

TEST(CommandLineTest, GlNamesTheContextKind) {
    // Auto is also the result of "--gl auto", so it is the core and es rows that show the value is
    // really read.
    EXPECT_EQ(app::ParseCommandLine({}).options.glApi, engine::GlApi::Auto);
    const struct {
        std::vector<std::string> args;
        // Refused rows fill this with {}, which is not compared.
        engine::GlApi api;  // when accepted
        bool accepted;
    } cases[] = {
        {{"--gl", "auto"}, engine::GlApi::Auto, true},
        {{"--gl", "core"}, engine::GlApi::Core, true},
        {{"--gl", "es"}, engine::GlApi::Es, true},
        {{"--gl"}, {}, false},
        {{"--gl", "ES"}, {}, false},
        {{"--gl", "gles"}, {}, false},
        {{"--gl", "--headless"}, {}, false},
    };
    for (const auto& c : cases) {
        // The last argument is the value, or the option itself in the row that has no value.
        SCOPED_TRACE(c.args.back());
        const auto r = app::ParseCommandLine(c.args);
        if (!c.accepted) {
            EXPECT_NE(r.error.find("--gl needs auto, core or es"), std::string::npos) << r.error;
            continue;
        }
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.glApi, c.api);
    }
    EXPECT_NE(app::UsageText().find("--gl auto|core|es"), std::string::npos);
}

TEST(CommandLineTest, WindowSizeIsWidthByHeight) {
    // Each side runs from 1 to 16384: "1x16384" touches both ends and "16385x10" is one too wide.
    // The separator is a single small x with whole numbers right against it, so "640x480x2" must
    // be refused as a whole and not read as 640 by 480.
    const struct {
        const char* text;
        int width;  // 0: refused
        int height;
    } cases[] = {
        {"1920x1080", 1920, 1080},
        {"360x640", 360, 640},
        {"1x16384", 1, 16384},
        {"0x640", 0, 0},
        {"640x0", 0, 0},
        {"16385x10", 0, 0},
        {"-640x480", 0, 0},
        {"640", 0, 0},
        {"640x", 0, 0},
        {"x480", 0, 0},
        {"640x480x2", 0, 0},
        {"640X480", 0, 0},
        {"640 x480", 0, 0},
        {"64.5x480", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = app::ParseCommandLine({"--headless", "--window-size", c.text});
        // Width 0 can mark a refused row because a size with a zero side is itself refused.
        if (c.width == 0) {
            EXPECT_NE(r.error.find("--window-size"), std::string::npos) << r.error;
            EXPECT_EQ(r.error.find('\n'), std::string::npos);
            continue;
        }
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.windowWidth, c.width);
        EXPECT_EQ(r.options.windowHeight, c.height);
    }
    EXPECT_NE(app::ParseCommandLine({"--window-size"}).error.find("--window-size"),
              std::string::npos);
    // For the same reason 0 by 0 can only mean that no size was asked for.
    const auto defaults = app::ParseCommandLine({});
    EXPECT_EQ(defaults.options.windowWidth, 0);
    EXPECT_EQ(defaults.options.windowHeight, 0);
}

TEST(CommandLineTest, UsageNamesTheRenderingOptions) {
    const std::string usage = app::UsageText();
    EXPECT_NE(usage.find("--window-size WxH"), std::string::npos);
    EXPECT_NE(usage.find("--screenshot-dir DIR"), std::string::npos);
    EXPECT_NE(usage.find("--stats"), std::string::npos);
}

// Windowed frames follow the wall clock already; the option only means something headless.
TEST(CommandLineTest, RealtimeGoesWithHeadlessInEitherOrder) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
    };
    // The second row has --realtime first and --headless last, so the pair can be judged only once
    // the whole list has been read.
    const Case cases[] = {{{"--headless", "--realtime"}, true},
                          {{"--realtime", "--frames", "10", "--headless"}, true},
                          {{"--realtime"}, false},
                          {{"--realtime", "--screenshot-dir", "shots"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
        const auto r = app::ParseCommandLine(c.args);
        if (c.accepted) {
            EXPECT_EQ(r.error, "");
            EXPECT_TRUE(r.options.realtime);
        } else {
            // The message has to name the option that is missing, not just the one that was given.
            EXPECT_NE(r.error.find("--headless"), std::string::npos) << r.error;
            EXPECT_EQ(r.error.find('\n'), std::string::npos);
        }
    }
    EXPECT_NE(app::UsageText().find("--realtime"), std::string::npos);
}

// Pictures every N frames need the folder they go to, and N above 0.
TEST(CommandLineTest, ScreenshotEveryTakesFramesWithAScreenshotFolder) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
        int every;
    };
    // The first two rows give the options in both orders. A folder alone is fine and leaves 0, a
    // value that --screenshot-every itself refuses, so 0 means no regular pictures were asked for.
    // The interval without a folder is an error.
    const Case cases[] = {{{"--screenshot-dir", "shots", "--screenshot-every", "600"}, true, 600},
                          {{"--screenshot-every", "20", "--screenshot-dir", "shots"}, true, 20},
                          {{"--screenshot-dir", "shots"}, true, 0},
                          {{"--screenshot-every", "20"}, false, 0},
                          {{"--screenshot-dir", "shots", "--screenshot-every", "0"}, false, 0},
                          {{"--screenshot-dir", "shots", "--screenshot-every", "-5"}, false, 0},
                          {{"--screenshot-dir", "shots", "--screenshot-every"}, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
        const auto r = app::ParseCommandLine(c.args);
        if (c.accepted) {
            EXPECT_EQ(r.error, "");
            EXPECT_EQ(r.options.screenshotEvery, c.every);
        } else {
            EXPECT_NE(r.error.find("--screenshot-every"), std::string::npos) << r.error;
            EXPECT_EQ(r.error.find('\n'), std::string::npos);
        }
    }
    EXPECT_NE(app::UsageText().find("--screenshot-every N"), std::string::npos);
}

TEST(CommandLineTest, HostClassPathAndHostClassGoTogether) {
    // The first two rows lack a value, the second because an option stands in its place; the last
    // two give a proper value but only one half of the pair.
    const std::vector<std::vector<std::string>> cases = {{"--host-classpath"},
                                                         {"--host-class", "--headless"},
                                                         {"--host-classpath", "host.jar"},
                                                         {"--host-class", "com.example.Host"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        const auto r = app::ParseCommandLine(args);
        // "--host-class" is also the start of "--host-classpath", so a message that names either
        // option passes.
        EXPECT_NE(r.error.find("--host-class"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(StartSceneTest, RequestedSceneMustBeInTheList) {
    testsupport::TempDir dir;
    // The folder is declared before the engine and so outlives it.
    engine::Engine engine(engine::EngineConfig{dir.str(), 0});
    for (const bool host : {false, true}) {
        // No scene is registered here, so without a request there is no first scene to fall back
        // on and the name stays empty.
        EXPECT_EQ(app::ChooseStartScene(engine, "", host).scene, "");
        // An unknown name is reported, with the name in the message, whether or not there is a
        // host.
        EXPECT_NE(app::ChooseStartScene(engine, "NoSuchScene", host).error.find("NoSuchScene"),
                  std::string::npos);
    }
}

TEST(StartSceneTest, WithoutARequestARunWithAHostStartsUpAndOneWithoutSignsIn) {
    // LoadScene is registered first in every row, ahead of the scene a desktop or host run
    // prefers, so a choice that simply took the first would fail the first two rows. Where the
    // preferred scene is absent, the first is expected even if the other kind's scene is there: a
    // desktop run with LoadScene and Startup gets LoadScene.
    const struct {
        const char* name;
        std::vector<std::string> scenes;
        std::string requested;
        bool host;
        std::string expected;
    } cases[] = {
        {"desktop", {"LoadScene", "SignIn", "Startup"}, "", false, app::desktopStartScene},
        {"host", {"LoadScene", "SignIn", "Startup"}, "", true, app::hostStartScene},
        {"desktop, no sign-in scene: the first", {"LoadScene", "Startup"}, "", false, "LoadScene"},
        {"host, no start-up scene: the first", {"LoadScene", "SignIn"}, "", true, "LoadScene"},
        {"a request wins on the desktop",
         {"LoadScene", "SignIn", "Startup"},
         "LoadScene",
         false,
         "LoadScene"},
        {"a request wins under a host",
         {"LoadScene", "SignIn", "Startup"},
         "SignIn",
         true,
         "SignIn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row keeps the scenes of one row out of the next.
        testsupport::TempDir dir;
        engine::Engine engine(engine::EngineConfig{dir.str(), 0});
        for (const std::string& scene : c.scenes) {
            engine.RegisterScene(scene, [](engine::Engine&) {});
        }
        const app::StartSceneChoice choice = app::ChooseStartScene(engine, c.requested, c.host);
        EXPECT_EQ(choice.scene, c.expected);
        // Falling back to the first scene is a normal result, not an error.
        EXPECT_EQ(choice.error, "");
    }
}

}  // namespace
