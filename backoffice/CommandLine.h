#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backoffice/Role.h"

namespace backoffice {

enum class Command { Help, Serve, AddUser, ImportMenu, ExportMenu, ListUsers };

struct CommandLine {
    Command command = Command::Help;
    std::string helpText;  // what to print for Command::Help
    std::string db;
    // serve
    int port = 5080;
    std::string bind = "127.0.0.1";
    bool demo = false;
    std::string demoData;
    std::string webApp;  // the manager pages' files
    // admin
    std::string email;
    Role role = Role::Staff;
    std::int64_t version = 0;  // export-menu: 0 for the menu the game gets
    std::string menuFile;
    std::string imagesDir;
};

struct ParsedCommandLine {
    CommandLine options;
    std::string error;  // one line; empty when the command line was fine
};

// `args` without the program name. `defaultDemoData` and `defaultWebApp` are the folders
// --demo-data and --web-app default to.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const std::string& defaultDemoData,
                                   const std::string& defaultWebApp = {});

std::string GeneralUsage();
std::string ServeUsage();
std::string AdminUsage();

}  // namespace backoffice
