// The controller object's own rules: request ids and time-outs, bounded loops, the stop, the
// flag bounds, the steady clock, the clock check, capabilities, compatibility and the links
// that cannot be built.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "fakes/TempDir.h"
#include "link/QuillexRig.h"
#include "model/ViewUpdateHint.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::FakeMaintenanceOutcomes;
using testing::FakeNode;
using testing::QuillexRig;

// Checks the object's own rules, one behaviour per test, mostly through a QuillexRig: maintenance
// requests against their 16-second time-out on the poll clock, replacement and loss of requests,
// the stop, out-of-range flags, the controller clock check, capability and compatibility posts,
// and links that fail or come back. Waits count the request codes the fake recorded after a
// ClearRequests, often until a compatibility query ends a pass after a 60-second jump. The rig's
// retry and activation intervals are 5 ms of real time, while the time-outs follow the manual poll
// clock, so a retry loop can run many times before it times out.
constexpr int kHello = 36, kChangeQuery = 38, kDateAndTime = 37, kSetDateTime = 17,
              kCompatibility = 73, kExclusiveControl = 25, kSetTrunkMode = 39, kCrosspoints = 40,
              kCommStatus = 18, kActivationStatus = 23, kGetMaintenancePort = 52,
              kSetMaintenancePort = 44;

TEST(QuillexMaintenanceRequestTest,
     AStatusStillInProgressAt16SecondsTimesOutAndTheRequestNeverRuns) {
    QuillexRig rig;
    EXPECT_EQ(rig.quillex->GetRequestStatus(), requeststatus::kTimedOut);  // nothing queued
    // Queued before polling, so only the poll clock moves the request: 15 s leaves it in progress,
    // and the sixteenth second times it out and writes the log line.
    rig.quillex->RestoreTrunkToNormal(5);
    EXPECT_EQ(rig.quillex->GetRequestStatus(), requeststatus::kInProgress);
    rig.clock.Advance(15s);
    EXPECT_EQ(rig.quillex->GetRequestStatus(), requeststatus::kInProgress);
    rig.clock.Advance(1s);
    EXPECT_EQ(rig.quillex->GetRequestStatus(), requeststatus::kTimedOut);
    EXPECT_TRUE(rig.logs.Has("Quillex", "Request Timeout Occurred!"));

    // After polling starts the timed-out request is never sent: through sync and a further 60 s
    // pass to the second compatibility query, no exclusive control goes out and the status stays
    // kTimedOut.
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    rig.clock.Advance(60s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kCompatibility) == 2; }));
    EXPECT_EQ(rig.CountOf(kExclusiveControl), 0u);
    EXPECT_EQ(rig.quillex->GetRequestStatus(), requeststatus::kTimedOut);
}

TEST(QuillexMaintenanceRequestTest, ASequenceThatEndsLateCannotSetTheStatusOfTheNextRequest) {
    QuillexRig rig;
    FakeMaintenanceOutcomes never;
    // A negative refusal count makes the fake refuse exclusive control every time.
    never.exclusiveControlRefusals = -1;
    rig.model.SetOutcomes(never);
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    rig.quillex->PutTrunkInMaintenance(3, false);
    // Two asks show that the first request's loop is running when the second request replaces it.
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kExclusiveControl) >= 2; }));
    rig.quillex->LoopBackTrunkPort(1, 3);  // overwrites the block while the first runs
    int status = 0;
    ASSERT_TRUE(rig.WaitUntil([&] { return (status = rig.quillex->GetRequestStatus()) != 0; }));
    EXPECT_EQ(status, requeststatus::kSucceeded);  // the crosspoint's, never the refusal's
    EXPECT_EQ(rig.CountOf(kCrosspoints), 1u);
    // The replaced request asks for exclusive control no more.
    const size_t asked = rig.CountOf(kExclusiveControl);
    // Exclusive control is counted before one more Hello pass, so an unchanged count shows the
    // replaced request's loop has ended.
    rig.clock.Advance(1s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kHello) >= 2; }));
    EXPECT_EQ(rig.CountOf(kExclusiveControl), asked);
}

// Exclusive control never granted, or an activation that never completes: the request is
// asked again until its own time-out, which the caller sees.
class QuillexMaintenanceWaitTest : public ::testing::TestWithParam<FakeMaintenanceOutcomes> {};

TEST_P(QuillexMaintenanceWaitTest, LastsUntilTheRequestsTimeOut) {
    QuillexRig rig;
    rig.model.SetOutcomes(GetParam());
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    rig.fake.ClearRequests();
    // WaitUntil moves no poll clock here, so the 150 asks come from the 5 ms real-time retries
    // alone; only the later 15 s and 1 s of poll clock decide the status.
    rig.quillex->PutTrunkInMaintenance(3, false);
    // Far more asks than a bound of its own would allow.
    ASSERT_TRUE(rig.WaitUntil(
        [&] { return rig.CountOf(kExclusiveControl) + rig.CountOf(kActivationStatus) >= 150; }));
    rig.clock.Advance(15s);
    EXPECT_EQ(rig.quillex->GetRequestStatus(), requeststatus::kInProgress);
    rig.clock.Advance(1s);
    EXPECT_EQ(rig.quillex->GetRequestStatus(), requeststatus::kTimedOut);
}

// A negative count: exclusive control is never granted, and the suite below names the case by that
// sign.
FakeMaintenanceOutcomes NeverGranted() {
    FakeMaintenanceOutcomes o;
    o.exclusiveControlRefusals = -1;
    return o;
}

// Enough in-progress replies that the activation does not complete within any test.
FakeMaintenanceOutcomes NeverActivated() {
    FakeMaintenanceOutcomes o;
    o.activationInProgressReplies = 1000000;
    return o;
}

INSTANTIATE_TEST_SUITE_P(Waits, QuillexMaintenanceWaitTest,
                         ::testing::Values(NeverGranted(), NeverActivated()), [](const auto& info) {
                             // Negative refusals name the case NeverGranted; any other value names
                             // it NeverActivated.
                             return info.param.exclusiveControlRefusals < 0 ? "NeverGranted"
                                                                            : "NeverActivated";
                         });

TEST(QuillexMaintenanceRequestTest, ASetMaintenancePortThatGivesUpSaysSoAndAsksForThePort) {
    QuillexRig rig;
    rig.model.SetOutcomes(NeverGranted());
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    rig.fake.ClearRequests();
    rig.quillex->SetMaintenancePortRequest(3, 8);
    // Fifty asks without a 52 show that the port is not read while exclusive control is awaited.
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kExclusiveControl) >= 50; }));
    EXPECT_EQ(rig.CountOf(kGetMaintenancePort), 0u);
    // Sixteen seconds of poll clock reach the time-out; giving up writes the log line, reads the
    // port once with 52 and never sends the set 44.
    rig.clock.Advance(16s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kGetMaintenancePort) == 1; }));
    EXPECT_TRUE(rig.logs.Has("Quillex", "Set Maintenance Port Given Up: No Exclusive Control!"));
    EXPECT_EQ(rig.CountOf(kSetMaintenancePort), 0u);
    // Marked before the port is read again, so the reader of the port knows it was kept.
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.quillex->IsMaintenancePortReported(); }));
    // Given up and not set tell this request apart from one that succeeded.
    EXPECT_TRUE(rig.quillex->IsMaintenancePortGivenUp());
    EXPECT_FALSE(rig.quillex->IsMaintenancePortSet());
}

TEST(QuillexMaintenanceRequestTest, ARequestFailedByALostLinkNeverRunsAfterTheLinkIsBack) {
    QuillexRig rig;
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    rig.fake.SetSilent(FakeNode::kMain, true);
    rig.fake.SetSilent(FakeNode::kPartner, true);
    rig.clock.Advance(1s);
    ASSERT_TRUE(rig.WaitUntil([&] { return !rig.quillex->IsCommunicating(); }));
    // Queued while neither node answers, the request ends with kLinkLost without any poll clock
    // movement.
    rig.quillex->RestoreTrunkToNormal(5);
    int status = 0;
    ASSERT_TRUE(rig.WaitUntil([&] { return (status = rig.quillex->GetRequestStatus()) != 0; }));
    EXPECT_EQ(status, requeststatus::kLinkLost);

    rig.fake.SetSilent(FakeNode::kMain, false);
    rig.fake.SetSilent(FakeNode::kPartner, false);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.quillex->IsCommunicating(); }, 1s));
    // After contact is back, a cleared 60 s pass sends neither exclusive control nor trunk mode
    // 39, so the lost request is dropped and not kept for later.
    rig.fake.ClearRequests();
    rig.clock.Advance(60s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kCompatibility) == 1; }));
    EXPECT_EQ(rig.CountOf(kExclusiveControl), 0u);
    EXPECT_EQ(rig.CountOf(kSetTrunkMode), 0u);
}

TEST(QuillexMaintenanceRequestTest, WithoutAMaintenancePortNoCrosspointGoesOutForIt) {
    testing::FakeNetwork network = testing::BuildFakeNetwork(6, 40);
    // With these values the object has no maintenance port after sync, as HasMaintenancePort
    // shows.
    network.maintenanceMatrix = 255;
    network.maintenancePort = 0xFFFF;
    QuillexRig rig(network);
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    EXPECT_FALSE(rig.quillex->HasMaintenancePort());
    rig.fake.ClearRequests();
    // Each of the four maintenance-port requests must end kFailed before the next is queued, and
    // none may send a crosspoint 40.
    for (const auto& queue :
         std::vector<std::function<void()>>{[&] { rig.quillex->CloseMaintenanceTrunkXpnt(3); },
                                            [&] { rig.quillex->ClearMaintenanceTrunkXpnt(3); },
                                            [&] { rig.quillex->LoopBackMaintenancePort(); },
                                            [&] { rig.quillex->ClearMaintenancePortLoop(); }}) {
        queue();
        int status = 0;
        ASSERT_TRUE(rig.WaitUntil([&] { return (status = rig.quillex->GetRequestStatus()) != 0; }));
        EXPECT_EQ(status, requeststatus::kFailed);
    }
    EXPECT_EQ(rig.CountOf(kCrosspoints), 0u);
}

TEST(QuillexMaintenanceRequestTest, ALoopBackQueuedBeforeThePortIsKnownEndsWithTheDiscrepancy) {
    QuillexRig rig;
    rig.quillex->LoopBackMaintenancePort();  // carries no matrix
    // Polling starts only after the request is queued, when the object knows no maintenance port
    // yet.
    rig.StartUdp();
    int status = 0;
    ASSERT_TRUE(rig.WaitUntil([&] { return (status = rig.quillex->GetRequestStatus()) != 0; }));
    EXPECT_EQ(status, requeststatus::kFailed);
    EXPECT_TRUE(
        rig.logs.Has("Quillex", "Maintenance Port Discrepancy Detected During Loopback Test!"));
    EXPECT_EQ(rig.CountOf(kCrosspoints), 0u);
}

TEST(QuillexStopTest, StopEndsAnExclusiveControlLoopThatIsNeverGranted) {
    // The 250 ms retry spaces the asks; after at least one ask, Stop must leave the object stopped
    // and the request failed.
    QuillexRig rig(testing::BuildFakeNetwork(6, 40),
                   [](QuillexOptions& o) { o.exclusiveControlRetry = 250ms; });
    FakeMaintenanceOutcomes never;
    never.exclusiveControlRefusals = -1;
    rig.model.SetOutcomes(never);
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    rig.quillex->PutTrunkInMaintenance(3, false);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kExclusiveControl) >= 1; }));
    rig.quillex->Stop();
    EXPECT_TRUE(rig.quillex->IsStopped());
    EXPECT_EQ(rig.quillex->GetRequestStatus(), requeststatus::kFailed);
}

TEST(QuillexStopTest, StopDuringAnUnansweredTransactionEndsThePollThread) {
    QuillexRig rig;
    EXPECT_TRUE(rig.quillex->IsStopped());  // not started
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    EXPECT_FALSE(rig.quillex->IsStopped());
    // The stop is asked for while the first unanswered request is waited for.
    rig.fake.SetSilenceListener([&rig](const testing::FakeRequest& r) {
        // Exit is asked for first and the request is then passed to linkClock.Silence, so the exit
        // is already pending when that wait ends.
        rig.quillex->RequestExit();
        rig.linkClock.Silence(r);
    });
    rig.fake.SetSilent(FakeNode::kMain, true);
    rig.fake.ClearRequests();
    rig.clock.Advance(1s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kHello) >= 1; }));
    rig.quillex->Stop();
    // The listener holds a reference to the rig, so it is removed once the stop is done.
    rig.fake.SetSilenceListener({});
    EXPECT_TRUE(rig.quillex->IsStopped());
    EXPECT_FALSE(rig.quillex->HasConnection());
    EXPECT_LT(rig.CountOf(kHello), 6u);  // the retries were cut short
}

TEST(QuillexFlagTest, FlagsOutsideTheControllersRangeAreIgnored) {
    QuillexRig rig;
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    rig.fake.ClearRequests();
    CQuillex& q = *rig.quillex;
    // Matrices below 0 and from 255 up, alpha kinds -1, 7, 9 and 16, and trunks -1, 10000 and
    // 65535 must all be dropped: a full 60 s pass then sends no change query 38.
    for (const int matrix : {-1, 255, 256, 100000}) {
        q.FlagMatrixAlphasQuery(matrix, 0);
        q.FlagMatrixCommStatQuery(matrix);
        q.FlagMatrixOosPortsQuery(matrix);
    }
    for (const int kind : {-1, 7, 9, 16}) {
        q.FlagMatrixAlphasQuery(3, kind);
    }
    for (const int trunk : {-1, 10000, 65535}) {
        q.FlagTrunkDefinitionsQuery(trunk);
        q.FlagInspectTrunk(trunk);
    }
    rig.clock.Advance(60s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kCompatibility) == 1; }));
    EXPECT_EQ(rig.CountOf(kChangeQuery), 0u);

    // A valid matrix is the control: exactly one comm status 18 goes out, with 3 as its middle
    // byte.
    q.FlagMatrixCommStatQuery(3);
    rig.clock.Advance(60s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kCompatibility) == 2; }));
    ASSERT_EQ(rig.CountOf(kCommStatus), 1u);
    for (const auto& r : rig.fake.Requests()) {
        if (r.code == kCommStatus) {
            EXPECT_EQ(r.payload, (std::vector<uint8_t>{1, 3, 1}));
        }
    }
}

TEST(QuillexClockTest, SettingTheWallClockBackKeepsTheHellosGoing) {
    QuillexRig rig;
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    rig.fake.ClearRequests();
    // The wall reading moves back an hour, yet each advanced second still gives one more Hello, so
    // the Hello pacing does not follow the wall reading.
    rig.clock.SetWall(rig.clock.Now() - 1h);
    for (int second = 1; second <= 3; ++second) {
        rig.clock.Advance(1s);
        ASSERT_TRUE(
            rig.WaitUntil([&] { return rig.CountOf(kHello) == static_cast<size_t>(second); }));
    }
}

TEST(QuillexClockTest, AControllerClockOffByMoreThanTwoSecondsIsSetEvery900Seconds) {
    testing::FakeNetwork network = testing::BuildFakeNetwork(6, 40);
    network.dateTime = {1, 1, 1, 0, 0, 0};  // 1 January 2001
    QuillexRig rig(network);
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    // After sync the far-off controller clock is set once; the date fields sent match the manual
    // clock's local time, with the year sent as year % 2000 + 100.
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.model.SetDateTimeCount() == 1; }));
    const LocalTime now = ToLocalTime(rig.clock.Now());
    const auto set = rig.model.LastSetDateTime();
    EXPECT_EQ(set[0], now.year % 2000 + 100);
    EXPECT_EQ(set[1], now.month);
    EXPECT_EQ(set[2], now.day);

    rig.fake.ClearRequests();
    // After 899 s a pass ends without a date query 37; the nine-hundredth second brings one 37 and
    // the second set.
    rig.clock.Advance(899s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kCompatibility) == 1; }));
    EXPECT_EQ(rig.CountOf(kDateAndTime), 0u);
    rig.clock.Advance(1s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.model.SetDateTimeCount() == 2; }));
    EXPECT_EQ(rig.CountOf(kDateAndTime), 1u);
}

TEST(QuillexClockTest, AClockInStepIsLeftAloneAndTheSettingCanTurnTheCheckOff) {
    QuillexRig rig;
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    // A controller clock in step is read once during sync and is not set.
    EXPECT_EQ(rig.CountOf(kDateAndTime), 1u);
    EXPECT_EQ(rig.CountOf(kSetDateTime), 0u);
    // Turning SyncQuillexClock off while polling stops the check: 900 s later no date query goes
    // out.
    rig.settings.Modify([](AppSettings& s) { s.SyncQuillexClock = false; });
    rig.fake.ClearRequests();
    rig.clock.Advance(900s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kCompatibility) == 1; }));
    EXPECT_EQ(rig.CountOf(kDateAndTime), 0u);
}

TEST(QuillexCapabilitiesTest, AChangeOfTheOutOfServiceBitPostsTheViewHint) {
    QuillexRig rig;
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    EXPECT_TRUE(rig.quillex->HasOutOfServiceCapability());
    EXPECT_TRUE(rig.quillex->HasNetworkInfoCapability());
    EXPECT_TRUE(rig.quillex->HasExtendedIntercomCapability());
    // Sync posts the capabilities hint exactly once.
    EXPECT_EQ(rig.ui.Hints(), std::vector<uint32_t>{hint::kControllerCapabilities});

    rig.model.SetCapabilities(0x0B);  // no out-of-service reporting
    rig.model.Restart();              // the next Hello asks for everything again
    rig.clock.Advance(1s);
    // Losing the out-of-service bit posts a second hint; 0x0B keeps the 0x02 bit that WaitForSync
    // reads for the compatibility query.
    ASSERT_TRUE(rig.WaitUntil([&] { return !rig.quillex->HasOutOfServiceCapability(); }));
    EXPECT_EQ(rig.ui.Hints(), (std::vector<uint32_t>{hint::kControllerCapabilities,
                                                     hint::kControllerCapabilities}));
}

TEST(QuillexCapabilitiesTest, TheMaintenancePortIsOutOfServiceByItsBitInTheMap) {
    testing::FakeNetwork network = testing::BuildFakeNetwork(6, 40);
    network.matrices[0].oosPorts[0] = 0x20;  // port 5 of matrix 0, the maintenance port
    QuillexRig rig(network);
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    // 0x20 is 1 << 5, the bit of port 5 in the first byte of matrix 0's map; SetOosPort clears it,
    // and the next second's polling brings the change.
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.quillex->IsMaintenancePortOutOfService(); }));
    rig.model.SetOosPort(0, 5, false);
    rig.clock.Advance(1s);
    ASSERT_TRUE(rig.WaitUntil([&] { return !rig.quillex->IsMaintenancePortOutOfService(); }));
}

TEST(QuillexCompatibilityTest, ChangesArePostedOnceAndFlagsSurviveAConcurrentClear) {
    QuillexRig rig;
    // Matrix 2's record is given state 2 and a second word of 90 before polling, and the test
    // waits for the first post.
    rig.model.SetCompatibility(2, {2, 0, 0, 90});
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.ui.CompatibilityChanges() == 1; }));
    CAuthStat* stat = rig.quillex->GetAuthStat(2);
    ASSERT_NE(stat, nullptr);
    EXPECT_EQ(stat->State(), 2);
    EXPECT_EQ(stat->WordValue2(), 90);
    // Indexes outside the matrices, 255 and -1, give null.
    EXPECT_EQ(rig.quillex->GetAuthStat(255), nullptr);
    EXPECT_EQ(rig.quillex->GetAuthStat(-1), nullptr);

    // The dialog clears flags on its thread while the poll thread writes the records.
    std::atomic<bool> done{false};
    // Matrix 2's rise is taken here, before the dialog thread starts, so that thread must not
    // count it again.
    std::atomic<int> seenRises{stat->ClearChangeFlags() & CAuthStat::kRoseToTwo ? 1 : 0};
    std::thread dialog([&] {
        while (!done) {
            for (int i = 0; i < kQuillexMatrices; ++i) {
                // The pointer is used without a check, so every index below kQuillexMatrices must
                // have a record.
                if (rig.quillex->GetAuthStat(i)->ClearChangeFlags() & CAuthStat::kRoseToTwo) {
                    ++seenRises;
                }
            }
        }
    });
    rig.clock.Advance(60s);  // the same rows: nothing to post
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.CountOf(kCompatibility) == 2; }));
    // Matrix 3's rise to 2 is the second change; its flag may be cleared by the dialog thread or
    // by the final clear after join, and the total must still be 2.
    rig.model.SetCompatibility(3, {2, 0, 0, 30});
    rig.clock.Advance(60s);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.ui.CompatibilityChanges() == 2; }));
    done = true;
    dialog.join();
    seenRises += rig.quillex->GetAuthStat(3)->ClearChangeFlags() & CAuthStat::kRoseToTwo ? 1 : 0;
    EXPECT_EQ(seenRises, 2);  // matrix 2 and matrix 3, each seen once
}

TEST(QuillexLinkTest, LinksThatCannotBeBuiltPostTheirBoxesAndLeaveNoLink) {
    QuillexRig rig;
    // A path with no device behind it fails to open, so the object posts a box and keeps no link.
    rig.quillex->SetSerialPort("/nonexistent/ttyQX");
    rig.quillex->StartPolling();
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.ui.Boxes().size() == 1; }));
    rig.quillex->SetNetworkAddresses("", "0.0.0.0");
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.ui.Boxes().size() == 2; }));
    const auto boxes = rig.ui.Boxes();
    EXPECT_TRUE(boxes[0].posted);
    // rfind at position 0 checks that the text starts with the message; the port path is expected
    // in parentheses.
    EXPECT_EQ(boxes[0].text.rfind("Failed to open the Quillex COM port!", 0), 0u);
    EXPECT_NE(boxes[0].text.find("(/nonexistent/ttyQX)"), std::string::npos);
    EXPECT_TRUE(boxes[1].posted);
    EXPECT_EQ(boxes[1].text.rfind("Unable to establish a Quillex network connection!", 0), 0u);
    EXPECT_FALSE(rig.quillex->HasConnection());
    EXPECT_TRUE(rig.quillex->IsDisconnected());
}

TEST(QuillexLinkTest, ADisconnectDropsTheLinkAndANewAddressBuildsIt) {
    QuillexRig rig;
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync());
    // After the disconnect the object reports disconnected and not communicating; setting an
    // address again builds the link.
    rig.quillex->RequestDisconnect();
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.quillex->IsDisconnected(); }));
    EXPECT_FALSE(rig.quillex->IsCommunicating());
    rig.quillex->SetNetworkAddresses("127.0.0.2", "");
    // The regained contact's alarm follows the state.
    EXPECT_TRUE(rig.WaitUntil(
        [&] { return rig.quillex->IsCommunicating() && rig.QuillexAlarms().size() == 4u; }, 1s));
}

TEST(QuillexLinkTest, ThreeNotReadyHellosOnTheSerialLineLoseContact) {
    QuillexRig rig;
    rig.StartSerial();
    ASSERT_TRUE(rig.WaitForSync());
    // The fake stops reporting ready: on the serial line exactly three such Hellos end the contact
    // and write the log line.
    rig.model.SetReady(false);
    rig.fake.ClearRequests();
    rig.clock.Advance(1s);
    ASSERT_TRUE(rig.WaitUntil([&] { return !rig.quillex->IsCommunicating(); }));
    EXPECT_EQ(rig.CountOf(kHello), 3u);
    EXPECT_TRUE(rig.logs.Has("Quillex", "Invalid response was received a number of times!"));
}

TEST(QuillexLinkTest, ReconnectingToTheSameSerialDeviceClosesTheOldLinkFirst) {
    QuillexRig rig;
    rig.StartSerial();
    ASSERT_TRUE(rig.WaitForSync());
    // Setting the port already in use closes the old link, which shows as a lost contact, then
    // opens again and regains it without an error box.
    rig.quillex->SetSerialPort(rig.fake.SerialPortName());
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.QuillexAlarms().size() >= 3u; }));
    // Lost by the reconnect, then regained; the alarm follows the state.
    ASSERT_TRUE(rig.WaitUntil(
        [&] { return rig.quillex->IsCommunicating() && rig.QuillexAlarms().size() == 4u; }, 1s));
    EXPECT_TRUE(rig.ui.Boxes().empty());
    EXPECT_TRUE(rig.quillex->HasConnection());
}

// A USB adapter unplugged and plugged back, named by its by-id link: the contact comes back
// by itself, without a new configuration.
TEST(QuillexLinkTest, ASerialLineThatHungUpIsReopenedOnceItsDeviceIsBack) {
    QuillexRig rig(testing::BuildFakeNetwork(2, 4),
                   [](QuillexOptions& o) { o.serial.reopen = 100ms; });
    testing::TempDir dir;
    const std::string byId = dir / "usb-Qelvo_Quillex-if00-port0";
    ASSERT_TRUE(rig.fake.StartSerial());
    std::filesystem::create_symlink(rig.fake.SerialPortName(), byId);
    // The object is given the link path, not the device name.
    rig.quillex->SetSerialPort(byId);
    rig.quillex->StartPolling();
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.quillex->IsCommunicating(); }, 1s));

    // The hang-up and the removed link together stand for the unplugged adapter.
    rig.fake.HangUpSerial();
    std::filesystem::remove(byId);
    ASSERT_TRUE(rig.WaitUntil([&] { return !rig.quillex->IsCommunicating(); }, 1s));
    // Tried while the device is away.
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.logs.Has("QX_SPort", "Could not open the port"); },
                              1s, 30s));
    // The restarted fake's port name is read again for the new link, since it may differ from the
    // old one.
    ASSERT_TRUE(rig.fake.StartSerial());
    std::filesystem::create_symlink(rig.fake.SerialPortName(), byId);
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.quillex->IsCommunicating(); }, 1s, 30s));
    const std::vector<std::pair<int, std::string>> lostAndBack{{0, "Lost contact with Quillex"},
                                                               {1, ""}};
    std::vector<std::pair<int, std::string>> expected = lostAndBack;
    expected.insert(expected.end(), lostAndBack.begin(), lostAndBack.end());
    // Two lost-and-back pairs: one from the first connect, one from the hang-up.
    EXPECT_EQ(rig.QuillexAlarms(), expected);
    EXPECT_TRUE(rig.ui.Boxes().empty());
}

TEST(QuillexLinkTest, AMaintenancePortNoIntercomHasIsNoPortAndKeepsTheSerialLinkUp) {
    testing::FakeNetwork network = testing::BuildFakeNetwork(6, 40);
    network.maintenanceMatrix = 0;
    // Port 1024 on matrix 0 is out of the intercom's range, so the reply is taken as no
    // maintenance port.
    network.maintenancePort = 1024;
    QuillexRig rig(network);
    rig.StartSerial();
    ASSERT_TRUE(rig.WaitForSync()) << ::testing::PrintToString(rig.Differences());
    EXPECT_FALSE(rig.quillex->HasMaintenancePort());
    EXPECT_TRUE(rig.quillex->IsMaintenancePortReported());
    EXPECT_TRUE(rig.logs.Has("Quillex",
                             "Get Maintenance Port Reply: Port 1024 out of range, no maintenance "
                             "port"));
    EXPECT_EQ(rig.QuillexAlarms().size(), 2u);  // lost at the first connect, then regained
    // Change queries still go out, so polling goes on past the rejected port.
    EXPECT_GT(rig.CountOf(kChangeQuery), 0u);
}

TEST(QuillexAlphaSizeTest, AnAlphaSizeSettingOfZeroReadsAlphasOfFour) {
    QuillexRig rig;
    // AlphaSize 0 is none of 4, 6 or 8: the object logs this, reads alphas of four characters, and
    // the sync still completes.
    rig.settings.Modify([](AppSettings& s) { s.AlphaSize = 0; });
    rig.model.SetHelloExtras(true, true, true);
    rig.StartUdp();
    ASSERT_TRUE(rig.WaitForSync()) << ::testing::PrintToString(rig.Differences());
    EXPECT_TRUE(rig.logs.Has("Quillex", "AlphaSize 0 is not 4, 6 or 8: alphas of 4 are read"));
}

}  // namespace
}  // namespace corvane
