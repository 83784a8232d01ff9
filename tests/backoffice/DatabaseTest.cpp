#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "backoffice/Database.h"
#include "support/TempDir.h"

namespace {

using backoffice::Connection;
using backoffice::Database;

std::int64_t Count(Connection& db) {
    backoffice::Statement query = db.Prepare("SELECT COUNT(*) FROM users");
    query.Step();
    return query.Int(0);
}

TEST(Database, ReadersSeeTheLastCommitWhileAnotherConnectionWrites) {
    testsupport::TempDir folder;
    Database database((folder.path / "db").string(), 2);
    Connection writer = database.Lock();
    Connection reader = database.Lock();
    backoffice::Transaction writing(writer);
    writer.Exec("INSERT INTO users(email, password_hash, created_at) VALUES('a@b.c', 'h', 1)");
    // Not blocked by the open write, and not shown what it has not committed.
    EXPECT_EQ(Count(reader), 0);
    writing.Commit();
    EXPECT_EQ(Count(reader), 1);
}

TEST(Database, LendsEachConnectionToOneHolderAtATime) {
    testsupport::TempDir folder;
    Database database((folder.path / "db").string(), 2);
    std::optional<Connection> first(database.Lock());
    Connection second = database.Lock();
    std::atomic<bool> lent = false;
    std::thread third([&] {
        Connection waited = database.Lock();
        lent = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(lent);
    first.reset();
    third.join();
    EXPECT_TRUE(lent);
}

TEST(Database, AReadTransactionKeepsOneSnapshot) {
    testsupport::TempDir folder;
    Database database((folder.path / "db").string(), 2);
    Connection reader = database.Lock();
    backoffice::Transaction reading(reader, backoffice::TransactionKind::Read);
    EXPECT_EQ(Count(reader), 0);
    database.Lock().Exec(
        "INSERT INTO users(email, password_hash, created_at) VALUES('a@b.c', 'h', 1)");
    EXPECT_EQ(Count(reader), 0);
}

}  // namespace
