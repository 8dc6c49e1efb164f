#include "platform/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <thread>

namespace corvane {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kCount = sizeof kStopSignals / sizeof kStopSignals[0];

std::atomic<int> writeFd{-1};
// Handlers between reading writeFd and the end of their write. A signal may be taken on any
// thread; the pipe is closed only once none is, so that no late write reaches a descriptor
// that has been closed and perhaps reused.
std::atomic<int> handlersWriting{0};
std::atomic<int> received{0};
int readFd = -1;
bool caught = false;
bool ignoring = false;
struct sigaction previous[kCount];

void OnStopSignal(int signalNumber) {
    const int saved = errno;
    received.store(signalNumber);
    handlersWriting.fetch_add(1);
    const int fd = writeFd.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a stop request; the flag above holds this one.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    handlersWriting.fetch_sub(1);
    errno = saved;
}

void ClosePipe() {
    const int fd = writeFd.exchange(-1);
    while (handlersWriting.load() != 0) {
        std::this_thread::yield();
    }
    if (fd >= 0) {
        ::close(fd);
    }
    if (readFd >= 0) {
        ::close(readFd);
        readFd = -1;
    }
}

}  // namespace

bool IsStopSignal(int signalNumber) {
    return std::ranges::find(kStopSignals, signalNumber) != std::end(kStopSignals);
}

bool CatchStopSignals(std::string& error) {
    if (caught) {
        return true;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("no pipe for the signals: ") + std::strerror(errno);
        return false;
    }
    readFd = fds[0];
    writeFd.store(fds[1]);
    received.store(0);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kCount; ++i) {
        if (::sigaction(kStopSignals[i], &action, &previous[i]) != 0) {
            error = std::string("the signals cannot be caught: ") + std::strerror(errno);
            while (i-- > 0) {
                ::sigaction(kStopSignals[i], &previous[i], nullptr);
            }
            ClosePipe();
            return false;
        }
    }
    caught = true;
    ignoring = false;
    return true;
}

int StopSignalFd() {
    return readFd;
}

int StopSignalReceived() {
    return received.load();
}

void IgnoreStopSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int s : kStopSignals) {
        ::sigaction(s, &ignore, nullptr);
    }
    ignoring = true;
}

void ReleaseStopSignals() {
    if (!caught) {
        return;
    }
    if (!ignoring) {
        for (size_t i = 0; i < kCount; ++i) {
            ::sigaction(kStopSignals[i], &previous[i], nullptr);
        }
    }
    ClosePipe();
    caught = false;
}

}  // namespace corvane
