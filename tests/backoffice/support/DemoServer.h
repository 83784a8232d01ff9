#pragma once

#include <gtest/gtest.h>

#include <string>

#include "backoffice/support/BackOfficeProcess.h"
#include "support/TempDir.h"

namespace backofficetest {

inline constexpr const char* kDemoEmail = "demo@menu-trainer.local";
inline constexpr const char* kDemoPassword = "tasting-menu-42";

// A fixture with the demo back office on a free port of a fresh database, with a password of
// the test's choosing.
class DemoServerFixture : public ::testing::Test {
protected:
    testsupport::TempDir folder;
    std::string db = (folder.path / "backoffice.db").string();
    ServerProcess server{{"--db", db, "--port", "0", "--demo"},
                         {std::string("MENU_BACKOFFICE_DEMO_PASSWORD=") + kDemoPassword}};

    void SetUp() override { ASSERT_TRUE(server.Ready()) << server.FirstLine() << server.Stderr(); }
};

}  // namespace backofficetest
