/*
 * Runs the poll thread's setters on a second thread while the test thread repeats a write-back
 * pass, so both sides work on one document at the same time. RunPollThread drives every kind of
 * setter with seeded random values in zero-based numbering. WriteBackPass takes each dirty
 * collection, locks it, clears the bits it handles, and calls back into the document from inside
 * those locks. Once the poll thread signals done, one last pass takes whatever remains. The
 * summary counts and the alpha queue are checked after that.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "model/ModelTestSupport.h"

namespace corvane {
namespace {

using testing::DocTest;
using testing::Port;

constexpr int kTrunks = 200;
constexpr int kIntercoms = 10;

// What the poll thread does: every kind of setter, in the numbering of the controller.
void RunPollThread(CVorlinModel& doc, int rounds) {
    // Because the seed is fixed, each run issues the same setter calls; only their interleaving
    // with the write-back differs.
    std::mt19937 random(7);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < rounds; ++round) {
        // Picks 0 to 9 and 0 to 199 become model intercoms 1 to 10 and trunks 1 to 200, the same
        // range the sequencer walks.
        const int icom = pick(0, kIntercoms - 1);  // 0-based
        const int trunk = pick(0, kTrunks - 1);
        doc.SetIntercomCommStatus(icom, pick(0, 1) ? "OK" : "Lost contact", Numbering::ZeroBased);
        doc.SetIntercomConnType(icom, pick(0, 1) ? "Serial" : "Network", Numbering::ZeroBased);
        doc.SetIntercomIPAddress1(icom, "192.168.0." + std::to_string(round % 250),
                                  Numbering::ZeroBased);
        doc.SetIntercomBaudRate(icom, 9600, Numbering::ZeroBased);
        doc.SetIntercomControllerPort(icom, pick(0, 40), Numbering::ZeroBased);
        doc.AddAlpha(icom, 7, 0, "Matrix " + std::to_string(round), alphaop::kStore,
                     Numbering::ZeroBased);
        doc.AddAlpha(icom, pick(0, 6), pick(0, 50), "alpha", alphaop::kStore, Numbering::ZeroBased);

        TrunkDefinition d;
        d.trunk = trunk;
        d.end1Intercom = pick(0, kIntercoms - 1);
        d.end1Number = pick(0, 100);
        d.end2Intercom = pick(0, 9) == 0 ? kNone : pick(0, kIntercoms - 1);
        d.end2Number = pick(0, 100);
        doc.SetTrunkDefinition(d, Numbering::ZeroBased);
        doc.SetTrunkState(pick(0, kTrunks - 1), pick(0, 3), Numbering::ZeroBased);
        doc.SetTrunkOutOfService(pick(0, kTrunks - 1), pick(0, 1), Numbering::ZeroBased);
        if (pick(0, 20) == 0) {
            // UndefineTrunk takes no numbering argument and is given the same zero-based range as
            // the other trunk setters.
            doc.UndefineTrunk(pick(0, kTrunks - 1));
        }

        const EndpointAddress source = Port(icom, 0, pick(0, 30), pick(0, 1) == 1);
        const EndpointAddress destination = Port(pick(0, kIntercoms - 1), pick(0, 3), pick(0, 30));
        doc.SetQueuedRequest(source, destination, Numbering::ZeroBased);
        if (round % 8 == 0) {
            doc.PurgeStaleQueuedRequests(icom, Numbering::ZeroBased);
        }
        // Half the usages carry 0xFFFF as their cascade trunk, the value a reply uses for none.
        doc.SetTrunkUsage(trunk, pick(0, 1) ? 0xFFFF : pick(0, kTrunks - 1), source, destination,
                          Numbering::ZeroBased);
        doc.PurgeStaleTrunkUsage(trunk, Numbering::ZeroBased);
        if (round % 16 == 0) {
            doc.AddAlarm(devicetype::kQuillex, 1, alarmcat::kCommunication, round % 32 ? 0 : 1,
                         "Lost contact with Quillex", "", 0);
        }
    }
}

// What the tick, the write-back, the sequencer and the operator do on the user-interface thread.
class WriteBackPass {
public:
    explicit WriteBackPass(CVorlinModel& doc) : doc_(doc) {}

    // TakeDirty both tests and clears the collection's dirty state, so a setter that runs after it
    // marks the collection again for the next pass.
    void Run() {
        if (doc_.TakeDirty(ModelCollection::Intercoms)) {
            Intercoms();
        }
        if (doc_.TakeDirty(ModelCollection::Trunks)) {
            Trunks();
        }
        if (doc_.TakeDirty(ModelCollection::Alphas)) {
            auto lock = doc_.LockAlphas();
            // Emptying the queue under the alpha lock stands in for writing it out; the final
            // check depends on the last pass doing this.
            doc_.AlphaQueue().clear();
        }
        if (doc_.TakeDirty(ModelCollection::Alarms)) {
            auto lock = doc_.LockAlarms();
            // The size is read once, so the loop runs a fixed number of times instead of until the
            // queue is empty.
            const size_t count = doc_.AlarmQueue().size();
            for (size_t i = 0; i < count; ++i) {
                if (doc_.AlarmQueue().front().resolved == alarmresolve::kResolve) {
                    // This call takes the alarm lock again while this thread already holds it, so
                    // the pass can only complete if that lock accepts a second acquisition by the
                    // same thread.
                    doc_.AcknowledgeAlarm(1, WallTime{});  // re-enters the alarm lock
                }
                doc_.AlarmQueue().pop_front();
            }
        }
        Sequencer();
    }

    long long seen = 0;  // read so the reads are not optimised away

private:
    void Intercoms() {
        auto lock = doc_.LockIntercoms();
        for (int i = 0; i < kIntercomCount; ++i) {
            CIntercomData& icom = doc_.Intercoms()[i];
            if (!icom.flags.HasChange()) {
                continue;
            }
            // Only the counts that carry their own bit are read, and both the intercom bit and
            // each count bit are cleared.
            if (icom.flags.Test(intercombit::kSummary)) {
                icom.flags.Clear(intercombit::kSummary);
                for (auto& counts : icom.SummaryCounts()) {
                    if (counts.flags.Test(kSummaryCountBit)) {
                        counts.flags.Clear(kSummaryCountBit);
                        seen += counts.numTrunks + counts.numInUse + counts.numOOS;
                    }
                }
            }
            if (icom.flags.Test(intercombit::kRow)) {
                icom.flags.Clear(intercombit::kRow);
                seen += static_cast<long long>(icom.Name().size() + icom.CommStatus().size());
                // Queries and alarms from inside the pass, as the write-back makes them.
                seen += static_cast<long long>(doc_.GetIntercomName(i).size());
                // These calls happen with the intercom lock held, so GetIntercomName and AddAlarm
                // must not block on it, or the pass would hang.
                doc_.AddAlarm(devicetype::kIntercom, i, alarmcat::kCommunication, 1, "", "", 0);
            }
            if (icom.flags.Test(intercombit::kRequests)) {
                icom.flags.Clear(intercombit::kRequests);
                for (auto& request : icom.QueuedRequests()) {
                    // Clearing 0xFF leaves a set record at 0. Ended requests are freed, and queued
                    // ones get a made-up id; for example, intercom 3 with source number 11 gets
                    // 3011.
                    request.flags.Clear(0xFF);
                    if (request.state == QueuedRequestRecord::kEnded) {
                        request.state = QueuedRequestRecord::kFree;
                    } else if (request.state == QueuedRequestRecord::kQueued) {
                        request.requestNumber = i * 1000 + request.source.number;
                    }
                }
            }
        }
    }

    void Trunks() {
        auto lock = doc_.LockTrunks();
        // Trunk records are indexed by their one-based number, so index 0 is skipped.
        for (int n = 1; n < kTrunkCount; ++n) {
            CTrunkData& trunk = doc_.Trunks()[n];
            if (!trunk.flags.HasChange()) {
                continue;
            }
            if (trunk.flags.Test(trunkbit::kSwitches)) {
                trunk.flags.Clear(trunkbit::kSwitches);
            }
            if (trunk.flags.Test(trunkbit::kDefinition)) {
                trunk.flags.Clear(trunkbit::kDefinition);
                if (trunk.IsUndefined()) {
                    // The continue leaves this trunk's other bits set, so HasChange stays true and
                    // a later pass handles them.
                    doc_.MarkTrunkAbsent(n);  // re-enters the trunk lock, then the intercom lock
                    continue;
                }
                seen += static_cast<long long>(doc_.GetIntercomName(trunk.End1Intercom()).size());
            }
            if (trunk.flags.Test(trunkbit::kState)) {
                trunk.flags.Clear(trunkbit::kState);
                seen += trunk.State();
            }
            if (trunk.flags.Test(trunkbit::kUsage)) {
                trunk.flags.Clear(trunkbit::kUsage);
                for (auto& usage : trunk.Usage()) {
                    usage.flags.Clear(0xFF);
                    if (usage.state == TrunkUsageRecord::kEnded) {
                        usage.state = TrunkUsageRecord::kFree;
                    }
                }
                // An alarm raised under the trunk lock exercises the trunk-then-alarm lock order
                // as well.
                doc_.AddAlarm(devicetype::kRequest, n, alarmcat::kBusy, 1, "", "", 0);
            }
        }
    }

    // Single fields without a lock, and the operator's commands.
    void Sequencer() {
        // Single fields are read with no lock held while the poll thread may be writing them;
        // unset records are skipped.
        for (int n = 1; n <= kTrunks; ++n) {
            const CTrunkData& trunk = doc_.Trunks()[n];
            if (trunk.flags.IsUnset()) {
                continue;
            }
            seen +=
                static_cast<long long>(trunk.End1Intercom()) + trunk.State() + trunk.OutOfService();
            seen += doc_.AreTrunkIntercomsCommunicating(n);
        }
        // Each pass moves to the next trunk: the first increment picks trunk 2 and the 200th picks
        // trunk 1. Odd counts enable alarms and even counts disable them, and trunk % 10 + 1 keeps
        // the intercom within 1 to 10.
        const int trunk = static_cast<int>(++commands_ % kTrunks) + 1;
        doc_.SetTrunkOption(trunk, commands_ % 2 ? CVorlinModel::kCmdEnableAlarms
                                                 : CVorlinModel::kCmdDisableAlarms);
        doc_.SetIntercomAlarmOption(trunk % kIntercoms + 1, CVorlinModel::kCmdEnableAlarms);
        doc_.QueueTrunkTest(true, trunk, true, false);
        seen += static_cast<long long>(doc_.GetIntercomTexts(trunk % kIntercoms + 1).name.size());
    }

    CVorlinModel& doc_;
    unsigned commands_ = 0;
};

class ModelThreadsTest : public DocTest {};

TEST_F(ModelThreadsTest, PollThreadSettersBesideTheWriteBack) {
    // The flag is atomic so the loop sees the poll thread's final store without a data race.
    std::atomic<bool> done{false};
    std::thread poll([&] {
        RunPollThread(*doc, 4000);
        done = true;
    });
    WriteBackPass pass(*doc);
    while (!done) {
        pass.Run();
    }
    poll.join();
    // This pass, run after join, takes anything the poll thread marked after the loop's last pass.
    pass.Run();
    EXPECT_GE(pass.seen, 0);

    ExpectCountsAgree();
    // Every alpha the poll thread queued was taken by the last pass.
    EXPECT_FALSE(doc->IsDirty(ModelCollection::Alphas));
    auto lock = doc->LockAlphas();
    EXPECT_TRUE(doc->AlphaQueue().empty());
}

}  // namespace
}  // namespace corvane
