// The fake controller's thread: the pseudo-terminal master, the UDP sockets and the timed
// queue of what it sends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "fakes/FakeController.h"

namespace corvane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Leaves the field at -1, so a second call on it does nothing, as happens in Stop after a hang-up
// has already closed the serial pair.
void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Adds O_NONBLOCK to the flags already set rather than replacing them; false if either fcntl call
// fails.
bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Gives a non-blocking UDP socket bound to the dotted address and port, where port 0 lets the
// kernel choose. Any failure gives -1, and the socket is closed if it was made.
int BoundSocket(const std::string& address, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Gives the port really bound, in host order, so a socket bound with port 0 reports the kernel's
// choice; gives 0 if it cannot be read.
uint16_t BoundPort(int fd) {
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        return 0;
    }
    return ntohs(a.sin_port);
}

}  // namespace

// Opens the pair only once; a second call while the master is open just returns true. Raw mode
// keeps the terminal from echoing or altering frame bytes.
bool FakeController::StartSerial() {
    std::lock_guard lock(mutex_);
    if (master_ >= 0) {
        return true;
    }
    termios raw{};
    ::cfmakeraw(&raw);
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        master_ = slave_ = -1;
        return false;
    }
    // The fake keeps the slave open too, so the master never sees a hang-up before the
    // program opens its side.
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Non-blocking, so FlushDue's write under the lock stops short instead of blocking, and Run's
    // read loop ends when no input is left.
    SetNonBlocking(master_);
    slaveName_ = name;
    // Wake makes a thread asleep in poll return and build its descriptor set again, now with the
    // master.
    EnsureThread();
    Wake();
    return true;
}

std::string FakeController::SerialPortName() const {
    std::lock_guard lock(mutex_);
    return slaveName_;
}

// While the thread runs, it closes the pair between its polls, and this call waits on recorded_
// until Run clears the flag after doing so.
void FakeController::HangUpSerial() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
        CloseSerial();
        return;
    }
    hangUpRequested_ = true;
    Wake();
    recorded_.wait(lock, [&] { return !hangUpRequested_; });
}

// Called with the mutex held. Drops unread serial input and queued serial parts (no socket, no
// silence), but keeps queued datagrams and silences.
void FakeController::CloseSerial() {
    CloseFd(master_);
    CloseFd(slave_);
    serialIn_.clear();
    std::erase_if(outgoing_, [](const Outgoing& o) { return o.socket < 0 && !o.silence; });
}

// The main address takes the given port, or a free one when it is 0; the partner and other
// addresses then bind that same number, and each node gets a second socket on a port of its own.
// For port 0, any failure closes them all and the search retries with a new port, up to 50 times.
bool FakeController::StartUdp() {
    std::lock_guard lock(mutex_);
    if (nodes_[0].socket >= 0) {
        return true;
    }
    const std::string* addresses[2] = {&options_.mainAddress, &options_.partnerAddress};
    for (int attempt = 0; attempt < 50; ++attempt) {
        nodes_[0].socket = BoundSocket(*addresses[0], options_.udpPort);
        const uint16_t port = nodes_[0].socket >= 0 ? BoundPort(nodes_[0].socket) : 0;
        bool ok = port != 0;
        if (ok) {
            nodes_[1].socket = BoundSocket(*addresses[1], port);
            otherAddressSocket_ = BoundSocket(options_.otherAddress, port);
            for (size_t n = 0; n < 2; ++n) {
                nodes_[n].otherPortSocket = BoundSocket(*addresses[n], 0);
            }
            ok = nodes_[1].socket >= 0 && otherAddressSocket_ >= 0 &&
                 nodes_[0].otherPortSocket >= 0 && nodes_[1].otherPortSocket >= 0;
        }
        if (ok) {
            udpPort_ = port;
            EnsureThread();
            Wake();
            return true;
        }
        for (Node& n : nodes_) {
            CloseFd(n.socket);
            CloseFd(n.otherPortSocket);
        }
        CloseFd(otherAddressSocket_);
        if (options_.udpPort != 0) {
            break;  // a given port is not searched for
        }
    }
    return false;
}

uint16_t FakeController::UdpPort() const {
    std::lock_guard lock(mutex_);
    return udpPort_;
}

// The join runs without the lock, because Run needs it to finish its turn. Descriptors, the
// eventfd among them, are closed only after the thread has ended.
void FakeController::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        Wake();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    CloseSerial();
    for (Node& n : nodes_) {
        CloseFd(n.socket);
        CloseFd(n.otherPortSocket);
    }
    CloseFd(otherAddressSocket_);
    CloseFd(wakeFd_);
    outgoing_.clear();
}

// Called with the mutex held. The eventfd exists before the thread starts, and no thread starts
// once stop_ is set.
void FakeController::EnsureThread() {
    if (thread_.joinable() || stop_) {
        return;
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
}

// Any nonzero eventfd counter makes Run's poll return, so the write's result is not needed.
void FakeController::Wake() const {
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof(one));
    }
}

// Traffic counts bytes when they are queued, not when they are sent; a socket of -1 marks bytes
// for the serial master.
void FakeController::Schedule(int socket, const sockaddr_in& to, std::vector<uint8_t> bytes,
                              std::chrono::milliseconds delay) {
    traffic_.bytesOut += bytes.size();
    Outgoing o;
    o.due = Clock::now() + delay;
    o.socket = socket;
    o.to = to;
    o.bytes = std::move(bytes);
    Enqueue(std::move(o));
}

// Queues an entry with no bytes; when its time comes, FlushDue hands the request to the silence
// listener.
void FakeController::FallSilent(const FakeRequest& request, std::chrono::milliseconds delay) {
    Outgoing o;
    o.due = Clock::now() + delay;
    o.silence = request;
    Enqueue(std::move(o));
}

// upper_bound keeps the queue sorted by due time and places an entry after those due at the same
// moment, so frames queued for one instant leave in queueing order.
void FakeController::Enqueue(Outgoing outgoing) {
    const auto at = std::upper_bound(outgoing_.begin(), outgoing_.end(), outgoing.due,
                                     [](auto due, const Outgoing& x) { return due < x.due; });
    outgoing_.insert(at, std::move(outgoing));
}

// Sends what is due, and tells of silences in their turn. Serial bytes go out in order: a part
// the terminal has no room for holds back every later serial part, and every silence.
void FakeController::FlushDue() {
    const auto now = Clock::now();
    bool serialHeld = false;
    for (auto it = outgoing_.begin(); it != outgoing_.end();) {
        // The queue is sorted, so the first entry not yet due ends the scan.
        if (it->due > now) {
            break;
        }
        if (it->silence) {
            // A silence waits behind held serial bytes, so it is reported only after the bytes
            // queued before it.
            if (serialHeld) {
                ++it;
                continue;
            }
            if (silenceListener_) {
                silenceListener_(*it->silence);
            }
            it = outgoing_.erase(it);
            continue;
        }
        // A datagram is never held; it leaves the queue whatever sendto returns.
        if (it->socket >= 0) {
            ::sendto(it->socket, it->bytes.data(), it->bytes.size(), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&it->to), sizeof(it->to));
            it = outgoing_.erase(it);
            continue;
        }
        if (master_ < 0) {
            it = outgoing_.erase(it);
            continue;
        }
        // Writing resumes at sent: for a 10-byte frame with 6 bytes already out, the next flush
        // starts at byte 7.
        while (!serialHeld && it->sent < it->bytes.size()) {
            const ssize_t n =
                ::write(master_, it->bytes.data() + it->sent, it->bytes.size() - it->sent);
            if (n > 0) {
                it->sent += static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                // A zero count, EAGAIN or any other error holds this part and every later serial
                // part until the next flush.
                serialHeld = true;
            }
        }
        if (it->sent == it->bytes.size()) {
            it = outgoing_.erase(it);
        } else {
            ++it;
        }
    }
}

// Rounded up so poll does not wake a fraction early and spin: 2.3 ms left gives 3. Due entries are
// skipped because they are held serial parts, which POLLOUT wakes for; -1 waits for a descriptor
// or Wake.
int FakeController::NextTimeoutMs() const {
    const auto now = Clock::now();
    for (const Outgoing& o : outgoing_) {
        if (o.due > now) {
            return static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(o.due - now).count());
        }
    }
    return -1;
}

// Holds the mutex except while in poll, so OnSerialBytes and OnDatagram run with it held.
void FakeController::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (hangUpRequested_) {
            CloseSerial();
            hangUpRequested_ = false;
            recorded_.notify_all();
        }
        FlushDue();
        // Due serial bytes remain only when the terminal was full, so POLLOUT is asked for just
        // then; otherwise a writable terminal would end every poll at once.
        const bool serialWaiting = std::any_of(
            outgoing_.begin(), outgoing_.end(), [now = Clock::now()](const Outgoing& o) {
                return o.socket < 0 && !o.silence && o.due <= now;
            });
        std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
        if (master_ >= 0) {
            fds.push_back({master_, static_cast<short>(POLLIN | (serialWaiting ? POLLOUT : 0)), 0});
        }
        for (const Node& n : nodes_) {
            if (n.socket >= 0) {
                fds.push_back({n.socket, POLLIN, 0});
            }
        }
        const int timeout = NextTimeoutMs();
        lock.unlock();
        ::poll(fds.data(), fds.size(), timeout);
        lock.lock();

        uint64_t wakes = 0;
        // Reading resets the eventfd counter, so the next poll blocks again.
        [[maybe_unused]] const ssize_t w = ::read(wakeFd_, &wakes, sizeof(wakes));
        if (master_ >= 0) {
            uint8_t buffer[4096];
            for (;;) {
                const ssize_t n = ::read(master_, buffer, sizeof(buffer));
                if (n <= 0) {
                    break;
                }
                OnSerialBytes(buffer, static_cast<size_t>(n));
            }
        }
        for (size_t node = 0; node < nodes_.size(); ++node) {
            if (nodes_[node].socket < 0) {
                continue;
            }
            for (;;) {
                // 65536 bytes hold any UDP datagram; the vector is then cut to the size received.
                std::vector<uint8_t> datagram(65536);
                sockaddr_in from{};
                socklen_t length = sizeof(from);
                const ssize_t n = ::recvfrom(nodes_[node].socket, datagram.data(), datagram.size(),
                                             0, reinterpret_cast<sockaddr*>(&from), &length);
                if (n < 0) {
                    break;
                }
                datagram.resize(static_cast<size_t>(n));
                OnDatagram(node, from, std::move(datagram));
            }
        }
    }
}

}  // namespace corvane::testing
