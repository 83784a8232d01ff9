/*
 * Checks how accounts are added, signed in, refused and listed. SetUp opens a Database at the
 * fixture's location and builds Accounts on it with a fake clock, so creation times can be
 * compared exactly. The tests are parameterised by store, and the macro at the end instantiates
 * them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "backoffice/Accounts.h"
#include "backoffice/support/FakeClock.h"
#include "backoffice/support/StoreTest.h"

namespace {

using backoffice::Accounts;
using backoffice::Database;

class AccountsTest : public backofficetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check a
        // skipped test would still open its store.
        if (!IsSkipped()) {
            store.emplace(location);
            accounts.emplace(*store, clock.Clock());
        }
    }

    // Members are destroyed in reverse order: accounts goes before the clock and the store it was
    // built from.
    std::optional<Database> store;
    backofficetest::FakeClock clock;
    std::optional<Accounts> accounts;
};

TEST_P(AccountsTest, SignInNeedsTheRightEmailAndPassword) {
    const backoffice::User added = accounts->AddUser("Waiter@Example.com", "pass-word-1");
    const auto user = accounts->CheckSignIn("waiter@example.COM", "pass-word-1");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, added.id);
    // The sign-in above used other capitals, yet the address comes back as it was first typed.
    EXPECT_EQ(user->email, "Waiter@Example.com");
    EXPECT_EQ(user->createdAt, clock.Now());

    EXPECT_FALSE(accounts->CheckSignIn("waiter@example.com", "pass-word-2"));
    EXPECT_FALSE(accounts->CheckSignIn("cook@example.com", "pass-word-1"));
    EXPECT_FALSE(accounts->CheckSignIn("waiter@example.com", ""));
    EXPECT_FALSE(accounts->CheckSignIn("", ""));
}

TEST_P(AccountsTest, StoresOnlyAHashOfThePassword) {
    accounts->AddUser("a@b.c", "plain-text-password");
    backoffice::Connection db = store->Lock();
    backoffice::Statement query = db.Prepare("SELECT password_hash FROM users");
    ASSERT_TRUE(query.Step());
    // The encoded hash names its algorithm at the front, so the prefix shows which one made it.
    EXPECT_TRUE(query.Text(0).starts_with("$argon2id$"));
    EXPECT_EQ(query.Text(0).find("plain-text-password"), std::string::npos);
}

TEST_P(AccountsTest, RefusesBadOrTakenEmailsAndBadPasswords) {
    accounts->AddUser("taken@example.com", "password");
    // Each row has one fault. The long address has 250 + 5 = 255 characters, and the long password
    // is one byte over the limit.
    const struct {
        std::string email;
        std::string password;
    } cases[] = {
        {"TAKEN@example.com", "password"},
        {"", "password"},
        {"no-at-sign", "password"},
        {"@example.com", "password"},
        {"name@", "password"},
        {"two@@example.com", "password"},
        {"with space@example.com", "password"},
        {"tab\t@example.com", "password"},
        {std::string(250, 'a') + "@b.cd", "password"},
        {"fine@example.com", ""},
        {"fine@example.com", std::string(Accounts::kMaxPasswordBytes + 1, 'p')},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(accounts->AddUser(c.email, c.password), std::invalid_argument) << c.email;
    }
    // Only the first account is left, so no refused call stored a user.
    ASSERT_EQ(accounts->List().size(), 1u);
}

TEST_P(AccountsTest, ListsUsersInTheOrderAdded) {
    EXPECT_TRUE(accounts->Empty());
    // "b" is added before "a", so a list sorted by address would fail here.
    accounts->AddUser("b@example.com", "password");
    clock.Advance(5);
    accounts->AddUser("a@example.com", "password");
    const auto users = accounts->List();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].email, "b@example.com");
    EXPECT_EQ(users[1].email, "a@example.com");
    EXPECT_EQ(users[1].createdAt, users[0].createdAt + 5);
    EXPECT_FALSE(accounts->Empty());
}

BACKOFFICE_ON_EACH_STORE(AccountsTest);

}  // namespace
