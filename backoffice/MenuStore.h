#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/Database.h"
#include "backoffice/MenuDocument.h"

namespace backoffice {

// The restaurant's menu and its pictures (the files' bytes, by picture name).
class MenuStore {
public:
    explicit MenuStore(Database& database);

    // Replaces the whole menu and every picture in one transaction: on any failure the old
    // menu stays. `menu` must have passed ParseMenuDocument.
    void Replace(const Menu& menu,
                 const std::map<std::string, std::vector<std::uint8_t>>& pictures);

    Menu Load();
    std::optional<std::vector<std::uint8_t>> FindPicture(std::string_view name);
    bool Empty();

private:
    Database& database;
};

}  // namespace backoffice
