// The analyzer's line: the port, CR LF commands and responses, and the error queue read
// after every command.
#include <algorithm>

#include "link/AppDied.h"
#include "link/SerialPort.h"
#include "log/LogLevels.h"
#include "model/NameTables.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UiBridge.h"
#include "settings/AppSettings.h"
#include "testing/RT2M.h"
#include "testing/RT2MErrorTable.h"
#include "testing/RT2MExceptions.h"
#include "testing/RT2MReply.h"

namespace corvane {
namespace {

// Tries at sending a command, sending a query or fetching the error queue before the line counts
// as dead.
constexpr int kAttempts = 3;
// Size of each read from the port into the reply buffer.
constexpr size_t kBlockBytes = 512;
// Idle error polls in a row that get no valid answer before contact counts as lost.
constexpr int kIdlePollFailures = 3;

// The line of each step of the open that can fail, with the port and the error.
const char* OpenFailureText(SerialOpenStep step) {
    // Any other step, including the open itself, gets the generic text.
    switch (step) {
        case SerialOpenStep::kGetSettings:
            return "Failed to get communication settings for serial port %s (error: %u)";
        case SerialOpenStep::kSetSettings:
            return "Failed to set communication settings for serial port %s (error: %u)";
        case SerialOpenStep::kGetTimeouts:
            return "Failed to get communication timeouts for serial port %s (error: %u)";
        case SerialOpenStep::kSetTimeouts:
            return "Failed to set communication timeouts for serial port %s (error: %u)";
        default:
            return "Failed to open serial port %s (error: %u)";
    }
}

}  // namespace

void CRT2M::OpenPort() {
    // The settings are read again on every open, so a changed port name or turnaround time takes
    // effect after a reinit.
    parameters_ = RT2MParametersFrom(settings_.Snapshot());
    const std::string& name = parameters_.portName;
    // The port object is made once and kept across closes; each later open reuses it.
    if (!port_) {
        port_ = std::make_unique<CSerialPort>(
            "RT_SPort", "RT_SPort log",
            SerialPortTimeouts{options_.writeTimeout, options_.minimumTurnaround,
                               options_.minimumTurnaround},
            clock_);
        port_->RestoreSettingsOnClose();
    }
    // On failure the open is logged, a message box is posted and contact is lost. The port stays
    // closed, so Pass ends any test until the next reinit.
    if (!port_->Open(name, options_.baudRate, /*ctsFlowControl=*/true)) {
        const SerialOpenFailure failure = port_->LastOpenFailure();
        log_.Printf(loglevel::kNotice, OpenFailureText(failure.step), name.c_str(),
                    static_cast<unsigned>(failure.error));
        Ui().PostMessageBox(InsertArgs(LoadString(ids::kFailedToOpenComPort),
                                       {LoadString(ids::kAnalyzerNameFirst + 2), name}),
                            LoadString(ids::kAppCaption), mb::kOk);
        LostContact();
        return;
    }
    log_.Printf(loglevel::kTrace, "Opened serial port %s", name.c_str());
}

void CRT2M::ClosePort() {
    if (!port_) {
        return;
    }
    // A close is logged only when the port was open.
    const bool open = port_->IsOpen();
    port_->Close();  // a lost device is then no longer reopened
    if (open) {
        log_.Printf(loglevel::kTrace, "Closed the serial port");
    }
}

void CRT2M::CheckRequests() const {
    // A stop throws CAppDied, which Run treats as only ending the test. A reinit or disconnect
    // throws CRT2MPort, which ends the current exchange so that the next pass can handle the
    // request.
    if (stopRequested_) {
        throw CAppDied{};
    }
    if (reinitRequested_ || disconnectRequested_) {
        throw CRT2MPort{};
    }
}

void CRT2M::CheckDevice() const {
    if (port_ && port_->IsDeviceLost()) {
        throw CRT2MDied{};
    }
}

// Requests are checked before sending. A failed write throws CRT2MDied when the device is lost;
// otherwise it returns false so that the caller retries.
bool CRT2M::Transmit(const std::string& command) {
    CheckRequests();
    const std::string line = command + "\r\n";
    if (port_ && port_->Write(reinterpret_cast<const uint8_t*>(line.data()), line.size())) {
        log_.Printf(loglevel::kWireDetail, "Transmitted %s", command.c_str());
        return true;
    }
    log_.Printf(loglevel::kWireDetail, "Failed to transmit %s", command.c_str());
    CheckDevice();
    return false;
}

bool CRT2M::ReadBlock(uint8_t* block, size_t size, size_t& count, std::chrono::milliseconds wait) {
    for (;;) {
        // The wait is split into reads no longer than longestRead, with the requests checked
        // between them. For example, a 1000 ms wait with a 250 ms longest read makes up to four
        // reads. port_ must exist; the only caller has already checked that.
        const std::chrono::milliseconds piece = std::min(wait, options_.longestRead);
        if (port_->Read(block, size, count, piece)) {
            // A read that succeeds with no bytes also ends the reply.
            return count > 0;
        }
        CheckDevice();
        wait -= piece;
        // A read that failed for any reason other than a timeout ends the wait at once.
        if (!port_->ReadTimedOut() || wait.count() <= 0) {
            return false;
        }
        CheckRequests();
    }
}

std::optional<std::string> CRT2M::Receive() {
    CheckRequests();
    if (!port_ || !port_->IsOpen()) {
        log_.Printf(loglevel::kWireDetail, "Failed to receive a response");
        return std::nullopt;
    }
    // The first block gets the larger of the minimum turnaround and the configured turnaround
    // time, in milliseconds.
    const std::chrono::milliseconds turnaround =
        std::max(options_.minimumTurnaround, std::chrono::milliseconds(parameters_.turnaroundTime));
    std::string bytes;
    uint8_t block[kBlockBytes];
    std::chrono::milliseconds wait = turnaround;
    for (;;) {
        size_t n = 0;
        if (!ReadBlock(block, sizeof block, n, wait)) {
            break;
        }
        // A line that never ends, or a flood, is not a response.
        if (bytes.size() + n > kRT2MMaxReplyBytes) {
            port_->DiscardInput();
            log_.Printf(loglevel::kWireDetail, "Received oversized response");
            return std::nullopt;
        }
        bytes.append(reinterpret_cast<const char*>(block), n);
        // After a complete line take only what is already there; a line still coming gets
        // the interval.
        wait = bytes.back() == '\n' ? std::chrono::milliseconds(0) : options_.readInterval;
    }
    // Nothing arrived within the turnaround.
    if (bytes.empty()) {
        log_.Printf(loglevel::kWireDetail, "Failed to receive a response");
        return std::nullopt;
    }
    // Complete lines before the last one are logged as stale, and a trailing partial line is only
    // logged. Only the response is returned.
    RT2MReceived received = SplitRT2MReceived(bytes);
    for (const std::string& stale : received.stale) {
        log_.Printf(loglevel::kWireDetail, "Received stale response %s", stale.c_str());
    }
    if (!received.response) {
        log_.Printf(loglevel::kWireDetail, "Received incomplete response %s",
                    received.incomplete.c_str());
        return std::nullopt;
    }
    if (!received.incomplete.empty()) {
        log_.Printf(loglevel::kWireDetail, "Received incomplete response %s",
                    received.incomplete.c_str());
    }
    log_.Printf(loglevel::kWireDetail, "Received %s", received.response->c_str());
    return std::move(received.response);
}

std::optional<std::vector<unsigned>> CRT2M::FetchErrors() {
    // The result is nullopt for a failed send, for no reply and for an unparsable list (which is
    // logged); the callers treat these alike.
    if (!Transmit("SYSTEM:ERRORS?")) {
        return std::nullopt;
    }
    const std::optional<std::string> answer = Receive();
    if (!answer) {
        return std::nullopt;
    }
    std::optional<std::vector<unsigned>> codes = ParseRT2MErrorList(*answer);
    if (!codes) {
        log_.Printf(loglevel::kFailure, "Invalid error list %s", answer->c_str());
    }
    return codes;
}

CRT2M::Judgement CRT2M::JudgeErrors(const std::vector<unsigned>& codes) {
    Judgement j;
    // Zero codes are skipped. Each other code gets at most one outcome from its action class,
    // every malfunction code raises its own alarm, and only the first retest-class code is kept.
    // For example, with retest codes 203 and 210, the list {0, 203, 210} gives retest 203.
    for (const unsigned code : codes) {
        if (code == 0) {
            continue;
        }
        const RT2MError& e = LookupRT2MError(code);
        log_.Printf(loglevel::kFailure, "RT-2M reported error %u: %s", code, e.text);
        if (IsRetransmitClass(e.actionClass)) {
            log_.Printf(loglevel::kFailure, "Retransmit required due to error %u: %s", code,
                        e.text);
            j.retransmit = true;
        } else if (IsResetClass(e.actionClass)) {
            log_.Printf(loglevel::kNotice, "RT-2M reset required due to error %u: %s", code,
                        e.text);
            j.reset = true;
        } else if (IsMalfunctionClass(e.actionClass)) {
            log_.Printf(loglevel::kAlways, "RT-2M malfunction %u: %s", code, e.text);
            RaiseDeviceAlarm(code);
            ++j.malfunctions;
        } else if (e.actionClass == rt2mclass::kRetest && !j.retest) {
            j.retest = code;
        }
    }
    // Every judged list counts as a poll and restarts the idle interval.
    RestartErrorPoll();
    return j;
}

void CRT2M::RestartErrorPoll() {
    lastErrorPoll_ = clock_.Steady();
}

void CRT2M::ReadErrorQueue(bool idle) {
    const std::optional<std::vector<unsigned>> codes = FetchErrors();
    if (!codes) {
        // Only idle polls count failures: three in a row throw CRT2MDied. A failed fetch during a
        // command or a test is not counted here.
        if (idle) {
            RestartErrorPoll();
            // An analyzer that no longer answers its idle polls is not in contact.
            if (++failedIdlePolls_ >= kIdlePollFailures) {
                failedIdlePolls_ = 0;
                throw CRT2MDied{};
            }
        }
        return;
    }
    failedIdlePolls_ = 0;
    // A reset-class error throws CRT2MMode, which makes Run require a reset.
    if (JudgeErrors(*codes).reset) {
        throw CRT2MMode{};
    }
}

void CRT2M::IssueCommand(const std::string& command) {
    // Each attempt sends the command and then reads the error queue. A failed send, a failed fetch
    // or a retransmit-class error takes another attempt, and a reset-class error throws at once.
    // Malfunctions alone do not cause a retry.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!Transmit(command)) {
            continue;
        }
        const std::optional<std::vector<unsigned>> codes = FetchErrors();
        if (!codes) {
            continue;
        }
        const Judgement j = JudgeErrors(*codes);
        if (j.reset) {
            throw CRT2MMode{};
        }
        if (j.retransmit) {
            continue;
        }
        log_.Printf(loglevel::kWire, "Issued command %s", command.c_str());
        return;
    }
    // Three attempts without a clean error list mean the analyzer is not answering.
    throw CRT2MDied{};
}

std::string CRT2M::IssueQuery(const std::string& query) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // On the first successful attempt the error queue is not read.
        if (!Transmit(query)) {
            continue;
        }
        std::optional<std::string> answer = Receive();
        if (!answer) {
            continue;
        }
        log_.Printf(loglevel::kWire, "Issued query %s; obtained response %s", query.c_str(),
                    answer->c_str());
        if (attempt > 0) {
            // The failed attempts may have left errors behind.
            int tries = 0;
            std::optional<std::vector<unsigned>> codes;
            // Up to three fetches; if none of them gives a valid list, the line counts as dead.
            while (!codes && tries++ < kAttempts) {
                codes = FetchErrors();
            }
            if (!codes) {
                throw CRT2MDied{};
            }
            if (JudgeErrors(*codes).reset) {
                throw CRT2MMode{};
            }
        }
        return std::move(*answer);
    }
    throw CRT2MDied{};
}

}  // namespace corvane
