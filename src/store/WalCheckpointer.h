#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace corvane {

class CDiagLogSource;

// Copies the WAL of a database into the file on a thread of its own, so that no commit of the
// connection that writes pays for it: that connection's automatic checkpoint is turned off and
// each of its commits that leaves the WAL at kPages frames or more wakes this thread, which
// copies on its own connection without taking a lock (a passive checkpoint), so it never makes
// the writer wait, not even while a sync of the file takes long on a busy disk. The writer
// starts the WAL over when it finds it all copied, in the pause between two ticks. Stop it
// before the writing connection closes.
class CWalCheckpointer {
public:
    // SQLite's own automatic checkpoint threshold.
    static constexpr int kPages = 1000;

    // Opens the second connection to the file the writing connection has open and takes over
    // its checkpoints. Throws CDaoException when the file cannot be opened.
    CWalCheckpointer(sqlite3* writer, const std::string& path, const CDiagLogSource& log);
    // Waits for a checkpoint under way, then closes the second connection.
    ~CWalCheckpointer();
    CWalCheckpointer(const CWalCheckpointer&) = delete;
    CWalCheckpointer& operator=(const CWalCheckpointer&) = delete;

private:
    static int OnCommit(void* self, sqlite3* db, const char* schema, int frames);
    void Run();
    void Checkpoint();

    sqlite3* writer_;
    sqlite3* db_ = nullptr;
    std::string path_;
    const CDiagLogSource& log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;       // guarded by mutex_
    bool stopping_ = false;  // guarded by mutex_
    bool failing_ = false;   // the thread's own
    std::thread thread_;
};

}  // namespace corvane
