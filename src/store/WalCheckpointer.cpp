/*
 * Takes WAL checkpoints of an SQLite database off the writing connection's thread. The constructor
 * opens a second connection, starts the worker thread, then turns off the writer's automatic
 * checkpoint and installs OnCommit as its WAL hook. OnCommit flags work under mutex_ and wakes
 * Run, which calls Checkpoint outside the lock. The destructor removes the hook before stopping
 * and joining the thread.
 */
#include "store/WalCheckpointer.h"

#include <sqlite3.h>

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "store/DaoException.h"

namespace corvane {

CWalCheckpointer::CWalCheckpointer(sqlite3* writer, const std::string& path,
                                   const CDiagLogSource& log)
    : writer_(writer), path_(path), log_(log) {
    // Opened here, while the path still names the writer's file; the thread keeps it open,
    // so a file moved later is still the one checkpointed.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // When the open could not even allocate a connection, db_ is null and the message comes
        // from the result code; closing a null handle does nothing.
        const std::string text = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        throw CDaoException(text + ": " + path, rc);
    }
    try {
        // If the thread cannot start, the connection is closed before rethrowing, and the writer's
        // hooks were never touched.
        thread_ = std::thread([this] { Run(); });
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
    // The hooks come last, so no commit can signal a thread that does not exist yet.
    sqlite3_wal_autocheckpoint(writer_, 0);
    sqlite3_wal_hook(writer_, &CWalCheckpointer::OnCommit, this);
}

CWalCheckpointer::~CWalCheckpointer() {
    // Removed first, so no commit reaches this object while it is being torn down.
    sqlite3_wal_hook(writer_, nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close_v2(db_);
}

int CWalCheckpointer::OnCommit(void* self, sqlite3*, const char*, int frames) {
    // Example: a commit leaving 999 frames wakes nothing; one leaving 1000 does.
    if (frames >= kPages) {
        auto* checkpointer = static_cast<CWalCheckpointer*>(self);
        {
            std::lock_guard lock(checkpointer->mutex_);
            checkpointer->due_ = true;
        }
        checkpointer->wake_.notify_one();
    }
    return SQLITE_OK;
}

void CWalCheckpointer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return due_ || stopping_; });
        // Stopping wins over a due checkpoint, which is then dropped.
        if (stopping_) {
            return;
        }
        due_ = false;
        // Unlocked during the copy so OnCommit never waits on mutex_ for it.
        lock.unlock();
        Checkpoint();
        lock.lock();
    }
}

void CWalCheckpointer::Checkpoint() {
    int logFrames = 0;
    int copied = 0;
    // A connection sees that the file keeps a WAL only once it has read from it.
    int rc = sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    }
    // SQLITE_BUSY is not counted as a failure; a failure is logged once, and recovery is logged
    // once.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        if (!failing_) {
            log_.Printf(loglevel::kAlways,
                        "Database %s: copying the WAL into the file failed (%s); tried again "
                        "after the next writes",
                        path_.c_str(), sqlite3_errmsg(db_));
        }
        failing_ = true;
        return;
    }
    if (failing_) {
        log_.Printf(loglevel::kAlways, "Database %s: the WAL is copied into the file again",
                    path_.c_str());
        failing_ = false;
    }
    log_.Printf(loglevel::kTrace, "Database %s: %d of %d WAL frames copied into the file",
                path_.c_str(), copied, logFrames);
}

}  // namespace corvane
