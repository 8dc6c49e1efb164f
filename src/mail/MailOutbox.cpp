/*
 * Keeps an append-only, synced file of alarm mail in step with an in-memory map of held entries
 * keyed by id. Open reads the file through ReadOutbox, fills held_ with each entry's state and add
 * record, and writes the file anew. Add, Commit, Attempted, EndSent and Remove then change held_
 * and pass the records for that change to SaveLocked, which appends them, empties the file or
 * rewrites it. A failed write sets rewriteOwed_, so the next save or Close rewrites the file from
 * held_. Every public method takes mutex_, and the Locked helpers expect it to be held.
 */
#include "mail/MailOutbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "log/LogLevels.h"
#include "platform/FileSystem.h"

namespace corvane {
namespace {

// Records past this size are written anew once they are twice what the outbox holds.
constexpr size_t kRewriteAbove = 256 * 1024;
// Damaged files set aside beside each other, at most.
constexpr int kMostSetAside = 100;

// Loops until every byte is out, because write may take only part of the bytes. A signal
// interruption (EINTR) is retried; any other error, or a write of zero bytes, gives false after an
// unknown part has been written.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Reads errno when it is called, so it must come before any other call that could change errno,
// e.g. "cannot open it: Permission denied".
std::string ErrorText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// kFailed: it could not be opened or read for now, and nothing is known of what it holds.
enum class ReadStatus { kRead, kMissing, kNotAFile, kFailed };

// At most one byte past the largest file the reader takes, so that a larger one shows.
ReadStatus ReadFile(const std::string& path, std::string& bytes, std::string& error) {
    // Non-blocking, so that a FIFO in its place cannot hold the start-up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only a missing file counts as missing. Every other open failure (permissions, too many open
    // files) leaves the file untouched and is reported as kFailed.
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadStatus::kMissing;
        }
        error = ErrorText("cannot open it");
        return ReadStatus::kFailed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = ErrorText("cannot look at it");
        ::close(fd);
        return ReadStatus::kFailed;
    }
    // A directory, FIFO or device at the path is reported as kNotAFile, which Open sets aside
    // instead of reading.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "it is not a regular file";
        return ReadStatus::kNotAFile;
    }
    char chunk[65536];
    // Reading stops once more than kMaxFileBytes are held, so ReadOutbox can tell the file is too
    // large without the whole of it being read.
    while (bytes.size() <= outbox::kMaxFileBytes) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = ErrorText("cannot read it");
            ::close(fd);
            return ReadStatus::kFailed;
        }
        if (n == 0) {
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::kRead;
}

// Renames the file unless the new name is taken; false with errno EEXIST when it is.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE makes the check and the rename one step, so an earlier set-aside file is
    // never overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the flag: one start at a time runs here, so a look first will do.
    struct stat st {};
    // lstat is used, so a dangling symlink at the new name also counts as taken.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

CMailOutbox::~CMailOutbox() {
    Close();
}

// When DirectoryOf gives an empty string, the name is taken relative to the current directory.
std::string CMailOutbox::PathBeside(const std::string& databasePath) {
    const std::string dir = DirectoryOf(databasePath);
    return dir.empty() ? "mail.outbox" : dir + "/mail.outbox";
}

// Everything from an earlier Open is dropped first. usable_ stays false until the outcome of the
// read is known, so no change is written to a path whose contents are unknown.
std::vector<OutboxEntry> CMailOutbox::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    CloseFileLocked();
    held_.clear();
    heldBytes_ = 0;
    path_ = path;
    usable_ = false;

    std::string bytes;
    std::string error;
    const ReadStatus status = ReadFile(path_, bytes, error);
    if (status == ReadStatus::kFailed) {
        // Nothing is known of what it holds: it stays where it is, to be read once it can be.
        if (!awaitsOpen_) {
            // Logged only on the first failed Open of a run; awaitsOpen_ keeps the later retries
            // quiet until one succeeds.
            log_.Printf(loglevel::kAlways, "Mail outbox %s cannot be read now: %s", path_.c_str(),
                        error.c_str());
            log_.Printf(loglevel::kAlways,
                        "  it is left as it is and read again; alarm mail waits until then");
        }
        awaitsOpen_ = true;
        return {};
    }
    if (awaitsOpen_) {
        log_.Printf(loglevel::kAlways, "Mail outbox %s can be read again", path_.c_str());
        awaitsOpen_ = false;
    }
    // From here on a missing file is an empty outbox: contents stays empty, and the rewrite below
    // creates the file with its header.
    usable_ = true;
    OutboxContents contents;
    if (status == ReadStatus::kRead) {
        contents = ReadOutbox(bytes);
        // error now holds ReadOutbox's damage text, which is empty when every record was read.
        error = contents.damage;
    }
    // lastId_ continues from the highest id the file used, so new adds never reuse one.
    lastId_ = contents.highestId;
    for (const OutboxEntry& e : contents.entries) {
        Held held;
        // Only the state is copied into held_; the message goes back to the caller in
        // contents.entries. held_ keeps the add record re-encoded from the message, and that
        // record is what a rewrite writes.
        static_cast<OutboxState&>(held) = e;
        held.addRecord = OutboxAddRecord(e.id, *e.message);
        heldBytes_ += held.addRecord.size();
        held_.emplace(e.id, std::move(held));
    }
    // A non-file, an oversized file or a damaged record sends the file aside; the entries read
    // before the damage stay in held_.
    if (status == ReadStatus::kNotAFile || !error.empty()) {
        SetAside(error, contents.entries.size());
    }
    if (!usable_) {
        // Delivered here, they could not be struck off: they wait in the file for a start
        // that can.
        held_.clear();
        heldBytes_ = 0;
        return {};
    }
    std::string written;
    // The rewrite leaves only the header, the add records and the state records, so the records of
    // removed entries and any damaged tail are gone. If it fails, the entries are still returned
    // and the next save rewrites the file.
    if (RewriteLocked(written)) {
        // kNotice when the outbox is empty, kAlways when messages are waiting.
        log_.Printf(held_.empty() ? loglevel::kNotice : loglevel::kAlways,
                    "Mail outbox %s: %zu messages to deliver", path_.c_str(), held_.size());
    } else {
        rewriteOwed_ = true;
        Failed(written);
    }
    return std::move(contents.entries);
}

bool CMailOutbox::AwaitsOpen() const {
    std::lock_guard lock(mutex_);
    return awaitsOpen_;
}

// Tries path.damaged, then path.damaged.2 and on up to .damaged.100. EEXIST moves on to the next
// name; any other rename error stops the search. On success path_ is free, and the rewrite in Open
// creates a fresh file there.
void CMailOutbox::SetAside(const std::string& why, size_t kept) {
    // Never over a file set aside before: each keeps what it could not give.
    for (int n = 1; n <= kMostSetAside; ++n) {
        const std::string aside = path_ + ".damaged" + (n == 1 ? "" : "." + std::to_string(n));
        if (RenameNoReplace(path_, aside)) {
            log_.Printf(loglevel::kAlways, "Mail outbox %s could not be read whole: %s",
                        path_.c_str(), why.c_str());
            log_.Printf(loglevel::kAlways, "  %zu messages kept; the file is set aside as %s", kept,
                        aside.c_str());
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    // What could not be read may still be in it: it is never written over.
    usable_ = false;
    log_.Printf(loglevel::kAlways, "Mail outbox %s could not be read whole: %s", path_.c_str(),
                why.c_str());
    log_.Printf(loglevel::kAlways, "  nor set aside (%s): no alarm mail is handed on in this run",
                std::strerror(errno));
}

// A rewrite owed from failed writes is tried once more here. Whether or not it succeeds, the file
// is closed and usable_ cleared, so later changes are not written until Open.
void CMailOutbox::Close() {
    std::lock_guard lock(mutex_);
    if (usable_ && rewriteOwed_) {
        std::string error;
        if (RewriteLocked(error)) {
            Recovered();
        } else {
            log_.Printf(loglevel::kAlways,
                        "Mail outbox %s: the last changes could not be written: %s", path_.c_str(),
                        error.c_str());
        }
    }
    CloseFileLocked();
    usable_ = false;
}

void CMailOutbox::CloseFileLocked() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Each message gets the next id from lastId_, and its add record goes into held_ before one save
// writes all the records together. On a failed save held_ and heldBytes_ are rolled back but
// lastId_ is not, so those ids are not handed out again.
bool CMailOutbox::Add(const std::vector<CSMTPMessage*>& messages) {
    std::lock_guard lock(mutex_);
    if (!usable_) {
        return false;
    }
    std::string records;
    std::vector<uint64_t> added;
    for (CSMTPMessage* m : messages) {
        const uint64_t id = ++lastId_;
        Held held;
        held.addRecord = OutboxAddRecord(id, *m);
        records += held.addRecord;
        heldBytes_ += held.addRecord.size();
        held_.emplace(id, std::move(held));
        added.push_back(id);
    }
    if (!SaveLocked(records)) {
        for (const uint64_t id : added) {
            heldBytes_ -= held_[id].addRecord.size();
            held_.erase(id);
        }
        return false;
    }
    // m_nOutboxId is set only after the records are synced, so a message carries an id only once
    // the file holds it.
    for (size_t i = 0; i < messages.size(); ++i) {
        messages[i]->m_nOutboxId = added[i];
    }
    return true;
}

// Ids not held are skipped. The committed flag is set in memory even when the file is not usable,
// but records are written only when it is usable and at least one id was found.
void CMailOutbox::Commit(const std::vector<uint64_t>& ids) {
    std::lock_guard lock(mutex_);
    std::string records;
    for (const uint64_t id : ids) {
        const auto it = held_.find(id);
        if (it != held_.end()) {
            it->second.committed = true;
            records += OutboxCommitRecord(id);
        }
    }
    if (usable_ && !records.empty()) {
        SaveLocked(records);
    }
}

void CMailOutbox::Attempted(uint64_t id, int attempts, const std::string& lastReply,
                            const std::optional<std::vector<std::string>>& waiting) {
    std::lock_guard lock(mutex_);
    const auto it = held_.find(id);
    if (usable_ && it != held_.end()) {
        it->second.attempts = attempts;
        // Cut to kMaxReplyBytes, the same cut OutboxAttemptRecord applies, so memory matches what
        // a replay of the file gives.
        it->second.lastReply = lastReply.substr(0, outbox::kMaxReplyBytes);
        // An absent waiting list keeps the one from an earlier attempt, as the replay in Apply
        // does.
        if (waiting) {
            it->second.waiting = waiting;
        }
        // A failed attempt means the end that was sent did not deliver, so the end mark is cleared
        // here, as it is in the replay.
        it->second.endSent = false;
        it->second.endWaiting.clear();
        SaveLocked(OutboxAttemptRecord(id, attempts, lastReply, waiting));
    }
}

void CMailOutbox::EndSent(uint64_t id, const std::vector<std::string>& endWaiting) {
    std::lock_guard lock(mutex_);
    const auto it = held_.find(id);
    if (usable_ && it != held_.end()) {
        it->second.endSent = true;
        it->second.endWaiting = endWaiting;
        SaveLocked(OutboxEndSentRecord(id, endWaiting));
    }
}

// heldBytes_ falls by the size of the add record, so the rewrite threshold in SaveLocked follows
// what is held.
void CMailOutbox::Remove(uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto it = held_.find(id);
    if (usable_ && it != held_.end()) {
        heldBytes_ -= it->second.addRecord.size();
        held_.erase(it);
        SaveLocked(OutboxRemoveRecord(id));
    }
}

size_t CMailOutbox::Size() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

// Takes one of three paths. It rewrites when a rewrite is owed or no descriptor is open. It
// truncates to the header when nothing is held, so removing the last message leaves a bare header
// instead of a growing log. Otherwise it appends the records of the change.
bool CMailOutbox::SaveLocked(const std::string& records) {
    std::string error;
    bool saved = false;
    if (rewriteOwed_ || fd_ < 0) {
        saved = RewriteLocked(error);
    } else if (held_.empty()) {
        saved = TruncateLocked(error);
    } else {
        saved = AppendLocked(records, error);
        // A failed rewrite leaves the appended file as it was, sound; the next change tries again.
        std::string ignored;
        // Example: with fileBytes_ at 300 KiB and heldBytes_ at 100 KiB, 300 > 256 and 300 > 200,
        // so the file is written anew. Below 256 KiB there is no rewrite, however much of the file
        // is dead.
        if (saved && fileBytes_ > kRewriteAbove && fileBytes_ > 2 * heldBytes_) {
            RewriteLocked(ignored);
        }
    }
    if (!saved) {
        // Memory holds the change; the file is brought to it by a rewrite.
        rewriteOwed_ = true;
        Failed(error);
        return false;
    }
    Recovered();
    return true;
}

bool CMailOutbox::AppendLocked(const std::string& records, std::string& error) {
    // fdatasync runs before true is returned, so the change is on disk before the caller goes on.
    // fileBytes_ grows only then, and so marks where the last sound record ends.
    if (WriteAll(fd_, records) && ::fdatasync(fd_) == 0) {
        fileBytes_ += records.size();
        return true;
    }
    error = ErrorText("cannot write it");
    // A record written in part would hide every record after it: cut it off.
    if (::ftruncate(fd_, static_cast<off_t>(fileBytes_)) != 0) {
        CloseFileLocked();
    }
    return false;
}

// Keeps only the header. This works because every file this class writes starts with kHeader.
bool CMailOutbox::TruncateLocked(std::string& error) {
    const size_t header = outbox::kHeader.size();
    if (::ftruncate(fd_, static_cast<off_t>(header)) != 0 || ::fdatasync(fd_) != 0) {
        error = ErrorText("cannot empty it");
        return false;
    }
    fileBytes_ = header;
    return true;
}

// held_ is a map ordered by id, so add records are written oldest first, each followed by its
// state records.
bool CMailOutbox::RewriteLocked(std::string& error) {
    std::string bytes(outbox::kHeader);
    for (const auto& [id, held] : held_) {
        bytes += held.addRecord;
        bytes += OutboxStateRecords(id, held);
    }
    std::string temp = path_ + ".XXXXXX";
    // The temporary file is made in the outbox's own directory, on the same file system, so the
    // rename replaces the outbox in one step and a crash leaves either the old file or the new
    // one.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = ErrorText("cannot write it anew");
        return false;
    }
    const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
    // Saved before close, which may change errno, so the error text names what went wrong in the
    // write.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path_.c_str()) != 0) {
        errno = written ? errno : writeErrno;
        error = ErrorText("cannot write it anew");
        ::unlink(temp.c_str());
        return false;
    }
    const std::string dir = DirectoryOf(path_);
    // Syncing the directory makes the rename itself survive a crash.
    SyncDirectory(dir.empty() ? "." : dir);
    CloseFileLocked();
    // Later appends go through this new descriptor, and fileBytes_ is the size just written.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    fileBytes_ = bytes.size();
    rewriteOwed_ = false;
    return true;
}

void CMailOutbox::Failed(const std::string& error) {
    // Only the first failure of a run is logged; failedWrites_ counts all of them for Recovered.
    if (failedWrites_++ == 0) {
        log_.Printf(loglevel::kAlways,
                    "Mail outbox %s cannot be written: alarm mail waits until it can",
                    path_.c_str());
        log_.Printf(loglevel::kAlways, "  %s", error.c_str());
    }
}

// Called after each successful save: it logs once when writes work again and resets the count.
void CMailOutbox::Recovered() {
    if (failedWrites_ > 0) {
        log_.Printf(loglevel::kAlways, "Mail outbox %s takes writes again, after %d failed writes",
                    path_.c_str(), failedWrites_);
        failedWrites_ = 0;
    }
}

}  // namespace corvane
