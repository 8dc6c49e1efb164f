/*
 * Keeps the per-intercom request queues and the per-trunk usage records in step with what the
 * controller reports. Each report passes through SetQueuedRequest or SetTrunkUsage. These convert
 * the controller's numbers, match an existing record or fill the first free one, and stamp it with
 * the current generation. PurgeStaleQueuedRequests and PurgeStaleTrunkUsage then end every live
 * record whose stamp differs and advance the generation. When a usage matches a queued request,
 * the request moves onto the trunk record and leaves the queue.
 */
#include <utility>

#include "log/LogLevels.h"
#include "model/VorlinModel.h"

namespace corvane {
namespace {

bool ValidEndpoint(const EndpointAddress& e) {
    // Checks the intercom range and a function type of 0-8, not the number.
    return IsIntercomNumber(e.intercom) && IsFunctionType(e.functionType);
}

template <typename Records>
auto* FirstFree(Records& records) {
    for (auto& record : records) {
        // State 0 marks a free slot.
        if (record.state == 0) {
            return &record;
        }
    }
    return static_cast<typename Records::value_type*>(nullptr);
}

// The queued request at an intercom with this source number and this destination.
QueuedRequestRecord* FindQueued(CIntercomData& intercom, int sourceNumber,
                                const EndpointAddress& destination) {
    for (auto& request : intercom.QueuedRequests()) {
        if (request.state == QueuedRequestRecord::kQueued &&
            request.source.number == sourceNumber && request.destination.SamePort(destination)) {
            return &request;
        }
    }
    return nullptr;
}

}  // namespace

bool CVorlinModel::SetQueuedRequest(const EndpointAddress& sourceIn,
                                    const EndpointAddress& destinationIn, Numbering numbering) {
    EndpointAddress source;
    EndpointAddress destination;
    // Any number that does not fit or lies out of range rejects the whole report.
    if (!ToModelEndpoint(sourceIn, numbering, source) ||
        !ToModelEndpoint(destinationIn, numbering, destination) ||
        !IsIntercomNumber(source.intercom) || !IsIntercomNumber(destination.intercom) ||
        !IsFunctionType(destination.functionType)) {
        return false;
    }
    auto lock = LockIntercoms();
    CIntercomData& intercom = intercoms_[source.intercom];
    if (QueuedRequestRecord* found = FindQueued(intercom, source.number, destination)) {
        // Only a flag change makes the record dirty. A report that merely repeats the record just
        // renews its stamp.
        if (found->source.RefreshFlags(source)) {
            found->MarkChanged(recordbit::kChanged);
            MarkDirty(ModelCollection::Intercoms);
        }
        // The current stamp keeps the record out of the next purge.
        found->generation = queuedGeneration_;
        return true;
    }
    QueuedRequestRecord* free = FirstFree(intercom.QueuedRequests());
    if (free == nullptr) {
        dbaseLog_.Printf(loglevel::kFailure,
                         "Intercom %d: queue of %d requests full, request dropped", source.intercom,
                         kQueuedRequestsPerIntercom);
        // A full queue drops the request yet still answers true.
        return true;
    }
    free->source = source;
    free->destination = destination;
    free->state = QueuedRequestRecord::kQueued;
    // No request number is known while the request is queued.
    free->requestNumber = kNone;
    free->queuedTime = clock_.Now();
    free->endTime = WallTime{};
    free->generation = queuedGeneration_;
    free->MarkChanged(recordbit::kFilled);
    MarkDirty(ModelCollection::Intercoms);
    return true;
}

bool CVorlinModel::PurgeStaleQueuedRequests(int intercom, Numbering numbering) {
    intercom = ToModelNumber(intercom, numbering);
    if (!IsIntercomNumber(intercom)) {
        return false;
    }
    auto lock = LockIntercoms();
    const WallTime now = clock_.Now();
    // An ended record waits for the write-back to free it and is not ended again.
    for (auto& request : intercoms_[intercom].QueuedRequests()) {
        // Only queued records are ended; free ones and ones already ended are skipped.
        if (request.state == QueuedRequestRecord::kQueued &&
            request.generation != queuedGeneration_) {
            request.state = QueuedRequestRecord::kEnded;
            request.endTime = now;
            request.MarkChanged(recordbit::kChanged);
            MarkDirty(ModelCollection::Intercoms);
        }
    }
    // queuedGeneration_ is one counter for all intercoms, so a purge of any intercom starts a new
    // generation.
    ++queuedGeneration_;
    return true;
}

void CVorlinModel::FillUsage(TrunkUsageRecord& usage, int cascadeTrunk,
                             const EndpointAddress& source, const EndpointAddress& destination,
                             int requestNumber) {
    usage.cascadeTrunk = cascadeTrunk;
    usage.source = source;
    usage.destination = destination;
    usage.requestNumber = requestNumber;
    // The state follows from the flags of the two ends.
    usage.state = TrunkUsageRecord::UsageState(source, destination);
    usage.startTime = clock_.Now();
    usage.endTime = WallTime{};
    usage.generation = usageGeneration_;
    usage.MarkChanged(recordbit::kFilled);
    MarkDirty(ModelCollection::Trunks);
}

bool CVorlinModel::SetTrunkUsage(int trunk, int cascadeTrunk, const EndpointAddress& sourceIn,
                                 const EndpointAddress& destinationIn, Numbering numbering) {
    trunk = ToModelNumber(trunk, numbering);
    cascadeTrunk = ToModelNumber(cascadeTrunk, numbering);
    if (!IsTrunkNumber(trunk)) {
        return false;
    }
    // A cascaded pair is recorded on its lower-numbered trunk.
    if (IsTrunkNumber(cascadeTrunk) && cascadeTrunk < trunk) {
        return true;
    }
    EndpointAddress source;
    EndpointAddress destination;
    if (!ToModelEndpoint(sourceIn, numbering, source) ||
        !ToModelEndpoint(destinationIn, numbering, destination) || !ValidEndpoint(source) ||
        !ValidEndpoint(destination)) {
        return false;
    }
    // When only the destination has function type 0, the ends are swapped so that type 0 sits at
    // the source.
    if (source.functionType != 0 && destination.functionType == 0) {
        std::swap(source, destination);
    }
    // Trunks are locked before intercoms.
    auto lock = LockTrunks();
    auto intercomLock = LockIntercoms();
    CTrunkData& data = trunks_[trunk];
    QueuedRequestRecord* queued =
        FindQueued(intercoms_[source.intercom], source.number, destination);
    if (queued == nullptr) {
        queued = FindQueued(intercoms_[destination.intercom], destination.number, source);
    }
    if (queued == nullptr) {
        // An existing live usage with the same cascade trunk and ports is refreshed only when no
        // queued request matched. A matching queued request always takes a new record.
        for (auto& usage : data.Usage()) {
            if ((usage.state == TrunkUsageRecord::kAllocated ||
                 usage.state == TrunkUsageRecord::kInUse) &&
                usage.cascadeTrunk == cascadeTrunk && usage.source.SamePort(source) &&
                usage.destination.SamePort(destination)) {
                // Both ends take their flags, whatever the first one did.
                const bool sourceChanged = usage.source.RefreshFlags(source);
                const bool destinationChanged = usage.destination.RefreshFlags(destination);
                const int state = TrunkUsageRecord::UsageState(usage.source, usage.destination);
                // A changed flag or a changed derived state marks the record, and either way the
                // record is stamped as seen.
                if (sourceChanged || destinationChanged || state != usage.state) {
                    usage.state = state;
                    usage.MarkChanged(recordbit::kChanged);
                    MarkDirty(ModelCollection::Trunks);
                }
                usage.generation = usageGeneration_;
                return true;
            }
        }
    }
    TrunkUsageRecord* free = FirstFree(data.Usage());
    if (free == nullptr) {
        // The queued request stays queued, so the request is not lost with the usage.
        dbaseLog_.Printf(loglevel::kFailure, "Trunk %d: all %d usage records in use, usage dropped",
                         trunk, kUsagesPerTrunk);
        return true;
    }
    FillUsage(*free, cascadeTrunk, source, destination,
              queued != nullptr ? queued->requestNumber : kNone);
    if (queued != nullptr) {
        // It leaves the queue without being ended: the request now runs on the trunk.
        queued->state = QueuedRequestRecord::kFree;
    }
    return true;
}

bool CVorlinModel::PurgeStaleTrunkUsage(int trunk, Numbering numbering) {
    trunk = ToModelNumber(trunk, numbering);
    if (!IsTrunkNumber(trunk)) {
        return false;
    }
    auto lock = LockTrunks();
    // The Locked form expects the trunk lock to be held, as it is here.
    PurgeStaleTrunkUsageLocked(trunks_[trunk]);
    return true;
}

void CVorlinModel::PurgeStaleTrunkUsageLocked(CTrunkData& trunk) {
    const WallTime now = clock_.Now();
    // An ended record waits for the write-back to free it and is not ended again.
    for (auto& usage : trunk.Usage()) {
        // Allocated or in-use records from an older generation are ended, while free and ended
        // ones are left alone.
        if ((usage.state == TrunkUsageRecord::kAllocated ||
             usage.state == TrunkUsageRecord::kInUse) &&
            usage.generation != usageGeneration_) {
            usage.state = TrunkUsageRecord::kEnded;
            usage.endTime = now;
            usage.MarkChanged(recordbit::kChanged);
            MarkDirty(ModelCollection::Trunks);
        }
    }
    // Advancing the generation makes every record look stale until it is reported again.
    ++usageGeneration_;
}

}  // namespace corvane
