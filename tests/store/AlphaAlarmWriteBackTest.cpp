/*
 * Drives queued alpha and alarm operations through the write-back fixture. Each operation is added
 * to doc, Tick writes the queue to the database and returns the view-update hint bits for what
 * changed, and raw reads the tables back. A row the database refuses is reported once through ui
 * and dropped. The collection then stays dirty, and the operations after that row are written on
 * the next tick.
 */
#include "store/WriteBackFixture.h"

namespace corvane::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Storing numbers not yet present gives kAlphasChanged, storing over an existing number gives
// kAlphasEdited, and kDelete removes just its own number.
TEST_F(WriteBackTest, AlphaOperationsAddEditAndDelete) {
    doc->AddAlpha(2, 0, 1, "DESK", alphaop::kStore, Numbering::OneBased);
    doc->AddAlpha(2, 0, 2, "ROOF", alphaop::kStore, Numbering::OneBased);
    doc->AddAlpha(2, 0, 3, "HALL", alphaop::kStore, Numbering::OneBased);
    EXPECT_EQ(Tick(), hint::kAlphasChanged);
    doc->AddAlpha(2, 0, 1, "DESK2", alphaop::kStore, Numbering::OneBased);
    EXPECT_EQ(Tick(), hint::kAlphasEdited);
    doc->AddAlpha(2, 0, 2, "", alphaop::kDelete, Numbering::OneBased);
    EXPECT_EQ(Tick(), hint::kAlphasChanged);
    // AsgnKey packs the first argument above bit 24 and the number below it: (2 << 24) | 1 is
    // 33554433.
    EXPECT_EQ(raw.Query("SELECT Function, Number, Alpha, AsgnKey FROM Alphas ORDER BY Number"),
              (Rows{{"PP", "1", "DESK2", std::to_string((2 << 24) | 1)},
                    {"PP", "3", "HALL", std::to_string((2 << 24) | 3)}}));
    // kDeleteFrom at 2 also takes number 3, leaving only number 1.
    doc->AddAlpha(2, 0, 2, "", alphaop::kDeleteFrom, Numbering::OneBased);
    EXPECT_EQ(Tick(), hint::kAlphasChanged);
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM Alphas"), "1");
    // Deleting what is not there changes nothing.
    doc->AddAlpha(2, 0, 2, "", alphaop::kDeleteFrom, Numbering::OneBased);
    doc->AddAlpha(2, 0, 9, "", alphaop::kDelete, Numbering::OneBased);
    EXPECT_EQ(Tick(), 0u);
}

TEST_F(WriteBackTest, LargeAlphaReplyIsSpreadOverTicks) {
    // n % 1025 gives the 1025 numbers 0 to 1024, so later stores overwrite earlier ones and 1025
    // rows remain.
    for (int n = 1; n <= 1200; ++n) {
        doc->AddAlpha(5, 1, n % 1025, "A" + std::to_string(n), alphaop::kStore,
                      Numbering::OneBased);
    }
    // The queue is written over three ticks, and only the last one reports the change and clears
    // the dirty flag.
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(Tick(), hint::kAlphasChanged);
    EXPECT_FALSE(doc->IsDirty(ModelCollection::Alphas));
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM Alphas"), "1025");
    EXPECT_EQ(Tick(), 0u);
}

TEST_F(WriteBackTest, AlphaThatFailsIsDroppedAndTheRestFollow) {
    raw.Exec(
        "CREATE TRIGGER RefuseBad BEFORE INSERT ON Alphas WHEN NEW.Alpha = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    int number = 1;
    for (const char* text : {"DESK", "bad", "HALL"}) {
        doc->AddAlpha(2, 0, number++, text, alphaop::kStore, Numbering::OneBased);
    }
    // The first tick writes DESK, reports the refused row and leaves the rest queued; the second
    // tick writes HALL.
    EXPECT_EQ(Tick(), hint::kAlphasChanged);
    EXPECT_EQ(ui.DatabaseErrors().size(), 1u);
    EXPECT_TRUE(doc->IsDirty(ModelCollection::Alphas));
    EXPECT_EQ(Tick(), hint::kAlphasChanged);
    EXPECT_EQ(raw.Query("SELECT Alpha FROM Alphas ORDER BY Alpha"), (Rows{{"DESK"}, {"HALL"}}));
    EXPECT_TRUE(doc->AlphaQueue().empty());
}

// Resolving device 9 resolves both of its open alarms, but only the newest, "two", gets a pending
// notification. The older one is marked Skipped, and device 8's alarm is untouched.
TEST_F(WriteBackTest, ResolvingResolvesEveryOpenAlarmAndNotifiesTheNewest) {
    settings.Modify(
        [](AppSettings& s) { s.GenerateResolvedNotification[setupkind::kRequestBusy] = true; });
    doc->AddAlarm(devicetype::kRequest, 9, alarmcat::kBusy, alarmresolve::kRaise, "one", {}, 0);
    doc->AddAlarm(devicetype::kRequest, 9, alarmcat::kBusy, alarmresolve::kRaise, "two", {}, 0);
    doc->AddAlarm(devicetype::kRequest, 8, alarmcat::kBusy, alarmresolve::kRaise, "other", {}, 0);
    EXPECT_EQ(Tick(), hint::kAlarmsNew | hint::kNewUnseenAlarm);
    doc->AddAlarm(devicetype::kRequest, 9, alarmcat::kBusy, alarmresolve::kResolve, {}, {}, 0);
    EXPECT_EQ(Tick(), hint::kAlarmsEdited);
    EXPECT_EQ(raw.Query("SELECT Description, State, Notification FROM Alarms ORDER BY AlarmID"),
              (Rows{{"one", "Resolved", "Skipped"},
                    {"two", "Resolved", "Pending"},
                    {"other", "Active", "None"}}));
}

// A raise and its resolve written in one pass (queued through an outage of the database): the
// raise's notification was due before the resolve came, so the resolve waits for the
// notification pass to handle it, and the later operations of that alarm wait behind it.
// Other alarms go on; a resolve that came within the delay still suppresses the notification.
TEST_F(WriteBackTest, AResolveWaitsForTheDueNotificationOfItsRaise) {
    settings.Modify([](AppSettings& s) {
        for (const int kind : {setupkind::kQuillex, setupkind::kRequestBusy}) {
            s.GenerateNotification[kind] = true;
            s.GenerateResolvedNotification[kind] = true;
        }
        s.SuppressNotificationForResolvedAlarms[setupkind::kQuillex] = true;
        // Only Quillex alarms get a 30-second delay and suppression on resolve.
        s.NotificationDelayTime[setupkind::kQuillex] = 30;
    });
    using namespace std::chrono_literals;
    doc->AddAlarm(devicetype::kRequest, 9, alarmcat::kBusy, alarmresolve::kRaise, "lost", {}, 0);
    doc->AddAlarm(devicetype::kQuillex, 1, alarmcat::kCommunication, alarmresolve::kRaise, "brief",
                  {}, 0);
    // Five seconds on, the Quillex resolve still falls inside its 30-second delay.
    clock.Advance(5s);
    doc->AddAlarm(devicetype::kRequest, 9, alarmcat::kBusy, alarmresolve::kResolve, {}, {}, 0);
    doc->AddAlarm(devicetype::kRequest, 9, alarmcat::kBusy, alarmresolve::kRaise, "again", {}, 0);
    doc->AddAlarm(devicetype::kQuillex, 1, alarmcat::kCommunication, alarmresolve::kResolve, {}, {},
                  0);
    doc->AddAlarm(devicetype::kRequest, 8, alarmcat::kBusy, alarmresolve::kRaise, "other", {}, 0);
    const std::string query =
        "SELECT Description, State, Notification FROM Alarms ORDER BY AlarmID";
    const Rows waiting{{"lost", "Active", "Pending"},
                       {"brief", "Resolved", "Suppressed"},
                       {"other", "Active", "Pending"}};
    // The first tick writes "lost", "brief" and "other". The resolve of device 9 and the "again"
    // raise behind it stay queued.
    Tick();
    EXPECT_EQ(raw.Query(query), waiting);
    EXPECT_EQ(doc->AlarmQueue().size(), 2u);
    EXPECT_TRUE(doc->IsDirty(ModelCollection::Alarms));
    // While "lost" is still Pending, another tick writes nothing new.
    Tick();
    EXPECT_EQ(raw.Query(query), waiting);

    // The notification pass handles the raise.
    raw.Exec("UPDATE Alarms SET Notification = 'Sent' WHERE Description = 'lost'");
    // Once the notification is marked Sent, the queued resolve and the raise behind it are
    // written, and "lost" reads Pending again.
    Tick();
    EXPECT_EQ(raw.Query(query), (Rows{{"lost", "Resolved", "Pending"},
                                      {"brief", "Resolved", "Suppressed"},
                                      {"other", "Active", "Pending"},
                                      {"again", "Active", "Pending"}}));
    EXPECT_TRUE(doc->AlarmQueue().empty());
}

TEST_F(WriteBackTest, AcknowledgeAndCancel) {
    doc->AddAlarm(devicetype::kRequest, 9, alarmcat::kBusy, alarmresolve::kRaise, "one", {}, 0);
    Tick();
    const int id = std::stoi(raw.One("SELECT AlarmID FROM Alarms"));
    doc->AcknowledgeAlarm(id, clock.Now());
    EXPECT_EQ(Tick(), hint::kAlarmsEdited);
    // The Acknowledged column holds -1 for true.
    EXPECT_EQ(raw.One("SELECT Acknowledged FROM Alarms"), "-1");
    doc->CancelAlarmNotification(id, NotificationState::Cancelled, clock.Now());
    EXPECT_EQ(Tick(), hint::kAlarmsEdited);
    EXPECT_EQ(raw.One("SELECT Notification FROM Alarms"), "Cancelled");
    // A key that no longer exists writes nothing.
    doc->AcknowledgeAlarm(id + 100, clock.Now());
    EXPECT_EQ(Tick(), 0u);
    // The operation for the missing key is still taken off the queue.
    EXPECT_TRUE(doc->AlarmQueue().empty());
}

TEST_F(WriteBackTest, AlarmThatFailsIsReportedAndTheRestFollow) {
    raw.Exec(
        "CREATE TRIGGER RefuseBad BEFORE INSERT ON Alarms WHEN NEW.Description = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    for (const char* text : {"first", "bad", "last"}) {
        doc->AddAlarm(devicetype::kRequest, 1, alarmcat::kBusy, alarmresolve::kRaise, text, {}, 0);
    }
    // As with alphas, the first tick stops at the refused row after writing "first", and the
    // second tick writes "last".
    Tick();
    EXPECT_EQ(ui.DatabaseErrors().size(), 1u);
    EXPECT_EQ(raw.Query("SELECT Description FROM Alarms"), (Rows{{"first"}}));
    EXPECT_TRUE(doc->IsDirty(ModelCollection::Alarms));
    Tick();
    EXPECT_EQ(raw.Query("SELECT Description FROM Alarms ORDER BY AlarmID"),
              (Rows{{"first"}, {"last"}}));
    EXPECT_TRUE(doc->AlarmQueue().empty());
}

}  // namespace
}  // namespace corvane::testing
