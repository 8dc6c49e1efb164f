/*
 * Tests how document changes to intercoms, trunks and requests are written back to the database
 * through the WriteBackTest fixture. Each test changes doc and calls Tick, which runs one
 * write-back pass and returns the hint bits for what it wrote, and then reads rows through the raw
 * connection. Alarm rows are raised and resolved as statuses change from one tick to the next.
 */
#include "store/WriteBackFixture.h"

namespace corvane::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST_F(WriteBackTest, FirstStatusIsWrittenWithoutAlarm) {
    doc->SetIntercomCommStatus(3, "OK", Numbering::OneBased);
    doc->SetIntercomBaudRate(3, 9600, Numbering::OneBased);
    // A first status creates the row, giving kIntercomsNew with alarms enabled as -1, and raises
    // no alarm.
    EXPECT_EQ(Tick(), hint::kIntercomsNew);
    EXPECT_EQ(raw.Query("SELECT ComState, BaudRate, Alarms FROM Intercoms WHERE IntercomIndex = 3"),
              (Rows{{"OK", "9600", "-1"}}));
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM Alarms"), "0");
    EXPECT_TRUE(doc->Intercoms()[3].AlarmsEnabled());
}

TEST_F(WriteBackTest, NameChangeGivesTheNameBit) {
    doc->SetIntercomCommStatus(3, "OK", Numbering::OneBased);
    Tick();
    // An intercom-function alpha stored for intercom 3 becomes its name, which adds kIntercomNames
    // to the edit bit.
    doc->AddAlpha(3, kIntercomFunctionType, 0, "STUDIO", alphaop::kStore, Numbering::OneBased);
    EXPECT_EQ(Tick(), hint::kIntercomsEdited | hint::kIntercomNames);
    EXPECT_EQ(raw.One("SELECT IntercomName FROM Intercoms WHERE IntercomIndex = 3"), "STUDIO");
}

// One parameter set: a test name, the statuses to apply, and the expected alarm rows.
struct StatusCase {
    const char* name;
    std::vector<const char*> statuses;  // written one tick each
    Rows alarms;                        // State, Description of the Alarms rows by AlarmID
};

class IntercomStatusTest : public WriteBackTest,
                           public ::testing::WithParamInterface<StatusCase> {};

TEST_P(IntercomStatusTest, StatusChangesRaiseAndResolve) {
    for (const char* status : GetParam().statuses) {
        doc->SetIntercomCommStatus(4, status, Numbering::OneBased);
        Tick();
    }
    // DeviceInstance holds the intercom number, here 4.
    EXPECT_EQ(raw.Query("SELECT State, Description, DeviceType, DeviceInstance FROM Alarms "
                        "ORDER BY AlarmID"),
              GetParam().alarms);
}

// Lost opens an Active alarm; LostAndBack resolves that same row instead of adding a second one.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntercomStatusTest,
    ::testing::Values(StatusCase{"Lost",
                                 {"OK", "No reply"},
                                 {{"Active", "Lost contact with intercom", "Intercom", "4"}}},
                      StatusCase{"LostAndBack",
                                 {"OK", "No reply", "OK"},
                                 {{"Resolved", "Lost contact with intercom", "Intercom", "4"}}},
                      // From a failure to OK without an open alarm: the alarm is added resolved.
                      StatusCase{"BackWithoutAlarm",
                                 {"No reply", "OK"},
                                 {{"Resolved", "Intercom connected", "Intercom", "4"}}},
                      // Between two OK texts only an open alarm would be resolved.
                      StatusCase{"OkToOk", {"OK", "OK 2"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriteBackTest, AlarmIsWrittenInTheTickThatRaisesIt) {
    doc->SetIntercomCommStatus(4, "OK", Numbering::OneBased);
    Tick();
    doc->SetIntercomCommStatus(4, "Down", Numbering::OneBased);
    // The alarm is written in the same tick as the status change, marked new and unseen, and
    // writeBack keeps the unseen state.
    EXPECT_EQ(Tick(), hint::kIntercomsEdited | hint::kAlarmsNew | hint::kNewUnseenAlarm);
    EXPECT_TRUE(writeBack.UnseenAlarms());
}

TEST_F(WriteBackTest, SummaryRowFollowsTheCounts) {
    DefineTrunks(2);
    EXPECT_EQ(raw.One("SELECT NumTrunks FROM TrunkSummary WHERE FromIntercomIndex = 1 AND "
                      "ToIntercomIndex = 2"),
              "2");
    // Undefining both trunks removes the summary row rather than leaving a count of 0.
    doc->UndefineTrunk(0);
    doc->UndefineTrunk(1);
    EXPECT_EQ(Tick() & hint::kSummaryNew, hint::kSummaryNew);
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM TrunkSummary WHERE FromIntercomIndex = 1"), "0");
}

TEST_F(WriteBackTest, QueuedRequestRaisesBusyAlarmOnlyOnceActive) {
    doc->SetIntercomCommStatus(1, "OK", Numbering::OneBased);
    doc->SetIntercomCommStatus(2, "OK", Numbering::OneBased);
    Tick();
    // Port takes intercom, type, number and two flags; type 0 is stored as PP and type 1 as PL,
    // and a last flag of true on the first end is stored as End1Inactive -1.
    doc->SetQueuedRequest(Port(1, 0, 5, true, true), Port(2, 1, 6, false, false),
                          Numbering::OneBased);
    EXPECT_EQ(Tick() & hint::kRequestsNew, hint::kRequestsNew);
    EXPECT_EQ(raw.Query("SELECT State, End1IntercomIndex, End1Function, End1Number, "
                        "End2Function, End2Number, End1Inactive FROM Requests"),
              (Rows{{"Queued", "1", "PP", "5", "PL", "6", "-1"}}));
    // An inactive queued request raises no alarm.
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM Alarms"), "0");
    const std::string id = raw.One("SELECT RequestID FROM Requests");
    // The request row's ID is the document's request number.
    EXPECT_EQ(std::to_string(doc->Intercoms()[1].QueuedRequests()[0].requestNumber), id);

    // The same request with its last flag false is now active and raises a Busy alarm keyed by the
    // request ID.
    doc->SetQueuedRequest(Port(1, 0, 5, true, false), Port(2, 1, 6, false, false),
                          Numbering::OneBased);
    Tick();
    EXPECT_EQ(raw.Query("SELECT State, DeviceType, AlarmType, DeviceInstance FROM Alarms"),
              (Rows{{"Active", "Request", "Busy", id}}));
    // Description "alpha : flags : alpha", cut to its column.
    const std::string description = raw.One("SELECT Description FROM Alarms");
    // The description is cut to the 30 characters of its column.
    EXPECT_LE(description.size(), 30u);
    EXPECT_NE(description.find(" : T/- : "), std::string::npos) << description;
}

}  // namespace
}  // namespace corvane::testing
