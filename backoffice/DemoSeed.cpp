/*
 * Fills an empty database with a demo menu and a manager account, and tells whether an address is
 * loopback. SeedDemo first looks for an existing menu or user, then checks the password, imports
 * the menu and last makes the account. Its result is a list of error texts; an empty list means
 * that the demo was added or that the database was left as it was.
 */
#include "backoffice/DemoSeed.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <stdexcept>

#include "backoffice/Accounts.h"
#include "backoffice/MenuImport.h"
#include "backoffice/MenuStore.h"
#include "engine/util/Log.h"

namespace backoffice {

bool IsLoopbackAddress(const std::string& address) {
    if (address == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) {
            return true;
        }
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

std::vector<std::string> SeedDemo(Database& database, const std::string& demoDataDir,
                                  const std::string& password, Clock clock) {
    Accounts accounts(database, clock);
    MenuStore menu(database);
    if (!accounts.Empty() || !menu.Empty()) {
        engine::Log::Info("the database already has a menu or users; the demo is not added");
        return {};
    }
    // Checked first: a menu without its account would stop the demo from being seeded again.
    if (password.empty() || password.size() > Accounts::kMaxPasswordBytes) {
        return {"MENU_BACKOFFICE_DEMO_PASSWORD must have 1 to 1024 bytes"};
    }
    ImportResult imported =
        ImportMenu(menu, demoDataDir + "/menu.json", demoDataDir + "/images", {"demo", clock()});
    if (!imported.errors.empty()) {
        return imported.errors;
    }
    try {
        // A manager, so the demo menu can be edited out of the box.
        accounts.AddUser(kDemoEmail, password, Role::Manager);
    } catch (const std::invalid_argument& e) {
        // Just std::invalid_argument becomes an error text; other exceptions from AddUser go on to
        // the caller.
        return {std::string("the demo account cannot be made: ") + e.what()};
    }
    engine::Log::Info("added the demo restaurant (" + std::to_string(imported.categories) +
                      " categories, " + std::to_string(imported.meals) +
                      " meals) and the account " + std::string(kDemoEmail));
    return {};
}

}  // namespace backoffice
