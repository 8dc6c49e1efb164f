/*
 * Tests trunks one at a time through a state machine that RunTrunkTests advances on each tick.
 * Each state either sends one request to the maintenance controller or the tester and moves to a
 * wait state, or polls the open request. When the controller or tester pointer changes, its
 * generation counter goes up, so a request sent to an earlier one reads as failed or not
 * communicating. Results go to the database through Record, which also clears the trunk's
 * cascade-wait bit. Queue changes from the model are applied before any step.
 */
#include "testing/TrunkTestSequencer.h"

#include "link/MaintenanceController.h"
#include "link/MaintenanceMessages.h"
#include "log/LogLevels.h"
#include "model/ModelNumbers.h"
#include "model/NameTables.h"
#include "model/VorlinModel.h"
#include "platform/Format.h"
#include "settings/AppSettings.h"
#include "store/AlarmContext.h"
#include "store/VorlinDatabase.h"

namespace corvane {
namespace {

// Runs the busy flag for the length of one call.
class BusyGuard {
public:
    // The flag is cleared in the destructor, so it is reset even when a step throws.
    explicit BusyGuard(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyGuard() { busy_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& busy_;
};

// Every state either waits or moves on; a chain longer than this within one call means a
// loop, and the rest waits for the next tick.
constexpr int kMaxStepsPerCall = 64;

}  // namespace

// cascadeTrunk_ starts as kNone, so HasCascade is false until a cascade is chosen.
CTrunkTestSequencer::CTrunkTestSequencer(CVorlinModel& model, CVorlinDatabase& db,
                                         const SharedSettings& settings, const IClock& clock)
    : model_(model), db_(db), settings_(settings), clock_(clock), cascadeTrunk_(kNone) {}

// The generation goes up only on a real change, so setting the same controller again keeps an open
// request valid. A null controller also stops RunTrunkTests.
void CTrunkTestSequencer::SetController(IMaintenanceController* controller) {
    if (controller != controller_) {
        controller_ = controller;
        ++controllerGeneration_;
    }
}

void CTrunkTestSequencer::SetTester(CTrunkTester* tester) {
    if (tester != tester_) {
        tester_ = tester;
        ++testerGeneration_;
    }
}

// A call made while another is running returns at once. The first call stamps all three times with
// now, so time-outs and the loopback age count from the first tick.
void CTrunkTestSequencer::RunTrunkTests(ViewUpdateHint& hint) {
    if (busy_ || controller_ == nullptr || tester_ == nullptr) {
        return;
    }
    BusyGuard guard(busy_);
    const SteadyTime now = clock_.Steady();
    if (!timesSet_) {
        requestTime_ = lastEnd_ = lastGoodLoopback_ = now;
        timesSet_ = true;
    }
    // The flag is set only when it is not already set, so an expired loopback requests one
    // loopback until it is cleared.
    if (!IsLoopbackDue() && now - lastGoodLoopback_ >= kLoopbackMaxAge) {
        SetLoopbackDue(true);
    }
    if (model_.TestQueueChanged()) {
        ApplyTestQueueChanges(hint);
    }
    // Steps run until one waits, but at most 64 per call.
    for (int i = 0; i < kMaxStepsPerCall; ++i) {
        if (Step(hint) == Next::Wait) {
            return;
        }
    }
}

void CTrunkTestSequencer::ApplyTestQueueChanges(ViewUpdateHint& hint) {
    // Trunk 0 is skipped. Each request flag is cleared before recording. Because a queued request
    // is handled after a cancel or clear, a trunk with both set ends up Pending.
    for (int n = 1; n < kTrunkCount; ++n) {
        CTrunkData& trunk = Trunk(n);
        if (trunk.flags.IsUnset()) {
            continue;
        }
        TrunkPendingOps& ops = trunk.PendingOps();
        if (ops.cancelTestRequested != 0) {
            ops.cancelTestRequested = 0;
            Record(n, TestResult::None, "", hint);
        }
        if (ops.clearResultsRequested != 0) {
            ops.clearResultsRequested = 0;
            Record(n, TestResult::None, "", hint);
        }
        if (ops.queuedForTesting != 0) {
            ops.queuedForTesting = 0;
            Record(n, TestResult::Pending, "", hint);
        }
    }
    // The model flag is cleared only after every trunk has been handled.
    model_.SetTestQueueChanged(false);
}

// The idle state scans only when trunk operations are pending. Unknown states return to idle.
// Tear-down runs in this order: far-end loop, port crosspoint, cascade crosspoint, cascade
// maintenance, then trunk maintenance.
CTrunkTestSequencer::Next CTrunkTestSequencer::Step(ViewUpdateHint& hint) {
    using namespace trunkteststate;
    switch (state_) {
        case kIdle:
            return model_.TrunkOperationsPending() ? Scan(hint) : Next::Wait;
        case kSetPortLoopback:
            return SetPortLoopback();
        case kWaitPortLoopback:
            return WaitPortLoopback(hint);
        case kMeasureLoopback:
            return MeasureLoopback(hint);
        case kClearPortLoopback:
            return ClearPortLoopback();
        case kWaitClearPortLoopback:
            return WaitClearPortLoopback(hint);
        case kChooseCascade:
            return ChooseCascade(hint);
        case kPrepareMaintenance:
            return PrepareMaintenance(hint);
        case kTrunkInUse:
            return TrunkInUse(hint);
        case kSetMaintenance:
            return SetMaintenance();
        case kWaitSetMaintenance:
            return WaitSetMaintenance(hint);
        case kSetPortXpnt:
            return SetPortXpnt();
        case kWaitPortXpnt:
            return WaitPortXpnt(hint);
        case kSetFarEndLoop:
            return SetFarEndLoop(hint);
        case kWaitFarEndLoop:
            return WaitFarEndLoop(hint);
        case kMeasureTrunk:
            return MeasureTrunk(hint);
        case kClearFarEndLoop:
            return ClearFarEndLoop();
        case kWaitClearFarEndLoop:
            return WaitTearDown(kClearPortXpnt, "clear xpnt loopback");
        case kClearPortXpnt:
            return ClearPortXpnt();
        case kWaitClearPortXpnt:
            return WaitTearDown(kClearCascadeXpnt,
                                "clear xpnt " + instrumentName_ + " port to trunk");
        case kClearMaintenance:
            return ClearMaintenance();
        case kWaitClearMaintenance:
            return WaitClearMaintenance();
        case kSetCascadeMaintenance:
            return SetCascadeMaintenance(hint);
        case kWaitCascadeMaintenance:
            return WaitCascadeMaintenance(hint);
        case kSetCascadeLoop:
            return SetCascadeLoop(hint);
        case kWaitCascadeLoop:
            return WaitCascadeLoop(hint);
        case kMeasureCascade:
            return MeasureCascade(hint);
        case kClearCascadeLoop:
            return ClearCascadeLoop();
        case kWaitClearCascadeLoop:
            return WaitClearCascadeLoop(hint);
        case kSetCascadeXpnt:
            return SetCascadeXpnt();
        case kWaitCascadeXpnt:
            return WaitCascadeXpnt(hint);
        case kClearCascadeXpnt:
            return ClearCascadeXpnt();
        case kWaitClearCascadeXpnt:
            return WaitTearDown(kClearCascadeMaintenance,
                                "clear xpnt cascade trunk to target trunk");
        case kClearCascadeMaintenance:
            return ClearCascadeMaintenance();
        case kWaitClearCascadeMaintenance:
            return WaitTearDown(kClearMaintenance, "clear maintenance mode cascade trunk");
        case kComplete:
            return Complete();
        default:
            return WaitIn(kIdle);
    }
}

// When a test is running, the step shown is the numeric state, for example "trunk 12 under test
// (step 17), set up for it: trunk in maintenance mode, far end looped back".
std::string CTrunkTestSequencer::WorkInProgress() const {
    using namespace trunkteststate;
    if (state_ == kIdle) {
        return {};
    }
    if (!testInProgress_) {
        const bool setting = state_ == kSetMaintenance || state_ == kWaitSetMaintenance;
        return StrFormat(setting ? "trunk %d being put into maintenance mode"
                                 : "trunk %d being returned to service",
                         trunk_);
    }
    std::string text = StrFormat("trunk %d under test (step %d)", trunk_, state_);
    std::string setUp;
    // Joins each step with ", ", with no separator before the first.
    const auto add = [&setUp](const std::string& step) {
        setUp += (setUp.empty() ? "" : ", ") + step;
    };
    if (steps_.trunkInMaintenance) {
        add("trunk in maintenance mode");
    }
    if (steps_.portXpnt) {
        add("crosspoint to the " + instrumentName_ + " port");
    }
    if (steps_.farEndLoop) {
        add("far end looped back");
    }
    if (steps_.cascadeInMaintenance) {
        add(StrFormat("cascade trunk %d in maintenance mode", cascadeTrunk_));
    }
    if (steps_.cascadeXpnt) {
        add("crosspoint to the cascade trunk");
    }
    if (!setUp.empty()) {
        text += ", set up for it: " + setUp;
    }
    return text;
}

CTrunkData& CTrunkTestSequencer::Trunk(int number) const {
    // Numbers come from the scan and the cascade walk, always inside the array.
    return model_.Trunks()[static_cast<size_t>(number)];
}

// Numbers that IsTrunkNumber rejects, such as kNone, are ignored.
void CTrunkTestSequencer::ForgetCascadeWait(int trunk) {
    if (IsTrunkNumber(trunk)) {
        waitingForCascade_.reset(static_cast<size_t>(trunk));
    }
}

void CTrunkTestSequencer::Record(int trunk, TestResult result, const std::string& text,
                                 ViewUpdateHint& hint) {
    ForgetCascadeWait(trunk);
    db_.CopyTrunkTestResultsToDatabase(trunk, result, text, hint, model_.TrunkTestLog());
}

void CTrunkTestSequencer::RecordId(int trunk, TestResult result, int stringId,
                                   ViewUpdateHint& hint) {
    ForgetCascadeWait(trunk);
    db_.RecordTrunkTestResultId(trunk, result, stringId, hint, model_.TrunkTestLog());
}

// The time is stamped and the request is tied to the current controller generation before the
// call, so the time-out counts from sending and a controller swap during the wait is detected.
CTrunkTestSequencer::Next CTrunkTestSequencer::Request(
    int waitState, const std::string& step,
    const std::function<void(IMaintenanceController&)>& request) {
    model_.TrunkTestLog().Printf(loglevel::kTrace, "Trunk %d: %s", trunk_, step.c_str());
    requestTime_ = clock_.Steady();
    requestOpen_ = true;
    requestGeneration_ = controllerGeneration_;
    request(*controller_);
    return WaitIn(waitState);
}

CTrunkTestSequencer::Poll CTrunkTestSequencer::PollRequest() {
    // The status slot belongs to the latest request of the controller: one we did not start,
    // or started on a controller since replaced, is no answer to ours.
    if (!requestOpen_ || requestGeneration_ != controllerGeneration_) {
        requestOpen_ = false;
        model_.TrunkTestLog().Printf(loglevel::kNotice,
                                     "Trunk %d: Request lost with the controller", trunk_);
        return Poll::Failed;
    }
    const int status = controller_->GetRequestStatus();
    // Waiting stops at kRequestTimeout. Any status other than in progress or succeeded counts as
    // failed.
    if (status == requeststatus::kInProgress) {
        if (clock_.Steady() - requestTime_ < kRequestTimeout) {
            return Poll::Waiting;
        }
        model_.TrunkTestLog().Printf(loglevel::kNotice, "Trunk %d: Request timed out", trunk_);
        requestOpen_ = false;
        return Poll::Failed;
    }
    // The request is closed on every final outcome, so a second poll reports it as lost.
    requestOpen_ = false;
    return status == requeststatus::kSucceeded ? Poll::Succeeded : Poll::Failed;
}

// Returns nullopt when the request succeeded, and the caller moves on. A failed request also marks
// the step as set up. A failure records an error and ends the test; it waits when the next state
// is idle and otherwise moves on within this call.
std::optional<CTrunkTestSequencer::Next> CTrunkTestSequencer::AwaitSetUp(const std::string& failure,
                                                                         int failureState,
                                                                         ViewUpdateHint& hint,
                                                                         bool* setUp) {
    const Poll poll = PollRequest();
    if (poll == Poll::Waiting) {
        return Next::Wait;
    }
    if (setUp != nullptr) {
        *setUp = true;
    }
    if (poll == Poll::Failed) {
        Record(TestResult::Error, failure, hint);
        EndNow();
        return failureState == trunkteststate::kIdle ? WaitIn(failureState) : GoTo(failureState);
    }
    return std::nullopt;
}

// timeOut_ is zeroed and only StartTest sets it. If the tester is out of contact, no test is
// started, and the next poll reports NotCommunicating.
CTrunkTestSequencer::Next CTrunkTestSequencer::StartMeasurement(int waitState, int trunk,
                                                                int allowedLoss, int loopLoss) {
    requestTime_ = clock_.Steady();
    timeOut_ = 0;
    measurementGeneration_ = testerGeneration_;
    measurementOpen_ = tester_->IsConnected();
    if (measurementOpen_) {
        tester_->StartTest(trunk, allowedLoss, loopLoss, timeOut_);
    }
    return WaitIn(waitState);
}

// Both outcomes move to nextState. A test that cannot communicate is marked aborted and ended, and
// any other result goes to the judge member.
CTrunkTestSequencer::Next CTrunkTestSequencer::AwaitMeasurement(Judge judge, int nextState,
                                                                ViewUpdateHint& hint) {
    TrunkTestMeasurement m;
    const Measure outcome = PollMeasurement(m);
    if (outcome == Measure::Waiting) {
        return Next::Wait;
    }
    if (outcome == Measure::NotCommunicating) {
        steps_.abort = true;
        Record(TestResult::Error, InstrumentText("Not communicating with %s"), hint);
        EndNow();
    } else {
        (this->*judge)(outcome, m, hint);
    }
    return GoTo(nextState);
}

CTrunkTestSequencer::Measure CTrunkTestSequencer::PollMeasurement(
    TrunkTestMeasurement& measurement) {
    // Only the measurement started for this step counts; an instrument replaced since, or
    // one that was out of contact, has no result for it.
    if (!measurementOpen_ || measurementGeneration_ != testerGeneration_) {
        measurementOpen_ = false;
        return Measure::NotCommunicating;
    }
    const TestResultState result = tester_->GetTestResult(measurement);
    Measure outcome;
    switch (result) {
        case TestResultState::Running:
            // For example, with a timeOut_ of 30, a test still running after 30 seconds counts as
            // timed out.
            if (clock_.Steady() - requestTime_ < std::chrono::seconds(timeOut_)) {
                return Measure::Waiting;
            }
            outcome = Measure::TimedOut;
            break;
        case TestResultState::Measured:
            outcome = Measure::Measured;
            break;
        case TestResultState::NoResult:
            outcome = Measure::NotCommunicating;
            break;
        case TestResultState::Failed:
        default:
            outcome = Measure::Failed;
            break;
    }
    // A measurement that failed because the instrument went out of contact says nothing
    // about the trunk.
    if ((outcome == Measure::Failed || outcome == Measure::TimedOut) && !tester_->IsConnected()) {
        outcome = Measure::NotCommunicating;
    }
    measurementOpen_ = false;
    return outcome;
}

// The format must hold exactly one %s, which takes the instrument name.
std::string CTrunkTestSequencer::InstrumentText(const char* format) const {
    return StrFormat(format, instrumentName_.c_str());
}

bool CTrunkTestSequencer::HasCascade() const {
    return cascadeTrunk_ != kNone;
}

// The cascade trunk when one has been chosen, otherwise the trunk under test.
int CTrunkTestSequencer::PortTrunk() const {
    return HasCascade() ? cascadeTrunk_ : trunk_;
}

// The names of the trunk's two end intercoms, formatted with AlphaSize from a fresh settings
// snapshot.
std::string CTrunkTestSequencer::TrunkContext(int trunk) const {
    int end1 = kNone;
    int end2 = kNone;
    model_.GetTrunkEndIntercoms(trunk, end1, end2);
    return FormatContextTwoAlphas(settings_.Snapshot().AlphaSize, model_.GetIntercomName(end1),
                                  model_.GetIntercomName(end2));
}

void CTrunkTestSequencer::TrunkAlarm(int trunk, int category, int resolved,
                                     const std::string& description) {
    model_.AddAlarm(devicetype::kTrunk, trunk, category, resolved, description, TrunkContext(trunk),
                    0);
}

// Every measured trunk resolves its test-error alarm. The failure alarm is then raised or resolved
// as failureResolved says.
void CTrunkTestSequencer::MeasuredTrunkAlarms(int trunk, int failureResolved,
                                              const std::string& description) {
    TrunkAlarm(trunk, alarmcat::kTestError, alarmresolve::kResolve, "");
    TrunkAlarm(trunk, alarmcat::kTestFailure, failureResolved, description);
}

}  // namespace corvane
