/*
 * Runs a store test once on SQLite and once on PostgreSQL. SetUp asks StoreLocation for a place
 * and skips the test when none is given; a fixture joins in through BACKOFFICE_ON_EACH_STORE.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "backoffice/support/PostgresCluster.h"
#include "support/TempDir.h"

namespace backofficetest {

enum class Store { Sqlite, Postgres };

inline std::string StoreName(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Postgres ? "Postgres" : "Sqlite";
}

// A test run on each store: `location` is where its database lives.
class StoreTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        std::string why;
        location = StoreLocation(GetParam() == Store::Postgres, folder, why);
        if (location.empty()) {
            // A skip here keeps the test body from running, so bodies can use `location`
            // unchecked. It returns from this function only: a derived SetUp continues after
            // calling it.
            GTEST_SKIP() << "PostgreSQL store not tested: " << why;
        }
    }

    testsupport::TempDir folder;
    std::string location;
};

#define BACKOFFICE_ON_EACH_STORE(Fixture)                                                  \
    INSTANTIATE_TEST_SUITE_P(                                                              \
        EachStore, Fixture,                                                                \
        ::testing::Values(backofficetest::Store::Sqlite, backofficetest::Store::Postgres), \
        backofficetest::StoreName)

}  // namespace backofficetest
