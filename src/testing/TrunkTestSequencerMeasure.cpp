// The three measurements of a test: the instrument port looped back on itself, the cascade
// trunk looped at its far end, and the trunk under test looped at its far end; each judged
// in tenths of a dB against its limit.
#include "link/MaintenanceController.h"
#include "log/LogLevels.h"
#include "model/Alarm.h"
#include "model/ModelNumbers.h"
#include "model/NameTables.h"
#include "model/VorlinModel.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "settings/AppSettings.h"
#include "testing/TrunkTestSequencer.h"

namespace corvane {
namespace {

// Converts tenths of a dB to dB for the %3.1f formats; dividing by 10.0 keeps the fraction, so 57
// gives 5.7 and -35 gives -3.5.
double Db(int tenths) {
    return tenths / 10.0;
}

}  // namespace

// The model numbers trunks and intercoms from 1, but the controller takes zero-based indexes, so
// both are lowered by one before the request is built.
CTrunkTestSequencer::Next CTrunkTestSequencer::LoopBackAtFarEnd(int testingText, const char* what,
                                                                int farEnd, int trunk,
                                                                int waitState,
                                                                ViewUpdateHint& hint) {
    // The Testing text is recorded against trunk_, the trunk under test, even when the loop is for
    // the cascade trunk.
    RecordId(TestResult::Testing, testingText, hint);
    // For example, farEnd 3 and trunk 12 give LoopBackTrunkPort(2, 11); the lambda captures both
    // indexes by value.
    const int farEndIndex = farEnd - 1;
    const int trunkIndex = trunk - 1;
    return Request(
        waitState, StrFormat("Set xpnt loopback %s", what),
        [=](IMaintenanceController& c) { c.LoopBackTrunkPort(farEndIndex, trunkIndex); });
}

// --- The instrument port's loop-back. ---

CTrunkTestSequencer::Next CTrunkTestSequencer::SetPortLoopback() {
    // The answer to this request is polled in kWaitPortLoopback; the step text carries the
    // instrument's name.
    return Request(trunkteststate::kWaitPortLoopback, InstrumentText("Set xpnt %s port loopback"),
                   [](IMaintenanceController& c) { c.LoopBackMaintenancePort(); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::WaitPortLoopback(ViewUpdateHint& hint) {
    // No setUp flag is passed here, so a failure records an Error and leads to idle.
    if (const auto next = AwaitSetUp(InstrumentText("Set xpnt %s loopback failed"),
                                     trunkteststate::kIdle, hint)) {
        return *next;
    }
    // The port is measured on its own, as trunk 0, against loopLimit_ and with no loop loss taken
    // off, because this measurement is what yields loopLoss_.
    Record(TestResult::Testing, InstrumentText("Performing %s loopback test..."), hint);
    model_.TrunkTestLog().Printf(loglevel::kTrace, "Trunk %d: %s test loopback", trunk_,
                                 instrumentName_.c_str());
    return StartMeasurement(trunkteststate::kMeasureLoopback, 0, loopLimit_, 0);
}

CTrunkTestSequencer::Next CTrunkTestSequencer::MeasureLoopback(ViewUpdateHint& hint) {
    // Whatever the outcome, the test goes on in kClearPortLoopback, so the port loop is cleared
    // after a failed measurement too.
    return AwaitMeasurement(&CTrunkTestSequencer::JudgeLoopback, trunkteststate::kClearPortLoopback,
                            hint);
}

void CTrunkTestSequencer::JudgeLoopback(Measure outcome, const TrunkTestMeasurement& m,
                                        ViewUpdateHint& hint) {
    const char* name = instrumentName_.c_str();
    auto loopbackAlarm = [&](int resolved, const std::string& description) {
        model_.AddAlarm(instrumentDeviceType_, 1, alarmcat::kLoopback, resolved, description, "",
                        0);
    };
    switch (outcome) {
        case Measure::Measured: {
            // For example, Tx 0 and Rx -35 give a loss of 35 (3.5 dB); with a loopLimit_ of 30
            // (3.0 dB), the first branch records an Error and raises the loop-back alarm.
            const int loss = m.transmittedLevel - m.receivedLevel;
            if (loss > loopLimit_) {
                Record(TestResult::Error,
                       StrFormat("%sLoopLoss=%3.1f is greater than limit=%3.1f, test aborted", name,
                                 Db(loss), Db(loopLimit_)),
                       hint);
                // The abort makes WaitClearPortLoopback go idle once the loop is cleared, instead
                // of going on to choose a cascade trunk.
                steps_.abort = true;
                loopbackAlarm(alarmresolve::kRaise, StrFormat("Loopback Loss = %3.1fdB", Db(loss)));
                EndNow();
            } else {
                // Only a loss within its limit is kept for the tests that assume it.
                loopLoss_ = loss;
                model_.TrunkTestLog().Printf(loglevel::kFailure, "Trunk %d: %sLoopLoss=%3.1f",
                                             trunk_, name, Db(loopLoss_));
                loopbackAlarm(alarmresolve::kResolve, "");
                // A good loop-back clears the due flag, so the next test need not measure the port
                // first.
                lastGoodLoopback_ = clock_.Steady();
                SetLoopbackDue(false);
            }
            break;
        }
        // Failed and TimedOut each abort with an Error and raise the loop-back alarm, with no loss
        // stored; loopLoss_ keeps its earlier value.
        case Measure::Failed:
            steps_.abort = true;
            Record(TestResult::Error, StrFormat("%s loopback test failed", name), hint);
            loopbackAlarm(alarmresolve::kRaise, StrFormat("%s loopback failed", name));
            EndNow();
            break;
        case Measure::TimedOut:
            steps_.abort = true;
            Record(TestResult::Error, StrFormat("%s loopback test timed out", name), hint);
            loopbackAlarm(alarmresolve::kRaise, StrFormat("%s loopback timed out", name));
            EndNow();
            break;
        case Measure::Waiting:
        case Measure::NotCommunicating:
            break;  // awaited before
    }
}

// Reached after every loop-back judgement, whether it passed or not.
CTrunkTestSequencer::Next CTrunkTestSequencer::ClearPortLoopback() {
    return Request(trunkteststate::kWaitClearPortLoopback, InstrumentText("Clear %s port loopback"),
                   [](IMaintenanceController& c) { c.ClearMaintenancePortLoop(); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::WaitClearPortLoopback(ViewUpdateHint& hint) {
    // A failed clear records an Error and leads to idle.
    if (const auto next = AwaitSetUp(InstrumentText("Clear xpnt %s port loopback failed"),
                                     trunkteststate::kIdle, hint)) {
        return *next;
    }
    // An aborted test stops here, after the port loop has been cleared; WaitIn lets it reach idle
    // at the next tick.
    if (steps_.abort) {
        return WaitIn(trunkteststate::kIdle);
    }
    // requestTime_ is stamped as the state moves to kChooseCascade, and WaitIn defers that choice
    // to the next tick.
    requestTime_ = clock_.Steady();
    return WaitIn(trunkteststate::kChooseCascade);
}

// --- The trunk under test. ---

CTrunkTestSequencer::Next CTrunkTestSequencer::SetFarEndLoop(ViewUpdateHint& hint) {
    // Loops the trunk under test back at farEnd_; the result is awaited in kWaitFarEndLoop.
    return LoopBackAtFarEnd(ids::kTestTestingTrunk, "end", farEnd_, trunk_,
                            trunkteststate::kWaitFarEndLoop, hint);
}

CTrunkTestSequencer::Next CTrunkTestSequencer::WaitFarEndLoop(ViewUpdateHint& hint) {
    // steps_.farEndLoop is set as soon as the controller answers, so tear-down clears the loop
    // even after a reported failure; a failure starts that tear-down at kClearFarEndLoop.
    if (const auto next = AwaitSetUp("Set xpnt loopback end failed",
                                     trunkteststate::kClearFarEndLoop, hint, &steps_.farEndLoop)) {
        return *next;
    }
    model_.TrunkTestLog().Printf(loglevel::kTrace, "Trunk %d: %s test target trunk", trunk_,
                                 instrumentName_.c_str());
    // The loop loss passed is everything in the path that is not the trunk itself: the port's
    // loop-back plus the cascade trunk's loss, which stays 0 when there is no cascade trunk.
    return StartMeasurement(trunkteststate::kMeasureTrunk, trunk_, trunkLimit_,
                            loopLoss_ + cascadeLoss_);
}

void CTrunkTestSequencer::FailTrunkMeasurement(const char* text, const char* alarm,
                                               ViewUpdateHint& hint) {
    // An unmeasurable trunk gets a Fail result and a raised test-failure alarm. Clearing
    // trunkInMaintenance keeps the trunk in maintenance at the end when the setting asks for
    // failed trunks to stay there.
    steps_.abort = true;
    Record(TestResult::Fail, text, hint);
    MeasuredTrunkAlarms(trunk_, alarmresolve::kRaise, alarm);
    if (settings_.Snapshot().LeaveFailedTrunksInMaintenanceMode) {
        steps_.trunkInMaintenance = false;
    }
}

CTrunkTestSequencer::Next CTrunkTestSequencer::MeasureTrunk(ViewUpdateHint& hint) {
    return AwaitMeasurement(&CTrunkTestSequencer::JudgeTrunk, trunkteststate::kClearFarEndLoop,
                            hint);
}

void CTrunkTestSequencer::JudgeTrunk(Measure outcome, const TrunkTestMeasurement& m,
                                     ViewUpdateHint& hint) {
    const char* name = instrumentName_.c_str();
    switch (outcome) {
        case Measure::Measured: {
            const AppSettings s = settings_.Snapshot();
            // For example, Tx 0, Rx -80, cascadeLoss_ 15 and loopLoss_ 20 give 0 - 15 + 80 - 20 =
            // 45 (4.5 dB), which passes a trunkLimit_ of 50.
            const int loss = m.transmittedLevel - cascadeLoss_ - m.receivedLevel - loopLoss_;
            std::string text = StrFormat(
                "Loss=%3.1f, AllowedLoss=%3.1f, RxLevel=%3.1f, RxFreq=%d, TxLevel=%3.1f, "
                "TxFreq=%d, %sLoopLoss=%3.1f",
                Db(loss), Db(trunkLimit_), Db(m.receivedLevel), m.receivedFrequency,
                Db(m.transmittedLevel), m.transmittedFrequency, name, Db(loopLoss_));
            // The " (assumed)" marks a loop loss that this test did not measure itself.
            if (!loopbackFresh_) {
                text += " (assumed)";
            }
            if (HasCascade()) {
                text += StrFormat(", CascadeTrunk=%d, CascadeLoss=%3.1f", cascadeTrunk_,
                                  Db(cascadeLoss_));
            }
            // The end time is stamped before either branch, so it is set for a pass as well as a
            // fail.
            EndNow();
            if (loss > trunkLimit_) {
                Record(TestResult::Fail, text, hint);
                if (s.LeaveFailedTrunksInMaintenanceMode) {
                    steps_.trunkInMaintenance = false;
                }
                // After a failed trunk, the port loop-back is measured again before the next test
                // relies on loopLoss_.
                SetLoopbackDue(true);
                MeasuredTrunkAlarms(trunk_, alarmresolve::kRaise,
                                    StrFormat("Loss = %3.1fdB", Db(loss)));
            } else {
                Record(TestResult::Pass, text, hint);
                // Only with this setting does tear-down return a passed trunk to active service.
                if (s.ReturnPassedTrunksToActiveService) {
                    steps_.trunkInMaintenance = true;
                }
                MeasuredTrunkAlarms(trunk_, alarmresolve::kResolve, "");
            }
            break;
        }
        case Measure::Failed:
            // Failed and TimedOut both also make the port loop-back due and stamp the end.
            FailTrunkMeasurement("Loss=???, Trunk test failed", "Loss unmeasureable", hint);
            SetLoopbackDue(true);
            EndNow();
            break;
        case Measure::TimedOut:
            FailTrunkMeasurement("Loss=???, Trunk test timed out", "Trunk test timed out", hint);
            SetLoopbackDue(true);
            EndNow();
            break;
        case Measure::Waiting:
        case Measure::NotCommunicating:
            break;  // awaited before
    }
}

// --- The cascade trunk. ---

CTrunkTestSequencer::Next CTrunkTestSequencer::SetCascadeLoop(ViewUpdateHint& hint) {
    // The same helper loops the cascade trunk at cascadeFarEnd_; its Testing text still goes to
    // the trunk under test.
    return LoopBackAtFarEnd(ids::kTestCascadeLoopback, "cascade trunk", cascadeFarEnd_,
                            cascadeTrunk_, trunkteststate::kWaitCascadeLoop, hint);
}

CTrunkTestSequencer::Next CTrunkTestSequencer::WaitCascadeLoop(ViewUpdateHint& hint) {
    // A failure here also goes to kClearFarEndLoop to begin the tear-down.
    if (const auto next = AwaitSetUp("Set xpnt loopback cascade trunk failed",
                                     trunkteststate::kClearFarEndLoop, hint)) {
        return *next;
    }
    model_.TrunkTestLog().Printf(loglevel::kTrace, "Trunk %d: %s test cascade trunk", trunk_,
                                 instrumentName_.c_str());
    // Only the port's loop loss is taken off, because the cascade trunk's own loss is what is
    // measured here.
    return StartMeasurement(trunkteststate::kMeasureCascade, cascadeTrunk_, cascadeLimit_,
                            loopLoss_);
}

void CTrunkTestSequencer::FailCascadeMeasurement(const std::string& text,
                                                 const std::string& cascadeText,
                                                 const std::string& alarm, ViewUpdateHint& hint) {
    // The trunk under test gets an Error, since its test could not finish, while the cascade trunk
    // gets the Fail, and its alarms are the ones raised. The setting can leave the cascade trunk
    // in maintenance.
    steps_.abort = true;
    Record(TestResult::Error, text, hint);
    Record(cascadeTrunk_, TestResult::Fail, cascadeText, hint);
    if (settings_.Snapshot().LeaveFailedTrunksInMaintenanceMode) {
        steps_.cascadeInMaintenance = false;
    }
    SetLoopbackDue(true);
    MeasuredTrunkAlarms(cascadeTrunk_, alarmresolve::kRaise, alarm);
    EndNow();
}

CTrunkTestSequencer::Next CTrunkTestSequencer::MeasureCascade(ViewUpdateHint& hint) {
    return AwaitMeasurement(&CTrunkTestSequencer::JudgeCascade, trunkteststate::kClearCascadeLoop,
                            hint);
}

void CTrunkTestSequencer::JudgeCascade(Measure outcome, const TrunkTestMeasurement& m,
                                       ViewUpdateHint& hint) {
    const char* name = instrumentName_.c_str();
    switch (outcome) {
        case Measure::Measured: {
            // For example, Tx 0, Rx -45 and loopLoss_ 20 give 25 (2.5 dB); within a cascadeLimit_
            // of 30, that value is kept as cascadeLoss_ for JudgeTrunk to subtract.
            const int loss = m.transmittedLevel - (m.receivedLevel + loopLoss_);
            if (loss > cascadeLimit_) {
                const std::string assumed = loopbackFresh_ ? "" : " (assumed)";
                const std::string values = StrFormat(
                    "CascadeLoss=%3.1f, AllowedLoss=%3.1f, RxLevel=%3.1f, RxFreq=%d, "
                    "TxLevel=%3.1f, TxFreq=%d, %sLoopLoss=%3.1f",
                    Db(loss), Db(cascadeLimit_), Db(m.receivedLevel), m.receivedFrequency,
                    Db(m.transmittedLevel), m.transmittedFrequency, name, Db(loopLoss_));
                // The trunk under test's text names the cascade trunk and says the test was
                // aborted; the cascade trunk's own result gets the values alone.
                FailCascadeMeasurement(StrFormat("CascadeTrunk=%d, ", cascadeTrunk_) + values +
                                           assumed + ", test aborted",
                                       values + assumed,
                                       StrFormat("Loss = %3.1fdB (Cascade)", Db(loss)), hint);
            } else {
                cascadeLoss_ = loss;
                model_.TrunkTestLog().Printf(loglevel::kFailure,
                                             "Trunk=%d: CascadeTrunk=%d, CascadeLoss=%3.1f", trunk_,
                                             cascadeTrunk_, Db(cascadeLoss_));
                MeasuredTrunkAlarms(cascadeTrunk_, alarmresolve::kResolve, "");
            }
            break;
        }
        case Measure::Failed:
            FailCascadeMeasurement(
                StrFormat("%s test of cascade trunk=%d failed", name, cascadeTrunk_),
                "Loss=???, Cascade test failed", "Loss unmeasureable (Cascade)", hint);
            break;
        case Measure::TimedOut:
            FailCascadeMeasurement(
                StrFormat("%s test of cascade trunk=%d timed out", name, cascadeTrunk_),
                "Loss=???, Cascade test timed out", "Cascade test timed out", hint);
            break;
        case Measure::Waiting:
        case Measure::NotCommunicating:
            break;  // awaited before
    }
}

// Clears the loop set by SetCascadeLoop, using the same zero-based far-end and trunk indexes.
CTrunkTestSequencer::Next CTrunkTestSequencer::ClearCascadeLoop() {
    const int farEnd = cascadeFarEnd_ - 1;
    const int cascade = cascadeTrunk_ - 1;
    return Request(trunkteststate::kWaitClearCascadeLoop, "Clear xpnt loopback cascade trunk",
                   [=](IMaintenanceController& c) { c.ClearTrunkPortLoop(farEnd, cascade); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::WaitClearCascadeLoop(ViewUpdateHint& hint) {
    // The request is polled directly rather than through AwaitSetUp, so that a failed clear does
    // not overwrite the result of a test already cut short.
    const Poll poll = PollRequest();
    if (poll == Poll::Waiting) {
        return Next::Wait;
    }
    if (poll == Poll::Failed) {
        // A test already cut short keeps the result that says why.
        if (steps_.abort) {
            model_.TrunkTestLog().Printf(
                loglevel::kNotice, "Trunk %d: Clear xpnt loopback cascade trunk failed", trunk_);
        } else {
            Record(TestResult::Error, "Clear xpnt loopback cascade trunk failed", hint);
        }
        steps_.abort = true;
        EndNow();
        return GoTo(trunkteststate::kClearFarEndLoop);
    }
    // After a good cascade measurement, the cascade trunk is next cross-connected to the trunk
    // under test; an aborted test goes straight to tear-down.
    return GoTo(steps_.abort ? trunkteststate::kClearFarEndLoop : trunkteststate::kSetCascadeXpnt);
}

// Connects the cascade trunk to the trunk under test at cascadeFarEnd_, so the instrument reaches
// the trunk under test through the cascade trunk.
CTrunkTestSequencer::Next CTrunkTestSequencer::SetCascadeXpnt() {
    const int farEnd = cascadeFarEnd_ - 1;
    const int cascade = cascadeTrunk_ - 1;
    const int trunk = trunk_ - 1;
    return Request(
        trunkteststate::kWaitCascadeXpnt, "Set xpnt cascade trunk to target trunk",
        [=](IMaintenanceController& c) { c.CloseTrunkTrunkXpnt(farEnd, cascade, trunk); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::WaitCascadeXpnt(ViewUpdateHint& hint) {
    // steps_.cascadeXpnt is set once the controller answers, so tear-down removes the crosspoint
    // even after a reported failure.
    if (const auto next = AwaitSetUp("Set xpnt cascade trunk to target trunk failed",
                                     trunkteststate::kClearFarEndLoop, hint, &steps_.cascadeXpnt)) {
        return *next;
    }
    // GoTo returns Continue, so the far-end loop request can start within this same call.
    return GoTo(trunkteststate::kSetFarEndLoop);
}

}  // namespace corvane
