// Choosing the next piece of work: an operator's maintenance request or the next trunk that
// wants a test, and the cascade trunk that reaches it from the instrument's matrix.
#include "link/MaintenanceController.h"
#include "model/ModelNumbers.h"
#include "model/NameTables.h"
#include "model/VorlinModel.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "settings/AppSettings.h"
#include "testing/TrunkTestSequencer.h"

namespace corvane {

// Returns true with text set when this trunk's test must wait. An automatic test waits when either
// end intercom is not communicating, when the trunk is in use or in maintenance mode and the
// matching setting asks, or when it is out of service and the controller can report that at all.
// Every test, manual ones too, waits while the maintenance port is missing or out of service.
bool CTrunkTestSequencer::SkipReason(const CTrunkData& trunk, bool manual,
                                     std::string& text) const {
    const AppSettings s = settings_.Snapshot();
    if (!manual) {
        for (const int end : {trunk.End1Intercom(), trunk.End2Intercom()}) {
            if (!model_.IsIntercomCommunicating(end)) {
                text = StrFormat("Intercom (%s) not communicating, test still pending...",
                                 model_.GetIntercomName(end).c_str());
                return true;
            }
        }
        if (trunk.State() == CTrunkData::kInUse && s.SkipInUseTrunks) {
            text = "Trunk was in use, test still pending...";
            return true;
        }
        if (trunk.State() == CTrunkData::kMaint && s.SkipTrunksInMaintenanceMode) {
            text = "Trunk was in maintenance mode, test still pending...";
            return true;
        }
        if (controller_->HasOutOfServiceCapability() && trunk.OutOfService() != 0) {
            text = "Trunk is out-of-service, test still pending...";
            return true;
        }
    }
    if (!controller_->HasMaintenancePort()) {
        text = "Maintenance port undefined, test still pending...";
        return true;
    }
    if (controller_->IsMaintenancePortOutOfService()) {
        text = "Maintenance port is out-of-service, test still pending...";
        return true;
    }
    return false;
}

// Walks the trunk table once round from the saved position and returns on the first piece of work:
// a set-maintenance request, then a clear-maintenance request, then a wanted test that nothing
// holds back. Trunks that are skipped or still wait for a cascade trunk are passed over in this
// scan, and their test stays wanted.
CTrunkTestSequencer::Next CTrunkTestSequencer::Scan(ViewUpdateHint& hint) {
    // Cleared first and set again whenever a trunk still has work, so it ends true only if
    // something remains for a later scan.
    model_.SetTrunkOperationsPending(false);
    const int start = model_.TrunkTestPosition();
    // A saved position outside the table restarts the walk at 0, so trunk 1 is looked at first.
    int n = start >= 0 && start < kTrunkCount ? start : 0;
    const AppSettings s = settings_.Snapshot();
    const bool paused = model_.TestingPaused();
    std::optional<CascadeReach> reach;
    // The index is advanced before each look, so over kTrunkCount steps the saved position itself
    // comes last: from position 5 the walk goes 6, 7, and so on, wraps past 0, and ends at 5.
    for (int walked = 0; walked < kTrunkCount; ++walked) {
        n = (n + 1) % kTrunkCount;
        if (n == 0) {
            continue;  // entry 0 holds no trunk
        }
        CTrunkData& trunk = Trunk(n);
        if (trunk.flags.IsUnset()) {
            continue;
        }
        TrunkPendingOps& ops = trunk.PendingOps();
        // A set request wins over a clear request on the same trunk; the clear request stays set
        // and is seen on a later scan.
        if (ops.setMaintenanceRequested != 0) {
            ops.setMaintenanceRequested = 0;
            model_.SetTrunkOperationsPending(true);
            // testInProgress_ false marks this as an operator's request, so the maintenance states
            // go back to idle instead of on to a test; force comes from the request itself.
            testInProgress_ = false;
            force_ = ops.force != 0;
            trunk_ = n;
            // The position becomes this trunk, so the next scan resumes after it.
            model_.SetTrunkTestPosition(n);
            return GoTo(trunkteststate::kSetMaintenance);
        }
        if (ops.clearMaintenanceRequested != 0) {
            ops.clearMaintenanceRequested = 0;
            model_.SetTrunkOperationsPending(true);
            testInProgress_ = false;
            trunk_ = n;
            model_.SetTrunkTestPosition(n);
            return GoTo(trunkteststate::kClearMaintenance);
        }
        if (ops.testWanted == 0) {
            continue;
        }
        const bool manual = ops.manualTest != 0;
        if (paused && !manual) {
            // The pause ends the scan: this trunk comes first once testing resumes, and what
            // lies beyond it waits, the operator's requests and manual tests included.
            RecordId(n, TestResult::Pending, ids::kTestPaused, hint);
            model_.SetTrunkTestPosition(n - 1);
            model_.SetTrunkOperationsPending(true);
            return Next::Wait;
        }
        // Holds every test until InterTestDelay seconds have passed since lastEnd_; with a delay
        // of 10 and a test that ended 4 s ago, the scan waits.
        if (clock_.Steady() - lastEnd_ < std::chrono::seconds(s.InterTestDelay)) {
            RecordId(n, TestResult::Pending, ids::kTestPausing, hint);
            // As with the pause, n - 1 makes this trunk the first one looked at next time; waiting
            // at trunk 1 saves 0, and the next walk goes on to 1.
            model_.SetTrunkTestPosition(n - 1);
            model_.SetTrunkOperationsPending(true);
            return Next::Wait;
        }
        std::string reason;
        // A skipped trunk keeps testWanted, so it is tried again on a later scan, and this walk
        // goes on to the following trunk.
        if (SkipReason(trunk, manual, reason)) {
            Record(n, TestResult::Skipped, reason, hint);
            model_.SetTrunkOperationsPending(true);
            continue;
        }
        // Only a trunk earlier left without a usable cascade trunk is checked; reach is worked out
        // at most once per scan and shared by every such trunk.
        if (waitingForCascade_.test(static_cast<size_t>(n)) &&
            StillWithoutCascade(n, manual, s.TonexaIntercom, reach)) {
            // Its "no cascade trunk available" stands; it is tried again on the next scan.
            model_.SetTrunkOperationsPending(true);
            continue;
        }
        // The test is taken off the wanted list before it starts; ChooseCascade sets it again if
        // it has to wait for a cascade trunk.
        ops.testWanted = 0;
        model_.SetTrunkOperationsPending(true);
        // A test started here asks for maintenance mode with force set, so PrepareMaintenance's
        // in-use check does not hold it back.
        force_ = true;
        return StartTest(n, manual, hint);
    }
    // Reached only when every entry was passed over.
    return Next::Wait;
}

// Checks that both the controller and the instrument answer, and ends the test with an error
// otherwise. It then records the start, loads the loss limits and clears what the previous test
// left. It goes to the port loopback when IsLoopbackDue says so, else straight to choosing a
// cascade trunk.
CTrunkTestSequencer::Next CTrunkTestSequencer::StartTest(int trunk, bool manual,
                                                         ViewUpdateHint& hint) {
    trunk_ = trunk;
    if (!controller_->IsCommunicating()) {
        Record(TestResult::Error, "Not communicating with Quillex", hint);
        EndNow();
        return Next::Wait;
    }
    const AppSettings s = settings_.Snapshot();
    // The instrument's name and device type are read for each test, so a changed analyzer setting
    // applies from the next test on.
    instrumentName_ = model_.GetAnalyzerDisplayName();
    instrumentDeviceType_ =
        CVorlinModel::GetAnalyzerDeviceType(model_.GetAnalyzerType(s.AudioAnalyzer));
    if (!tester_->IsConnected()) {
        Record(TestResult::Error, InstrumentText("Not communicating with %s"), hint);
        EndNow();
        return Next::Wait;
    }
    RecordId(TestResult::Testing, ids::kTestStarting, hint);
    // The position is set again here, so the next scan resumes after this trunk.
    model_.SetTrunkTestPosition(trunk);
    // Each limit is kept at ten times its setting, so a setting of 3 gives 30.
    loopLimit_ = s.AllowedTonexaLoopLoss * 10;
    cascadeLimit_ = s.AllowedCascadeLoopLoss * 10;
    trunkLimit_ = s.AllowedTrunkLoss * 10;
    testInProgress_ = true;
    manual_ = manual;
    // Nothing of an earlier test may reach this one: its set-up, its abort, its requests.
    steps_ = StepFlags{};
    requestOpen_ = false;
    measurementOpen_ = false;
    cascadeTrunk_ = kNone;
    cascadeLoss_ = 0;
    // The test intercom is taken from the snapshot once, so every cascade decision in this test
    // uses the same intercom.
    testIntercom_ = s.TonexaIntercom;
    if (IsLoopbackDue()) {
        // loopbackFresh_ records whether this test measures the loopback itself.
        loopbackFresh_ = true;
        return GoTo(trunkteststate::kSetPortLoopback);
    }
    Record(TestResult::Testing, InstrumentText("Skipping %s loopback test..."), hint);
    loopbackFresh_ = false;
    return GoTo(trunkteststate::kChooseCascade);
}

// Ranks a candidate as cascade trunk for the test intercom. It is None when unset, not counted or
// not ending at that intercom, and Exists when it ends there but is not idle, is out of service or
// is flagged kDefinition. It is Manual when idle but an end intercom is not communicating, and Any
// when fully usable. farEnd receives its other end whenever the result is not None.
CTrunkTestSequencer::CascadeUse CTrunkTestSequencer::CascadeUseOf(const CTrunkData& candidate,
                                                                  int testIntercom,
                                                                  int& farEnd) const {
    // An undefined trunk is none, even before the write-back drops it.
    if (candidate.flags.IsUnset() || !candidate.IsCounted() ||
        !candidate.HasEndIntercom(testIntercom)) {
        return CascadeUse::None;
    }
    farEnd = candidate.End1Intercom() != testIntercom ? candidate.End1Intercom()
                                                      : candidate.End2Intercom();
    // Usable only idle, in service, and with its definition in the database, where its
    // results are written.
    if (candidate.State() != CTrunkData::kIdle || candidate.OutOfService() != 0 ||
        candidate.flags.Test(trunkbit::kDefinition)) {
        return CascadeUse::Exists;
    }
    if (!(model_.IsIntercomCommunicating(candidate.End1Intercom()) &&
          model_.IsIntercomCommunicating(candidate.End2Intercom()))) {
        return CascadeUse::Manual;
    }
    return CascadeUse::Any;
}

// Looks from trunk 1 upward for the lowest-numbered candidate that joins the test intercom to one
// of this trunk's ends. exists reports that any such candidate was found; trunk and farEnd are
// filled only for one this test may use, and a manual test also takes a candidate of rank Manual.
CTrunkTestSequencer::CascadeChoice CTrunkTestSequencer::FindCascade(int trunkNumber, bool manual,
                                                                    int testIntercom) const {
    const CTrunkData& trunk = Trunk(trunkNumber);
    CascadeChoice choice;
    for (int c = 1; c < kTrunkCount; ++c) {
        int farEnd = 0;
        const CascadeUse use =
            c == trunkNumber ? CascadeUse::None : CascadeUseOf(Trunk(c), testIntercom, farEnd);
        if (use == CascadeUse::None || !trunk.HasEndIntercom(farEnd)) {
            continue;
        }
        choice.exists = true;
        if (use == CascadeUse::Any || (manual && use == CascadeUse::Manual)) {
            choice.trunk = c;
            choice.farEnd = farEnd;
            return choice;
        }
    }
    return choice;
}

// For each intercom that a candidate reaches from the test intercom, keeps the best rank among all
// candidates reaching it, indexed by that far intercom's number.
CTrunkTestSequencer::CascadeReach CTrunkTestSequencer::ReachOfCascades(int testIntercom) const {
    CascadeReach reach;
    for (int c = 1; c < kTrunkCount; ++c) {
        int farEnd = 0;
        const CascadeUse use = CascadeUseOf(Trunk(c), testIntercom, farEnd);
        // The controller thread may redefine the trunk between the reads of its ends.
        if (use == CascadeUse::None || !IsIntercomNumber(farEnd)) {
            continue;
        }
        CascadeUse& best = reach.best[static_cast<size_t>(farEnd)];
        // Ranks compare in order, so a better candidate replaces a worse one and never the
        // reverse.
        if (use > best) {
            best = use;
        }
    }
    return reach;
}

// Returns true only while candidates exist but none is usable for this test, so the trunk keeps
// waiting. It returns false when the trunk ends at the test intercom, or when no candidate reaches
// it at all; the test then starts and ChooseCascade reports that none exists.
bool CTrunkTestSequencer::StillWithoutCascade(int trunkNumber, bool manual, int testIntercom,
                                              std::optional<CascadeReach>& reach) const {
    const CTrunkData& trunk = Trunk(trunkNumber);
    if (trunk.HasEndIntercom(testIntercom)) {
        return false;
    }
    // Filled by the first trunk that needs it and reused for the rest of the scan.
    if (!reach) {
        reach = ReachOfCascades(testIntercom);
    }
    // A trunk that needs a cascade trunk is never one itself, so every candidate counts.
    CascadeUse best = CascadeUse::None;
    for (const int end : {trunk.End1Intercom(), trunk.End2Intercom()}) {
        if (IsIntercomNumber(end) && reach->best[static_cast<size_t>(end)] > best) {
            best = reach->best[static_cast<size_t>(end)];
        }
    }
    // A manual test also accepts the Manual rank, a candidate with an end intercom that is not
    // communicating.
    const bool usable = best == CascadeUse::Any || (manual && best == CascadeUse::Manual);
    return best != CascadeUse::None && !usable;
}

// Picks the route for trunk_: direct when it ends at the test intercom, else through the first
// usable cascade trunk from FindCascade. Either way farEnd_ becomes the end of trunk_ away from
// the instrument's side.
CTrunkTestSequencer::Next CTrunkTestSequencer::ChooseCascade(ViewUpdateHint& hint) {
    const CTrunkData& trunk = Trunk(trunk_);
    if (trunk.HasEndIntercom(testIntercom_)) {
        cascadeTrunk_ = kNone;
        cascadeLoss_ = 0;
        farEnd_ =
            trunk.End1Intercom() != testIntercom_ ? trunk.End1Intercom() : trunk.End2Intercom();
        return GoTo(trunkteststate::kPrepareMaintenance);
    }
    const CascadeChoice choice = FindCascade(trunk_, manual_, testIntercom_);
    if (choice.trunk != kNone) {
        cascadeTrunk_ = choice.trunk;
        cascadeFarEnd_ = choice.farEnd;
        // With a cascade trunk from intercom 2 to 5 and trunk_ from 5 to 9, cascadeFarEnd_ is 5
        // and farEnd_ is 9.
        farEnd_ =
            trunk.End1Intercom() != choice.farEnd ? trunk.End1Intercom() : trunk.End2Intercom();
        return GoTo(trunkteststate::kSetCascadeMaintenance);
    }
    if (choice.exists) {
        Record(TestResult::Skipped, "Cascade needed but no cascade trunk available", hint);
        // Scan cleared testWanted before the start, so it is set again here, and the bit makes
        // later scans check StillWithoutCascade first.
        Trunk(trunk_).PendingOps().testWanted = 1;
        model_.SetTrunkOperationsPending(true);
        waitingForCascade_.set(static_cast<size_t>(trunk_));
        return WaitIn(trunkteststate::kIdle);
    }
    // No candidate reaches this trunk at all, so the test ends as an error instead of waiting.
    Record(TestResult::Error, "Cascade needed but no cascade trunk exists", hint);
    EndNow();
    return WaitIn(trunkteststate::kIdle);
}

}  // namespace corvane
