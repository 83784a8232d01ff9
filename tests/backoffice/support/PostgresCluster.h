#pragma once

#include <optional>
#include <string>

#include "support/TempDir.h"

namespace backofficetest {

// A throwaway PostgreSQL cluster in a temporary folder, reached through a Unix socket only,
// stopped when the test process ends. Run through the `postgres` system user when this process
// is root, since initdb refuses root.
class PostgresCluster {
public:
    // The cluster of this test process, started on first use; null (with `why` set) when
    // PostgreSQL's programs are not installed or the cluster would not start.
    static PostgresCluster* Shared(std::string& why);

    // A new, empty database on the cluster, as a `postgresql://` address.
    std::string NewDatabase();

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

private:
    explicit PostgresCluster(std::string binaries) : binaries(std::move(binaries)) {}
    bool Start(std::string& why);
    // Runs one of PostgreSQL's programs, as `postgres` when root; true when it exits with 0.
    bool RunTool(const std::string& commandLine) const;

    std::string binaries;
    testsupport::TempDir folder;
    bool started = false;
    int databases = 0;
};

// Where a store test keeps its data: an SQLite file in `folder`, or a new PostgreSQL database.
// Empty (and GTEST_SKIP is due) when PostgreSQL is asked for and not available.
std::string StoreLocation(bool postgres, const testsupport::TempDir& folder, std::string& why);

}  // namespace backofficetest
