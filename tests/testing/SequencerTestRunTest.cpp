/*
 * Drives CTrunkTestSequencer through the SequencerTest fixture one 100 ms tick at a time, with
 * scripted instrument answers and controller outcomes. Each test checks the result and data text
 * written to the Trunks table, the controller requests in order, what the controller is still left
 * holding, and the alarms raised. A scripted answer Measured(tx, rx) is in tenths of a dB, and
 * each loss is tx minus rx minus the loop losses already found. Tests that repeat a job advance
 * the clock between rounds and set the loopback as due, so each round consumes the same answers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "testing/SequencerFixture.h"

namespace corvane::testing {
namespace {

using Kinds = std::vector<std::string>;

TEST_F(SequencerTest, PassingTestMeasuresLoopbackThenTrunkAndTearsDown) {
    // The loopback answer gives 100 - 90 = 10 tenths of loop loss. The trunk answer gives 100 - 60
    // - 10 = 30 tenths, which is the Loss=3.0 below and is under the 5 dB allowed.
    tester.answers = {FakeTrunkTester::Measured(100, 90), FakeTrunkTester::Measured(100, 60)};
    QueueTest(1);
    RunOneJob();
    EXPECT_EQ(Result(1), "Pass");
    EXPECT_EQ(Data(1),
              "Loss=3.0, AllowedLoss=5.0, RxLevel=6.0, RxFreq=1004, TxLevel=10.0, TxFreq=1004, "
              "TonexaLoopLoss=1.0");
    // Set-up runs the port loopback check, maintenance mode, the crosspoint and the trunk
    // loopback. Tear-down undoes them in reverse and ends with the trunk restored.
    EXPECT_EQ(controller.RequestKinds(),
              (Kinds{"LoopBackMaintenancePort", "ClearMaintenancePortLoop", "PutTrunkInMaintenance",
                     "CloseMaintenanceTrunkXpnt", "LoopBackTrunkPort", "ClearTrunkPortLoop",
                     "ClearMaintenanceTrunkXpnt", "RestoreTrunkToNormal"}));
    // An empty SetUp() means no loop, crosspoint or maintenance mode is still held on the
    // controller.
    EXPECT_TRUE(controller.SetUp().empty());
    ASSERT_EQ(tester.StartedTests().size(), 2u);
    // The trunk measurement is given the 10 tenths of loop loss and the AllowedTrunkLoss of 5 dB
    // as 50 tenths.
    EXPECT_EQ(tester.StartedTests()[1].loopLoss, 10);
    EXPECT_EQ(tester.StartedTests()[1].allowedLoss, 50);
    EXPECT_TRUE(Raised(TakeAlarms()).empty());
    // A pass clears the loopback-due flag.
    EXPECT_FALSE(sequencer.IsLoopbackDue());
    // The ticks that wrote the result raised at least one view hint.
    EXPECT_NE(hints, 0u);
}

// Loss = tx - rx - loop loss (10); the limit is 50 tenths.
TEST_F(SequencerTest, LossEqualToLimitPassesOneTenthMoreFails) {
    // received is the trunk rx level in tenths; result and alarm are what that level must produce.
    struct Case {
        int received;
        const char* result;
        bool alarm;
    };
    // With a loop loss of 10, rx 40 gives 100 - 40 - 10 = 50, equal to the limit, so Pass. Rx 39
    // gives 51, one tenth over, so Fail with the 5.1 dB alarm.
    for (const Case c : {Case{40, "Pass", false}, Case{39, "Fail", true}}) {
        SCOPED_TRACE(c.received);
        // A fresh loopback each round means both rounds consume the same two answers.
        sequencer.SetLoopbackDue(true);
        tester.answers = {FakeTrunkTester::Measured(100, 90),
                          FakeTrunkTester::Measured(100, c.received)};
        QueueTest(1);
        RunOneJob();
        EXPECT_EQ(Result(1), c.result);
        const auto raised = Raised(TakeAlarms());
        EXPECT_EQ(!raised.empty(), c.alarm);
        if (c.alarm) {
            EXPECT_EQ(raised[0].deviceType, devicetype::kTrunk);
            EXPECT_EQ(raised[0].category, alarmcat::kTestFailure);
            EXPECT_EQ(raised[0].description, "Loss = 5.1dB");
            // A failed trunk makes the loopback due again.
            EXPECT_TRUE(sequencer.IsLoopbackDue());
        }
        EXPECT_TRUE(controller.SetUp().empty());
        clock.Advance(std::chrono::seconds(2));
    }
}

TEST_F(SequencerTest, FailedTrunkStaysInMaintenanceWhenOptionSet) {
    settings.Modify([](AppSettings& s) { s.LeaveFailedTrunksInMaintenanceMode = true; });
    tester.answers = {FakeTrunkTester::Measured(100, 90), FakeTrunkTester::Measured(100, 10)};
    QueueTest(1);
    RunOneJob();
    EXPECT_EQ(Result(1), "Fail");
    // The failed trunk is not restored, so the controller still holds trunk index 0 in
    // maintenance.
    EXPECT_EQ(controller.SetUp(), (std::multiset<std::string>{"maint:0"}));
}

TEST_F(SequencerTest, CascadeTrunkReachesTrunkWithoutEndAtTestIntercom) {
    // Trunk 2 runs between intercoms 2 and 3, so neither end is at intercom 1. The answers give a
    // loopback of 10 tenths, cascade trunk 1 at 100 - 70 - 10 = 20, and trunk 2 at 100 - 50 - 10 -
    // 20 = 20.
    tester.answers = {FakeTrunkTester::Measured(100, 90), FakeTrunkTester::Measured(100, 70),
                      FakeTrunkTester::Measured(100, 50)};
    QueueTest(2);
    RunOneJob();
    EXPECT_EQ(Result(2), "Pass");
    EXPECT_EQ(Data(2),
              "Loss=2.0, AllowedLoss=5.0, RxLevel=5.0, RxFreq=1004, TxLevel=10.0, TxFreq=1004, "
              "TonexaLoopLoss=1.0, CascadeTrunk=1, CascadeLoss=2.0");
    std::vector<std::string> requests;
    for (const auto& r : controller.Requests()) {
        requests.push_back(r.ToString());
    }
    // Requests name trunks zero-based: cascade trunk 1 is index 0 and target trunk 2 is index 1.
    // The cascade is loop-checked before the trunk-to-trunk crosspoint joins the two, and
    // tear-down clears both crosspoints before restoring both trunks.
    EXPECT_EQ(requests,
              (Kinds{"LoopBackMaintenancePort(-1,-1,-1)", "ClearMaintenancePortLoop(-1,-1,-1)",
                     "PutTrunkInMaintenance(-1,0,-1)", "PutTrunkInMaintenance(-1,1,-1,force)",
                     "CloseMaintenanceTrunkXpnt(-1,0,-1)", "LoopBackTrunkPort(1,0,-1)",
                     "ClearTrunkPortLoop(1,0,-1)", "CloseTrunkTrunkXpnt(1,0,1)",
                     "LoopBackTrunkPort(2,1,-1)", "ClearTrunkPortLoop(2,1,-1)",
                     "ClearMaintenanceTrunkXpnt(-1,0,-1)", "ClearTrunkTrunkXpnt(1,0,1)",
                     "RestoreTrunkToNormal(-1,0,-1)", "RestoreTrunkToNormal(-1,1,-1)"}));
    EXPECT_TRUE(controller.SetUp().empty());
    ASSERT_EQ(tester.StartedTests().size(), 3u);
    // The trunk measurement carries loopback plus cascade loss, 10 + 20 = 30 tenths.
    EXPECT_EQ(tester.StartedTests()[2].loopLoss, 30);
}

TEST_F(SequencerTest, CascadeOverLimitFailsCascadeTrunkAndAbortsTest) {
    // The cascade answer gives 100 - 50 - 10 = 40 tenths, over the 3 dB AllowedCascadeLoopLoss.
    // Trunk 2 is therefore never measured, and only two measurements start.
    tester.answers = {FakeTrunkTester::Measured(100, 90), FakeTrunkTester::Measured(100, 50)};
    QueueTest(2);
    RunOneJob();
    EXPECT_EQ(Result(2), "Error");
    EXPECT_EQ(Data(2),
              "CascadeTrunk=1, CascadeLoss=4.0, AllowedLoss=3.0, RxLevel=5.0, RxFreq=1004, "
              "TxLevel=10.0, TxFreq=1004, TonexaLoopLoss=1.0, test aborted");
    // The cascade trunk takes the Fail and the only alarm, while the target records Error.
    EXPECT_EQ(Result(1), "Fail");
    const auto raised = Raised(TakeAlarms());
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].index, 1);
    EXPECT_EQ(raised[0].description, "Loss = 4.0dB (Cascade)");
    EXPECT_TRUE(controller.SetUp().empty());
    EXPECT_EQ(tester.StartedTests().size(), 2u);
}

TEST_F(SequencerTest, NoUsableCascadeIsRecordedOnceAndTriedAgainOnTheNextScan) {
    // With both candidate cascade trunks in use, trunk 2 has no route to the instrument.
    doc->SetTrunkState(1, CTrunkData::kInUse, Numbering::OneBased);
    doc->SetTrunkState(3, CTrunkData::kInUse, Numbering::OneBased);
    QueueTest(2);
    for (int i = 0; i < 5; ++i) {
        TickOnce();
    }
    EXPECT_EQ(sequencer.State(), trunkteststate::kIdle);
    EXPECT_EQ(Result(2), "Skipped");
    EXPECT_EQ(Data(2), "Cascade needed but no cascade trunk available");
    // The skip keeps the test queued rather than dropping it.
    EXPECT_EQ(doc->TrunkAt(2)->PendingOps().testWanted, 1);
    EXPECT_TRUE(controller.SetUp().empty());
    const size_t requests = controller.Requests().size();
    // Nothing is written again while it waits.
    hints = 0;
    // While the test waits, twenty ticks must neither rewrite the skipped row nor issue any
    // request.
    for (int i = 0; i < 20; ++i) {
        TickOnce();
    }
    EXPECT_EQ(hints & hint::kTrunksEdited, 0u);
    EXPECT_EQ(controller.Requests().size(), requests);
    // A cascade trunk free again: the test runs.
    tester.answers = {FakeTrunkTester::Measured(100, 70), FakeTrunkTester::Measured(100, 50)};
    // Freeing the lower candidate lets the still-queued test run without being queued again.
    doc->SetTrunkState(1, CTrunkData::kIdle, Numbering::OneBased);
    RunOneJob();
    EXPECT_EQ(Result(2), "Pass");
}

// Trunks 2, 4 and 5 run between intercoms 2 and 3, so each needs trunk 1 or 3 as its cascade
// trunk, and both are in use. The parameter is how many of them wait.
class SequencerCascadeWaitTest : public SequencerTest, public ::testing::WithParamInterface<int> {
protected:
    // Takes the first count of the three trunks between intercoms 2 and 3, in that order.
    static std::vector<int> Waiting(int count) {
        const std::vector<int> all{2, 4, 5};
        return {all.begin(), all.begin() + count};
    }
    const std::vector<int> waiting = Waiting(GetParam());
};

TEST_P(SequencerCascadeWaitTest, EachWaitingTrunkIsRecordedOnceUntilACascadeTrunkIsFree) {
    // Trunks 4 and 5 take the same route as trunk 2 and are written along with the busy states.
    doc->SetTrunkDefinition(testing::TrunkBetween(4, 2, 4, 3, 4), Numbering::OneBased);
    doc->SetTrunkDefinition(testing::TrunkBetween(5, 2, 5, 3, 5), Numbering::OneBased);
    doc->SetTrunkState(1, CTrunkData::kInUse, Numbering::OneBased);
    doc->SetTrunkState(3, CTrunkData::kInUse, Numbering::OneBased);
    WriteModel();
    for (const int t : waiting) {
        QueueTest(t);
    }
    const auto allWaiting = [&] {
        for (const int t : waiting) {
            if (Data(t) != "Cascade needed but no cascade trunk available") {
                return false;
            }
        }
        return true;
    };
    // Ticks until every waiting trunk shows the waiting text, for at most 100 ticks.
    for (int i = 0; i < 100 && !allWaiting(); ++i) {
        TickOnce();
    }
    ASSERT_TRUE(allWaiting());
    for (const int t : waiting) {
        EXPECT_EQ(Result(t), "Skipped");
        EXPECT_EQ(doc->TrunkAt(t)->PendingOps().testWanted, 1);
    }
    // While they wait nothing is written or asked of the controller, however many they are.
    const size_t requests = controller.Requests().size();
    const size_t measurements = tester.StartedTests().size();
    hints = 0;
    // With all of them waiting, thirty ticks must leave the request, measurement and hint counts
    // unchanged.
    for (int i = 0; i < 30; ++i) {
        TickOnce();
    }
    EXPECT_EQ(hints & hint::kTrunksEdited, 0u);
    EXPECT_EQ(controller.Requests().size(), requests);
    EXPECT_EQ(tester.StartedTests().size(), measurements);
    EXPECT_TRUE(controller.SetUp().empty());

    // One free cascade trunk lets each waiting test run in turn. RunUntilIdle also waits until no
    // trunk operation is pending.
    doc->SetTrunkState(1, CTrunkData::kIdle, Numbering::OneBased);
    RunUntilIdle();
    for (const int t : waiting) {
        EXPECT_EQ(Result(t), "Pass") << t;
    }
    EXPECT_TRUE(controller.SetUp().empty());
}

INSTANTIATE_TEST_SUITE_P(Waiting, SequencerCascadeWaitTest, ::testing::Values(2, 3));

// Trunk 2 needs a cascade trunk; trunk 3 is in use, so only trunk 1 (or a new trunk 4) could
// serve, and each case makes it unusable.
struct CascadeCase {
    // Names each instance by its case name in test output.
    friend void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<void(CVorlinDoc&)> change;  // just before the tick that chooses
    const char* data;
};

class SequencerCascadeTest : public SequencerTest,
                             public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(SequencerCascadeTest, TakesOnlyADefinedWrittenIdleTrunk) {
    // With trunk 3 busy, trunk 1 is the only usable candidate until the case's change.
    doc->SetTrunkState(3, CTrunkData::kInUse, Numbering::OneBased);
    WriteModel();
    // With no loopback due, the single tick below is the one that chooses the cascade trunk.
    sequencer.SetLoopbackDue(false);
    GetParam().change(*doc);
    QueueTest(2);
    TickOnce();
    EXPECT_EQ(Data(2), std::string(GetParam().data));
    // In no case may a candidate be put in maintenance.
    for (const auto& r : controller.Requests()) {
        EXPECT_NE(r.kind, "PutTrunkInMaintenance") << r.ToString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, SequencerCascadeTest,
    ::testing::Values(CascadeCase{"UndefinedMeanwhile",
                                  [](CVorlinDoc& d) { d.UndefineTrunk(0); },  // trunk 1
                                  "Cascade needed but no cascade trunk available"},
                      CascadeCase{"DefinedButNotYetWritten",
                                  [](CVorlinDoc& d) {
                                      // Trunk 1 is busy, and trunk 4 between intercoms 1 and 2
                                      // exists only in the document. The tick writes back only
                                      // after the sequencer's step, so trunk 4 is not yet in the
                                      // database when the choice is made.
                                      d.SetTrunkState(1, CTrunkData::kInUse, Numbering::OneBased);
                                      d.SetTrunkDefinition(testing::TrunkBetween(4, 1, 4, 2, 4),
                                                           Numbering::OneBased);
                                  },
                                  "Cascade needed but no cascade trunk available"},
                      CascadeCase{"Allocated",
                                  [](CVorlinDoc& d) {
                                      // An allocated trunk is not idle and so cannot serve.
                                      d.SetTrunkState(1, CTrunkData::kAlloc, Numbering::OneBased);
                                  },
                                  "Cascade needed but no cascade trunk available"},
                      CascadeCase{"UndefinedAndNoOtherCandidate",
                                  [](CVorlinDoc& d) {
                                      // With both trunks at intercom 1 gone, the text says no
                                      // cascade trunk exists rather than that none is available.
                                      d.UndefineTrunk(0);
                                      d.UndefineTrunk(2);  // trunk 3
                                  },
                                  "Cascade needed but no cascade trunk exists"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SequencerTest, LoopbackOverLimitAbortsWithoutTouchingTrunkAndNextTestRuns) {
    // The loopback answer gives 100 - 79 = 21 tenths, over the 2 dB AllowedTonexaLoopLoss, so the
    // test stops before any trunk request.
    tester.answers = {FakeTrunkTester::Measured(100, 79)};
    QueueTest(1);
    RunOneJob();
    EXPECT_EQ(Result(1), "Error");
    EXPECT_EQ(Data(1), "TonexaLoopLoss=2.1 is greater than limit=2.0, test aborted");
    EXPECT_EQ(controller.RequestKinds(),
              (Kinds{"LoopBackMaintenancePort", "ClearMaintenancePortLoop"}));
    const auto raised = Raised(TakeAlarms());
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].deviceType, devicetype::kTonexa);
    EXPECT_EQ(raised[0].category, alarmcat::kLoopback);
    EXPECT_TRUE(sequencer.IsLoopbackDue());
    // The abort of that test must not reach the next one.
    tester.answers = {FakeTrunkTester::Measured(100, 80), FakeTrunkTester::Measured(100, 60)};
    clock.Advance(std::chrono::seconds(1));
    QueueTest(1);
    RunOneJob();
    EXPECT_EQ(Result(1), "Pass");
}

TEST_F(SequencerTest, RecentLoopbackIsAssumedAndStaleOneMeasuredAgain) {
    // Three answers cover two jobs. The first job uses loopback and trunk; the second uses only a
    // trunk measurement, because the recent loopback is assumed.
    tester.answers = {FakeTrunkTester::Measured(100, 90), FakeTrunkTester::Measured(100, 60),
                      FakeTrunkTester::Measured(100, 60)};
    QueueTest(1);
    RunOneJob();
    QueueTest(1);
    RunOneJob();
    EXPECT_EQ(tester.StartedTests().size(), 3u);
    EXPECT_NE(Data(1).find("TonexaLoopLoss=1.0 (assumed)"), std::string::npos);
    // After 301 seconds the loopback is stale and measured again, so the third job starts two more
    // measurements.
    clock.Advance(std::chrono::seconds(301));
    QueueTest(1);
    RunOneJob();
    EXPECT_EQ(tester.StartedTests().size(), 5u);
}

TEST_F(SequencerTest, InstrumentOutOfContactIsAnErrorWithoutTrunkAlarm) {
    struct Case {
        const char* name;
        FakeTrunkTester::Answer trunkAnswer;
    };
    // The first case fails the trunk measurement while dropping contact. The second reports
    // Running for three polls and then no result.
    FakeTrunkTester::Answer lost = FakeTrunkTester::Result(TestResultState::Failed);
    lost.loseContact = true;
    FakeTrunkTester::Answer lostWhileRunning = FakeTrunkTester::Result(TestResultState::Running);
    lostWhileRunning.pollsRunning = 3;
    lostWhileRunning.result = TestResultState::NoResult;
    for (const Case& c :
         {Case{"failed as contact was lost", lost}, Case{"no result", lostWhileRunning}}) {
        SCOPED_TRACE(c.name);
        // Each round starts with the instrument connected again.
        tester.connected = true;
        sequencer.SetLoopbackDue(true);
        tester.answers = {FakeTrunkTester::Measured(100, 90), c.trunkAnswer};
        QueueTest(1);
        RunOneJob();
        EXPECT_EQ(Result(1), "Error");
        EXPECT_EQ(Data(1), "Not communicating with Tonexa");
        // An instrument fault must never raise an alarm against the trunk.
        for (const auto& a : Raised(TakeAlarms())) {
            EXPECT_NE(a.deviceType, devicetype::kTrunk);
        }
        EXPECT_TRUE(controller.SetUp().empty());
        clock.Advance(std::chrono::seconds(2));
    }
}

TEST_F(SequencerTest, InstrumentLostBeforeTrunkMeasurementStartsNothingOnIt) {
    tester.answers = {FakeTrunkTester::Measured(100, 90)};
    // Replaces the fixture's handler, so here carrying out the trunk loopback only drops the
    // instrument.
    controller.onCarriedOut = [this](const FakeMaintenanceRequest& r) {
        if (r.kind == "LoopBackTrunkPort") {
            tester.connected = false;
        }
    };
    QueueTest(1);
    RunOneJob();
    EXPECT_EQ(Result(1), "Error");
    EXPECT_EQ(tester.StartedTests().size(), 1u);
    EXPECT_TRUE(Raised(TakeAlarms()).empty());
    // No result is ever asked for a measurement that was not started.
    EXPECT_EQ(tester.ResultsTakenWithoutStart(), 0);
}

TEST_F(SequencerTest, UnmeasurableTrunkFailsWithAlarm) {
    struct Case {
        FakeTrunkTester::Answer answer;
        const char* text;
        const char* alarm;
    };
    // Both a failed measurement and one left Running until the sequencer gives up fail the trunk,
    // each with its own text and alarm.
    for (const Case& c : {Case{FakeTrunkTester::Result(TestResultState::Failed),
                               "Loss=???, Trunk test failed", "Loss unmeasureable"},
                          Case{FakeTrunkTester::Result(TestResultState::Running, -1),
                               "Loss=???, Trunk test timed out", "Trunk test timed out"}}) {
        SCOPED_TRACE(c.text);
        sequencer.SetLoopbackDue(true);
        tester.answers = {FakeTrunkTester::Measured(100, 90), c.answer};
        QueueTest(1);
        RunOneJob();
        EXPECT_EQ(Result(1), "Fail");
        EXPECT_EQ(Data(1), c.text);
        const auto raised = Raised(TakeAlarms());
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].description, c.alarm);
        EXPECT_TRUE(controller.SetUp().empty());
        clock.Advance(std::chrono::seconds(2));
    }
}

TEST_F(SequencerTest, AbandonedMeasurementIsNeverAskedAgain) {
    tester.answers = {FakeTrunkTester::Measured(100, 90),
                      FakeTrunkTester::Result(TestResultState::Running, -1)};
    QueueTest(1);
    // Ticks until the measurement has timed out, then records the poll count at that moment.
    for (int i = 0; i < 2000 && Data(1) != "Loss=???, Trunk test timed out"; ++i) {
        TickOnce();
    }
    const int polls = tester.Polls();
    RunUntilIdle();
    // The abandoned measurement is not polled again after the timeout.
    EXPECT_EQ(tester.Polls(), polls);
    // The next test starts a measurement of its own before asking for a result.
    tester.answers = {FakeTrunkTester::Measured(100, 90), FakeTrunkTester::Measured(100, 60)};
    clock.Advance(std::chrono::seconds(2));
    QueueTest(1);
    RunOneJob();
    EXPECT_EQ(Result(1), "Pass");
    // The next test asks for a result only after starting a measurement of its own.
    EXPECT_EQ(tester.ResultsTakenWithoutStart(), 0);
}

TEST_F(SequencerTest, ReplacedInstrumentGivesNoResultForTheOldMeasurement) {
    FakeTrunkTester other;
    tester.answers = {FakeTrunkTester::Measured(100, 90),
                      FakeTrunkTester::Result(TestResultState::Running, -1)};
    QueueTest(1);
    // Ticks until the trunk measurement is under way, then swaps in another instrument.
    for (int i = 0; i < 500 && sequencer.State() != trunkteststate::kMeasureTrunk; ++i) {
        TickOnce();
    }
    ASSERT_EQ(sequencer.State(), trunkteststate::kMeasureTrunk);
    sequencer.SetTester(&other);
    RunUntilIdle();
    EXPECT_EQ(Result(1), "Error");
    // The new instrument is never polled for a measurement it did not start.
    EXPECT_EQ(other.Polls(), 0);
    EXPECT_TRUE(controller.SetUp().empty());
}

TEST_F(SequencerTest, SetUpFailureGoesToTearDown) {
    struct Case {
        const char* kind;
        const char* text;
        bool timesOut;
    };
    for (const Case& c :
         {Case{"PutTrunkInMaintenance", "Set maintenance mode target trunk failed", false},
          Case{"CloseMaintenanceTrunkXpnt", "Set xpnt Tonexa port to trunk failed", false},
          Case{"LoopBackTrunkPort", "Set xpnt loopback end failed", true}}) {
        SCOPED_TRACE(c.kind);
        sequencer.SetLoopbackDue(true);
        const std::string kind = c.kind;
        const bool timesOut = c.timesOut;
        // One request kind is scripted to fail even though the fake carries it out, so tear-down
        // still has to undo it. kind and timesOut are captured by value, since the script stays on
        // the controller after the round ends.
        controller.script = [kind, timesOut](const FakeMaintenanceRequest& r) {
            FakeMaintenanceController::Outcome o;
            if (r.kind == kind) {
                o.status = requeststatus::kFailed;
                o.pollsInProgress = timesOut ? -1 : 0;
                o.carriedOut = true;  // done, though the answer says otherwise
            }
            return o;
        };
        tester.answers = {FakeTrunkTester::Measured(100, 90)};
        QueueTest(1);
        // 1000 ticks give 100 seconds of clock, which bounds each round, including the case that
        // times out.
        RunOneJob(1000);
        EXPECT_EQ(Result(1), "Error");
        EXPECT_EQ(Data(1), c.text);
        // What was carried out is undone even though the controller reported failure.
        EXPECT_TRUE(controller.SetUp().empty());
        // A set-up failure is an Error without any alarm.
        EXPECT_TRUE(Raised(TakeAlarms()).empty());
        clock.Advance(std::chrono::seconds(2));
    }
}

TEST_F(SequencerTest, TearDownFailureIsLoggedAndTearDownGoesOn) {
    // Only clearing the trunk loop fails, and the fake still records that loop as held.
    controller.script = [](const FakeMaintenanceRequest& r) {
        FakeMaintenanceController::Outcome o;
        if (r.kind == "ClearTrunkPortLoop") {
            o.status = requeststatus::kFailed;
        }
        return o;
    };
    tester.answers = {FakeTrunkTester::Measured(100, 90), FakeTrunkTester::Measured(100, 60)};
    QueueTest(1);
    RunOneJob();
    // A tear-down failure does not change the measured Pass.
    EXPECT_EQ(Result(1), "Pass");
    EXPECT_EQ(controller.SetUp(), (std::multiset<std::string>{"loop:1:0"}));
    const Kinds kinds = controller.RequestKinds();
    ASSERT_GE(kinds.size(), 2u);
    // The steps after the failed one are still sent, ending with the crosspoint cleared and the
    // trunk restored.
    EXPECT_EQ(kinds[kinds.size() - 2], "ClearMaintenanceTrunkXpnt");
    EXPECT_EQ(kinds.back(), "RestoreTrunkToNormal");
}

TEST_F(SequencerTest, ControllerLosingContactEndsTestWithinTimeouts) {
    // Contact drops just after the trunk enters maintenance, so the crosspoint request never
    // completes.
    controller.onCarriedOut = [this](const FakeMaintenanceRequest& r) {
        if (r.kind == "PutTrunkInMaintenance") {
            doc->SetTrunkState(r.trunk, CTrunkData::kMaint, Numbering::ZeroBased);
            controller.communicating = false;
        }
    };
    tester.answers = {FakeTrunkTester::Measured(100, 90)};
    QueueTest(1);
    // 3000 ticks give 300 seconds of clock for the request timeouts to run out.
    RunOneJob(3000);
    EXPECT_EQ(Result(1), "Error");
    EXPECT_EQ(Data(1), "Set xpnt Tonexa port to trunk failed");
    // Even without contact, tear-down ends with a restore request.
    EXPECT_EQ(controller.RequestKinds().back(), "RestoreTrunkToNormal");
}

TEST_F(SequencerTest, OperatorMaintenanceRequests) {
    // A forced request sends a forced PutTrunkInMaintenance, and no test runs.
    ASSERT_TRUE(doc->RequestSetMaintenance(1, true));
    RunUntilIdle();
    EXPECT_EQ(controller.Requests().back().ToString(), "PutTrunkInMaintenance(-1,0,-1,force)");
    EXPECT_EQ(doc->TrunkAt(1)->State(), CTrunkData::kMaint);
    EXPECT_FALSE(sequencer.IsTestInProgress());
    // Already in maintenance: nothing to ask.
    ASSERT_TRUE(doc->RequestSetMaintenance(1, false));
    RunUntilIdle();
    EXPECT_EQ(controller.Requests().size(), 1u);
    ASSERT_TRUE(doc->RequestClearMaintenance(1));
    RunUntilIdle();
    EXPECT_EQ(controller.Requests().back().ToString(), "RestoreTrunkToNormal(-1,0,-1)");
    EXPECT_EQ(doc->TrunkAt(1)->State(), CTrunkData::kIdle);
    // Clearing maintenance leaves the result as a single space.
    EXPECT_EQ(Result(1), " ");
}

TEST_F(SequencerTest, RefusedUnforcedMaintenanceRequestEnds) {
    // The trunk is in use and every request is refused, so the unforced request is sent once and
    // then given up.
    doc->SetTrunkState(1, CTrunkData::kInUse, Numbering::OneBased);
    controller.script = [](const FakeMaintenanceRequest&) {
        FakeMaintenanceController::Outcome o;
        o.status = requeststatus::kMaintenanceRefused;
        return o;
    };
    ASSERT_TRUE(doc->RequestSetMaintenance(1, false));
    RunUntilIdle();
    EXPECT_EQ(controller.RequestKinds(), (Kinds{"PutTrunkInMaintenance"}));
    // The refused request leaves no test queued.
    EXPECT_EQ(doc->TrunkAt(1)->PendingOps().testWanted, 0);
    EXPECT_EQ(Result(1), " ");
}

TEST_F(SequencerTest, SkippedTrunksKeepTheirTest) {
    struct Case {
        const char* text;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"Intercom (MX02) not communicating, test still pending...",
         [this] { doc->SetIntercomCommStatus(2, "Lost", Numbering::OneBased); }},
        {"Trunk was in use, test still pending...",
         [this] { doc->SetTrunkState(1, CTrunkData::kInUse, Numbering::OneBased); }},
        {"Trunk was in maintenance mode, test still pending...",
         [this] { doc->SetTrunkState(1, CTrunkData::kMaint, Numbering::OneBased); }},
        {"Trunk is out-of-service, test still pending...",
         [this] {
             controller.outOfServiceCapability = true;
             doc->SetTrunkOutOfService(1, 1, Numbering::OneBased);
         }},
        {"Maintenance port undefined, test still pending...",
         [this] { controller.hasPort = false; }},
        {"Maintenance port is out-of-service, test still pending...",
         [this] { controller.portOutOfService = true; }},
    };
    // Each round first restores the healthy setup, so only the case's arrangement is at fault.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        doc->SetIntercomCommStatus(2, "OK", Numbering::OneBased);
        doc->SetTrunkState(1, CTrunkData::kIdle, Numbering::OneBased);
        doc->SetTrunkOutOfService(1, 0, Numbering::OneBased);
        controller.hasPort = true;
        controller.portOutOfService = false;
        c.arrange();
        WriteModel();
        QueueTest(1);
        // Two ticks are enough for the skip to be written.
        TickOnce();
        TickOnce();
        EXPECT_EQ(Result(1), "Skipped");
        EXPECT_EQ(Data(1), c.text);
        EXPECT_EQ(doc->TrunkAt(1)->PendingOps().testWanted, 1);
        EXPECT_TRUE(controller.Requests().empty());
        // Dequeues the test and ticks once, so the next round starts with nothing pending.
        doc->QueueTrunkTest(false, 1, false, false);
        TickOnce();
    }
}

TEST_F(SequencerTest, PauseEndsTheScanAtTheFirstHeldTest) {
    // Both the queued test and the later maintenance request on trunk 3 are held while paused.
    doc->SetTestingPaused(true);
    QueueTest(1);
    ASSERT_TRUE(doc->RequestSetMaintenance(3, true));
    for (int i = 0; i < 5; ++i) {
        TickOnce();
    }
    EXPECT_EQ(Result(1), "Pending");
    EXPECT_EQ(Data(1), "Testing paused (choose resume to continue)...");
    // The request beyond the held trunk waits for the resume.
    EXPECT_TRUE(controller.Requests().empty());
    // Resuming lets both run: first the test on trunk 1, then the forced maintenance of trunk 3 at
    // index 2.
    doc->SetTestingPaused(false);
    tester.answers = {FakeTrunkTester::Measured(100, 90), FakeTrunkTester::Measured(100, 60)};
    RunUntilIdle();
    EXPECT_EQ(Result(1), "Pass");
    ASSERT_FALSE(controller.Requests().empty());
    EXPECT_EQ(controller.Requests().back().ToString(), "PutTrunkInMaintenance(-1,2,-1,force)");
}

TEST_F(SequencerTest, AManualTestIgnoresThePause) {
    doc->SetTestingPaused(true);
    tester.answers = {FakeTrunkTester::Measured(100, 90), FakeTrunkTester::Measured(100, 60)};
    // The manual flag lets this test run while testing is paused.
    QueueTest(1, true);
    RunOneJob();
    EXPECT_EQ(Result(1), "Pass");
}

TEST_F(SequencerTest, AManualTestBeyondAHeldOneWaitsWhilePaused) {
    doc->SetTestingPaused(true);
    QueueTest(1);
    // A manual test queued behind a held automatic one stays pending too.
    ASSERT_TRUE(doc->QueueTrunkTest(true, 3, true, false));
    for (int i = 0; i < 5; ++i) {
        TickOnce();
    }
    EXPECT_EQ(Result(3), "Pending");
    EXPECT_TRUE(controller.Requests().empty());
}

TEST_F(SequencerTest, ResumedTestRunsAndDelayPausesBetweenTests) {
    settings.Modify([](AppSettings& s) { s.InterTestDelay = 5; });
    doc->SetTestingPaused(true);
    QueueTest(1);
    TickOnce();
    EXPECT_EQ(Result(1), "Pending");
    doc->SetTestingPaused(false);
    clock.Advance(std::chrono::seconds(6));
    RunOneJob();
    EXPECT_EQ(Result(1), "Pass");
    QueueTest(3);
    TickOnce();
    TickOnce();
    // The second test shows this text while it waits out the 5 s InterTestDelay. The 200 ticks
    // give it 20 s of clock.
    EXPECT_EQ(Data(3), "Pausing between trunk tests...");
    RunOneJob(200);
    EXPECT_EQ(Result(3), "Pass");
}

TEST_F(SequencerTest, ControllerOrInstrumentDownDropsTheTest) {
    // With the controller down, the test is dropped. With the instrument down instead, it ends in
    // Error; in neither case is any controller request sent.
    controller.communicating = false;
    QueueTest(1);
    RunUntilIdle();
    EXPECT_EQ(Data(1), "Not communicating with Quillex");
    controller.communicating = true;
    tester.connected = false;
    clock.Advance(std::chrono::seconds(1));
    QueueTest(1);
    RunUntilIdle();
    EXPECT_EQ(Result(1), "Error");
    EXPECT_EQ(Data(1), "Not communicating with Tonexa");
    EXPECT_TRUE(controller.Requests().empty());
}

TEST_F(SequencerTest, ATestCancelledBeforeTheNextTickIsNotLeftPending) {
    // A test queued and cancelled before any tick leaves the result blank and sends nothing.
    ASSERT_TRUE(doc->QueueTrunkTest(true, 1, false, false));
    ASSERT_TRUE(doc->QueueTrunkTest(false, 1, false, false));
    RunUntilIdle();
    EXPECT_EQ(Result(1), " ");
    EXPECT_TRUE(controller.Requests().empty());
}

TEST_F(SequencerTest, QueueChangesWriteResults) {
    // Cancelling a held test rewrites its row, replacing the paused text with a blank.
    ASSERT_TRUE(doc->QueueTrunkTest(true, 1, false, false));
    doc->SetTestingPaused(true);
    TickOnce();
    EXPECT_EQ(Data(1), "Testing paused (choose resume to continue)...");
    ASSERT_TRUE(doc->QueueTrunkTest(false, 1, false, false));
    TickOnce();
    EXPECT_EQ(Result(1), " ");
}

TEST_F(SequencerTest, NothingRunsWithoutPeersOrWhenReentered) {
    // Without a controller the test stays pending.
    sequencer.SetController(nullptr);
    QueueTest(1);
    TickOnce();
    EXPECT_TRUE(doc->TrunkOperationsPending());
    sequencer.SetController(&controller);
    int nested = 0;
    // Each controller request re-enters RunTrunkTests. nested gains 1 when the inner call adds no
    // request and 100 when it does, so a total from 1 to 99 means it was re-entered and did
    // nothing.
    controller.script = [&](const FakeMaintenanceRequest&) {
        ViewUpdateHint h = 0;
        const size_t before = controller.Requests().size();
        sequencer.RunTrunkTests(h);
        nested += controller.Requests().size() == before ? 1 : 100;
        return FakeMaintenanceController::Outcome{};
    };
    RunOneJob();
    EXPECT_GT(nested, 0);
    EXPECT_LT(nested, 100);
    EXPECT_EQ(Result(1), "Pass");
}

}  // namespace
}  // namespace corvane::testing
