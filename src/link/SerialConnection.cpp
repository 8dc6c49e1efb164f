/*
 * Runs one request and reply exchange with the controller over a serial line. BeginMessage starts
 * a message with its code and a rolling message number. EndMessage appends the CRC and sets which
 * error bits a reply may carry. Transact encodes and writes the frame, waits, reads one block up
 * to the end byte, decodes it into receive_, checks it against the request and then calls the
 * reply handler. Every failure is retried until kMaxFailures is reached, and then the link dies.
 * GetReplyData and GetReplyLength read receive_, which Transact fills before it calls the handler.
 */
#include "link/SerialConnection.h"

#include <algorithm>

#include "link/SerialFrame.h"
#include "log/LogLevels.h"

namespace corvane {

CSerialConnection::CSerialConnection(IConnectionOwner& owner, const CDiagLogSource& log,
                                     SerialPortTimeouts timeouts, const IClock& clock)
    : CConnection(owner, log),
      port_("QX_SPort", "QX_SPort log", timeouts, clock),
      clock_(clock),
      timeouts_(timeouts) {}

void CSerialConnection::BeginMessage(int code) {
    // The number wraps through 0 to 254. Example: from 254, (254 + 1) % 255 gives 0. CheckReply
    // requires the reply to echo it.
    number_ = static_cast<uint8_t>((number_ + 1) % 255);  // 255 is never used
    code_ = code;
    transmit_.clear();
    transmit_.push_back(static_cast<uint8_t>(code));
    transmit_.push_back(number_);
    toleratedMask_ = 0x3F;
}

void CSerialConnection::EndMessage(int flags) {
    // The CRC covers the code, the number and the body. CheckReply relies on a whole received
    // frame, CRC byte included, giving 0.
    transmit_.push_back(SerialFrameCrc8(transmit_));
    // Bit 0 of flags lets a reply carry the 0x80 error bit; without it, no error bit is tolerated.
    toleratedMask_ = (flags & 1) != 0 ? 0x80 : 0x00;
    lastErrorBits_ = 0x3F;
}

const uint8_t* CSerialConnection::GetReplyData() const {
    // The payload starts right after the header; a frame no longer than the header has none.
    return receive_.size() > QuillexSerialFrame::kHeaderSize
               ? receive_.data() + QuillexSerialFrame::kHeaderSize
               : nullptr;
}

int CSerialConnection::GetReplyLength() const {
    // The length leaves out the header and the trailing CRC byte. With a header of h bytes, a
    // frame of n bytes gives n - h - 1.
    return receive_.size() > QuillexSerialFrame::kHeaderSize
               ? static_cast<int>(receive_.size() - QuillexSerialFrame::kHeaderSize - 1)
               : 0;
}

void CSerialConnection::Transact(const ReplyHandler& handler) {
    std::vector<uint8_t> frame;
    // A message the encoder cannot frame is logged and the link is killed before anything is
    // written.
    if (!QuillexSerialFrame::Encode(transmit_, frame)) {
        Log().Printf(loglevel::kFailure, "Message Too Long: %zu bytes!", transmit_.size());
        DieLink();
    }
    // A line whose device was lost is tried again only now and then; till then, and while
    // it does not open, the link is dead without a word on the line.
    if (port_.IsDeviceLost() && !port_.Reopen()) {
        DieLink();
    }
    // Write and wait failures share writeFailures. reads counts every block read, good or bad, so
    // read, framing and reply failures share one limit.
    int writeFailures = 0;
    int reads = 0;
    for (;;) {
        CheckAbort();
        // A reply that came too late for an earlier try must not be taken for this one's.
        port_.DiscardInput();
        if (!port_.Write(frame.data(), frame.size())) {
            Log().Printf(loglevel::kFailure, "Write Error/Timeout Occurred!");
            if (++writeFailures >= kMaxFailures) {
                Log().Printf(loglevel::kFailure, "Write Errors/Timeouts Reached %d!", kMaxFailures);
                DieLink();
            }
            continue;
        }
        CheckAbort();
        if (!port_.WaitForEvent()) {
            Log().Printf(loglevel::kFailure, "Error/Timeout Occurred While Waiting!");
            if (++writeFailures >= kMaxFailures) {
                Log().Printf(loglevel::kFailure, "Write Errors/Timeouts equal to the maximum!");
                DieLink();
            }
            continue;
        }
        CheckAbort();
        ++reads;
        if (!ReceiveBlock()) {
            Log().Printf(loglevel::kFailure, "Read Error Occurred!");
            if (reads >= kMaxFailures) {
                Log().Printf(loglevel::kFailure, "Read Errors Reached %d!", kMaxFailures);
                DieLink();
            }
            continue;
        }
        CheckAbort();
        Log().Printf(loglevel::kTrace, "Process Received Reply");
        // The raw block is unescaped into receive_; any framing error counts against reads.
        if (QuillexSerialFrame::Decode(block_, receive_) != SerialFrameError::kNone) {
            Log().Printf(loglevel::kFailure, "Message delimiter not found!");
            if (reads >= kMaxFailures) {
                Log().Printf(loglevel::kFailure,
                             "Message delimiter not found after a number of times!");
                DieLink();
            }
            continue;
        }
        Log().Printf(loglevel::kTrace, "Handle Response");
        if (const char* failure = CheckReply(handler)) {
            Log().Printf(loglevel::kFailure, "%s", failure);
            if (reads >= kMaxFailures) {
                Log().Printf(loglevel::kFailure,
                             "Invalid response was received a number of times!");
                DieLink();
            }
            continue;
        }
        Log().Printf(loglevel::kTrace, "Response has been received successfully");
        MarkCommunicating();
        return;
    }
}

bool CSerialConnection::ReceiveBlock() {
    // The block is sized to the largest frame and later shrunk to what came. All partial reads
    // share one deadline of timeouts_.read.
    block_.assign(QuillexSerialFrame::kMaxFrame, 0);
    const SteadyTime deadline = clock_.Steady() + timeouts_.read;
    size_t used = 0;
    while (used < block_.size()) {
        // ceil keeps a wait of less than a millisecond from rounding down to 0. max turns a passed
        // deadline into a zero wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock_.Steady());
        size_t got = 0;
        if (!port_.Read(block_.data() + used, block_.size() - used, got,
                        std::max(left, std::chrono::milliseconds(0)))) {
            break;
        }
        const size_t start = used;
        used += got;
        // Only the newly read bytes are scanned. Bytes after the end byte in the same read are
        // dropped by the resize.
        for (size_t i = start; i < used; ++i) {
            if (block_[i] == QuillexSerialFrame::kEnd) {
                block_.resize(i + 1);  // the end byte is never escaped: the frame ends here
                return true;
            }
        }
    }
    // Without an end byte the decoder rejects what came; nothing at all is a read error.
    block_.resize(used);
    return used > 0;
}

const char* CSerialConnection::CheckReply(const ReplyHandler& handler) {
    // Over the whole frame, CRC byte included, an intact frame gives 0.
    if (SerialFrameCrc8(receive_) != 0) {
        return "Bad Checksum!";
    }
    const uint8_t requestCode = static_cast<uint8_t>(code_);
    // Bits in 0xC0 that differ from the request code are taken as error bits. Example: request
    // 0x12 and reply 0x92 give 0x80; removing them leaves 0x12, which matches.
    const uint8_t errorBits = (receive_[0] ^ requestCode) & 0xC0;
    // Any difference outside the top two bits means the reply is another message type.
    if ((receive_[0] ^ errorBits) != requestCode) {
        return "Message Type Discrepancy!";
    }
    if (receive_[1] != number_) {
        return "Message Number Discrepancy!";
    }
    // The 0x80 bit passes only when EndMessage tolerated it; 0x40 is never accepted.
    if ((errorBits & ~toleratedMask_) != 0) {
        return "Message Errors Discrepancy!";
    }
    // The error bits are recorded only for a reply that passed every frame check, and before the
    // handler runs.
    lastErrorBits_ = errorBits;
    // A missing handler, or one that returns false, counts as an invalid reply and is retried like
    // the other failures.
    if (!handler || !handler()) {
        return "Invalid response was received!";
    }
    return nullptr;
}

void CSerialConnection::DieLink() {
    lastErrorBits_ = 0x3F;
    // With receive_ empty, GetReplyData gives nullptr and GetReplyLength gives 0 after the link
    // dies.
    receive_.clear();
    Die();
}

}  // namespace corvane
