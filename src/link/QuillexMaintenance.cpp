// Maintenance requests: the user-interface thread queues one, the poll thread runs its
// sequence with the controller, and the status reaches the caller through one slot under a
// short lock. Each request has an id, so a sequence that ends late can never set the status
// of a newer request, and a request reported as failed is never run afterwards.
#include "link/MaintenanceMessages.h"
#include "link/Quillex.h"
#include "log/LogLevels.h"
#include "platform/Format.h"

namespace corvane {

class CQuillex::SequenceGuard {
public:
    explicit SequenceGuard(std::atomic<bool>& running) : running_(running) { running_ = true; }
    ~SequenceGuard() { running_ = false; }
    SequenceGuard(const SequenceGuard&) = delete;
    SequenceGuard& operator=(const SequenceGuard&) = delete;

private:
    std::atomic<bool>& running_;
};

namespace {

MaintenanceRequest Make(int kind, int matrix, int first, int second, bool force = false) {
    MaintenanceRequest r;
    r.kind = kind;
    r.matrix = matrix;
    r.firstTrunk = first;
    r.secondTrunk = second;
    r.force = force;
    return r;
}

bool IsTrunk(int trunk) {
    return trunk >= 0 && trunk < kQuillexTrunks;
}

// The numbers a caller gives must name a matrix and trunks of the controller.
bool IsValidRequest(const MaintenanceRequest& r) {
    const bool matrix = r.matrix >= 0 && r.matrix < kQuillexMatrices;
    // The maintenance-port kinds always pass here because their matrix is the reported maintenance
    // port or -1, which Crosspoints refuses later. Trunk-port kinds need a matrix and their trunks
    // in range, for example LoopBackTrunkPort(2, -1) is refused. Every other kind carries matrix
    // -1 or the port's matrix and kMaintenancePortTrunk, so only its first trunk is checked.
    switch (r.kind) {
        case requestkind::kLoopBackMaintenancePort:
        case requestkind::kClearMaintenancePortLoop:
            return true;
        case requestkind::kLoopBackTrunkPort:
        case requestkind::kClearTrunkPortLoop:
            return matrix && IsTrunk(r.firstTrunk);
        case requestkind::kCloseTrunkTrunkXpnt:
        case requestkind::kClearTrunkTrunkXpnt:
            return matrix && IsTrunk(r.firstTrunk) && IsTrunk(r.secondTrunk);
        default:
            return IsTrunk(r.firstTrunk);
    }
}

}  // namespace

// Under the lock, the new request takes the next id and its start time and replaces request_ even
// when it is refused, so it is always the latest. A sequence still running for the older id then
// fails IsLiveRequest, and its result is dropped by SetRequestStatus. A refused request is marked
// failed with pending cleared, so the poll thread never runs it. A valid one waits as in progress
// for RunMaintenanceRequest on a later pass.
void CQuillex::Queue(MaintenanceRequest request, const std::string& line) {
    log_.Printf(loglevel::kTrace, "%s", line.c_str());
    std::lock_guard lock(requestMutex_);
    // Ids start at 1, so id 0 in request_ means nothing was ever queued; FailRequestInProgress
    // relies on that.
    request.id = nextRequestId_++;
    // The time-out counts from queueing, so time spent waiting for the poll thread uses up the
    // request's time too.
    request.start = clock_.Steady();
    request_ = request;
    if (!IsValidRequest(request)) {
        log_.Printf(loglevel::kFailure, "Request Refused: Matrix %d, Trunks %d and %d",
                    request.matrix, request.firstTrunk, request.secondTrunk);
        requestStatus_ = requeststatus::kFailed;
        requestPending_ = false;
        return;
    }
    requestStatus_ = requeststatus::kInProgress;
    requestPending_ = true;
}

void CQuillex::QueueWithPort(MaintenanceRequest request, const std::string& line) {
    // The port's matrix is copied when the request is queued, so it is -1 if no maintenance port
    // was reported; a loop-back later compares this copy with a fresh read.
    request.matrix = maintenanceMatrix_;
    Queue(request, line);
}

void CQuillex::PutTrunkInMaintenance(int trunk, bool force) {
    // Only the trunk is checked for this kind; force later selects forced maintenance mode instead
    // of plain maintenance in RunSequence.
    Queue(Make(requestkind::kPutTrunkInMaintenance, -1, trunk, kMaintenancePortTrunk, force),
          StrFormat("Put Trunk %d in Maintenance (bManual=%d)", trunk, force ? 1 : 0));
}

void CQuillex::RestoreTrunkToNormal(int trunk) {
    Queue(Make(requestkind::kRestoreTrunkToNormal, -1, trunk, kMaintenancePortTrunk),
          StrFormat("Restore Trunk %d to Normal", trunk));
}

void CQuillex::LoopBackMaintenancePort() {
    QueueWithPort(Make(requestkind::kLoopBackMaintenancePort, -1, kMaintenancePortTrunk,
                       kMaintenancePortTrunk),
                  "Loop Back Maintenance Port");
}

void CQuillex::LoopBackTrunkPort(int matrix, int trunk) {
    Queue(Make(requestkind::kLoopBackTrunkPort, matrix, trunk, trunk), "Loop Back Trunk Port");
}

void CQuillex::CloseMaintenanceTrunkXpnt(int trunk) {
    QueueWithPort(Make(requestkind::kCloseMaintenanceTrunkXpnt, -1, trunk, kMaintenancePortTrunk),
                  "Close Maintenance Trunk Xpnt");
}

void CQuillex::CloseTrunkTrunkXpnt(int matrix, int trunk, int otherTrunk) {
    Queue(Make(requestkind::kCloseTrunkTrunkXpnt, matrix, trunk, otherTrunk),
          "Close Trunk Trunk Xpnt");
}

void CQuillex::ClearMaintenancePortLoop() {
    QueueWithPort(Make(requestkind::kClearMaintenancePortLoop, -1, kMaintenancePortTrunk,
                       kMaintenancePortTrunk),
                  "Clear Maintenance Port Loop");
}

void CQuillex::ClearTrunkPortLoop(int matrix, int trunk) {
    Queue(Make(requestkind::kClearTrunkPortLoop, matrix, trunk, trunk), "Clear Trunk Port Loop");
}

void CQuillex::ClearMaintenanceTrunkXpnt(int trunk) {
    QueueWithPort(Make(requestkind::kClearMaintenanceTrunkXpnt, -1, trunk, kMaintenancePortTrunk),
                  "Clear Maintenance Trunk Xpnt");
}

void CQuillex::ClearTrunkTrunkXpnt(int matrix, int trunk, int otherTrunk) {
    Queue(Make(requestkind::kClearTrunkTrunkXpnt, matrix, trunk, otherTrunk),
          "Clear Trunk Trunk Xpnt");
}

// The time-out is enforced here, when the caller polls. With the default of 16 s, a request queued
// at t=0 and polled at t=17 s becomes timed out and is no longer pending, and its running sequence
// then sees inTime fail through IsLiveRequest.
int CQuillex::GetRequestStatus() {
    log_.Printf(loglevel::kTrace, " Get Status of The Ongoing Request");
    std::lock_guard lock(requestMutex_);
    if (requestStatus_ != requeststatus::kInProgress) {
        return requestStatus_;
    }
    // The comparison is strict, so a request polled exactly at the time-out is already timed out.
    if (clock_.Steady() - request_.start < options_.requestTimeout) {
        log_.Printf(loglevel::kTrace, "Request In Progress ...!");
        return requeststatus::kInProgress;
    }
    log_.Printf(loglevel::kFailure, "Request Timeout Occurred!");
    // Cancelled: it does not run later, and a sequence under way cannot report on it.
    requestStatus_ = requeststatus::kTimedOut;
    requestPending_ = false;
    return requestStatus_;
}

// Only the request the sequence ran, and only while it is still in progress, so a late result
// never overwrites a time-out or a newer request's status.
void CQuillex::SetRequestStatus(uint32_t id, int status) {
    std::lock_guard lock(requestMutex_);
    if (request_.id == id && requestStatus_ == requeststatus::kInProgress) {
        requestStatus_ = status;
    }
}

void CQuillex::FailRequestInProgress(int status) {
    std::lock_guard lock(requestMutex_);
    // Acts on whichever request is current; the id check skips the state before any request was
    // queued, and clearing pending keeps a failed request from being run later.
    if (request_.id != 0 && requestStatus_ == requeststatus::kInProgress) {
        requestStatus_ = status;
        requestPending_ = false;
    }
}

void CQuillex::RunMaintenanceRequest() {
    MaintenanceRequest request;
    {
        std::lock_guard lock(requestMutex_);
        // The exchange under the lock hands a pending request to at most one run and turns away
        // one cancelled by a time-out or refusal in the meantime.
        if (!requestPending_.exchange(false)) {
            return;  // cancelled meanwhile
        }
        // The sequence works on a copy, so the user-interface thread can replace request_ while it
        // runs.
        request = request_;
    }
    SequenceGuard guard(sequenceRunning_);
    // The id travels with the result, so a request replaced or timed out meanwhile keeps its own
    // status.
    SetRequestStatus(request.id, RunSequence(request));
}

bool CQuillex::IsLiveRequest(uint32_t id) {
    std::lock_guard lock(requestMutex_);
    return request_.id == id && requestStatus_ == requeststatus::kInProgress;
}

int CQuillex::RunSequence(const MaintenanceRequest& r) {
    // The waits for the controller end with the request's own time-out, or once the request
    // was cancelled or replaced, so the caller sees the time-out and not a failure of ours.
    const auto inTime = [this, &r] {
        // Checks both the elapsed time and whether the request is still the live one; each call
        // takes requestMutex_.
        return clock_.Steady() - r.start < options_.requestTimeout && IsLiveRequest(r.id);
    };
    // Given up: stopped, or past the time-out (a replaced request's status is not set).
    const auto gaveUp = [this] {
        // When a replaced request gives up, the value returned here is ignored by
        // SetRequestStatus.
        return exit_ ? requeststatus::kFailed : requeststatus::kTimedOut;
    };
    switch (r.kind) {
        case requestkind::kPutTrunkInMaintenance:
        case requestkind::kRestoreTrunkToNormal: {
            // Takes exclusive control and aborts pending changes so that the activation commits
            // only this trunk mode. The mode is then set and activated, and exclusive control is
            // released even when the activation gave up.
            if (!RequestExclusiveControl(inTime)) {
                return gaveUp();
            }
            SendLogged(AbortAllChangesRequest(), kAbortAllChangesReplyName);
            const bool restore = r.kind == requestkind::kRestoreTrunkToNormal;
            // Restore gives normal mode; otherwise force picks forced maintenance, else plain
            // maintenance.
            const int mode = restore   ? trunkmode::kNormal
                             : r.force ? trunkmode::kForcedMaintenance
                                       : trunkmode::kMaintenance;
            // Stays failed unless a reply decodes; the handler's result tells Transact whether the
            // reply was understood.
            int status = requeststatus::kFailed;
            Send(SetTrunkModeRequest(r.firstTrunk, mode), [this, &status, restore, &r] {
                const auto s = HandleSetTrunkModeReply(Reply(), restore || r.force, log_);
                status = s.value_or(status);
                return s.has_value();
            });
            if (!RequestActivation(inTime)) {
                // An activation that did not finish replaces whatever status the Set reply gave.
                status = gaveUp();
            }
            SendLogged(ReleaseExclusiveControlRequest(), kReleaseExclusiveControlReplyName);
            return status;
        }
        case requestkind::kLoopBackMaintenancePort:
            // Re-reads the port first: if it was queued with matrix 1 and the controller now
            // reports matrix 2, the loop-back fails rather than looping a different port.
            GetMaintenancePortMessage();
            if (r.matrix != maintenanceMatrix_) {
                log_.Printf(loglevel::kFailure,
                            "Maintenance Port Discrepancy Detected During Loopback Test!");
                return requeststatus::kFailed;
            }
            return Crosspoints(r, true);
        case requestkind::kLoopBackTrunkPort:
        case requestkind::kCloseMaintenanceTrunkXpnt:
        case requestkind::kCloseTrunkTrunkXpnt:
            return Crosspoints(r, true);
        default:
            return Crosspoints(r, false);
    }
}

int CQuillex::Crosspoints(const MaintenanceRequest& r, bool close) {
    // Only the maintenance-port kinds can arrive here with matrix -1, when no port was known at
    // queue time.
    if (r.matrix < 0) {
        // Without a maintenance port the request would name matrix 0xFF.
        log_.Printf(loglevel::kFailure, "Set Trunk Crosspoints Refused: No Maintenance Port!");
        return requeststatus::kFailed;
    }
    int status = requeststatus::kFailed;
    Send(SetTrunkCrosspointsRequest(r.matrix, r.firstTrunk, r.secondTrunk, close), [this, &status] {
        const auto s = HandleSetTrunkCrosspointsReply(Reply(), log_);
        status = s.value_or(status);
        return s.has_value();
    });
    return status;
}

bool CQuillex::RequestExclusiveControl(const std::function<bool()>& inTime) {
    log_.Printf(loglevel::kTrace, "Request Exclusive Control");
    // Send, and if the reply's error flag is 0, control is granted. Otherwise wait and try again,
    // with the time checked only after the wait, so at least one try is made. With 16 s and 250 ms
    // that is about 64 tries.
    for (int tries = 1;; ++tries) {
        SendLogged(GetExclusiveControlRequest(), kGetExclusiveControlReplyName);
        if (link_->GetReplyErrorFlag() == 0) {
            return true;
        }
        // A false Sleep ends the tries at once when the object is asked to stop.
        if (!Sleep(options_.exclusiveControlRetry)) {
            log_.Printf(loglevel::kFailure, "Exclusive Control Not Granted: Stopping!");
            return false;
        }
        if (!inTime()) {
            log_.Printf(loglevel::kFailure, "Exclusive Control Not Granted after %d Tries!", tries);
            return false;
        }
    }
}

bool CQuillex::RequestActivation(const std::function<bool()>& inTime) {
    log_.Printf(loglevel::kTrace, "Request Activation");
    bool inProgress = false;
    // A reply that does not decode leaves inProgress false, so the polling below ends and the
    // activation counts as complete.
    const auto handler = [this, &inProgress] {
        const auto p = HandleActivationReply(Reply(), log_);
        inProgress = p.value_or(false);
        return p.has_value();
    };
    Send(ActivateChangesRequest(), handler);
    // The status is polled, every activation poll interval, until the controller no longer reports
    // the activation in progress, or until the wait is cut short.
    for (int polls = 0; inProgress; ++polls) {
        if (!Sleep(options_.activationPoll) || !inTime()) {
            log_.Printf(loglevel::kFailure, "Activation Still In Progress after %d Polls!", polls);
            return false;
        }
        Send(GetActivationStatusRequest(), handler);
    }
    return true;
}

void CQuillex::SetMaintenancePortSequence(int matrix, int port) {
    // Runs exclusive control, abort, Set, activate and release, then re-reads the port. The local
    // guard marks the request given up on any exit before the Set was answered, also when an
    // exception leaves.
    SequenceGuard guard(sequenceRunning_);
    // Until the Set has been answered the controller keeps its port: a sequence that ends
    // before, refused or by a lost link, is marked given up before the port is read again.
    struct GivenUpUnlessAnswered {
        Flag& givenUp;
        bool answered = false;
        ~GivenUpUnlessAnswered() {
            if (!answered) {
                givenUp = 1;
            }
        }
    } mark{maintenancePortGivenUp_};
    const SteadyTime start = clock_.Steady();
    // Has its own timer because it has no request id; GetRequestStatus cannot cancel it.
    const auto inTime = [this, start] { return clock_.Steady() - start < options_.requestTimeout; };
    if (!RequestExclusiveControl(inTime)) {
        log_.Printf(loglevel::kFailure, "Set Maintenance Port Given Up: No Exclusive Control!");
        // The destructor is disarmed and the mark is set directly, so given up is marked before
        // the port is read again, unless stopping, showing the port the controller kept.
        mark.answered = true;
        maintenancePortGivenUp_ = 1;
        if (!exit_) {
            GetMaintenancePortMessage();
        }
        return;
    }
    SendLogged(AbortAllChangesRequest(), kAbortAllChangesReplyName);
    // The message, not the member of the same name that asks for this sequence.
    Send(corvane::SetMaintenancePortRequest(matrix, port),
         [this] { return HandleSetMaintenancePortReply(Reply(), log_); });
    // Counts as answered once Send returns, whatever the handler decided.
    mark.answered = true;
    maintenancePortSet_ = 1;
    // An unfinished activation is only logged; control is still released and the port read again.
    if (!RequestActivation(inTime)) {
        log_.Printf(loglevel::kFailure, "Set Maintenance Port Given Up: Activation Not Complete!");
    }
    SendLogged(ReleaseExclusiveControlRequest(), kReleaseExclusiveControlReplyName);
    GetMaintenancePortMessage();
}

}  // namespace corvane
