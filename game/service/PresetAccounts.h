#pragma once

#include <optional>
#include <string>

// The two sign-in accounts behind the sign-in screen's preset buttons. They are settings of the
// build, read at run time from a small "key=value" file so that real ones never sit in the
// source tree; they are secrets and are never logged or shown.
class PresetAccounts {
public:
    struct Account {
        std::string email;
        std::string password;
    };
    struct Pair {
        Account defaultAccount;
        Account demoAccount;
    };

    // The file read by Load(); the build's MENU_TRAINER_PRESET_ACCOUNTS_FILE unless changed.
    static std::string file;

    // Needs the keys default.email, default.password, demo.email and demo.password; blank
    // lines and lines starting with "#" are skipped. A missing or malformed file is logged
    // (naming the file and the line, never a value) and gives nothing.
    static std::optional<Pair> Load();
};
