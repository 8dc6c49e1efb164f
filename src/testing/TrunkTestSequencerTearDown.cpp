// Maintenance mode and the crosspoint from the instrument port, for a test and for the
// operators' requests, and the tear-down that undoes exactly what the step flags record,
// whatever went wrong: a failure while tearing down is logged and the tear-down goes on.
#include "link/MaintenanceController.h"
#include "log/LogLevels.h"
#include "model/ModelNumbers.h"
#include "model/VorlinModel.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "settings/AppSettings.h"
#include "testing/TrunkTestSequencer.h"

namespace corvane {

// Puts the cascade trunk into maintenance before the target. A cascade trunk already in
// maintenance is left as it is and cascadeInMaintenance stays unset, so the tear-down does not
// return it to service.
CTrunkTestSequencer::Next CTrunkTestSequencer::SetCascadeMaintenance(ViewUpdateHint& hint) {
    RecordId(TestResult::Testing, ids::kTestPuttingCascadeInMaint, hint);
    if (Trunk(cascadeTrunk_).State() == CTrunkData::kMaint) {
        return GoTo(trunkteststate::kPrepareMaintenance);
    }
    // The controller takes trunk numbers from 0, hence the - 1 here and in every request below;
    // the lambda captures the number by value.
    const int cascade = cascadeTrunk_ - 1;
    return Request(trunkteststate::kWaitCascadeMaintenance,
                   StrFormat("Set maintenance mode cascade trunk=%d", cascadeTrunk_),
                   [=](IMaintenanceController& c) { c.PutTrunkInMaintenance(cascade, false); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::WaitCascadeMaintenance(ViewUpdateHint& hint) {
    if (const auto next = AwaitSetUp("Set maintenance mode cascade trunk failed",
                                     trunkteststate::kClearFarEndLoop, hint)) {
        return *next;
    }
    steps_.cascadeInMaintenance = true;
    return GoTo(trunkteststate::kPrepareMaintenance);
}

CTrunkTestSequencer::Next CTrunkTestSequencer::PrepareMaintenance(ViewUpdateHint& hint) {
    // A forced request puts an in-use trunk into maintenance anyway; otherwise the SkipInUseTrunks
    // setting defers the test.
    if (!force_ && Trunk(trunk_).State() == CTrunkData::kInUse &&
        settings_.Snapshot().SkipInUseTrunks) {
        return GoTo(trunkteststate::kTrunkInUse);
    }
    RecordId(TestResult::Testing, ids::kTestPuttingTrunkInMaint, hint);
    return GoTo(trunkteststate::kSetMaintenance);
}

CTrunkTestSequencer::Next CTrunkTestSequencer::TrunkInUse(ViewUpdateHint& hint) {
    Record(TestResult::Skipped, "Trunk was in use, test still pending...", hint);
    TrunkPendingOps& ops = Trunk(trunk_).PendingOps();
    // The deferred test is wanted again as an automatic one, so it now meets every automatic skip
    // rule in SkipReason.
    ops.manualTest = 0;
    ops.testWanted = 1;
    model_.SetTrunkOperationsPending(true);
    // Goes through the tear-down so that a cascade trunk already put into maintenance is restored.
    return GoTo(trunkteststate::kClearFarEndLoop);
}

CTrunkTestSequencer::Next CTrunkTestSequencer::SetMaintenance() {
    // A trunk already in maintenance needs no request, and trunkInMaintenance stays unset so the
    // tear-down leaves it in maintenance; an operator's set request is then done.
    if (Trunk(trunk_).State() == CTrunkData::kMaint) {
        return testInProgress_ ? GoTo(trunkteststate::kSetPortXpnt) : WaitIn(trunkteststate::kIdle);
    }
    const int trunk = trunk_ - 1;
    const bool force = force_;
    return Request(trunkteststate::kWaitSetMaintenance,
                   StrFormat("Set maintenance mode target trunk force=%d", force_ ? 1 : 0),
                   [=](IMaintenanceController& c) { c.PutTrunkInMaintenance(trunk, force); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::WaitSetMaintenance(ViewUpdateHint& hint) {
    const Poll poll = PollRequest();
    if (poll == Poll::Waiting) {
        return Next::Wait;
    }
    if (poll == Poll::Succeeded) {
        if (!testInProgress_) {
            return WaitIn(trunkteststate::kIdle);
        }
        // Set only for a trunk this test put into maintenance, so the tear-down restores just that
        // trunk.
        steps_.trunkInMaintenance = true;
        return GoTo(trunkteststate::kSetPortXpnt);
    }
    if (testInProgress_) {
        // The trunk was not in maintenance before; should the controller have done it after
        // all, the tear-down returns it to service.
        steps_.trunkInMaintenance = true;
        Record(TestResult::Error, "Set maintenance mode target trunk failed", hint);
        EndNow();
        return GoTo(trunkteststate::kClearFarEndLoop);
    }
    // An operator's request the controller refused ends here: retrying would hold every
    // other request back for as long as the trunk stays busy, and tearing down would undo
    // another test's set-up.
    if (force_) {
        model_.TrunkTestLog().Printf(loglevel::kNotice, "Trunk %d: Set maintenance mode failed",
                                     trunk_);
    } else {
        model_.TrunkTestLog().Printf(
            loglevel::kNotice,
            "Trunk %d: Set maintenance mode target trunk failed because trunk in use", trunk_);
    }
    return WaitIn(trunkteststate::kIdle);
}

CTrunkTestSequencer::Next CTrunkTestSequencer::SetPortXpnt() {
    const int trunk = PortTrunk() - 1;
    return Request(trunkteststate::kWaitPortXpnt, InstrumentText("Set xpnt %s port to trunk"),
                   [=](IMaintenanceController& c) { c.CloseMaintenanceTrunkXpnt(trunk); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::WaitPortXpnt(ViewUpdateHint& hint) {
    if (const auto next = AwaitSetUp(InstrumentText("Set xpnt %s port to trunk failed"),
                                     trunkteststate::kClearFarEndLoop, hint, &steps_.portXpnt)) {
        return *next;
    }
    return GoTo(HasCascade() ? trunkteststate::kSetCascadeLoop : trunkteststate::kSetFarEndLoop);
}

// --- Tear-down. ---

CTrunkTestSequencer::Next CTrunkTestSequencer::ClearFarEndLoop() {
    // Tear-down runs in a fixed order: far-end loop, port crosspoint, cascade crosspoint, cascade
    // maintenance, then target maintenance. Each step whose flag is unset is passed over without a
    // request.
    if (!steps_.farEndLoop) {
        return GoTo(trunkteststate::kClearPortXpnt);
    }
    const int farEnd = farEnd_ - 1;
    const int trunk = trunk_ - 1;
    return Request(trunkteststate::kWaitClearFarEndLoop, "Clear xpnt end loopback",
                   [=](IMaintenanceController& c) { c.ClearTrunkPortLoop(farEnd, trunk); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::ClearPortXpnt() {
    if (!steps_.portXpnt) {
        return GoTo(trunkteststate::kClearCascadeXpnt);
    }
    const int trunk = PortTrunk() - 1;
    return Request(trunkteststate::kWaitClearPortXpnt,
                   InstrumentText("Clear xpnt %s port to trunk"),
                   [=](IMaintenanceController& c) { c.ClearMaintenanceTrunkXpnt(trunk); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::ClearCascadeXpnt() {
    if (!steps_.cascadeXpnt) {
        return GoTo(trunkteststate::kClearCascadeMaintenance);
    }
    const int farEnd = cascadeFarEnd_ - 1;
    const int cascade = cascadeTrunk_ - 1;
    const int trunk = trunk_ - 1;
    return Request(
        trunkteststate::kWaitClearCascadeXpnt, "Clear xpnt cascade trunk to target trunk",
        [=](IMaintenanceController& c) { c.ClearTrunkTrunkXpnt(farEnd, cascade, trunk); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::ClearCascadeMaintenance() {
    if (!steps_.cascadeInMaintenance) {
        return GoTo(trunkteststate::kClearMaintenance);
    }
    const int cascade = cascadeTrunk_ - 1;
    return Request(trunkteststate::kWaitClearCascadeMaintenance,
                   "Clear maintenance mode cascade trunk",
                   [=](IMaintenanceController& c) { c.RestoreTrunkToNormal(cascade); });
}

CTrunkTestSequencer::Next CTrunkTestSequencer::ClearMaintenance() {
    // Only a test checks the flag; an operator's clear request always sends the restore.
    if (testInProgress_ && !steps_.trunkInMaintenance) {
        return GoTo(trunkteststate::kComplete);
    }
    const int trunk = trunk_ - 1;
    return Request(trunkteststate::kWaitClearMaintenance, "Clear maintenance mode target trunk",
                   [=](IMaintenanceController& c) { c.RestoreTrunkToNormal(trunk); });
}

// Polls a tear-down request. A failure is only logged and the sequence moves on to next either
// way, so the remaining steps still run.
CTrunkTestSequencer::Next CTrunkTestSequencer::WaitTearDown(int next, const std::string& step) {
    const Poll poll = PollRequest();
    if (poll == Poll::Waiting) {
        return Next::Wait;
    }
    if (poll == Poll::Failed) {
        model_.TrunkTestLog().Printf(loglevel::kNotice, "Trunk %d: Error %s failed", trunk_,
                                     step.c_str());
    }
    return GoTo(next);
}

CTrunkTestSequencer::Next CTrunkTestSequencer::WaitClearMaintenance() {
    const Poll poll = PollRequest();
    if (poll == Poll::Waiting) {
        return Next::Wait;
    }
    if (poll == Poll::Failed) {
        model_.TrunkTestLog().Printf(
            loglevel::kNotice, "Trunk %d: Clear maintenance mode target trunk failed", trunk_);
    }
    // An operator's request ends here in idle; only a test goes on to kComplete.
    return testInProgress_ ? GoTo(trunkteststate::kComplete) : WaitIn(trunkteststate::kIdle);
}

CTrunkTestSequencer::Next CTrunkTestSequencer::Complete() {
    model_.TrunkTestLog().Printf(loglevel::kTrace, "Trunk %d: Test complete", trunk_);
    return WaitIn(trunkteststate::kIdle);
}

}  // namespace corvane
