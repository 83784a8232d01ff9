/*
 * Turns the program's arguments into a CommandLine or a one-line error, and holds the help texts.
 * ParseCommandLine fills in the default folders, picks the command by the first argument and hands
 * a copy of the options to ParseServe or ParseAdmin. Both walk the rest with an ArgumentReader and
 * stop at the first bad option through Fail. Nothing here opens a file or a database, so a named
 * file may still turn out to be missing later.
 */
#include "backoffice/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace backoffice {
namespace {

constexpr const char* kSeeHelp = "; see menu-backoffice --help";

// Looks at every argument, whatever its place, so "serve --db -h" also asks for help and -h is not
// taken as a file name.
bool HasHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

// Walks the arguments after the command word, taking "--name VALUE" options.
class ArgumentReader {
public:
    // Keeps a reference, so the arguments must outlive the reader.
    explicit ArgumentReader(const std::vector<std::string>& args) : args(args) {}

    bool Done() const { return next >= args.size(); }
    // Call it only when Done is false; there is no range check.
    const std::string& Take() { return args[next++]; }
    // Takes the next argument as an option's value. It refuses a missing or empty one and one that
    // starts with "--", so "--db --demo" reports a missing file instead of using "--demo" as its
    // name. On refusal, neither the position nor out changes. A single dash is let through: "-1"
    // is taken, and the number checks turn it down.
    bool TakeValue(std::string& out) {
        if (Done() || args[next].starts_with("--") || args[next].empty()) {
            return false;
        }
        out = Take();
        return true;
    }

private:
    const std::vector<std::string>& args;
    // Starts after the command word in args[0].
    std::size_t next = 1;
};

// The options parsed so far are dropped: the result holds default options and the error, ending
// with the pointer to the help.
ParsedCommandLine Fail(std::string message) {
    ParsedCommandLine result;
    result.error = std::move(message) + kSeeHelp;
    return result;
}

ParsedCommandLine ParseServe(const std::vector<std::string>& args, CommandLine options) {
    options.command = Command::Serve;
    ArgumentReader reader(args);
    // An option given twice is not an error; the last value stands.
    while (!reader.Done()) {
        const std::string arg = reader.Take();
        std::string value;
        if (arg == "--db") {
            if (!reader.TakeValue(options.db)) {
                return Fail("--db needs a database file");
            }
        } else if (arg == "--port") {
            int port = -1;
            const bool read = reader.TakeValue(value);
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            // All of the text must be a number in range. "80x" yields 80 but stops before the x,
            // "70000" is above 65535, and a missing value leaves an empty text that does not
            // parse; each is refused. Comparing the end pointer is what catches the first case.
            if (!read || ec != std::errc() || end != value.data() + value.size() || port < 0 ||
                port > 65535) {
                return Fail("--port needs a port from 0 to 65535 (0 picks a free one)");
            }
            options.port = port;
        } else if (arg == "--bind") {
            if (!reader.TakeValue(options.bind)) {
                return Fail("--bind needs an address, e.g. --bind 127.0.0.1");
            }
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--demo-data") {
            if (!reader.TakeValue(options.demoData)) {
                return Fail("--demo-data needs a folder");
            }
        } else if (arg == "--web-app") {
            if (!reader.TakeValue(options.webApp)) {
                return Fail("--web-app needs a folder");
            }
        } else {
            // Serve takes no bare words, so a stray argument ends here as well.
            return Fail("serve does not take \"" + arg + "\"");
        }
    }
    // Checked after the loop, because the options may come in any order.
    if (options.db.empty()) {
        return Fail("serve needs --db FILE");
    }
    return {options, {}};
}

// Options and bare words may be mixed in any order: options are taken as they come and the rest is
// gathered in words, with the task first. What an option means for the task can only be judged
// after the loop, so flags remember which ones were given.
ParsedCommandLine ParseAdmin(const std::vector<std::string>& args, CommandLine options) {
    ArgumentReader reader(args);
    std::vector<std::string> words;
    bool imagesGiven = false;
    bool roleGiven = false;
    bool versionGiven = false;
    while (!reader.Done()) {
        const std::string arg = reader.Take();
        if (arg == "--db") {
            if (!reader.TakeValue(options.db)) {
                return Fail("--db needs a database file");
            }
        } else if (arg == "--images") {
            if (!reader.TakeValue(options.imagesDir)) {
                return Fail("--images needs the folder of the menu's pictures");
            }
            imagesGiven = true;
        } else if (arg == "--role") {
            std::string name;
            const bool taken = reader.TakeValue(name);
            // When no value was taken, name is still empty; taken is tested as well, so the result
            // does not depend on how ParseRole reads empty text.
            const std::optional<Role> role = ParseRole(name);
            if (!taken || !role) {
                return Fail("--role needs manager or staff");
            }
            options.role = *role;
            roleGiven = true;
        } else if (arg == "--version") {
            std::string number;
            const bool taken = reader.TakeValue(number);
            const auto [end, error] =
                std::from_chars(number.data(), number.data() + number.size(), options.version);
            if (!taken || error != std::errc() || end != number.data() + number.size() ||
                options.version < 1) {
                return Fail("--version needs a version number from 1 up");
            }
            versionGiven = true;
        } else if (arg.starts_with("--")) {
            // Only a double dash marks an unknown option; something like "-x" becomes a word and
            // fails later by count or as an unknown task.
            return Fail("admin does not take \"" + arg + "\"");
        } else {
            words.push_back(arg);
        }
    }
    if (words.empty()) {
        return Fail("admin needs a task: add-user, import-menu, export-menu or list-users");
    }
    const std::string& task = words[0];
    // Checks how many words follow the task, which is itself words[0]. For add-user with one
    // e-mail, words has 2 entries and count + 1 is 2, so the text is empty; with no e-mail the
    // size is 1 and the usage line comes back.
    const auto expect = [&](std::size_t count, const char* form) -> std::string {
        return words.size() == count + 1 ? std::string() : std::string("usage: ") + form;
    };
    // Holds the first problem found. Each later check runs only while it is empty, so the user
    // sees the most basic mistake first.
    std::string problem;
    if (task == "add-user") {
        options.command = Command::AddUser;
        problem = expect(1, "admin --db FILE add-user EMAIL [--role manager|staff]");
        // The word may be read only when the count was right; without this test words[1] could lie
        // past the end.
        if (problem.empty()) {
            options.email = words[1];
        }
    } else if (task == "import-menu") {
        options.command = Command::ImportMenu;
        problem = expect(1, "admin --db FILE import-menu MENU.json --images DIR");
        // The pictures' folder is required, as the import takes the files the menu names from
        // there.
        if (problem.empty() && !imagesGiven) {
            problem = "import-menu needs --images DIR";
        }
        if (problem.empty()) {
            options.menuFile = words[1];
        }
    } else if (task == "export-menu") {
        options.command = Command::ExportMenu;
        problem = expect(0, "admin --db FILE export-menu [--version N]");
    } else if (task == "list-users") {
        options.command = Command::ListUsers;
        problem = expect(0, "admin --db FILE list-users");
    } else {
        return Fail("unknown admin task \"" + task + "\"");
    }
    // An option that belongs to another task is refused and not ignored, so a mistaken command
    // changes nothing. "--role manager list-users" fails here, for example.
    if (problem.empty() && imagesGiven && options.command != Command::ImportMenu) {
        problem = "--images goes with import-menu only";
    }
    if (problem.empty() && roleGiven && options.command != Command::AddUser) {
        problem = "--role goes with add-user only";
    }
    if (problem.empty() && versionGiven && options.command != Command::ExportMenu) {
        problem = "--version goes with export-menu only";
    }
    if (problem.empty() && options.db.empty()) {
        problem = "admin needs --db FILE";
    }
    if (!problem.empty()) {
        return Fail(problem);
    }
    return {options, {}};
}

}  // namespace

// Joins the two command texts, so each is written only once.
std::string GeneralUsage() {
    return "Usage: menu-backoffice COMMAND ...\n"
           "\n"
           "The restaurant's back-office web service for Menu Trainer, and its admin tool.\n"
           "\n" +
           ServeUsage() + "\n" + AdminUsage();
}

// The defaults named here are plain text. When a default changes where it is set, change it here
// too.
std::string ServeUsage() {
    return "menu-backoffice serve --db FILE [--port N] [--bind ADDR] [--demo] [--demo-data DIR]\n"
           "                      [--web-app DIR]\n"
           "  Serves the menu to the game until SIGINT or SIGTERM. The first line on standard\n"
           "  output is \"listening on ADDR:PORT\".\n"
           "  --db FILE          the SQLite database (made when missing), or a PostgreSQL\n"
           "                     address postgresql://... (its tables made when missing)\n"
           "  --port N           the TCP port (default 5080; 0 picks a free one)\n"
           "  --bind ADDR        the address to listen on (default 127.0.0.1)\n"
           "  --demo             fill an empty database with the demo restaurant; loopback only\n"
           "  --demo-data DIR    the demo menu.json and images/ (default: the repo's "
           "assets/demo)\n"
           "  --web-app DIR      the manager pages served at / (default: the repo's\n"
           "                     assets/backoffice)\n"
           "  Environment: MENU_BACKOFFICE_DEMO_PASSWORD (demo account password, default demo),\n"
           "  MENU_BACKOFFICE_IDLE_TIMEOUT (seconds, default 1800) and\n"
           "  MENU_BACKOFFICE_SESSION_LIFETIME (seconds, default 43200).\n";
}

// The option rules in this text are enforced in ParseAdmin, so the two must change together.
std::string AdminUsage() {
    return "menu-backoffice admin --db FILE add-user EMAIL [--role manager|staff]\n"
           "  Adds a user; the password (8 characters or more) is read from standard input.\n"
           "  Staff (the default) sign in for the game; a manager also edits the menu.\n"
           "menu-backoffice admin --db FILE import-menu MENU.json --images DIR\n"
           "  Replaces the menu with MENU.json (the GetMenu reply format) and the pictures it\n"
           "  names, taken from DIR. Nothing changes unless every one is there and valid.\n"
           "  The menu becomes a new numbered version.\n"
           "menu-backoffice admin --db FILE export-menu [--version N]\n"
           "  Writes the menu JSON (the game's, or version N) to standard output.\n"
           "menu-backoffice admin --db FILE list-users\n"
           "  Lists the users' e-mail addresses.\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const std::string& defaultDemoData,
                                   const std::string& defaultWebApp) {
    CommandLine options;
    // The defaults go in before parsing, so that --demo-data and --web-app can replace them.
    options.demoData = defaultDemoData;
    options.webApp = defaultWebApp;
    if (args.empty()) {
        return Fail("no command given");
    }
    const std::string& command = args[0];
    // Help is a success: the text is set and the error stays empty, so the caller must look at
    // helpText before it runs a command.
    if (command == "--help" || command == "-h" || command == "help") {
        options.helpText = GeneralUsage();
        return {options, {}};
    }
    if (command == "serve") {
        // Help is looked for before the options are parsed; "serve --help" would otherwise fail as
        // an unknown option.
        if (HasHelp(args)) {
            options.helpText = ServeUsage();
            return {options, {}};
        }
        return ParseServe(args, options);
    }
    if (command == "admin") {
        if (HasHelp(args)) {
            options.helpText = AdminUsage();
            return {options, {}};
        }
        return ParseAdmin(args, options);
    }
    return Fail("unknown command \"" + command + "\"");
}

}  // namespace backoffice
