#pragma once

#include <optional>
#include <string_view>

namespace backoffice {

// Staff sign in for the game only; a manager also edits and publishes the menu.
enum class Role { Staff, Manager };

inline std::string_view RoleName(Role role) {
    return role == Role::Manager ? "manager" : "staff";
}

// "staff" or "manager"; nullopt for anything else.
inline std::optional<Role> ParseRole(std::string_view name) {
    if (name == "manager") {
        return Role::Manager;
    }
    if (name == "staff") {
        return Role::Staff;
    }
    return std::nullopt;
}

}  // namespace backoffice
