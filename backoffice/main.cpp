/*
 * Turns the arguments into options and runs the command they name: help, the server, or an
 * administration command. A parse error is printed to stderr and gives exit status 2.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "backoffice/AdminCommands.h"
#include "backoffice/CommandLine.h"
#include "backoffice/ServeCommand.h"

int main(int argc, char** argv) {
    // Skips argv[0], the program's own name.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const backoffice::ParsedCommandLine parsed =
        backoffice::ParseCommandLine(args, MENU_BACKOFFICE_DEMO_DATA, MENU_BACKOFFICE_WEB_APP);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "menu-backoffice: %s\n", parsed.error.c_str());
        return 2;
    }
    const backoffice::CommandLine& options = parsed.options;
    switch (options.command) {
        case backoffice::Command::Help:
            std::fputs(options.helpText.c_str(), stdout);
            return 0;
        case backoffice::Command::Serve:
            return backoffice::RunServe(options);
        default:
            // The password reader is passed as a callback, so standard input is read if and when
            // RunAdmin calls it.
            return backoffice::RunAdmin(
                options, [&] { return backoffice::ReadPasswordFromStdin(options.email); },
                std::cout);
    }
}
