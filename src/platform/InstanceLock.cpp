/*
 * Lets only one process at a time hold a given lock file, through a non-blocking exclusive flock.
 * The winner writes its process id into the file and keeps the descriptor open for good. A loser
 * reads that id back and closes its descriptor.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/FileSystem.h"

namespace corvane {
namespace {

// Reads errno, so it must be called right after the call that failed, before anything else can
// change errno.
InstanceLock Failed(const std::string& what) {
    InstanceLock lock;
    lock.error = what + ": " + std::strerror(errno);
    return lock;
}

// Reads at most 31 bytes from offset 0; the zeroed buffer keeps the text terminated. An empty
// file, one the holder has not written yet or text with no digits all give 0.
long ReadHolder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}

}  // namespace

InstanceLock TakeInstanceLock(const std::string& path) {
    std::string error;
    const std::string folder = DirectoryOf(path);
    if (!folder.empty() && !MakeDirectories(folder, 0755, error)) {
        InstanceLock lock;
        lock.error = folder + ": " + error;
        return lock;
    }
    // O_CLOEXEC keeps exec'd children from inheriting the descriptor, which would keep the lock
    // alive after this process ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Failed(path);
    }
    InstanceLock lock;
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            lock = Failed(path);
        } else {
            lock.status = InstanceLock::Status::HeldByAnother;
            lock.holder = ReadHolder(fd);
        }
        ::close(fd);
        return lock;
    }
    // The descriptor stays open, and with it the lock, until the process ends.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first leaves only this process's id in the file when an older, longer id was
    // there before.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        lock = Failed(path);
        ::close(fd);
        return lock;
    }
    lock.status = InstanceLock::Status::Taken;
    return lock;
}

}  // namespace corvane
