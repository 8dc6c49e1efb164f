/*
 * Keeps each trunk's fields and the per-intercom summary counts in step as the poll thread changes
 * a trunk's definition, state or out-of-service value. Each setter takes the trunk lock, and then
 * the intercom lock only when counts must move, following the model's lock order. A counted trunk
 * either has just the affected counter moved, or is removed from the counts with its old values
 * before they are overwritten and then added back with the new ones. Each change marks the trunk's
 * change flags and the trunks dirty byte for the write-back.
 */
#include "model/VorlinModel.h"

namespace corvane {
namespace {

void Increment(int32_t& counter) {
    ++counter;
}

// A count never goes below 0, whatever the history of the trunk.
void Decrement(int32_t& counter) {
    if (counter > 0) {
        --counter;
    }
}

}  // namespace

// The four count records of a counted trunk: each end's entry for the other end, and intercom
// 0's entry for each end.
template <typename F>
void CVorlinModel::ForEachCountRecord(const CTrunkData& trunk, F f) {
    const int end1 = trunk.End1Intercom();
    const int end2 = trunk.End2Intercom();
    // For a trunk between intercoms 3 and 5, the records are [3][5], [0][3], [5][3] and [0][5].
    // The ends index the array unchecked, so callers pass only trunks whose ends are intercom
    // numbers: either IsCounted holds or the definition's ranges were just checked.
    TrunkSummaryCounts* records[4] = {
        &intercoms_[end1].SummaryCounts()[end2],
        &intercoms_[0].SummaryCounts()[end1],
        &intercoms_[end2].SummaryCounts()[end1],
        &intercoms_[0].SummaryCounts()[end2],
    };
    for (TrunkSummaryCounts* record : records) {
        f(*record);
        // Each record is marked after f changes it, and the intercoms dirty byte is set, so the
        // write-back stores the new counts.
        record->MarkChanged();
    }
    MarkDirty(ModelCollection::Intercoms);
}

void CVorlinModel::AddToCountsLocked(const CTrunkData& trunk) {
    const int state = trunk.State();
    const bool outOfService = trunk.OutOfService() != 0;
    // State and out-of-service are read once, before the four updates. Idle has no state counter,
    // so a defined idle trunk in service raises only numTrunks in each record.
    ForEachCountRecord(trunk, [state, outOfService](TrunkSummaryCounts& counts) {
        Increment(counts.numTrunks);
        if (int32_t* counter = counts.StateCounter(state)) {
            Increment(*counter);
        }
        if (outOfService) {
            Increment(counts.numOOS);
        }
    });
}

// Must run while the trunk still holds the values it was counted with; otherwise the wrong state
// counter or numOOS would be lowered.
void CVorlinModel::RemoveFromCountsLocked(const CTrunkData& trunk) {
    const int state = trunk.State();
    const bool outOfService = trunk.OutOfService() != 0;
    ForEachCountRecord(trunk, [state, outOfService](TrunkSummaryCounts& counts) {
        Decrement(counts.numTrunks);
        if (int32_t* counter = counts.StateCounter(state)) {
            Decrement(*counter);
        }
        if (outOfService) {
            Decrement(counts.numOOS);
        }
    });
}

bool CVorlinModel::SetTrunkOutOfService(int trunk, int value, Numbering numbering) {
    trunk = ToModelNumber(trunk, numbering);
    // Only 0 and 1 are accepted, and the check runs before locking, so a bad value touches
    // nothing.
    if (value < 0 || value > 1 || !IsTrunkNumber(trunk)) {
        return false;
    }
    auto lock = LockTrunks();
    CTrunkData& data = trunks_[trunk];
    // A repeated report of the same value returns true without marking, so it causes no
    // write-back.
    if (data.OutOfService() == value) {
        return true;
    }
    // An uncounted trunk only stores the value; AddToCountsLocked counts it as out of service once
    // it is defined.
    if (data.IsCounted()) {
        auto intercomLock = LockIntercoms();
        ForEachCountRecord(data, [value](TrunkSummaryCounts& counts) {
            value != 0 ? Increment(counts.numOOS) : Decrement(counts.numOOS);
        });
    }
    data.outOfService_.store(value, std::memory_order_relaxed);
    data.flags.Mark(trunkbit::kDefinition);
    MarkDirty(ModelCollection::Trunks);
    return true;
}

bool CVorlinModel::SetTrunkState(int trunk, int state, Numbering numbering) {
    trunk = ToModelNumber(trunk, numbering);
    // Accepts only states 0 to 3, from kIdle to kMaint.
    if (state < CTrunkData::kIdle || state > CTrunkData::kMaint || !IsTrunkNumber(trunk)) {
        return false;
    }
    auto lock = LockTrunks();
    SetTrunkStateLocked(trunks_[trunk], state);
    return true;
}

// Moves one count from the old state's counter to the new one. For example, Allocated to InUse
// lowers numAllocated and raises numInUse, while Idle to Allocated only raises numAllocated. An
// unchanged state returns without marking anything.
void CVorlinModel::SetTrunkStateLocked(CTrunkData& trunk, int state) {
    const int old = trunk.State();
    if (old == state) {
        return;
    }
    if (trunk.IsCounted()) {
        auto intercomLock = LockIntercoms();
        ForEachCountRecord(trunk, [old, state](TrunkSummaryCounts& counts) {
            if (int32_t* counter = counts.StateCounter(old)) {
                Decrement(*counter);
            }
            if (int32_t* counter = counts.StateCounter(state)) {
                Increment(*counter);
            }
        });
    }
    trunk.state_.store(state, std::memory_order_relaxed);
    trunk.flags.Mark(trunkbit::kState);
    MarkDirty(ModelCollection::Trunks);
}

bool CVorlinModel::SetTrunkDefinition(const TrunkDefinition& d, Numbering numbering) {
    const int trunk = ToModelNumber(d.trunk, numbering);
    const int end1Intercom = ToModelNumber(d.end1Intercom, numbering);
    const int end1Number = ToModelNumber(d.end1Number, numbering);
    const int end2Intercom = ToModelNumber(d.end2Intercom, numbering);
    const int end2Number = ToModelNumber(d.end2Number, numbering);
    // The fixed function types are checked as given, without conversion; a bad type or trunk
    // returns false before any lock is taken.
    if (!IsFunctionType(d.fixed1FunctionType) || !IsFunctionType(d.fixed2FunctionType) ||
        !IsTrunkNumber(trunk)) {
        return false;
    }
    auto lock = LockTrunks();
    CTrunkData& data = trunks_[trunk];
    // Ends or numbers out of range mean the trunk has no definition, and the call still returns
    // true. A trunk whose flags are unset (never defined, or marked absent) is left untouched.
    if (!IsIntercomNumber(end1Intercom) || !IsIntercomNumber(end2Intercom) ||
        !IsPortNumber(end1Number) || !IsPortNumber(end2Number)) {
        if (!data.flags.IsUnset()) {
            UndefineTrunkLocked(data, trunk);
        }
        return true;
    }
    auto intercomLock = LockIntercoms();
    // The trunk leaves the counts under its old ends before the stores below replace them, and
    // AddToCountsLocked puts it back under the new ends.
    if (data.IsCounted()) {
        RemoveFromCountsLocked(data);
    }
    // Clearing both bytes, with ends already checked, makes the trunk counted, so the
    // unconditional add below keeps the counts true.
    data.undefined_.store(0, std::memory_order_relaxed);
    data.absent_.store(0, std::memory_order_relaxed);
    CTrunkData::Store(data.canCascade_, d.canCascade);
    CTrunkData::Store(data.useFixed_, d.useFixed);
    CTrunkData::Store(data.end1Intercom_, end1Intercom);
    CTrunkData::Store(data.end1Number_, end1Number);
    CTrunkData::Store(data.end2Intercom_, end2Intercom);
    CTrunkData::Store(data.end2Number_, end2Number);
    CTrunkData::Store(data.fixed1Intercom_, ToModelNumber(d.fixed1Intercom, numbering));
    CTrunkData::Store(data.fixed1FunctionType_, d.fixed1FunctionType);
    CTrunkData::Store(data.fixed1Number_, ToModelNumber(d.fixed1Number, numbering));
    CTrunkData::Store(data.fixed2Intercom_, ToModelNumber(d.fixed2Intercom, numbering));
    CTrunkData::Store(data.fixed2FunctionType_, d.fixed2FunctionType);
    CTrunkData::Store(data.fixed2Number_, ToModelNumber(d.fixed2Number, numbering));
    data.flags.Mark(trunkbit::kDefinition);
    MarkDirty(ModelCollection::Trunks);
    AddToCountsLocked(data);
    return true;
}

bool CVorlinModel::UndefineTrunk(int trunk) {
    trunk = ToModelNumber(trunk, Numbering::ZeroBased);
    if (!IsTrunkNumber(trunk)) {
        return false;
    }
    auto lock = LockTrunks();
    UndefineTrunkLocked(trunks_[trunk], trunk);
    return true;
}

void CVorlinModel::UndefineTrunkLocked(CTrunkData& trunk, int number) {
    // The trunk leaves the counts before it is marked undefined. Once undefined it is no longer
    // counted, so the later reset to Idle moves no state counter.
    if (trunk.IsCounted()) {
        auto intercomLock = LockIntercoms();
        RemoveFromCountsLocked(trunk);
    }
    trunk.undefined_.store(1, std::memory_order_relaxed);
    trunk.flags.Mark(trunkbit::kDefinition);
    MarkDirty(ModelCollection::Trunks);
    // Read its usage again, so that requests it carried are seen to end.
    FlagInspectTrunk(number - 1);
    PurgeStaleTrunkUsageLocked(trunk);
    // Runs after the undefined byte is set, so the state becomes Idle and is marked without
    // touching any count.
    SetTrunkStateLocked(trunk, CTrunkData::kIdle);
}

bool CVorlinModel::MarkTrunkAbsent(int trunk) {
    // The number is taken as 1-based, without conversion.
    if (!IsTrunkNumber(trunk)) {
        return false;
    }
    auto lock = LockTrunks();
    CTrunkData& data = trunks_[trunk];
    if (data.IsCounted()) {
        auto intercomLock = LockIntercoms();
        RemoveFromCountsLocked(data);
    }
    data.undefined_.store(0, std::memory_order_relaxed);
    data.absent_.store(1, std::memory_order_relaxed);
    // With the flags unset, a later definition with bad ends skips UndefineTrunkLocked for this
    // trunk.
    data.flags.SetUnset();
    return true;
}

}  // namespace corvane
