/*
 * Follows a menu through its versions: publishing straight to the store, editing and publishing a
 * draft, republishing an old version, and upgrading a database from an older schema. The store and
 * the draft work on one Database, so what one publishes the other sees. Version numbers rise with
 * each publication shown here and are never reused, even when old content returns. The draft has a
 * version of its own, which guards against saving over someone else's change.
 */
#include <gtest/gtest.h>

#include <optional>

#include "backoffice/Accounts.h"
#include "backoffice/MenuDraft.h"
#include "backoffice/MenuStore.h"
#include "backoffice/support/FakeClock.h"
#include "backoffice/support/StoreTest.h"
#include "backoffice/support/TestPictures.h"
#include "engine/pictures/PictureCodec.h"

namespace {

using backoffice::Database;
using backoffice::Menu;
using backoffice::MenuDraft;
using backoffice::MenuStore;

// The category and its meal share one image, so a menu made here needs exactly one picture to be
// complete.
Menu OneMealMenu(const std::string& meal, const std::string& image) {
    Menu menu;
    menu.categories.push_back({1, "Drinks", image, 0, 1.0, {{10, meal, image, 2.5, 30.0, {}}}});
    return menu;
}

// The red value tells apart pictures that share a name: a different value gives different bytes to
// compare.
std::vector<std::uint8_t> Png(std::uint8_t red) {
    return *engine::EncodePng(backofficetest::SolidPicture(4, 4, red, 0, 0));
}

class MenuVersionsTest : public backofficetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (!IsSkipped()) {
            database.emplace(location);
            store.emplace(*database);
            // The draft is built from both the database and the store. It is declared last, so it
            // is destroyed first.
            draft.emplace(*database, *store);
        }
    }

    std::optional<Database> database;
    std::optional<MenuStore> store;
    std::optional<MenuDraft> draft;
};

TEST_P(MenuVersionsTest, EveryPublishIsAVersionThatCanBePublishedAgain) {
    EXPECT_EQ(store->Replace(OneMealMenu("Tea", "tea.png"), {{"tea.png", Png(10)}}, {"import", 5}),
              1);
    // The picture keeps its name but gets new bytes, so the two versions differ in content behind
    // the same file name.
    EXPECT_EQ(store->Replace(OneMealMenu("Coffee", "tea.png"), {{"tea.png", Png(20)}},
                             {"boss@example.com", 7}),
              2);
    const std::vector<backoffice::MenuVersion> versions = store->Versions();
    ASSERT_EQ(versions.size(), 2u);
    // Versions are listed newest first.
    EXPECT_EQ(versions[0].number, 2);
    EXPECT_EQ(versions[0].publication.by, "boss@example.com");
    EXPECT_EQ(versions[0].publication.at, 7);
    EXPECT_EQ(versions[1].meals, 1u);

    // Republishing adds version 3 with the content of version 1. It does not move back to 1, so
    // the history stays complete.
    EXPECT_EQ(draft->Republish(1, {"boss@example.com", 9}), 3);
    const backoffice::StoredMenu published = store->Load();
    EXPECT_EQ(published.menu.categories[0].menuItems[0].name, "Tea");
    // The picture comes back as it was in version 1, not as version 2 left it.
    EXPECT_EQ(store->FindPicture("tea.png")->bytes, Png(10));
    // The draft follows the republished menu as well.
    EXPECT_EQ(draft->Load().menu.categories[0].menuItems[0].name, "Tea");
    EXPECT_FALSE(draft->Republish(42, {"boss@example.com", 9}));
}

TEST_P(MenuVersionsTest, TheDraftReachesTheGameOnlyWhenPublishedWithItsPictures) {
    store->Replace(OneMealMenu("Tea", "tea.png"), {{"tea.png", Png(10)}}, {"import", 1});
    // Nothing has been saved yet, so the draft reads as the published menu.
    EXPECT_EQ(draft->Load().menu.categories[0].menuItems[0].name, "Tea");

    // The second argument is the draft version the edit was based on. It is 0 for the first save,
    // when no draft exists.
    const std::int64_t saved = *draft->Save(OneMealMenu("Lemonade", "lemon.png"), 0);
    EXPECT_EQ(draft->Load().version, saved);
    // A save based on a version since replaced changes nothing.
    EXPECT_FALSE(draft->Save(OneMealMenu("Cola", "lemon.png"), saved - 1));
    EXPECT_EQ(draft->Load().menu.categories[0].menuItems[0].name, "Lemonade");
    EXPECT_EQ(store->Load().menu.categories[0].menuItems[0].name, "Tea");

    // A refused publication names the pictures it lacks and records no version, as the count of
    // one below confirms.
    const backoffice::DraftPublishResult refused = draft->Publish({"boss@example.com", 2});
    EXPECT_FALSE(refused.version);
    EXPECT_EQ(refused.missingPictures, std::vector<std::string>{"lemon.png"});
    EXPECT_EQ(store->Versions().size(), 1u);

    draft->AddPicture("lemon.png", Png(30));
    EXPECT_EQ(draft->FindPicture("lemon.png"), Png(30));
    // tea.png was never added to the draft, so this lookup falls back to the published picture.
    EXPECT_EQ(draft->FindPicture("tea.png"), Png(10));
    const backoffice::DraftPublishResult published = draft->Publish({"boss@example.com", 3});
    EXPECT_EQ(published.version, 2);
    EXPECT_EQ(store->Load().menu.categories[0].menuItems[0].name, "Lemonade");
    EXPECT_EQ(store->FindPicture("lemon.png")->bytes, Png(30));
    // Publishing moves the draft's version on too, so the number an editor got from the earlier
    // save is no longer current.
    EXPECT_GT(draft->Load().version, saved);
}

TEST_P(MenuVersionsTest, AccountsMadeBeforeRolesBecomeStaff) {
    backoffice::Accounts(*database, backoffice::SystemSeconds)
        .AddUser("boss@example.com", "pass-word-1", backoffice::Role::Manager);
    {
        // Takes the database back to the schema before roles, with one account in it.
        backoffice::Connection db = database->Lock();
        db.Exec("ALTER TABLE users DROP COLUMN role");
        db.Exec(
            "INSERT INTO users(email, password_hash, created_at) VALUES('old@example.com', "
            "'x', 1)");
        db.Exec(GetParam() == backofficetest::Store::Postgres
                    ? "UPDATE schema_version SET version = 2"
                    : "PRAGMA user_version = 2");
    }
    // Both were built on the Database that emplace is about to destroy, so they have to go first.
    store.reset();
    draft.reset();
    database.emplace(location);
    const std::vector<backoffice::User> users =
        backoffice::Accounts(*database, backoffice::SystemSeconds).List();
    ASSERT_EQ(users.size(), 2u);
    // Dropping the column dropped the role too: every account of before is staff.
    EXPECT_EQ(users[0].role, backoffice::Role::Staff);
    EXPECT_EQ(users[1].email, "old@example.com");
    EXPECT_EQ(users[1].role, backoffice::Role::Staff);
    // The upgraded column must also accept a role other than the one given to old accounts.
    EXPECT_EQ(backoffice::Accounts(*database, backoffice::SystemSeconds)
                  .AddUser("chef@example.com", "pass-word-2", backoffice::Role::Manager)
                  .role,
              backoffice::Role::Manager);
}

BACKOFFICE_ON_EACH_STORE(MenuVersionsTest);

}  // namespace
