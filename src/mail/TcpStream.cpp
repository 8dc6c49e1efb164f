/*
 * Connects a non-blocking TCP client socket and moves bytes over it, with every wait bounded by a
 * time-out and a cancel flag. Connect resolves the host and hands each address to ConnectTo.
 * ConnectTo creates the socket, binds it when asked, starts the connect and waits for it through
 * Wait. SendAll and Receive loop over send and recv, and call Wait whenever the socket is not
 * ready. Wait polls in slices of at most kWaitSlice and checks the cancel flag and a deadline from
 * the injected clock before each slice. The descriptor fd_ is the only connection state, and Close
 * sets it back to -1.
 */
#include "mail/TcpStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace corvane {
namespace {

// The longest single wait, so that a cancel is seen soon.
constexpr std::chrono::milliseconds kWaitSlice{100};

// Lets a unique_ptr release a getaddrinfo list with freeaddrinfo, so every return path frees the
// list.
struct AddrInfoDeleter {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

// Resolves host and port for stream sockets in the given family, returning null on any getaddrinfo
// failure. The port goes in as its decimal text, so 25 becomes "25", and port 0 leaves the local
// port to the system.
AddrInfoList Resolve(const std::string& host, int port, int family) {
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0) {
        return nullptr;
    }
    return AddrInfoList(list);
}

}  // namespace

CTcpStream::CTcpStream(const IClock& clock, const std::atomic<bool>* cancel)
    : clock_(clock), cancel_(cancel) {}

CTcpStream::~CTcpStream() {
    Close();
}

std::string CTcpStream::LocalAddressLiteral() const {
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    // Returns empty when no socket is open or getsockname fails.
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        return "";
    }
    // INET6_ADDRSTRLEN fits the longest IPv6 text, so the IPv4 form fits as well.
    char text[INET6_ADDRSTRLEN] = {};
    if (local.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&local);
        return ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text) != nullptr
                   ? "[" + std::string(text) + "]"
                   : "";
    }
    if (local.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&local);
        return ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text) != nullptr
                   ? "[IPv6:" + std::string(text) + "]"
                   : "";
    }
    return "";
}

void CTcpStream::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

SMTPError CTcpStream::Wait(short events, Milliseconds timeout) {
    // The deadline is fixed once, so slices and EINTR retries never extend the total wait. A 250
    // ms time-out polls for 100 ms, then 100 ms, then about 50 ms.
    const SteadyTime deadline = clock_.Steady() + timeout;
    while (true) {
        // The flag is checked before every slice, so a set flag ends the wait within about one
        // slice.
        if (cancel_ != nullptr && cancel_->load()) {
            return SMTPError::kCancelled;
        }
        const auto left = std::chrono::duration_cast<Milliseconds>(deadline - clock_.Steady());
        if (left <= Milliseconds::zero()) {
            return SMTPError::kTimedOut;
        }
        pollfd p{fd_, events, 0};
        // The slice is at most 100 ms, so the cast to int cannot overflow. A result of zero means
        // the slice ran out, and the loop goes round again.
        const int n = ::poll(&p, 1, static_cast<int>(std::min(left, kWaitSlice).count()));
        if (n < 0) {
            // A signal interrupting poll is not a failure, so the loop retries against the same
            // deadline.
            if (errno == EINTR) {
                continue;
            }
            return SMTPError::kSocketFailure;
        }
        if (n > 0) {
            // Errors and hang-ups show in the read or write that follows.
            return SMTPError::kNone;
        }
    }
}

SMTPError CTcpStream::ConnectTo(const void* address, unsigned length,
                                const std::string& bindAddress, Milliseconds timeout) {
    const auto* a = static_cast<const sockaddr*>(address);
    // The socket is non-blocking, so connect returns at once and Wait bounds the handshake. On the
    // failures below fd_ stays open, and Connect closes it.
    fd_ = ::socket(a->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) {
        return SMTPError::kSocketFailure;
    }
    if (!bindAddress.empty()) {
        // The bind address is resolved in the target's family, so a name yields a local address of
        // the socket's kind. Port 0 lets the system pick the local port.
        AddrInfoList local = Resolve(bindAddress, 0, a->sa_family);
        if (!local) {
            return SMTPError::kHostNotFound;
        }
        if (::bind(fd_, local->ai_addr, local->ai_addrlen) != 0) {
            return SMTPError::kSocketFailure;
        }
    }
    // A connect can finish at once, for example on loopback.
    if (::connect(fd_, a, length) == 0) {
        return SMTPError::kNone;
    }
    if (errno != EINPROGRESS) {
        return errno == ECONNREFUSED ? SMTPError::kConnectionRefused : SMTPError::kSocketFailure;
    }
    // Writable means the handshake ended, either well or badly, and SO_ERROR tells which.
    if (const SMTPError waited = Wait(POLLOUT, timeout); waited != SMTPError::kNone) {
        return waited;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        return SMTPError::kSocketFailure;
    }
    if (error != 0) {
        return error == ECONNREFUSED ? SMTPError::kConnectionRefused : SMTPError::kSocketFailure;
    }
    return SMTPError::kNone;
}

SMTPError CTcpStream::Connect(const std::string& host, int port, const std::string& bindAddress,
                              Milliseconds timeout) {
    // Any earlier connection is dropped first, so fd_ only belongs to the latest attempt.
    Close();
    if (host.empty()) {
        return SMTPError::kHostNotFound;
    }
    if (port <= 0 || port > 65535) {
        return SMTPError::kInvalidParameter;
    }
    AddrInfoList list = Resolve(host, port, AF_UNSPEC);
    if (!list) {
        return SMTPError::kHostNotFound;
    }
    // Each address of the name in turn; the last failure is the answer.
    SMTPError result = SMTPError::kHostNotFound;
    // A cancel stops the loop at once rather than trying the next address. Any other failure
    // closes that socket and moves on to the next address.
    for (const addrinfo* a = list.get(); a != nullptr; a = a->ai_next) {
        result = ConnectTo(a->ai_addr, a->ai_addrlen, bindAddress, timeout);
        if (result == SMTPError::kNone || result == SMTPError::kCancelled) {
            break;
        }
        Close();
    }
    // Leaves no half-made socket behind after a failure or a cancel.
    if (result != SMTPError::kNone) {
        Close();
    }
    return result;
}

SMTPError CTcpStream::SendAll(std::string_view bytes, Milliseconds timeout) {
    if (fd_ < 0) {
        return SMTPError::kNotConnected;
    }
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            // send may take only part of the bytes, and the rest goes on the next pass.
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Each wait gets the whole time-out afresh, so the time-out bounds one stall, not the
            // whole send.
            if (const SMTPError waited = Wait(POLLOUT, timeout); waited != SMTPError::kNone) {
                return waited;
            }
            continue;
        }
        // Zero bytes sent, EPIPE and ECONNRESET all count as the peer closing. Any other error is
        // a socket failure.
        return n < 0 && errno != EPIPE && errno != ECONNRESET ? SMTPError::kSocketFailure
                                                              : SMTPError::kConnectionClosed;
    }
    return SMTPError::kNone;
}

SMTPError CTcpStream::Receive(char* buffer, size_t room, size_t& received, Milliseconds timeout) {
    received = 0;
    if (fd_ < 0) {
        return SMTPError::kNotConnected;
    }
    while (true) {
        // The wait comes first, so recv on the non-blocking socket only runs once poll reports
        // data or an event.
        if (const SMTPError waited = Wait(POLLIN, timeout); waited != SMTPError::kNone) {
            return waited;
        }
        const ssize_t n = ::recv(fd_, buffer, room, 0);
        if (n > 0) {
            // Returns after a single recv, which may give fewer than room bytes.
            received = static_cast<size_t>(n);
            return SMTPError::kNone;
        }
        if (n == 0) {
            // Zero from recv is an orderly close by the peer.
            return SMTPError::kConnectionClosed;
        }
        // Readiness without data, or a signal, goes back to waiting with the full time-out.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
            continue;
        }
        return errno == ECONNRESET ? SMTPError::kConnectionClosed : SMTPError::kSocketFailure;
    }
}

}  // namespace corvane
