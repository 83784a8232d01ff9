#pragma once

#include <optional>

#include "backoffice/CommandLine.h"
#include "backoffice/Server.h"

namespace backoffice {

// The defaults with the session timeouts of MENU_BACKOFFICE_IDLE_TIMEOUT and
// MENU_BACKOFFICE_SESSION_LIFETIME (seconds, 1 to 366 days); nothing, after a line on standard
// error, when one of them is not such a number.
std::optional<ServerSettings> ServerSettingsFromEnvironment();

// Runs `serve` until SIGINT or SIGTERM. Returns the exit code: 0 after a signal, 1 when the
// database or the port cannot be used, 2 for a setting that makes no sense.
int RunServe(const CommandLine& options);

}  // namespace backoffice
