// Reset, contact and configuration of the analyzer.
#include "log/LogLevels.h"
#include "model/Alarm.h"
#include "model/NameTables.h"
#include "model/VorlinModel.h"
#include "platform/Format.h"
#include "settings/AppSettings.h"
#include "testing/RT2M.h"
#include "testing/RT2MErrorTable.h"
#include "testing/RT2MExceptions.h"

namespace corvane {
namespace {

// The device index sent with every analyzer alarm here, so that raise and resolve pairs refer to
// the same entry.
constexpr int kAnalyzerIndex = 1;

// Gives the ON and OFF tokens used in the configuration commands.
const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

}  // namespace

// Repeats the reset until one round ends with a settled error report showing no reset, retest or
// retransmit errors. A failed send marks the contact as lost, sleeps for resetRetry and tries
// again, with no limit. After a send, errors are polled every resetPoll until resetLimit. If no
// answer comes after resetSettle, decided stays false and the reset is sent again. For example,
// with a settle time of 5 s and a poll of 1 s, answers before 5 s only raise malfunction alarms,
// and the first answer at 5 s or later decides.
void CRT2M::Reset() {
    int malfunctions = 0;
    for (;;) {
        if (!Transmit("GIBBERISH;SYSTEM:RESET")) {
            LostContact();
            options_.sleep(options_.resetRetry);
            continue;
        }
        // The count starts again with each sent reset, so only the last round decides whether the
        // no-malfunction alarm is resolved. A code reported in several polls counts each time.
        malfunctions = 0;
        const SteadyTime sent = clock_.Steady();
        bool decided = false;
        bool stillRequired = false;
        while (clock_.Steady() - sent < options_.resetLimit) {
            options_.sleep(options_.resetPoll);
            const std::optional<std::vector<unsigned>> codes = FetchErrors();
            // An unanswered poll decides nothing; only resetLimit ends such a round.
            if (!codes) {
                continue;
            }
            // An analyzer still starting answers from before its reset; only an answer
            // after the settling time says whether the reset took.
            const bool settled = clock_.Steady() - sent >= options_.resetSettle;
            for (const unsigned code : *codes) {
                // A zero code is neither logged nor counted.
                if (code == 0) {
                    continue;
                }
                const RT2MError& e = LookupRT2MError(code);
                log_.Printf(loglevel::kFailure, "RT-2M reported post-reset error %u: %s", code,
                            e.text);
                // Malfunctions are alarmed even before settling. The malfunction test comes first,
                // so a malfunction-class code never forces another reset.
                if (IsMalfunctionClass(e.actionClass)) {
                    RaiseDeviceAlarm(code);
                    ++malfunctions;
                } else if (settled && IsRetransmitClass(e.actionClass)) {
                    log_.Printf(loglevel::kFailure,
                                "RT-2M reset still required due to communications error %u: %s",
                                code, e.text);
                    stillRequired = true;
                } else if (settled &&
                           (IsResetClass(e.actionClass) || e.actionClass == rt2mclass::kRetest)) {
                    log_.Printf(loglevel::kFailure,
                                "RT-2M reset still required due to error %u: %s", code, e.text);
                    stillRequired = true;
                }
            }
            // The first settled answer ends the round, even one with no codes.
            if (settled) {
                decided = true;
                break;
            }
        }
        if (decided && !stillRequired) {
            break;
        }
        log_.Printf(loglevel::kWireDetail, "RT-2M reset still required");
    }
    RestartErrorPoll();
    log_.Printf(loglevel::kTrace, "RT-2M reset");
    // Only the resolve is added here; a device alarm raised in this reset stays raised.
    if (malfunctions == 0) {
        log_.Printf(loglevel::kTrace, "RT-2M reported no malfunctions");
        model_.AddAlarm(devicetype::kRT2M, kAnalyzerIndex, alarmcat::kDevice,
                        alarmresolve::kResolve, "RT-2M reported no malfunctions", "", 0);
    }
    const std::string information = IssueQuery("SYSTEM:INFORMATION?");
    log_.Printf(loglevel::kTrace, "RT-2M device information: %s", information.c_str());
    // Set last, only after a reset was accepted and the information query returned.
    configureAll_ = true;
}

void CRT2M::RestoredContact() {
    // exchange makes this fire only on a change of state, so repeated calls add one log line and
    // one alarm.
    if (contact_.exchange(kInContact) != kInContact) {
        log_.Printf(loglevel::kNotice, "Restored contact with the RT-2M");
        model_.AddAlarm(devicetype::kRT2M, kAnalyzerIndex, alarmcat::kCommunication,
                        alarmresolve::kResolve, "Restored contact with RT-2M", "", 0);
    }
}

void CRT2M::LostContact() {
    // Reset calls this on every failed send, but only the first call of each loss raises the
    // alarm.
    if (contact_.exchange(kContactLost) != kContactLost) {
        log_.Printf(loglevel::kNotice, "Lost contact with the RT-2M");
        model_.AddAlarm(devicetype::kRT2M, kAnalyzerIndex, alarmcat::kCommunication,
                        alarmresolve::kRaise, "Lost contact with RT-2M", "", 0);
    }
}

// The code is named in the text. The alarm shares its type, index and category with the resolve
// that Reset adds when there are no malfunctions.
void CRT2M::RaiseDeviceAlarm(unsigned code) {
    model_.AddAlarm(devicetype::kRT2M, kAnalyzerIndex, alarmcat::kDevice, alarmresolve::kRaise,
                    StrFormat("Report error %u to the manufacturer", code), "", 0);
}

// SendMultitone must run first, because it reloads parameters_, which the level and switch
// commands read. Each change flag is cleared before the send that reloads the settings, so a flag
// raised during that send stays set.
void CRT2M::Configure() {
    frequencyChanged_ = false;
    SendMultitone();
    SendOutputLevel();
    IssueCommand(StrFormat("OUTPUT:FLOAT %s", OnOff(parameters_.outputFloat)));
    outputImpedanceChanged_ = false;
    SendOutputImpedance();
    IssueCommand("OUTPUT1:MUTE OFF;OUTPUT2:MUTE OFF");
    IssueCommand(StrFormat("INPUT:DEEMPHASIS %s", OnOff(parameters_.inputDeemphasis)));
    inputImpedanceChanged_ = false;
    SendInputImpedance();
    // SendInputImpedance has just reloaded parameters_, so the sensitivity and ratio come from
    // that snapshot. Both inputs get the same value, with one decimal.
    const double mic = parameters_.micSensitivity;
    IssueCommand(StrFormat("INPUT1:MICSENSITIVITY %.1f;INPUT2:MICSENSITIVITY %.1f", mic, mic));
    const double ratio = parameters_.dividerRatio;
    IssueCommand(
        StrFormat("INPUT1:VOLTAGEDIVIDERRATIO %.1f;INPUT2:VOLTAGEDIVIDERRATIO %.1f", ratio, ratio));
    IssueCommand("INPUT:SWFILTER OFF");
    IssueCommand("INPUT:LINK OFF");
    IssueCommand("INPUT:TRIGGER:CONFIGURATION LOOSE");
}

// Reloads the parameters, picks the band for the output frequency, and clears timeoutSeconds_. A
// lost answer to either of the first two commands is only logged, but the parameter commands below
// are not guarded, so their CRT2MDied leaves Configure.
void CRT2M::SendMultitone() {
    parameters_ = RT2MParametersFrom(settings_.Snapshot());
    const int index = RT2MBandIndex(parameters_.outputFrequency);
    bandIndex_ = index;
    timeoutSeconds_ = 0;
    const std::string wanted = RT2MMultitoneParameter(RT2MBandAt(index));
    std::string present;
    // A silence here does not end the configuration: unanswered, the query has the parameters
    // sent below, where a silence does.
    try {
        IssueCommand("OUTPUT:MTONE:ACTIVE 1");
    } catch (const CRT2MDied&) {
        log_.Printf(loglevel::kFailure, "RT-2M did not take OUTPUT:MTONE:ACTIVE 1");
    }
    try {
        present = IssueQuery("OUTPUT:MTONE:PARAMETER?");
    } catch (const CRT2MDied&) {
        log_.Printf(loglevel::kFailure, "RT-2M did not answer OUTPUT:MTONE:PARAMETER?");
    }
    // When the analyzer already holds the wanted parameter, it is neither written nor activated
    // again.
    if (present != wanted) {
        IssueCommand("OUTPUT:MTONE:PARAMETER " + wanted);
        IssueCommand("OUTPUT:MTONE:ACTIVE 1");
    }
}

// Does not reload parameters_, so it uses the snapshot from the last reload. The level is stored
// in tenths, while the command sends two decimals to both outputs.
void CRT2M::SendOutputLevel() {
    const double level = parameters_.outputLevelDb;
    outputLevelTenths_ = RT2MTenths(level);
    IssueCommand(StrFormat("OUTPUT1:LEVEL %.2f DBVP;OUTPUT2:LEVEL %.2f DBVP", level, level));
}

void CRT2M::SendOutputImpedance() {
    // Reloads the settings, so it can be called on its own; this replaces all of parameters_.
    parameters_ = RT2MParametersFrom(settings_.Snapshot());
    IssueCommand("OUTPUT:IMPEDANCE " + parameters_.outputImpedance);
}

void CRT2M::SendInputImpedance() {
    parameters_ = RT2MParametersFrom(settings_.Snapshot());
    IssueCommand("INPUT:IMPEDANCE " + parameters_.inputImpedance);
}

void CRT2M::SendInputRange(double decibels) {
    // The range is stored before the command, so it is kept even if the command throws.
    inputRange_ = decibels;
    IssueCommand(StrFormat("INPUT1:RANGE %.1f DBVP;INPUT2:RANGE %.1f DBVP", decibels, decibels));
}

}  // namespace corvane
