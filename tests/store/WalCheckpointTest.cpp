// The WAL is copied into the database file by a thread of its own: no commit of the writing
// connection pays for it, the WAL stays bounded, and a close in the middle loses nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "StoreFixture.h"
#include "fakes/FailingVfs.h"
#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "store/DaoDatabase.h"

namespace corvane::testing {
namespace {

// One commit of about 1100 pages: above the threshold that wakes the checkpointing thread.
constexpr int kRowsPerCommit = 1100;

void CommitOneBatch(CDaoDatabase& db) {
    CDaoTransaction transaction(db);
    db.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
        "INSERT INTO Blobs (Data) SELECT randomblob(4000) FROM n",
        {DaoValue(kRowsPerCommit)});
    transaction.Commit();
}

bool WaitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class WalCheckpointTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.Create(path);
        ASSERT_TRUE(db.UseWalJournal());
        db.Execute("CREATE TABLE Blobs (Id INTEGER PRIMARY KEY, Data BLOB)");
    }
    uintmax_t WalBytes() const { return std::filesystem::file_size(path + "-wal"); }

    FailingVfs disk;
    TempDir dir;
    std::string path = dir / "vorlin.mdb";
    CDiagLogSource log{"WalCheckpointTest", "", loglevel::kAlways};
    CDaoDatabase db{log};
};

TEST_F(WalCheckpointTest, CommitsLeaveTheCopyToTheirOwnThreadAndTheWalStaysBounded) {
    disk.WatchThisThread();
    uintmax_t oneCommit = 0;
    for (int i = 0; i < 12; ++i) {
        const int syncsBefore = disk.MainFileSyncsOfOtherThreads();
        CommitOneBatch(db);
        if (i == 0) {
            oneCommit = WalBytes();
        }
        // The copy ends with a sync of the file, from the other thread.
        ASSERT_TRUE(WaitUntil([&] { return disk.MainFileSyncsOfOtherThreads() > syncsBefore; }))
            << "commit " << i;
    }
    EXPECT_EQ(disk.MainFileWritesOfWatchedThread(), 0);
    // Twelve commits in a WAL never copied would be twelve times one.
    EXPECT_LT(WalBytes(), 3 * oneCommit);
}

TEST_F(WalCheckpointTest, ACloseRightAfterLargeCommitsKeepsEveryRow) {
    for (int i = 0; i < 3; ++i) {
        CommitOneBatch(db);
    }
    db.Close();
    RawDb raw(path);
    EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.One("SELECT count(*) FROM Blobs"), std::to_string(3 * kRowsPerCommit));
}

}  // namespace
}  // namespace corvane::testing
