#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/Database.h"
#include "backoffice/MenuDocument.h"

namespace backoffice {

// What was read, with the menu revision it was read at. The revision grows with every
// Replace, by any process using the database file.
struct StoredMenu {
    std::int64_t revision = 0;
    Menu menu;
};

struct StoredPicture {
    std::int64_t revision = 0;
    std::vector<std::uint8_t> bytes;
};

// The restaurant's menu and its pictures (the files' bytes, by picture name).
class MenuStore {
public:
    explicit MenuStore(Database& database);

    // Replaces the whole menu and every picture in one transaction: on any failure the old
    // menu stays. `menu` must have passed ParseMenuDocument.
    void Replace(const Menu& menu,
                 const std::map<std::string, std::vector<std::uint8_t>>& pictures);

    StoredMenu Load();
    std::optional<StoredPicture> FindPicture(std::string_view name);
    std::int64_t Revision();
    bool Empty();

    // Counts the Replace calls of this object: a cache in this process sees an import at once,
    // without asking the database.
    std::uint64_t ReplacedHere() const { return replacedHere.load(); }

private:
    Database& database;
    std::atomic<std::uint64_t> replacedHere = 0;
};

}  // namespace backoffice
