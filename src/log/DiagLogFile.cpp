/*
 * Owns the program's single daily log file. LoadSettings reads the size cap and the number of days
 * to keep from the profile, checks the log folder and calls Start when file logging is on. Start
 * opens today's file and starts a low-priority thread that purges old files at once and then
 * hourly. Each WriteLine runs under a recursive mutex: DayCheck reopens the file when the date
 * changes, and Emit closes it for the rest of the day once the size cap is reached. The purge
 * thread has its own mutex and condition variable, and is never joined while the file mutex is
 * held.
 */
#include "log/DiagLogFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "log/DiagLogSource.h"
#include "platform/FileSystem.h"
#include "platform/FileVersionInfo.h"
#include "platform/Format.h"
#include "platform/ProfileStore.h"
#include "platform/StringTable.h"
#include "platform/UiBridge.h"

namespace corvane {
namespace {

constexpr uint64_t kFourGiB = 4ull * 1024 * 1024 * 1024;
constexpr auto kPurgeInterval = std::chrono::hours(1);

// The write is repeated until every byte is out, so a partial write continues where it stopped and
// an EINTR is retried. Any other error drops the rest of the data.
void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;  // write failures of the log are not reported
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Logging is off, so the log cannot tell: standard error at once, and a box that waits for the
// window rather than holding the start-up before it.
void ShowLogError(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    Ui().PostMessageBox(text, LoadString(ids::kAppCaption), mb::kOk | mb::kIconExclamation);
}

}  // namespace

CDiagLogFile::~CDiagLogFile() {
    Stop();
}

bool CDiagLogFile::LoadSettings() {
    std::lock_guard lock(mutex_);
    CProfileStore& profile = Profile();
    extension_ = "log";
    const int sizeKb = profile.GetProfileInt(kFileSection, "Max File Size (kB)", 8192);
    // The default of 8192 kB is 8388608 bytes. A nonpositive setting stores 0 here, and that case
    // is refused below.
    maxSize_ = sizeKb > 0 ? static_cast<uint64_t>(sizeKb) * 1024 : 0;
    daysToKeep_ = profile.GetProfileInt(kFileSection, "Days to Keep Files", 7);
    const CFileVersionInfo version;
    headerText_ = version.GetProductName().empty()
                      ? std::string("No VERSIONINFO resource")
                      : StrFormat("%s version %s", version.GetProductName().c_str(),
                                  version.GetProductVersion().c_str());
    directory_ = kDirectory;
    const int fileEnabled = profile.GetProfileInt(kFileSection, "Log File Enabled", 1);

    std::string message;
    struct stat st {};
    if (::stat(directory_.c_str(), &st) != 0) {
        std::string error;
        if (!MakeDirectories(directory_, 0755, error)) {
            message = InsertArgs(
                "Error - Diagnostic Logging.\n\nUnable to create the log file directory \"%1\".\n\n"
                "Diagnostic Logging will be disabled.",
                {directory_});
        }
    } else if (!S_ISDIR(st.st_mode)) {
        message = InsertArgs(
            "Error - Diagnostic Logging.\n\nThe path used for dianostic logging (\"%1\") exits, "
            "but is not a directory.\n\nDiagnostic Logging will be disabled.",
            {directory_});
    } else if (::access(directory_.c_str(), W_OK | X_OK) != 0) {
        const char* user = std::getenv("USER");
        message = InsertArgs(
            "Error - Diagnostic Logging.\n\nThe directory used for diagnostic logging (\"%1\") "
            "exists, but the current Windows user account (%2) does not have sufficient "
            "permission to create files in this directory.\n\nDiagnostic Logging will be "
            "disabled.",
            {directory_, user != nullptr ? user : ""});
    }
    // The size and days checks only fill the message when the folder checks passed, so at most one
    // error box is shown.
    if (message.empty() && sizeKb <= 0) {
        message =
            "Error - Diagnostic Logging.\n\nThe maximum file size specified for diagnostic log "
            "files is negative or zero.\n\nDiagnostic Logging will be disabled.";
    }
    if (message.empty() && daysToKeep_ < 1) {
        message =
            "Error - Diagnostic Logging.\n\nThe number of days to keep diagnostic log files is "
            "less than one.\n\nDiagnostic Logging will be disabled.";
    }
    if (!message.empty()) {
        // Clearing the folder is what keeps Start from enabling the log later, and it makes
        // PurgeOldFiles return early.
        directory_.clear();
        ShowLogError(message);
    } else if (fileEnabled != 0) {
        // With "Log File Enabled" at 0, Start is not called, and the result is the enabled state
        // left from before.
        Start();
    }
    return enabled_ && fd_ >= 0;
}

void CDiagLogFile::Start() {
    {
        std::lock_guard lock(mutex_);
        enabled_ = !directory_.empty();
        // A file that is already open is kept, so calling Start again does not write a second head
        // block.
        if (enabled_ && fd_ < 0) {
            OpenDayFile(ToLocalTime(clock_->Now()));
        }
        if (!enabled_) {
            return;
        }
    }
    // The file mutex is released before the purge mutex is taken, so the two are never held
    // together here.
    std::lock_guard purgeLock(purgeMutex_);
    if (!purgeThread_.joinable()) {
        purgeRunning_ = true;
        // With the flag set, the loop's first wait_for returns at once.
        purgeSignalled_ = true;  // one purge at once, then hourly
        purgeThread_ = std::thread([this] { PurgeLoop(); });
    }
}

void CDiagLogFile::Stop() {
    {
        std::lock_guard lock(mutex_);
        enabled_ = false;
        // The file mutex is released before the thread is joined. PurgeOldFiles takes that mutex,
        // so holding it across the join could leave the thread blocked for good.
        CloseFile();
    }
    StopPurgeThread();
}

void CDiagLogFile::StopPurgeThread() {
    std::thread thread;
    {
        std::lock_guard purgeLock(purgeMutex_);
        if (!purgeThread_.joinable()) {
            return;
        }
        purgeRunning_ = false;
        purgeSignalled_ = true;
        // The thread is moved out under the lock and joined outside it, because PurgeLoop needs
        // purgeMutex_ to wake from its wait and return. A second call finds nothing joinable and
        // returns.
        thread = std::move(purgeThread_);
    }
    purgeWake_.notify_all();
    thread.join();
}

void CDiagLogFile::SetFileSettings(int sizeKb, int days, bool write) {
    std::lock_guard lock(mutex_);
    // A nonpositive size or day count leaves the current value unchanged.
    if (sizeKb > 0) {
        maxSize_ = static_cast<uint64_t>(sizeKb) * 1024;
    }
    if (days > 0) {
        daysToKeep_ = days;
    }
    if (write) {
        CProfileStore::Batch batch(Profile());
        if (sizeKb > 0) {
            Profile().WriteProfileInt(kFileSection, "Max File Size (kB)", sizeKb);
        }
        // The day count written is the kept value, so a nonpositive days argument writes back the
        // current setting.
        if (daysToKeep_ > 0) {
            Profile().WriteProfileInt(kFileSection, "Days to Keep Files", daysToKeep_);
        }
    }
}

void CDiagLogFile::PurgeOldFiles() {
    std::string directory, extension;
    int days = 0;
    WallTime now;
    {
        // The settings are copied under the file mutex, so the directory scan and deletes run
        // without blocking log lines.
        std::lock_guard lock(mutex_);
        directory = directory_;
        extension = extension_;
        days = daysToKeep_;
        now = clock_->Now();
    }
    // For example, with 7 days to keep, files last modified more than 168 hours before now are
    // deleted.
    const std::optional<WallTime> before = TimeBefore(now, std::chrono::hours(24) * days);
    if (directory.empty() || !before) {
        return;  // no folder, or files kept for ever
    }
    const std::time_t limit = std::chrono::system_clock::to_time_t(*before);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string suffix = "." + extension;
    std::vector<std::string> doomed;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The suffix is matched without regard to case, and a name must be longer than the suffix,
        // so a bare ".log" is skipped.
        if (name.size() <= suffix.size() ||
            strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) != 0) {
            continue;
        }
        const std::string path = directory + "/" + name;
        struct stat st {};
        // lstat judges a symbolic link by the link itself. Folders are skipped, and only files
        // strictly older than the limit are deleted.
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && st.st_mtime < limit) {
            doomed.push_back(path);
        }
    }
    ::closedir(dir);
    // Deletion waits until the directory stream is closed, so readdir never walks a directory that
    // is being changed.
    for (const auto& path : doomed) {
        ::unlink(path.c_str());
    }
}

void CDiagLogFile::PurgeLoop() {
    sched_param param{};
    // SCHED_IDLE keeps the purge from competing with the program's other threads.
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
    std::unique_lock lock(purgeMutex_);
    while (purgeRunning_) {
        purgeWake_.wait_for(lock, kPurgeInterval, [this] { return purgeSignalled_; });
        // The flag is cleared before the running check, so a stop signal that arrives during a
        // purge wakes the next wait at once.
        purgeSignalled_ = false;
        if (!purgeRunning_) {
            break;
        }
        // The purge mutex is released during the purge so that StopPurgeThread can signal and move
        // the thread without waiting.
        lock.unlock();
        PurgeOldFiles();
        lock.lock();
    }
}

bool CDiagLogFile::IsEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

bool CDiagLogFile::HasOpenFile() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

std::string CDiagLogFile::Directory() const {
    std::lock_guard lock(mutex_);
    return directory_;
}

int CDiagLogFile::DaysToKeep() const {
    std::lock_guard lock(mutex_);
    return daysToKeep_;
}

int CDiagLogFile::MaxSizeKb() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(maxSize_ / 1024);
}

void CDiagLogFile::SetClock(const IClock* clock) {
    std::lock_guard lock(mutex_);
    clock_ = clock != nullptr ? clock : &RealClock();
}

bool CDiagLogFile::DayCheck(const LocalTime& now) {
    if (!enabled_) {
        return false;
    }
    // On a new date, the old file is closed and the day's file is opened. On the same day with no
    // file open, for example after the size cap, nothing is written.
    if (now.year != fileYear_ || now.month != fileMonth_ || now.day != fileDay_) {
        CloseFile();
        OpenDayFile(now);
    }
    return fd_ >= 0;
}

std::string CDiagLogFile::DayFilePath(const std::string& directory, const LocalTime& day) {
    return StrFormat("%s/%d-%02d-%02d.log", directory.c_str(), day.year, day.month, day.day);
}

void CDiagLogFile::OpenDayFile(const LocalTime& now) {
    const std::string path = DayFilePath(directory_, now);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        // The stored file date changes only on success. The date therefore still differs from
        // today, and DayCheck tries to open again on the next line.
        return;  // the next line tries again
    }
    fd_ = fd;
    // A head block with the date, the time and the product text opens every file on each open,
    // including an open after a day change.
    const std::string head = StrFormat(
        "============ Diagnostic Log File - Date: %04d-%02d-%02d\n%02d:%02d:%02d.%03d Start "
        "Application: %s\n",
        now.year, now.month, now.day, now.hour, now.minute, now.second, now.millisecond,
        headerText_.c_str());
    WriteAll(fd_, head.data(), head.size());
    fileYear_ = now.year;
    fileMonth_ = now.month;
    fileDay_ = now.day;
}

void CDiagLogFile::CloseFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

size_t CDiagLogFile::Prefix(char* line, const LocalTime& now, const std::string& name) const {
    const int n = std::snprintf(line, kLineBuffer, "%02d:%02d:%02d.%03d %s ", now.hour, now.minute,
                                now.second, now.millisecond, name.c_str());
    // The prefix is "HH:MM:SS.mmm name ", cut to at most kLineBuffer - 1 characters so the body
    // always has room for its end.
    return n < 0 ? 0 : std::min(static_cast<size_t>(n), kLineBuffer - 1);
}

void CDiagLogFile::Emit(char* line, size_t used) {
    // The newline lands at index kLineBuffer - 1 at most, inside the kLineBuffer + 1 byte line.
    used = std::min(used, kLineBuffer - 1);
    line[used++] = '\n';
    WriteAll(fd_, line, used);
    struct stat st {};
    // The size is read after the write. With the default 8192 kB cap, the line that takes the file
    // to 8388608 bytes or more is the last line of the day.
    if (::fstat(fd_, &st) == 0) {
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        if (size >= maxSize_ || size >= kFourGiB) {
            CloseFile();  // nothing more today; the next day opens a new file
        }
    }
}

CDiagLogFile& DiagLogFile() {
    // The file is built on first use and destroyed at program end, when its destructor stops
    // logging and joins the purge thread.
    static CDiagLogFile file;
    return file;
}

void StartDiagLog() {
    DiagLogFile().LoadSettings();
    // The file settings are loaded first. Under the list lock, every source registered so far then
    // reloads its level, and the started flag makes later sources load theirs when they register.
    CDiagLogSource::ListLock lock;
    CDiagLogSource::started_ = true;
    for (CDiagLogSource* s = CDiagLogSource::head_; s != nullptr; s = s->next_) {
        s->LoadLevel();
    }
}

void StopDiagLog() {
    DiagLogFile().Stop();
    CDiagLogSource::ListLock lock;
    CDiagLogSource::started_ = false;  // the next start reloads every level
}

}  // namespace corvane
