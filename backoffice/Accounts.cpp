/*
 * Keeps the user accounts in the users table and checks sign-ins against their stored password
 * hashes. Each public method takes the database lock for its own queries, while the slow password
 * hashing is done without it. Find is the shared lookup by e-mail: it works on a connection its
 * caller has already locked, which lets AddUser look and insert under one lock. Password hashes
 * leave this class in no result; callers get a User.
 */
#include "backoffice/Accounts.h"

#include <algorithm>
#include <stdexcept>

#include "backoffice/PasswordHash.h"

namespace backoffice {
namespace {

constexpr std::size_t kMaxEmailBytes = 254;

// A hash of a password nobody knows, made once, for sign-ins with an unknown e-mail.
const std::string& DummyHash() {
    // The static is set on the first call and kept, so later unknown e-mails cost one verification
    // and no extra hashing.
    static const std::string hash = HashPassword("no account has this password: 7f3c9a1e");
    return hash;
}

bool IsBlankOrControl(char c) {
    // Where char is signed, a byte such as 0xC3 would be negative and count as a control
    // character. As unsigned it is 195 and passes, so UTF-8 letters are accepted.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

Role RoleFromColumn(const std::string& text) {
    // A role text that cannot be read gives the lesser role, never manager rights.
    return ParseRole(text).value_or(Role::Staff);
}

}  // namespace

std::string CheckEmail(std::string_view email) {
    if (email.empty() || email.size() > kMaxEmailBytes) {
        return "an e-mail address has 1 to 254 characters";
    }
    if (std::any_of(email.begin(), email.end(), IsBlankOrControl)) {
        return "an e-mail address has no blanks or control characters";
    }
    const std::size_t at = email.find('@');
    // There must be exactly one @ with text on both sides. "a@b" passes; "@b" fails with at 0,
    // "a@" because at + 1 equals the size 2, and "a@b@c" on the second find.
    if (at == std::string_view::npos || at == 0 || at + 1 == email.size() ||
        email.find('@', at + 1) != std::string_view::npos) {
        return "an e-mail address looks like name@example.com";
    }
    return {};
}

Accounts::Accounts(Database& database, Clock clock) : database(database), clock(std::move(clock)) {}

User Accounts::AddUser(std::string_view email, std::string_view password, Role role) {
    if (const std::string problem = CheckEmail(email); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    if (password.empty() || password.size() > kMaxPasswordBytes) {
        throw std::invalid_argument("a password has 1 to 1024 bytes");
    }
    const std::string hash = HashPassword(password);
    Connection db = database.Lock();
    // The lock stays held from this check through the insert, so no other thread using this
    // Database can add the same e-mail in between.
    if (Find(db, email)) {
        throw std::invalid_argument("a user with the e-mail " + std::string(email) +
                                    " already exists");
    }
    User user{0, std::string(email), clock(), role};
    Statement insert = db.Prepare(
        "INSERT INTO users(email, password_hash, created_at, role) VALUES(?, ?, ?, ?) RETURNING "
        "id");
    insert.Bind(1, user.email).Bind(2, hash).Bind(3, user.createdAt).Bind(4, RoleName(role));
    if (!insert.Step()) {
        throw DatabaseError("the database gave no id for the new user");
    }
    user.id = insert.Int(0);
    insert.Run();
    return user;
}

std::optional<User> Accounts::CheckSignIn(std::string_view email, std::string_view password) {
    std::optional<std::pair<User, std::string>> found;
    // Oversized input skips the query and then fails like an unknown e-mail.
    if (email.size() <= kMaxEmailBytes && password.size() <= kMaxPasswordBytes) {
        Connection db = database.Lock();
        found = Find(db, email);
    }
    // The hash runs outside the lock: it takes tens of milliseconds.
    const bool matches = VerifyPassword(found ? found->second : DummyHash(), password);
    if (!found || !matches) {
        return std::nullopt;
    }
    return found->first;
}

std::optional<User> Accounts::FindById(std::int64_t id) {
    Connection db = database.Lock();
    Statement query = db.Prepare("SELECT id, email, created_at, role FROM users WHERE id = ?");
    query.Bind(1, id);
    if (!query.Step()) {
        return std::nullopt;
    }
    return User{query.Int(0), query.Text(1), query.Int(2), RoleFromColumn(query.Text(3))};
}

std::vector<User> Accounts::List() {
    Connection db = database.Lock();
    Statement query = db.Prepare("SELECT id, email, created_at, role FROM users ORDER BY id");
    std::vector<User> users;
    while (query.Step()) {
        users.push_back({query.Int(0), query.Text(1), query.Int(2), RoleFromColumn(query.Text(3))});
    }
    return users;
}

bool Accounts::Empty() {
    Connection db = database.Lock();
    Statement query = db.Prepare("SELECT EXISTS(SELECT 1 FROM users)");
    // EXISTS yields one row, 0 or 1, even for an empty table, so there is no missing row to
    // handle.
    query.Step();
    return query.Int(0) == 0;
}

std::optional<std::pair<User, std::string>> Accounts::Find(Connection& db, std::string_view email) {
    Statement query = db.Prepare(
        "SELECT id, email, created_at, password_hash, role FROM users WHERE lower(email) = "
        "lower(?)");
    query.Bind(1, email);
    if (!query.Step()) {
        return std::nullopt;
    }
    // The hash sits in column 3 here, which moves the role to column 4; the other queries have the
    // role in column 3.
    return std::pair{User{query.Int(0), query.Text(1), query.Int(2), RoleFromColumn(query.Text(4))},
                     query.Text(3)};
}

}  // namespace backoffice
