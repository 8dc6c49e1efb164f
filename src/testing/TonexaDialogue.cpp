// The serial dialogue of the test set: transactions with their resends and the
// level-versus-frequency measurement.
#include <algorithm>
#include <cstdlib>

#include "link/AppDied.h"
#include "link/SerialPort.h"
#include "log/LogLevels.h"
#include "model/Alarm.h"
#include "model/NameTables.h"
#include "model/VorlinModel.h"
#include "settings/AppSettings.h"
#include "testing/Tonexa.h"

namespace corvane {
namespace {

// Three failed tries of one command, of any kinds together, lose the contact. Only the kind of the
// last try is logged.
constexpr int kMaxErrors = 3;
// The number of readings taken after the first in one measurement, so at most 11 in all.
constexpr int kMaxRepetitions = 10;
// Two readings agree within these.
constexpr int32_t kLevelAgreement = 10;       // tenths of a dB
// For example, levels of 1000 and 1009 agree but 1000 and 1011 do not. Frequencies of 1000 Hz and
// 1100 Hz agree, since their difference of 100 is within the limit.
constexpr int32_t kFrequencyAgreement = 100;  // Hz
constexpr size_t kReadChunk = 1024;
// Used when the profile has no TonexaTimeout entry.
constexpr int kDefaultReplyTimeout = 10;  // seconds

// Both values are widened to int64 before subtracting, so int32 extremes cannot overflow. The
// level and the frequency must both agree.
bool Agree(const TonexaReading& a, const TonexaReading& b) {
    return std::llabs(int64_t{a.level} - b.level) <= kLevelAgreement &&
           std::llabs(int64_t{a.frequency} - b.frequency) <= kFrequencyAgreement;
}

}  // namespace

// Each failed try counts toward kMaxErrors, and LoseContact throws on the third. A reply time-out
// in ReadReply loses the contact directly, without counting. CheckStop lets a stop end the retries
// with CAppDied.
TonexaReading CTonexa::Transact(const TonexaCommand& command) {
    int errors = 0;
    for (;;) {
        CheckStop();
        ErrorKind error = ErrorKind::Invalid;
        TonexaReading reading;
        if (TryTransact(command, error, reading)) {
            return reading;
        }
        if (++errors >= kMaxErrors) {
            switch (error) {
                case ErrorKind::WriteOrWait:
                    log_.Printf(loglevel::kFailure, "Write Errors/Timeouts equal to the maximum!");
                    break;
                case ErrorKind::Read:
                    log_.Printf(loglevel::kFailure, "Read Errors equal to the maximum!");
                    break;
                case ErrorKind::Invalid:
                    log_.Printf(loglevel::kFailure,
                                "Invalid response was received a number of times!");
                    break;
            }
            LoseContact();
        }
    }
}

bool CTonexa::TryTransact(const TonexaCommand& command, ErrorKind& error, TonexaReading& reading) {
    log_.Printf(loglevel::kTrace, "Send '%s' Message", command.name);
    // A late reply to an earlier try must not be taken for the reply to this one.
    port_->DiscardInput();
    log_.Printf(loglevel::kTrace, "Overlapped Write");
    if (!port_->Write(reinterpret_cast<const uint8_t*>(command.text.data()), command.text.size())) {
        log_.Printf(loglevel::kFailure, "Write Error/Timeout Occurred!");
        error = ErrorKind::WriteOrWait;
        return false;
    }
    CheckStop();
    log_.Printf(loglevel::kTrace, "Wait For a Character");
    if (!port_->WaitForEvent()) {
        log_.Printf(loglevel::kFailure, "Error/Timeout Occurred While Waiting!");
        error = ErrorKind::WriteOrWait;
        return false;
    }
    CheckStop();
    std::string reply;
    if (!ReadReply(reply, error)) {
        return false;
    }
    CheckStop();
    log_.Printf(loglevel::kTrace, "Process Received Reply");
    if (!ProcessReply(command, reply, reading)) {
        log_.Printf(loglevel::kFailure, "Invalid response was received!");
        error = ErrorKind::Invalid;
        return false;
    }
    log_.Printf(loglevel::kTrace, "Response has been received successfully");
    // Any reply that passes the checks counts as contact. The resolve alarm is added only when the
    // state moves from unknown or lost to in contact.
    if (contact_.exchange(kInContact) != kInContact) {
        model_.AddAlarm(devicetype::kTonexa, 1, alarmcat::kCommunication, alarmresolve::kResolve,
                        "", "", 0);
    }
    return true;
}

// Reads until the last byte is the prompt. A reply that outgrows the buffer is read to its
// prompt and dropped, so that the next try starts in step with the test set, and counts as
// invalid.
bool CTonexa::ReadReply(std::string& reply, ErrorKind& error) {
    log_.Printf(loglevel::kTrace, "Overlapped Read");
    // The profile is read on every reply, so a changed time-out applies from the next command. For
    // example, a value of 0 becomes 1 second.
    const int seconds = options_.profile->GetProfileInt("Settings\\Configuration", "TonexaTimeout",
                                                        kDefaultReplyTimeout);
    // A value below one second would lose the contact before any reply could come.
    const SteadyTime deadline = clock_.Steady() + std::chrono::seconds(std::max(seconds, 1));
    uint8_t chunk[kReadChunk];
    bool overflow = false;
    bool prompt = false;
    while (!prompt) {
        // Rounding up keeps a fraction of a millisecond that is left from being treated as
        // expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock_.Steady());
        // A silent test set loses the contact after a single time-out, not after kMaxErrors tries.
        if (left.count() <= 0) {
            log_.Printf(loglevel::kFailure, "Waiting Timeout Occurred!");
            LoseContact();
        }
        // No read waits longer than the port's own bound, so that a stop is seen between
        // reads rather than after the whole reply time-out.
        size_t count = 0;
        if (!port_->Read(chunk, sizeof chunk, count, std::min(left, options_.serial.read))) {
            // A read that times out is not an error; the loop goes back to the deadline check.
            if (port_->ReadTimedOut()) {
                CheckStop();
                continue;  // the deadline above decides
            }
            log_.Printf(loglevel::kFailure, "Read Error Occurred!");
            error = ErrorKind::Read;
            return false;
        }
        if (count == 0) {
            continue;
        }
        // Only the last byte of each chunk is tested, so a '>' in the middle of a chunk does not
        // end the read.
        prompt = chunk[count - 1] == '>';
        // Once the limit is passed, the bytes read so far are dropped, and every later chunk is
        // skipped until the prompt arrives.
        if (!overflow && reply.size() + count > kTonexaReplyCapacity) {
            log_.Printf(loglevel::kFailure, "Reply longer than %zu bytes!", kTonexaReplyCapacity);
            overflow = true;
            reply.clear();
        }
        if (!overflow) {
            reply.append(reinterpret_cast<const char*>(chunk), count);
        }
        CheckStop();
    }
    log_.Printf(loglevel::kTrace, "Prompt '>' has been received");
    if (overflow) {
        // An overlong reply counts as invalid, so Transact retries it like any other bad reply.
        error = ErrorKind::Invalid;
        return false;
    }
    return true;
}

bool CTonexa::ProcessReply(const TonexaCommand& command, const std::string& reply,
                           TonexaReading& reading) {
    // A command that expects no reply fails here before any check, and each try is counted as
    // invalid.
    if (command.kind == TonexaReplyKind::None) {
        log_.Printf(loglevel::kFailure, "Null Message Reply!");
        return false;
    }
    log_.Printf(loglevel::kTrace, "'%s' Reply", command.name);
    // CheckTonexaReply does the validation. Here each kind of error only picks a log line, and the
    // reading is copied out only when there is no error.
    const TonexaReplyCheck check = CheckTonexaReply(command, reply);
    switch (check.error) {
        case TonexaReplyError::None:
            log_.Printf(loglevel::kTrace, "'%s' Reply Received Successfully", command.name);
            reading = check.reading;
            return true;
        case TonexaReplyError::NoCommand:
            log_.Printf(loglevel::kFailure, "Null Message Reply!");
            break;
        case TonexaReplyError::UnknownKind:
            log_.Printf(loglevel::kFailure, "Unknown Message Reply!");
            break;
        case TonexaReplyError::NoLineFeed:
            log_.Printf(loglevel::kFailure, "Error, New Line not received!");
            break;
        case TonexaReplyError::BadDigit:
            log_.Printf(loglevel::kFailure, "Error, %02x is not valid digit!", check.badByte);
            break;
        case TonexaReplyError::BadReading:
            log_.Printf(loglevel::kFailure, "Error, the reading is empty or out of range!");
            break;
        case TonexaReplyError::WrongEcho:
        case TonexaReplyError::WrongText:
        case TonexaReplyError::NoPrompt:
        case TonexaReplyError::TooLong:
            log_.Printf(loglevel::kFailure, "Error, the reply does not answer the command sent!");
            break;
    }
    return false;
}

// The alarm is raised once per loss, and the function throws on every call, so callers never
// continue past it.
void CTonexa::LoseContact() {
    if (contact_.exchange(kContactLost) != kContactLost) {
        model_.AddAlarm(devicetype::kTonexa, 1, alarmcat::kCommunication, alarmresolve::kRaise,
                        "Lost contact with Tonexa", "", 0);
    }
    throw CTXDied{};
}

// Each flag is taken before its command, so a change made while the command is on the line
// is sent again; a lost contact raises all three again.
void CTonexa::SendSettings() {
    CheckStop();
    // Each command reads a fresh settings snapshot, so it sends the value current at that moment.
    // If a Transact throws, the flags after it stay set.
    if (resendFrequency_.exchange(false)) {
        log_.Printf(loglevel::kTrace, "Build 'Set Frequency' Message");
        Transact(TonexaSetFrequencyCommand(settings_.Snapshot().TonexaTxFrequency));
    }
    CheckStop();
    if (resendLevel_.exchange(false)) {
        log_.Printf(loglevel::kTrace, "Build 'Set Level' Message");
        Transact(TonexaSetLevelCommand(settings_.Snapshot().TonexaTxLevel));
    }
    CheckStop();
    if (resendImpedance_.exchange(false)) {
        log_.Printf(loglevel::kTrace, "Build 'Set Impedance' Message");
        Transact(TonexaSetImpedanceCommand(settings_.Snapshot().TonexaImpedance));
    }
}

// Sends the start command, takes a first reading, then repeats the reading until two readings in a
// row agree and the loss is within tolerance. It stops after kMaxRepetitions repeats or when the
// test is abandoned. For example, with a transmitted level of -100, a tolerance of 30 and readings
// of -125 then -128, the readings agree (3 apart) and the loss is 28, so the loop ends. The end
// command is always sent. A stable last pair publishes Measured whatever its loss.
void CTonexa::RunTest(const TestRequest& request) {
    log_.Printf(loglevel::kTrace, "Level vs. Frequency test required");
    const bool low = request.lowFrequencyRange;
    try {
        log_.Printf(loglevel::kTrace, "Call Start Level Frequency Test");
        log_.Printf(loglevel::kTrace, "Build 'Start Level Frequency Test' Message");
        Transact(TonexaStartTestCommand(low));

        const TonexaCommand measure = TonexaMeasurementCommand(low);
        log_.Printf(loglevel::kTrace, "Call Take Level Frequency Measurement");
        log_.Printf(loglevel::kTrace, "Build 'Take Level Frequency Measurement' Message");
        TonexaReading reading = Transact(measure);
        bool stable = false;
        bool acceptable = false;
        for (int repetition = 0; repetition < kMaxRepetitions && !acceptable; ++repetition) {
            if (TestAbandoned()) {
                break;
            }
            const TonexaReading last = reading;
            log_.Printf(loglevel::kTrace, "Build 'Take Level Frequency Measurement' Message");
            reading = Transact(measure);
            stable = Agree(last, reading);
            // A stable pair with too much loss does not end the loop, so readings go on until the
            // limit.
            acceptable =
                stable && int64_t{request.transmittedLevel} - reading.level <= request.tolerance;
        }

        log_.Printf(loglevel::kTrace, "Call End Level Frequency Test");
        log_.Printf(loglevel::kTrace, "Build 'End Level Frequency Test' Message");
        // The end command goes out before the abandonment check, so the test set leaves the test
        // even when its result is dropped.
        Transact(TonexaEndTestCommand(low));
        if (TestAbandoned()) {
            log_.Printf(loglevel::kFailure, "Level vs. Frequency test abandoned");
            Publish(request.number, TestResultState::NoResult, nullptr);
            return;
        }
        // The sequencer judges the loss itself; here only the stability counts.
        Publish(request.number, stable ? TestResultState::Measured : TestResultState::Failed,
                &reading);
    } catch (const CTXDied&) {
        Publish(request.number, TestResultState::NoResult, nullptr);
        throw;
    } catch (const CAppDied&) {
        Publish(request.number, TestResultState::NoResult, nullptr);
        throw;
    }
}

}  // namespace corvane
