/*
 * Checks how arguments turn into options or into an error, without starting a process or opening a
 * database. Every test goes through Parse, which fixes the default demo folder. A good command
 * line gives an empty error and filled options, a bad one gives a message. The tables pair
 * arguments with a piece of the text they must produce, so the rest of the wording can change
 * freely.
 */
#include <gtest/gtest.h>

#include "backoffice/CommandLine.h"

namespace {

using backoffice::Command;
using backoffice::ParseCommandLine;

// The default demo folder is passed in, so a made-up path is enough to see whether --demo-data was
// left out or given.
backoffice::ParsedCommandLine Parse(const std::vector<std::string>& args) {
    return ParseCommandLine(args, "/default/demo");
}

TEST(CommandLine, ServeTakesItsOptionsWithDefaults) {
    // Only --db is given, so everything else checked here is a default.
    const auto plain = Parse({"serve", "--db", "menu.db"});
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.options.command, Command::Serve);
    EXPECT_EQ(plain.options.db, "menu.db");
    EXPECT_EQ(plain.options.bind, "127.0.0.1");
    EXPECT_EQ(plain.options.port, 5080);
    EXPECT_FALSE(plain.options.demo);
    EXPECT_EQ(plain.options.demoData, "/default/demo");

    // The options come in another order than in the test above, with --db near the end, because
    // their order must not matter. Port 0 is a valid value and not a missing one.
    const auto full = Parse({"serve", "--port", "0", "--demo", "--bind", "::1", "--db", "x.db",
                             "--demo-data", "/data"});
    ASSERT_EQ(full.error, "");
    EXPECT_EQ(full.options.port, 0);
    EXPECT_TRUE(full.options.demo);
    EXPECT_EQ(full.options.bind, "::1");
    EXPECT_EQ(full.options.db, "x.db");
    EXPECT_EQ(full.options.demoData, "/data");
}

TEST(CommandLine, AdminTasks) {
    const auto add = Parse({"admin", "--db", "m.db", "add-user", "cook@example.com"});
    ASSERT_EQ(add.error, "");
    EXPECT_EQ(add.options.command, Command::AddUser);
    EXPECT_EQ(add.options.email, "cook@example.com");
    // No --role was given, so the new account gets the lesser role.
    EXPECT_EQ(add.options.role, backoffice::Role::Staff);
    EXPECT_EQ(
        Parse({"admin", "--db", "m.db", "add-user", "a@b.c", "--role", "manager"}).options.role,
        backoffice::Role::Manager);
    // The version arrives as text and is kept as a number.
    EXPECT_EQ(Parse({"admin", "--db", "m.db", "export-menu", "--version", "12"}).options.version,
              12);

    // The file is the task's own argument, while the folder comes from an option after it.
    const auto import =
        Parse({"admin", "--db", "m.db", "import-menu", "menu.json", "--images", "pics"});
    ASSERT_EQ(import.error, "");
    EXPECT_EQ(import.options.command, Command::ImportMenu);
    EXPECT_EQ(import.options.menuFile, "menu.json");
    EXPECT_EQ(import.options.imagesDir, "pics");

    EXPECT_EQ(Parse({"admin", "--db", "m.db", "export-menu"}).options.command, Command::ExportMenu);
    EXPECT_EQ(Parse({"admin", "--db", "m.db", "list-users"}).options.command, Command::ListUsers);
}

TEST(CommandLine, HelpForEachForm) {
    // The third row asks for help after other options, and the last one leaves out the email. Both
    // must give help, since --help outweighs whatever else is there or lacking.
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--help"}, "admin --db FILE import-menu"},
        {{"serve", "--help"}, "--port N"},
        {{"serve", "--db", "x", "--help"}, "--bind ADDR"},
        {{"admin", "--help"}, "list-users"},
        {{"admin", "--db", "x", "add-user", "--help"}, "standard input"},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.args);
        // Asking for help is not an error, so the message is empty and the text comes in helpText.
        EXPECT_EQ(parsed.error, "") << c.args[0];
        EXPECT_EQ(parsed.options.command, Command::Help);
        EXPECT_NE(parsed.options.helpText.find(c.mentions), std::string::npos) << c.mentions;
    }
}

TEST(CommandLine, BadUsageGivesOneLine) {
    // Ports end at 65535, so 65536 is the first one refused; "-1" and "80a" show that the whole
    // text must be a number in range. Versions start at 1, so "0" is refused there although it is
    // a valid port. In "--db --port 1" the next option is not taken as the value of --db. An
    // option that belongs to another task is refused too, and the message names the task it goes
    // with.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "no command"},
        {{"start"}, "unknown command \"start\""},
        {{"serve"}, "serve needs --db FILE"},
        {{"serve", "--db"}, "--db needs"},
        {{"serve", "--db", "--port", "1"}, "--db needs"},
        {{"serve", "--db", "x", "--port", "65536"}, "--port needs"},
        {{"serve", "--db", "x", "--port", "-1"}, "--port needs"},
        {{"serve", "--db", "x", "--port", "80a"}, "--port needs"},
        {{"serve", "--db", "x", "--port"}, "--port needs"},
        {{"serve", "--db", "x", "--bind"}, "--bind needs"},
        {{"serve", "--db", "x", "--verbose"}, "serve does not take \"--verbose\""},
        {{"serve", "--db", "x", "extra"}, "serve does not take \"extra\""},
        {{"admin", "--db", "x"}, "admin needs a task"},
        {{"admin", "--db", "x", "drop-all"}, "unknown admin task"},
        {{"admin", "add-user", "a@b.c"}, "admin needs --db FILE"},
        {{"admin", "--db", "x", "add-user"}, "usage: admin --db FILE add-user EMAIL"},
        {{"admin", "--db", "x", "add-user", "a@b.c", "secret"}, "usage: admin --db FILE add-user"},
        {{"admin", "--db", "x", "import-menu", "m.json"}, "import-menu needs --images DIR"},
        {{"admin", "--db", "x", "add-user", "a@b.c", "--role", "owner"}, "--role needs"},
        {{"admin", "--db", "x", "list-users", "--role", "staff"}, "--role goes with add-user"},
        {{"admin", "--db", "x", "export-menu", "--version", "0"}, "--version needs"},
        {{"admin", "--db", "x", "export-menu", "--version", "2x"}, "--version needs"},
        {{"admin", "--db", "x", "list-users", "--version", "2"}, "--version goes with export"},
        {{"admin", "--db", "x", "import-menu", "--images", "d"},
         "usage: admin --db FILE import-menu"},
        {{"admin", "--db", "x", "export-menu", "--images", "d"}, "--images goes with import-menu"},
        {{"admin", "--db", "x", "list-users", "all"}, "usage: admin --db FILE list-users"},
        {{"admin", "--db", "x", "list-users", "--all"}, "admin does not take \"--all\""},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.args);
        // The first row has no arguments, so args[0] cannot serve as a label here; the joined text
        // works for every row.
        std::string joined;
        for (const std::string& arg : c.args) {
            joined += arg + " ";
        }
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << joined << "-> " << parsed.error;
        // The message carries no line end of its own, so it can be printed as a single line.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << joined;
    }
}

}  // namespace
