#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/Clock.h"
#include "backoffice/Database.h"
#include "backoffice/Role.h"

namespace backoffice {

struct User {
    std::int64_t id = 0;
    std::string email;
    std::int64_t createdAt = 0;
    Role role = Role::Staff;
};

// Empty when `email` can be an account name; otherwise why not, in one line.
std::string CheckEmail(std::string_view email);

// The users and their password hashes. E-mails compare without regard to ASCII case.
class Accounts {
public:
    static constexpr std::size_t kMaxPasswordBytes = 1024;

    Accounts(Database& database, Clock clock);

    // Throws std::invalid_argument (bad e-mail or password, or the e-mail is taken) with a
    // message fit for the user.
    User AddUser(std::string_view email, std::string_view password, Role role = Role::Staff);

    // The user whose e-mail and password match. An unknown e-mail costs one hash as well, so
    // the time taken does not tell which of the two was wrong.
    std::optional<User> CheckSignIn(std::string_view email, std::string_view password);

    std::optional<User> FindById(std::int64_t id);
    std::vector<User> List();
    bool Empty();

private:
    static std::optional<std::pair<User, std::string>> Find(Connection& db, std::string_view email);

    Database& database;
    Clock clock;
};

}  // namespace backoffice
