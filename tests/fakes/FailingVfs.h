/*
 * Wraps SQLite's default VFS. A registered sqlite3_vfs forwards every call to the VFS that was
 * default at construction, which it finds through pAppData. Each file it opens is a small header
 * with the real file right behind it, and the io methods in kMethods forward to that real file.
 * While FailWrites(true) holds, xWrite and xTruncate return SQLITE_FULL without touching the file.
 * xWrite and xSync also feed two counters split by the thread set with WatchThisThread. The flags
 * and counters are static, so all instances share them; the destructor puts the former default
 * back and resets them.
 */
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace corvane::testing {

// An SQLite file system that hands everything to the default one, but fails every write
// with SQLITE_FULL while armed, as a full disk does. It is the default file system for its
// lifetime, so that the connections opened meanwhile use it. One at a time. It also tells
// which threads write into main database files (not their journals), for the checks that a
// commit never copies the WAL into the file itself.
class FailingVfs {
public:
    FailingVfs() {
        // Taken before registering, so real_ is the previous default and every forward goes to it,
        // never back into this wrapper.
        real_ = sqlite3_vfs_find(nullptr);
        // Version 2 covers the members up to xCurrentTimeInt64, the last one set here.
        vfs_.iVersion = 2;
        // Every file SQLite allocates for this VFS holds the File header followed by the real
        // VFS's file. That lets Open place the real file at file + 1 without allocating anything
        // itself.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.mxPathname = real_->mxPathname;
        vfs_.zName = "corvane-failing";
        vfs_.pAppData = real_;
        vfs_.xOpen = &Open;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int syncDir) {
            return Real(v)->xDelete(Real(v), name, syncDir);
        };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return Real(v)->xAccess(Real(v), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
            return Real(v)->xFullPathname(Real(v), name, size, out);
        };
        vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) {
            return Real(v)->xDlOpen(Real(v), name);
        };
        vfs_.xDlError = [](sqlite3_vfs* v, int size, char* out) {
            Real(v)->xDlError(Real(v), size, out);
        };
        vfs_.xDlSym = [](sqlite3_vfs* v, void* handle, const char* symbol) {
            return Real(v)->xDlSym(Real(v), handle, symbol);
        };
        vfs_.xDlClose = [](sqlite3_vfs* v, void* handle) { Real(v)->xDlClose(Real(v), handle); };
        vfs_.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xRandomness(Real(v), size, out);
        };
        vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) {
            return Real(v)->xCurrentTime(Real(v), out);
        };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xGetLastError(Real(v), size, out);
        };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
            return Real(v)->xCurrentTimeInt64(Real(v), out);
        };
        // The 1 makes it the default, so connections opened without naming a VFS use it.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FailingVfs() {
        // Unregistering, then registering the saved VFS as default, restores the former default.
        // vfs_ dies with this object, so connections opened through it must be closed first.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        // The statics outlive the object, so they are reset for the next instance.
        failing_ = false;
        watched_ = std::thread::id();
        watchedWrites_ = 0;
        otherSyncs_ = 0;
    }
    FailingVfs(const FailingVfs&) = delete;
    FailingVfs& operator=(const FailingVfs&) = delete;

    void FailWrites(bool on) { failing_ = on; }

    // From now on the calling thread is the one whose writes into main files are counted.
    void WatchThisThread() { watched_ = std::this_thread::get_id(); }
    // Counts attempts, not successes: a write refused with SQLITE_FULL still counts.
    int MainFileWritesOfWatchedThread() const { return watchedWrites_; }
    int MainFileSyncsOfOtherThreads() const { return otherSyncs_; }

private:
    // The real file lies right behind this one.
    struct File {
        // Must stay first, because SQLite passes a pointer to base and every cast to File relies
        // on base sitting at the start.
        sqlite3_file base;
        // Set at open from SQLITE_OPEN_MAIN_DB, so journal and WAL files never count.
        bool mainDb;
        sqlite3_file* real;
    };

    // Static because the io methods are captureless lambdas converted to plain function pointers,
    // and they cannot reach an instance.
    static inline std::atomic<bool> failing_{false};
    static inline std::atomic<std::thread::id> watched_{};
    static inline std::atomic<int> watchedWrites_{0};
    static inline std::atomic<int> otherSyncs_{0};

    static bool IsMain(sqlite3_file* f) { return reinterpret_cast<File*>(f)->mainDb; }

    static sqlite3_vfs* Real(sqlite3_vfs* v) { return static_cast<sqlite3_vfs*>(v->pAppData); }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        // The real file's memory is zeroed before the real xOpen runs on it.
        std::memset(file->real, 0, static_cast<size_t>(Real(v)->szOsFile));
        const int rc = Real(v)->xOpen(Real(v), name, file->real, flags, outFlags);
        // When the real open leaves pMethods null, the wrapper's stays null too, so SQLite will
        // not call xClose on it. Otherwise every call goes through kMethods.
        file->base.pMethods = file->real->pMethods != nullptr ? &kMethods : nullptr;
        return rc;
    }

    // Version 3 includes the two fetch members at the end, which hand out no mapping.
    static constexpr sqlite3_io_methods kMethods = {
        3,
        [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); },
        [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
            return R(f)->pMethods->xRead(R(f), out, n, at);
        },
        [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
            if (IsMain(f) && std::this_thread::get_id() == watched_) {
                ++watchedWrites_;
            }
            // Checked on each call, so arming or disarming takes effect on the very next write,
            // even inside a transaction.
            return failing_ ? SQLITE_FULL : R(f)->pMethods->xWrite(R(f), in, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
            return failing_ ? SQLITE_FULL : R(f)->pMethods->xTruncate(R(f), size);
        },
        [](sqlite3_file* f, int flags) {
            // The sync runs first and is counted whatever its result, only for main files on
            // threads other than the watched one.
            const int rc = R(f)->pMethods->xSync(R(f), flags);
            if (IsMain(f) && std::this_thread::get_id() != watched_) {
                ++otherSyncs_;
            }
            return rc;
        },
        [](sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); },
        [](sqlite3_file* f, int level) { return R(f)->pMethods->xLock(R(f), level); },
        [](sqlite3_file* f, int level) { return R(f)->pMethods->xUnlock(R(f), level); },
        [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
        [](sqlite3_file* f, int op, void* arg) {
            return R(f)->pMethods->xFileControl(R(f), op, arg);
        },
        [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
        [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
        },
        [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
        [](sqlite3_file* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); },
        // No memory-mapped pages: every write goes through xWrite.
        [](sqlite3_file*, sqlite3_int64, int, void** out) {
            *out = nullptr;
            return SQLITE_OK;
        },
        [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
    };

    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
};

}  // namespace corvane::testing
