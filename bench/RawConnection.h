#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "store/DaoDatabase.h"
#include "store/WalCheckpointer.h"

namespace corvane {

// A plain SQLite connection for a baseline, set up as the program sets up its own: WAL with
// synchronous=NORMAL, the WAL copied into the file on a thread of its own. The baseline then
// differs from the program only in how it changes the rows.
struct RawConnection {
    explicit RawConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                         nullptr) != SQLITE_OK) {
            std::abort();
        }
        // As the program waits for its own checkpoints.
        sqlite3_busy_timeout(db, static_cast<int>(CDaoDatabase::kBusyTimeout.count()));
        checkpointer = std::make_unique<CWalCheckpointer>(db, path, log);
    }
    ~RawConnection() {
        checkpointer.reset();
        sqlite3_close_v2(db);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* db = nullptr;
    CDiagLogSource log{"RawConnection", "Baseline connection", loglevel::kAlways};
    std::unique_ptr<CWalCheckpointer> checkpointer;
};

}  // namespace corvane
