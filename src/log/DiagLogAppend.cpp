// One line into the day's log file from a process whose log does not run.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "log/DiagLogFile.h"
#include "platform/ProfileStore.h"

namespace corvane {

bool CDiagLogFile::AppendLine(const std::string& sourceName, const std::string& text) const {
    if (Profile().GetProfileInt(kFileSection, "Log File Enabled", 1) == 0) {
        return false;
    }
    std::lock_guard lock(mutex_);
    const LocalTime now = ToLocalTime(clock_->Now());
    // The folder is the running log's to make; without it there is no log to tell.
    const int fd = ::open(DayFilePath(kDirectory, now).c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    char line[kLineBuffer + 1];
    size_t used = Prefix(line, now, sourceName);
    const int n = std::snprintf(line + used, kLineBuffer - used, "%s", text.c_str());
    used = std::min(used + (n < 0 ? 0 : static_cast<size_t>(n)), kLineBuffer - 1);
    line[used++] = '\n';
    // One write with O_APPEND: the line lands whole beside those of a log that runs.
    const bool written = ::write(fd, line, used) == static_cast<ssize_t>(used);
    ::close(fd);
    return written;
}

}  // namespace corvane
