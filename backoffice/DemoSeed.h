#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backoffice/Clock.h"
#include "backoffice/Database.h"

namespace backoffice {

inline constexpr std::string_view kDemoEmail = "demo@menu-trainer.local";

// 127.0.0.0/8, ::1 (also IPv4-mapped) and "localhost". The demo account's password is known,
// so a demo server listens on nothing else.
bool IsLoopbackAddress(const std::string& address);

// Fills an empty database with the demo restaurant: the menu `demoDataDir`/menu.json with
// the pictures of `demoDataDir`/images, and the demo account with `password`. A database
// that already has a menu or a user is left alone (returns no errors and changes nothing).
std::vector<std::string> SeedDemo(Database& database, const std::string& demoDataDir,
                                  const std::string& password, Clock clock);

}  // namespace backoffice
