/*
 * Keeps the program's settings as a ProfileFile parsed from INI text, behind one mutex. Public
 * methods take the lock, and the private helpers Find, SaveLocked, KeepFile and Problem expect the
 * caller to hold it. Writes go through WriteRaw, which marks the profile dirty and saves at once
 * unless a Batch has raised batchDepth_. A save writes a temporary file, syncs it and renames it
 * over the profile. Problems from reading and saving collect in a capped list that TakeProblems
 * drains.
 */
#include "platform/ProfileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/FileSystem.h"
#include "platform/Format.h"

namespace corvane {
namespace {

// Accepts a whole decimal string from INT32_MIN to 0xFFFFFFFF. Values above INT32_MAX wrap through
// uint32_t, so "4294967295" reads as -1. strtoll skips leading blanks, but trailing characters are
// rejected.
bool ParseInt32(const std::string& text, int& value) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // errno catches long long overflow, end equal to the start means no digits, and a non-null
    // *end means trailing text.
    if (errno != 0 || end == text.c_str() || *end != '\0') {
        return false;
    }
    // Registry words are 32 bits: both signed values and unsigned ones up to 0xFFFFFFFF.
    if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) {
        return false;
    }
    value = static_cast<int>(static_cast<uint32_t>(v));
    return true;
}

// write may store only part of the text, so it loops until all bytes are written and retries calls
// cut short by a signal.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// All state is reset before anything can fail, so loading a new path never keeps the previous
// file's values or its kept flag.
bool CProfileStore::Load(const std::string& path) {
    std::lock_guard lock(mutex_);
    path_ = path;
    file_ = {};
    dirty_ = false;
    fileKept_ = false;
    if (path.empty()) {
        return true;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            // A missing file is not an error: the profile starts empty and the first save creates
            // the file.
            return true;
        }
        return KeepFile(
            StrFormat("cannot read the profile %s: %s", path.c_str(), std::strerror(errno)));
    }
    // The size is checked before reading, so an oversized file, a directory or a FIFO is never
    // read into memory.
    if (!S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxFileBytes) {
        return KeepFile(StrFormat("the profile %s is not a regular file of at most %zu bytes",
                                  path.c_str(), kMaxFileBytes));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return KeepFile(
            StrFormat("cannot open the profile %s: %s", path.c_str(), std::strerror(errno)));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return KeepFile(StrFormat("cannot read the profile %s", path.c_str()));
    }
    std::vector<std::string> problems;
    // Parse problems carry the file's path, so they stay distinct from later write and save
    // messages.
    file_ = ParseProfileText(text.str(), problems);
    for (auto& p : problems) {
        Problem(path + ": " + p);
    }
    return true;
}

bool CProfileStore::KeepFile(std::string problem) {
    // Setting this makes every later SaveLocked refuse to write, so a file that could not be read
    // is never overwritten with defaults.
    fileKept_ = true;
    Problem(problem + "; defaults apply, the file is left as it is");
    return false;
}

bool CProfileStore::IsFileKept() const {
    std::lock_guard lock(mutex_);
    return fileKept_;
}

std::string CProfileStore::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

// The caller must hold mutex_. The returned pointer points into file_ and is valid only until the
// next write changes the map.
const std::string* CProfileStore::Find(const std::string& section, const std::string& entry) const {
    const auto s = file_.data.find(section);
    if (s == file_.data.end()) {
        return nullptr;
    }
    const auto e = s->second.find(entry);
    return e == s->second.end() ? nullptr : &e->second;
}

int CProfileStore::GetProfileInt(const std::string& section, const std::string& entry,
                                 int def) const {
    std::lock_guard lock(mutex_);
    const std::string* text = Find(section, entry);
    if (text == nullptr) {
        return def;
    }
    int value = def;
    // On a parse failure value may be unchanged, but def is returned explicitly, and the bad text
    // is reported.
    if (!ParseInt32(*text, value)) {
        Problem(StrFormat("[%s] %s: \"%s\" is not a number; default %d applies", section.c_str(),
                          entry.c_str(), text->c_str(), def));
        return def;
    }
    return value;
}

std::string CProfileStore::GetProfileString(const std::string& section, const std::string& entry,
                                            const std::string& def) const {
    std::lock_guard lock(mutex_);
    const std::string* text = Find(section, entry);
    return text == nullptr ? def : *text;
}

bool CProfileStore::GetProfileBinary(const std::string& section, const std::string& entry,
                                     std::vector<uint8_t>& bytes) const {
    std::lock_guard lock(mutex_);
    bytes.clear();
    const std::string* text = Find(section, entry);
    if (text == nullptr) {
        return false;
    }
    // Each byte needs two digits, so an odd length cannot be decoded; bytes stays empty.
    if (text->size() % 2 != 0) {
        Problem(StrFormat("[%s] %s: odd number of hex digits", section.c_str(), entry.c_str()));
        return false;
    }
    bytes.reserve(text->size() / 2);
    for (size_t i = 0; i < text->size(); i += 2) {
        char pair[3] = {(*text)[i], (*text)[i + 1], '\0'};
        char* end = nullptr;
        const unsigned long v = std::strtoul(pair, &end, 16);
        // strtoul would accept "-1", "+f" or " f" and still stop at pair + 2, so a sign or blank
        // is rejected separately. "0a" gives 10, while "0x" stops after the '0' and fails.
        if (end != pair + 2 || pair[0] == '-' || pair[0] == '+' || pair[0] == ' ') {
            Problem(StrFormat("[%s] %s: not hex", section.c_str(), entry.c_str()));
            // The bytes decoded so far are dropped, so a failed read always leaves the vector
            // empty.
            bytes.clear();
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

bool CProfileStore::HasEntry(const std::string& section, const std::string& entry) const {
    std::lock_guard lock(mutex_);
    return Find(section, entry) != nullptr;
}

bool CProfileStore::WriteRaw(const std::string& section, const std::string& entry,
                             std::string value) {
    std::lock_guard lock(mutex_);
    file_.data[section][entry] = std::move(value);
    // dirty_ stays set when the save below fails, so a later Save or batch close tries again.
    dirty_ = true;
    // Inside a batch the write succeeds in memory only; the last Batch::Close saves it.
    return batchDepth_ > 0 || SaveLocked();
}

bool CProfileStore::WriteProfileInt(const std::string& section, const std::string& entry,
                                    int value) {
    return WriteRaw(section, entry, std::to_string(value));
}

bool CProfileStore::WriteProfileString(const std::string& section, const std::string& entry,
                                       const std::string& value) {
    return WriteRaw(section, entry, value);
}

bool CProfileStore::WriteProfileBinary(const std::string& section, const std::string& entry,
                                       const std::vector<uint8_t>& bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // Two lowercase digits per byte; an empty vector is stored as an empty value, which
        // GetProfileBinary reads back as zero bytes with true.
        hex += StrFormat("%02x", b);
    }
    return WriteRaw(section, entry, std::move(hex));
}

bool CProfileStore::Save() {
    std::lock_guard lock(mutex_);
    return SaveLocked();
}

// The caller must hold mutex_.
bool CProfileStore::SaveLocked() {
    if (path_.empty()) {
        dirty_ = false;  // an unbound store lives in memory only
        return true;
    }
    if (fileKept_) {
        // The operator's values may still be in it: what this run changes stays in memory.
        const std::string kept = "the profile " + path_ + " could not be read and is not saved";
        // Repeated writes to a kept file would otherwise add the same message once per write.
        if (problems_.empty() || problems_.back() != kept) {
            Problem(kept);
        }
        return false;
    }
    const std::string dir = DirectoryOf(path_);
    std::string error;
    if (!dir.empty() && !MakeDirectories(dir, 0700, error)) {
        Problem("cannot create " + dir + ": " + error);
        return false;
    }
    // The temporary file lies in the profile's own folder, so the rename stays on one filesystem
    // and replaces the file in one step. mkstemp fills in the X's in place through data().
    std::string temp = path_ + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        Problem(StrFormat("cannot save the profile %s: %s", path_.c_str(), std::strerror(errno)));
        return false;
    }
    // The && chain stops at the first failing step, leaving that step's errno for the line below.
    const bool written =
        ::fchmod(fd, 0600) == 0 && WriteAll(fd, SerializeProfile(file_)) && ::fsync(fd) == 0;
    // close can overwrite errno, so the error of a failed write is saved first.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path_.c_str()) != 0) {
        Problem(StrFormat("cannot save the profile %s: %s", path_.c_str(),
                          std::strerror(written ? errno : savedErrno)));
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. An empty folder stands for the current
    // directory.
    SyncDirectory(dir.empty() ? "." : dir);
    dirty_ = false;
    return true;
}

void CProfileStore::Problem(std::string text) const {
    // Once 100 messages are held, newer ones are dropped and the oldest are kept.
    constexpr size_t kMaxProblems = 100;  // a garbage file must not grow this without end
    if (problems_.size() < kMaxProblems) {
        problems_.push_back(std::move(text));
    }
}

std::vector<std::string> CProfileStore::TakeProblems() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // Swapping hands over the list and leaves the store's list empty in one step.
    out.swap(problems_);
    return out;
}

CProfileStore::Batch::Batch(CProfileStore& store) : store_(&store) {
    std::lock_guard lock(store.mutex_);
    // Counting under the lock lets batches from several threads nest; a save waits until the count
    // returns to zero.
    ++store.batchDepth_;
}

CProfileStore::Batch::~Batch() {
    Close();
}

bool CProfileStore::Batch::Close() {
    if (store_ == nullptr) {
        return true;
    }
    CProfileStore& store = *store_;
    // Clearing store_ first makes Close idempotent, so the destructor's call after an explicit
    // Close returns true without touching the store.
    store_ = nullptr;
    std::lock_guard lock(store.mutex_);
    // With two batches open, the inner close takes the depth from 2 to 1 and returns true. The
    // outer close takes it to 0 and saves only when some write happened.
    if (--store.batchDepth_ > 0 || !store.dirty_) {
        return true;
    }
    return store.SaveLocked();
}

CProfileStore& Profile() {
    // A function-local static is built on first use, and C++ makes that first construction
    // thread-safe.
    static CProfileStore store;
    return store;
}

std::string DefaultProfilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute XDG_CONFIG_HOME is used; a relative or unset one falls back to HOME, and to
    // "." when HOME is unset too.
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : ".") + "/.config";
    }
    return base + "/Qelvo/vorlin.ini";
}

}  // namespace corvane
