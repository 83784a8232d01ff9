/*
 * Borrows connections from a pool and checks what each can see, how long it must wait and how
 * exactly values survive storage. Each test builds a Database on the fixture's location, takes
 * connections with Lock() and writes through Exec, a prepared statement or a Transaction, with
 * Count() as the probe for visible rows. The two tests of waiting start a thread, sleep briefly,
 * check that an atomic has not changed, then release what the thread waits for and join it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "backoffice/Database.h"
#include "backoffice/support/StoreTest.h"

namespace {

using backoffice::Connection;
using backoffice::Database;

// COUNT(*) gives one row even for an empty table, so column 0 can be read without checking what
// Step() returned.
std::int64_t Count(Connection& db) {
    backoffice::Statement query = db.Prepare("SELECT COUNT(*) FROM users");
    query.Step();
    return query.Int(0);
}

using DatabaseTest = backofficetest::StoreTest;

TEST_P(DatabaseTest, ReadersSeeTheLastCommitWhileAnotherConnectionWrites) {
    // Room for two connections, as the writer and the reader are held at the same time.
    Database database(location, 2);
    Connection writer = database.Lock();
    Connection reader = database.Lock();
    backoffice::Transaction writing(writer);
    writer.Exec("INSERT INTO users(email, password_hash, created_at) VALUES('a@b.c', 'h', 1)");
    // Not blocked by the open write, and not shown what it has not committed.
    EXPECT_EQ(Count(reader), 0);
    writing.Commit();
    EXPECT_EQ(Count(reader), 1);
}

TEST_P(DatabaseTest, LendsEachConnectionToOneHolderAtATime) {
    Database database(location, 2);
    // Held in an optional so that the connection can be given back in mid-test by reset().
    std::optional<Connection> first(database.Lock());
    Connection second = database.Lock();
    std::atomic<bool> lent = false;
    std::thread third([&] {
        Connection waited = database.Lock();
        lent = true;
    });
    // A slow machine cannot make this check fail wrongly: if the thread has not started yet, lent
    // is still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(lent);
    // Must come before join(): the thread waits for this connection, so joining first would hang
    // the test.
    first.reset();
    third.join();
    EXPECT_TRUE(lent);
}

TEST_P(DatabaseTest, AReadTransactionKeepsOneSnapshot) {
    Database database(location, 2);
    Connection reader = database.Lock();
    backoffice::Transaction reading(reader, backoffice::TransactionKind::Read);
    // Also the first read of the transaction, so the snapshot exists before the insert even on a
    // store that takes it at the first read.
    EXPECT_EQ(Count(reader), 0);
    // The borrowed connection is a temporary and goes back to the pool at the end of this
    // statement.
    database.Lock().Exec(
        "INSERT INTO users(email, password_hash, created_at) VALUES('a@b.c', 'h', 1)");
    EXPECT_EQ(Count(reader), 0);
}

// Writes go one at a time on each store: the second writer waits for the first to finish.
TEST_P(DatabaseTest, AWriteTransactionWaitsForTheOneBeforeIt) {
    Database database(location, 2);
    Connection first = database.Lock();
    std::optional<backoffice::Transaction> writing(std::in_place, first);
    first.Exec("INSERT INTO users(email, password_hash, created_at) VALUES('a@b.c', 'h', 1)");
    // No count can be -1, so it marks that the second writer has not counted yet.
    std::atomic<std::int64_t> seenBySecond = -1;
    std::thread second([&] {
        Connection other = database.Lock();
        backoffice::Transaction next(other);
        seenBySecond = Count(other);
        next.Commit();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(seenBySecond, -1);
    // The commit lets the thread go on, so it has to precede join(). The thread then counts the
    // new row, and the value goes from -1 to 1.
    writing->Commit();
    second.join();
    EXPECT_EQ(seenBySecond, 1);
}

// Bytes, doubles and large whole numbers come back as they went in.
TEST_P(DatabaseTest, KeepsEveryKindOfValueExactly) {
    Database database(location);
    Connection db = database.Lock();
    // Zeros at both ends, a backslash, a quote and 0xff, which is not valid UTF-8: handling these
    // bytes as text would cut or change them.
    const std::vector<std::uint8_t> bytes{0, 1, 0x5c, 0x27, 0xff, 0};
    // The quote and question mark in the name must stay data, not end a literal or count as a
    // placeholder. Parameters are numbered from 1, result columns from 0.
    db.Prepare("INSERT INTO pictures(name, bytes) VALUES(?, ?)")
        .Bind(1, "a'?.png")
        .BindBlob(2, bytes)
        .Run();
    // 2^40 is 1099511627776, too large for 32 bits. The shift starts from an int64_t because
    // shifting a 32-bit int that far is undefined.
    db.Prepare("INSERT INTO users(email, password_hash, created_at) VALUES(?, ?, ?)")
        .Bind(1, "x@y.z")
        .Bind(2, "h")
        .Bind(3, std::int64_t{1} << 40)
        .Run();
    // 0.1 + 0.2 is 0.30000000000000004 as a double, so a store that rounded to 15 digits or to a
    // float would fail the exact comparison below.
    db.Prepare(
          "INSERT INTO categories(id, position, name, image, sort_index, apperance_frequency) "
          "VALUES(1, 0, 'c', 'c.png', 0, ?)")
        .Bind(1, 0.1 + 0.2)
        .Run();
    backoffice::Statement picture = db.Prepare("SELECT name, bytes FROM pictures");
    ASSERT_TRUE(picture.Step());
    EXPECT_EQ(picture.Text(0), "a'?.png");
    EXPECT_EQ(picture.Blob(1), bytes);
    EXPECT_FALSE(picture.Step());
    backoffice::Statement user = db.Prepare("SELECT created_at FROM users");
    ASSERT_TRUE(user.Step());
    EXPECT_EQ(user.Int(0), std::int64_t{1} << 40);
    backoffice::Statement category = db.Prepare("SELECT apperance_frequency FROM categories");
    ASSERT_TRUE(category.Step());
    EXPECT_EQ(category.Real(0), 0.1 + 0.2);
}

TEST_P(DatabaseTest, AFailedStatementSaysWhy) {
    Database database(location);
    Connection db = database.Lock();
    EXPECT_THROW(db.Exec("SELECT * FROM no_such_table"), backoffice::DatabaseError);
    // The connection is still usable afterwards.
    EXPECT_EQ(Count(db), 0);
}

BACKOFFICE_ON_EACH_STORE(DatabaseTest);

}  // namespace
