/*
 * Tests loading the two preset accounts from a key=value text file. PresetAccounts::file is a
 * static path shared by the whole process: a test either leaves it alone to read the shipped file
 * or points it at a path in a temporary folder, then calls Load and checks the accounts or the
 * log. The fixture puts the path back when a test ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/util/Log.h"
#include "game/service/PresetAccounts.h"
#include "support/TempDir.h"

namespace {

class PresetAccountsTest : public ::testing::Test {
protected:
    ~PresetAccountsTest() override { PresetAccounts::file = shipped; }

    void Write(const std::string& contents) {
        PresetAccounts::file = dir.str() + "/accounts";
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before Load opens it. Binary mode keeps "\r\n" as written.
        std::ofstream(PresetAccounts::file, std::ios::binary) << contents;
    }

    // Taken while the fixture is built, before Write can change the path.
    const std::string shipped = PresetAccounts::file;
    testsupport::TempDir dir;
    engine::LogCapture log;
};

TEST_F(PresetAccountsTest, TheBuildsDefaultFileNamesTheDemoAccountTwice) {
    const auto accounts = PresetAccounts::Load();
    ASSERT_TRUE(accounts.has_value());
    EXPECT_EQ(accounts->defaultAccount.email, "demo@menu-trainer.local");
    EXPECT_EQ(accounts->demoAccount.email, "demo@menu-trainer.local");
    EXPECT_FALSE(accounts->defaultAccount.password.empty());
}

TEST_F(PresetAccountsTest, ReadsFourKeysSkippingCommentsAndCarriageReturns) {
    Write(
        "# preset\r\ndefault.email=a@b.c\r\n\ndefault.password=p=q\r\ndemo.email=d@e.f\n"
        "demo.password=secret\n");
    const auto accounts = PresetAccounts::Load();
    ASSERT_TRUE(accounts.has_value());
    EXPECT_EQ(accounts->defaultAccount.email, "a@b.c");
    // Only the first "=" separates key and value, so a password may contain more of them.
    EXPECT_EQ(accounts->defaultAccount.password, "p=q");
    EXPECT_EQ(accounts->demoAccount.email, "d@e.f");
    EXPECT_EQ(accounts->demoAccount.password, "secret");
}

TEST_F(PresetAccountsTest, MissingOrMalformedFilesAreLoggedWithoutTheirValues) {
    // In turn: the last key is missing, a wrong key stands in its place, its value is empty, and a
    // line has no "=".
    const char* const bad[] = {
        "default.email=a@b.c\ndefault.password=hunter2\ndemo.email=d@e.f\n",
        "default.email=a@b.c\ndefault.password=hunter2\ndemo.email=d@e.f\ndemo.pass=x\n",
        "default.email=a@b.c\ndefault.password=hunter2\ndemo.email=d@e.f\ndemo.password=\n",
        "default.email a@b.c\ndefault.password=hunter2\n",
    };
    for (const char* contents : bad) {
        SCOPED_TRACE(contents);
        log.Clear();
        Write(contents);
        EXPECT_FALSE(PresetAccounts::Load().has_value());
        EXPECT_TRUE(log.ContainsError("PresetAccounts: "));
        EXPECT_FALSE(log.Contains("hunter2"));
        EXPECT_FALSE(log.Contains("a@b.c"));
    }
    PresetAccounts::file = dir.str() + "/none";
    EXPECT_FALSE(PresetAccounts::Load().has_value());
    EXPECT_TRUE(log.ContainsError("cannot be read"));
}

}  // namespace
