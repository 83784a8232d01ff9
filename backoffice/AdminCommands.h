#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "backoffice/CommandLine.h"

namespace backoffice {

inline constexpr std::size_t kMinPasswordBytes = 8;

// Gives the new user's password, or nullopt when there is none to read.
using PasswordSource = std::function<std::optional<std::string>()>;

// One line of standard input; on a terminal it asks on standard error and does not echo.
std::optional<std::string> ReadPasswordFromStdin(const std::string& email);

// Runs add-user, import-menu, export-menu or list-users; results go to `out`, problems to
// the log. Returns the exit code: 0 done, 1 failed.
int RunAdmin(const CommandLine& options, const PasswordSource& readPassword, std::ostream& out);

}  // namespace backoffice
