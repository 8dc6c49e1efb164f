/*
 * Carries request and reply messages to a controller over a UDP socket, sent to one of at most two
 * addresses picked by the index current_. Open creates the socket and reads the addresses.
 * BeginMessage and EndMessage build transmit_ with a header and a checksum byte. Transact encodes
 * transmit_, sends it, waits for the matching reply and retries until a failure limit calls
 * DieLink. CheckDatagram matches replies against the shared state code_, number_ and current_,
 * while status_ and toleratedMask_ decide whether the reply's status bits count as an error.
 */
#include "link/NetworkConnection.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "link/NetworkFrame.h"
#include "log/LogLevels.h"
#include "platform/Format.h"

namespace corvane {

CNetworkConnection::CNetworkConnection(IConnectionOwner& owner, const CDiagLogSource& log,
                                       NetworkLinkSettings settings, const IClock& clock)
    : CConnection(owner, log), settings_(settings), clock_(clock) {}

CNetworkConnection::~CNetworkConnection() {
    // The socket is closed even when the owner never closes the link itself.
    CloseSocket();
}

void CNetworkConnection::CloseSocket() {
    // Resetting socket_ to -1 makes a second call do nothing, and it makes SendFrame and
    // ReceiveReply refuse to work on a closed link.
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

sockaddr_in CNetworkConnection::MakeAddress(uint32_t address) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(settings_.port);
    // The address is stored as given, so callers pass it already in network byte order.
    a.sin_addr.s_addr = address;
    return a;
}

bool CNetworkConnection::Open(const std::string& mainAddress, const std::string& partnerAddress) {
    CloseSocket();
    addresses_.clear();
    // Open leaves at most two entries, so index 2 is past the end and SendFrame refuses to send
    // until EstablishSession or GetPartner picks a real index.
    current_ = 2;
    // SOCK_CLOEXEC keeps the descriptor from being inherited by programs started with exec.
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        Log().Printf(loglevel::kFailure, "Could not create the socket, error %d!", errno);
        return false;
    }
    // The main address is tried first. An empty or unparsable text is skipped without a log line,
    // so a bad main address lets the partner take index 0.
    for (const std::string* text : {&mainAddress, &partnerAddress}) {
        in_addr parsed{};
        if (text->empty() || ::inet_pton(AF_INET, text->c_str(), &parsed) != 1) {
            continue;
        }
        if (parsed.s_addr != htonl(INADDR_ANY) && parsed.s_addr != htonl(INADDR_NONE)) {
            addresses_.push_back(MakeAddress(parsed.s_addr));
        }
    }
    // Open fails when no usable address is left, but the socket stays open until the next Open or
    // the destructor.
    return !addresses_.empty();
}

bool CNetworkConnection::HasSession() const {
    return session_ != QuillexNetworkHeader::kNoSession;
}

std::vector<std::string> CNetworkConnection::Addresses() const {
    std::vector<std::string> texts;
    for (const sockaddr_in& a : addresses_) {
        const uint32_t host = ntohl(a.sin_addr.s_addr);
        texts.push_back(StrFormat("%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF,
                                  (host >> 8) & 0xFF, host & 0xFF));
    }
    return texts;
}

void CNetworkConnection::BeginMessage(int code) {
    // The message number wraps within 12 bits, so 0xFFF is followed by 0.
    number_ = (number_ + 1) & 0xFFF;
    code_ = code;
    transmit_.clear();
    QuillexNetworkHeader header;
    header.session = session_;
    header.code = static_cast<uint8_t>(code);
    header.number = number_;
    header.AppendTo(transmit_);
    toleratedMask_ = 0x0FFF;
}

void CNetworkConnection::EndMessage(int flags) {
    // The checksum covers the header and payload. An intact reply, checksum byte included, checks
    // to zero in CheckDatagram.
    transmit_.push_back(NetworkFrameChecksum(transmit_));
    // ReceiveReply puts the reply status in the top four bits of status_. With flag bit 0 set,
    // only 0x8000 (status 8) is tolerated, otherwise any status fails. Presetting status_ to
    // 0x0FFF makes the status test fail until a real reply replaces it.
    toleratedMask_ = (flags & 1) != 0 ? 0x8000 : 0x0000;
    status_ = 0x0FFF;
}

const uint8_t* CNetworkConnection::GetReplyData() const {
    // receive_ still ends with the checksum byte, so the data pointer is null when there is
    // nothing past the header.
    return receive_.size() > QuillexNetworkHeader::kSize
               ? receive_.data() + QuillexNetworkHeader::kSize
               : nullptr;
}

int CNetworkConnection::GetReplyLength() const {
    // The length leaves out the header and the trailing checksum byte: a receive_ of kSize + 5
    // bytes gives 4.
    return receive_.size() > QuillexNetworkHeader::kSize
               ? static_cast<int>(receive_.size() - QuillexNetworkHeader::kSize - 1)
               : 0;
}

bool CNetworkConnection::SendFrame(const std::vector<uint8_t>& frame) {
    // The frame goes to addresses_[current_]. A send of fewer bytes than the frame counts as a
    // failure, and MSG_NOSIGNAL keeps a send error from raising SIGPIPE.
    if (socket_ < 0 || current_ >= addresses_.size()) {
        return false;
    }
    const sockaddr_in& to = addresses_[current_];
    const ssize_t sent = ::sendto(socket_, frame.data(), frame.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    return sent >= 0 && static_cast<size_t>(sent) == frame.size();
}

// Datagrams that are not the awaited reply are skipped; the wait for the reply goes on to the
// end of the reply window, so a stale or foreign datagram does not cut it short.
bool CNetworkConnection::ReceiveReply() {
    if (socket_ < 0) {
        return false;
    }
    datagram_.resize(QuillexNetworkFrame::kMaxFrame + 1);  // one more: an over-long one shows
    // The deadline is fixed once, so every datagram that gets skipped shares the same replyWait
    // window.
    const SteadyTime deadline = clock_.Steady() + settings_.replyWait;
    for (;;) {
        pollfd p{socket_, POLLIN, 0};
        const int n = clock_.Poll(p, deadline);
        if (n < 0) {
            Log().Printf(loglevel::kFailure, "Error %d Occurred While Waiting!", errno);
            return false;
        }
        if (n == 0) {
            Log().Printf(loglevel::kFailure, "Timeout Occurred While Waiting!");
            return false;
        }
        if ((p.revents & POLLIN) == 0) {
            Log().Printf(loglevel::kFailure, "Unexpected Result Occurred While Waiting!");
            return false;
        }
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        // MSG_DONTWAIT keeps a spurious readiness from blocking past the deadline. EAGAIN and
        // EINTR return to poll with the same deadline.
        const ssize_t got = ::recvfrom(socket_, datagram_.data(), datagram_.size(), MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            Log().Printf(loglevel::kFailure, "Error %d Occurred While Reading!", errno);
            return false;
        }
        // A zero-length datagram is treated as a dead link rather than skipped.
        if (got == 0) {
            Log().Printf(loglevel::kFailure, "Disconnect Occurred While Reading!");
            return false;
        }
        Log().Printf(loglevel::kTrace, "Process Received Reply");
        if (const char* failure = CheckDatagram(from, fromLength, static_cast<size_t>(got))) {
            Log().Printf(loglevel::kFailure, "%s", failure);
            continue;
        }
        // receive_ now holds the frame decoded by CheckDatagram, so the status is read from that
        // frame.
        status_ = static_cast<uint16_t>(QuillexNetworkHeader::Parse(receive_).status << 12);
        return true;
    }
}

// Checks, in order, the source family and port, the frame decoding, the checksum, the message code
// and the number. It indexes addresses_[current_], so it relies on the SendFrame that came before
// it having found current_ in range. Decode writes receive_ even for a datagram that is then
// rejected.
const char* CNetworkConnection::CheckDatagram(const sockaddr_in& from, socklen_t fromLength,
                                              size_t length) {
    // Only the port is compared: a controller may answer from another address of its own.
    const sockaddr_in& to = addresses_[current_];
    if (fromLength != sizeof(sockaddr_in) || from.sin_family != AF_INET ||
        from.sin_port != to.sin_port) {
        return "Wrong Reply Source!";
    }
    const std::span<const uint8_t> bytes(datagram_.data(), length);
    if (QuillexNetworkFrame::Decode(bytes, receive_) != NetworkFrameError::kNone) {
        return "Wrong Reply Format!";
    }
    if (NetworkFrameChecksum(receive_) != 0) {
        return "Wrong Reply Checksum!";
    }
    const QuillexNetworkHeader header = QuillexNetworkHeader::Parse(receive_);
    if (header.code != static_cast<uint8_t>(code_)) {
        return "Wrong Reply Type!";
    }
    // Matching the 12-bit number rejects a late reply to an earlier message that used the same
    // code.
    if (header.number != number_) {
        return "Wrong Reply Number!";
    }
    return nullptr;
}

// Each retry resends the same frame with the same number, so a slow reply to an earlier attempt
// still matches.
void CNetworkConnection::Transact(const ReplyHandler& handler) {
    std::vector<uint8_t> frame;
    if (!QuillexNetworkFrame::Encode(transmit_, frame)) {
        Log().Printf(loglevel::kFailure, "Message Too Long: %zu bytes!", transmit_.size());
        DieLink();
    }
    for (int failures = 0;;) {
        const char* failure = nullptr;
        // The abort check before the send and again before the wait lets an exit, reconnect or
        // disconnect request break in between the steps.
        CheckAbort();
        if (!SendFrame(frame)) {
            failure = "Transmit Error Occurred!";
        } else {
            CheckAbort();
            if (!ReceiveReply()) {
                failure = "Receive Error Occurred!";
            } else {
                const uint16_t session = QuillexNetworkHeader::Parse(receive_).session;
                // A reply carrying no session or the standby session ends the link at once instead
                // of counting as one failure.
                if (session == QuillexNetworkHeader::kNoSession) {
                    Log().Printf(loglevel::kFailure, "Null Reply Session!");
                    DieLink();
                }
                if (session == QuillexNetworkHeader::kStandbySession) {
                    Log().Printf(loglevel::kFailure, "Standby Reply Session!");
                    DieLink();
                }
                // The checks run in order: session, then status mask, then handler. A missing
                // handler counts as an invalid reply, and the handler sees only replies that
                // passed the status test.
                if (session != session_) {
                    failure = "Wrong Reply Session!";
                } else if ((status_ & ~toleratedMask_) != 0) {
                    failure = "Reply Errors!";
                } else if (!handler || !handler()) {
                    failure = "Reply Invalid!";
                } else {
                    Log().Printf(loglevel::kTrace, "Reply Valid");
                    MarkCommunicating();
                    return;
                }
            }
        }
        Log().Printf(loglevel::kFailure, "%s", failure);
        // Every failed round counts, whatever its cause, and reaching kMaxTransactFailures calls
        // DieLink.
        if (++failures >= kMaxTransactFailures) {
            DieLink();
        }
    }
}

void CNetworkConnection::Forget() {
    // Restoring 0x0FFF makes the status test fail, and clearing receive_ makes GetReplyData null
    // and GetReplyLength 0 until the next reply.
    status_ = 0x0FFF;
    receive_.clear();
}

void CNetworkConnection::DieLink() {
    // Clearing the session makes HasSession false, so the next EstablishSession asks for a new
    // one.
    session_ = QuillexNetworkHeader::kNoSession;
    Forget();
    Die();
}

}  // namespace corvane
