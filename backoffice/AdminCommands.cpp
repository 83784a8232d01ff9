/*
 * Runs the admin tasks of the command line against the database: adding or listing users, and
 * importing or exporting the menu. RunAdmin opens the database and passes it to one task function,
 * which writes its result to the given stream and its problems to the log. Each task returns the
 * exit code, and exceptions it does not handle itself end in RunAdmin as a logged message and code
 * 1. The password comes through a function, so the terminal is touched only when a user is really
 * being added.
 */
#include "backoffice/AdminCommands.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "backoffice/Accounts.h"
#include "backoffice/Database.h"
#include "backoffice/MenuImport.h"
#include "backoffice/MenuStore.h"
#include "engine/util/Log.h"

namespace backoffice {
namespace {

int AddUser(Database& database, const CommandLine& options, const PasswordSource& readPassword,
            std::ostream& out) {
    std::optional<std::string> password = readPassword();
    if (!password || password->empty()) {
        engine::Log::Error("add-user reads the password from standard input; none came");
        return 1;
    }
    // The minimum length is enforced only here; Accounts::AddUser itself accepts any password of 1
    // to 1024 bytes.
    if (password->size() < kMinPasswordBytes) {
        engine::Log::Error("the password is too short; give at least 8 characters");
        return 1;
    }
    Accounts accounts(database, SystemSeconds);
    try {
        const User user = accounts.AddUser(options.email, *password, options.role);
        out << "added user " << user.email << " (" << RoleName(user.role) << ")\n";
    } catch (const std::invalid_argument& e) {
        engine::Log::Error(std::string("cannot add the user: ") + e.what());
        return 1;
    }
    return 0;
}

int Import(Database& database, const CommandLine& options, std::ostream& out) {
    MenuStore store(database);
    const ImportResult result = ImportMenu(store, options.menuFile, options.imagesDir);
    if (!result.errors.empty()) {
        // All the errors are listed, so that the menu file can be mended in one go.
        for (const std::string& error : result.errors) {
            engine::Log::Error(error);
        }
        engine::Log::Error("nothing was imported; fix " + options.menuFile + " and try again");
        return 1;
    }
    out << "imported " << result.categories << " categories, " << result.meals << " meals and "
        << result.pictures << " pictures\n";
    return 0;
}

int Export(Database& database, const CommandLine& options, std::ostream& out) {
    MenuStore store(database);
    // The command line accepts versions from 1 up, so 0 means that no --version was given and the
    // current menu is wanted.
    if (options.version == 0) {
        out << MenuToJson(store.Load().menu).dump(2) << "\n";
        return 0;
    }
    const std::optional<VersionContent> version = store.LoadVersion(options.version);
    if (!version) {
        engine::Log::Error("there is no version " + std::to_string(options.version) +
                           " of the menu");
        return 1;
    }
    out << MenuToJson(version->menu).dump(2) << "\n";
    return 0;
}

}  // namespace

std::optional<std::string> ReadPasswordFromStdin(const std::string& email) {
    termios saved{};
    // False for a pipe or a file, where there is no echo to switch and no one to prompt.
    const bool terminal = ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        // The prompt goes to standard error, which keeps standard output for results.
        std::fprintf(stderr, "Password for %s: ", email.c_str());
        std::fflush(stderr);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    // Nullopt means that the input ended with nothing read. An empty line gives an empty string,
    // and a last line without a newline still counts.
    if (!read && line.empty()) {
        return std::nullopt;
    }
    // Input with Windows line ends leaves a carriage return, which would otherwise become part of
    // the password.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

int RunAdmin(const CommandLine& options, const PasswordSource& readPassword, std::ostream& out) {
    try {
        // Opened inside the try, so a database that cannot be opened is reported like any failed
        // task.
        Database database(options.db);
        switch (options.command) {
            case Command::AddUser:
                return AddUser(database, options, readPassword, out);
            case Command::ImportMenu:
                return Import(database, options, out);
            case Command::ExportMenu:
                return Export(database, options, out);
            case Command::ListUsers:
                // The temporary Accounts is gone once the loop starts; that works because List
                // returns its own vector by value.
                for (const User& user : Accounts(database, SystemSeconds).List()) {
                    out << user.email << " " << RoleName(user.role) << "\n";
                }
                return 0;
            // Serve also ends here, as it is no admin task.
            default:
                engine::Log::Error("not an admin task");
                return 1;
        }
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return 1;
    }
}

}  // namespace backoffice
