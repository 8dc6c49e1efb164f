// The tick: one view update with every change of the tick, none without changes, nothing
// lost to a setter that runs during a write-back, and the maintenance-port step.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "fakes/SupervisionRig.h"
#include "fakes/TrunkBetween.h"
#include "model/ViewUpdateHint.h"
#include "store/StoreFixture.h"

namespace corvane {
namespace {

using testing::RawDb;
using testing::RigLog;
using testing::SupervisionRig;

// The document's database file inside the rig's temporary tree. Each RawDb opened on it is a
// second connection beside the document's own.
std::string DbPath(const SupervisionRig& rig) {
    return (rig.tree.Root() / "database/vorlin.mdb").string();
}

// A document whose controller has no line to talk on: once its lost-contact alarm is written
// the model changes only as the test changes it.
CVorlinDoc& StartWithoutController(SupervisionRig& rig) {
    // A serial port path under the rig's temporary root that cannot exist leaves the controller
    // with no line to talk on.
    rig.profile.WriteProfileInt("Settings\\Configuration", "QuillexConnectionType", 0);
    rig.profile.WriteProfileString("Settings\\Configuration", "QuillexSerialPort",
                                   (rig.tree.Root() / "no-such-tty").string());
    CVorlinDoc& doc = rig.Start();
    EXPECT_TRUE(rig.started);
    RawDb db(DbPath(rig));
    // Ticks until the single lost-contact alarm row is in the database. After that the model is
    // quiet, so the start-up's updates are cleared and each test counts updates from zero.
    EXPECT_TRUE(rig.TickUntil(
        [&] { return db.One("SELECT COUNT(*) FROM Alarms WHERE DeviceType = 'Quillex'") == "1"; }));
    rig.updates.clear();
    return doc;
}

// Ten ticks with nothing changed still count as ticks, but they must post no view update.
TEST(SupervisionTick, OneViewUpdateForAChangeAndNoneWithout) {
    SupervisionRig rig;
    CVorlinDoc& doc = StartWithoutController(rig);
    const uint64_t ticks = doc.TickCount();
    for (int i = 0; i < 10; ++i) {
        doc.OnSupervisionTick();
    }
    EXPECT_EQ(doc.TickCount(), ticks + 10);
    EXPECT_TRUE(rig.updates.empty());

    // Three changes of different kinds come before one tick: a trunk is defined, then put in state
    // 2, and an intercom gets a communication status. The tick must fold them into a single update
    // whose hint carries both a trunk bit and the intercom bit.
    doc.SetTrunkDefinition(testing::TrunkBetween(7, 1, 3, 2, 4), Numbering::OneBased);
    doc.SetTrunkState(7, 2, Numbering::OneBased);
    doc.SetIntercomCommStatus(1, "OK MX4600", Numbering::OneBased);
    doc.OnSupervisionTick();
    ASSERT_EQ(rig.updates.size(), 1u);
    EXPECT_NE(rig.updates[0] & (hint::kTrunksAddedRemoved | hint::kTrunksEdited), 0u);
    EXPECT_NE(rig.updates[0] & hint::kIntercomsEdited, 0u);
    // A second tick with nothing new posts nothing more.
    doc.OnSupervisionTick();
    EXPECT_EQ(rig.updates.size(), 1u);
    RawDb db(DbPath(rig));
    // State 2 is stored by its name, and "In Use" is at index 2 of the names listed in the
    // write-back test below.
    EXPECT_EQ(db.One("SELECT State FROM Trunks WHERE TrunkIndex = 7"), "In Use");
}

TEST(SupervisionTick, AViewThatTicksDuringTheUpdateDoesNotReenter) {
    SupervisionRig rig;
    CVorlinDoc& doc = StartWithoutController(rig);
    // The view runs a tick from inside its own update handler. That nested call must neither count
    // as a tick nor post a second update, so exactly one tick and one update are seen.
    testing::ViewHintRecorder ticker([&doc](ViewUpdateHint) { doc.OnSupervisionTick(); });
    doc.Views().Subscribe(&ticker);
    doc.SetTrunkDefinition(testing::TrunkBetween(1, 1, 1, 2, 1), Numbering::OneBased);
    const uint64_t ticks = doc.TickCount();
    doc.OnSupervisionTick();
    EXPECT_EQ(doc.TickCount(), ticks + 1);
    EXPECT_EQ(rig.updates.size(), 1u);
    // Unsubscribed before the recorder leaves scope, so the view list keeps no pointer to it.
    doc.Views().Unsubscribe(&ticker);
}

TEST(SupervisionTick, ASetterDuringAWriteBackIsWrittenByALaterTick) {
    SupervisionRig rig;
    CVorlinDoc& doc = StartWithoutController(rig);
    // Two hundred trunks make each write-back long, so the polling thread's setters keep landing
    // while one runs.
    constexpr int kTrunks = 200;
    for (int t = 1; t <= kTrunks; ++t) {
        doc.SetTrunkDefinition(testing::TrunkBetween(t, 1, t, 2, t), Numbering::OneBased);
    }
    // Writes the definitions first, so the ticks below have only states to write.
    doc.OnSupervisionTick();

    std::atomic<bool> stop{false};
    std::thread poll([&] {
        for (int round = 0; !stop; ++round) {
            for (int t = 1; t <= kTrunks; ++t) {
                // Each round moves every trunk's state on by one through 0..3. For example, trunk
                // 5 in round 2 gets (2 + 5) % 4 = 3.
                doc.SetTrunkState(t, (round + t) % 4, Numbering::OneBased);
            }
        }
    });
    for (int i = 0; i < 30; ++i) {
        doc.OnSupervisionTick();
    }
    stop = true;
    poll.join();
    // This last tick runs after the thread has stopped and must write whatever the 30 concurrent
    // ticks missed. A state set during a write-back and then marked as written would leave its row
    // stale, and the count of wrong rows would not be zero.
    doc.OnSupervisionTick();

    // Indexed by state number, as the trunk states 0..3 set above.
    const char* names[] = {"Idle", "Alloc", "In Use", "Maint"};
    RawDb db(DbPath(rig));
    int wrong = 0;
    for (int t = 1; t <= kTrunks; ++t) {
        const std::string want = names[doc.Trunks()[t].State()];
        wrong += db.One("SELECT State FROM Trunks WHERE TrunkIndex = " + std::to_string(t)) != want;
    }
    EXPECT_EQ(wrong, 0);
}

// Another program holds the write lock while every archive step is due and the model has a
// change to write: the tick waits for the lock once, and the outage is told once, with one
// box and one line, the archive steps' failures among its own.
TEST(SupervisionTick, ALockMetWhileArchiveStepsAreDueIsWaitedForOnce) {
    SupervisionRig rig;
    RigLog log(rig);
    CVorlinDoc& doc = StartWithoutController(rig);
    const size_t boxes = rig.ui.DatabaseErrors().size();
    RawDb db(DbPath(rig));
    // BEGIN IMMEDIATE takes SQLite's reserved write lock on the test's own connection and holds it
    // until COMMIT. Until then, every write the document tries meets "database is locked".
    db.Exec("BEGIN IMMEDIATE");  // as an operator's sqlite3 session holds it
    std::chrono::steady_clock::duration longest{};
    for (int tick = 0; tick < 3; ++tick) {
        rig.clock.Advance(std::chrono::minutes(10));  // both archives' move and purge are due
        // A different End2 number on each tick (4, 5, then 6) keeps a change pending. The last
        // one, 6, must be in the row once the lock is gone.
        doc.SetTrunkDefinition(testing::TrunkBetween(7, 1, 3, 2, 4 + tick), Numbering::OneBased);
        const auto start = std::chrono::steady_clock::now();
        doc.OnSupervisionTick();
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    // Each tick has an archive move, an archive purge and a write-back due. Waiting out the busy
    // timeout for each of them would make one tick last several timeouts, so staying under two
    // shows the tick waits once.
    EXPECT_LT(longest, 2 * CDaoDatabase::kBusyTimeout);
    db.Exec("COMMIT");
    ASSERT_TRUE(rig.TickUntil(
        [&] { return log.Text().find("The database takes writes again") != std::string::npos; }));
    EXPECT_EQ(db.One("SELECT End2Number FROM Trunks WHERE TrunkIndex = 7"), "6");
    const std::string text = log.Text();
    const size_t refused = text.find("The database refuses writes");
    EXPECT_NE(refused, std::string::npos) << text;
    // find and rfind agree only when the line occurs exactly once.
    EXPECT_EQ(text.rfind("The database refuses writes"), refused) << "one line\n" << text;
    // The archive steps' failures get no lines of their own; they are folded into the single
    // outage line.
    EXPECT_EQ(text.find("Dbase Error during"), std::string::npos) << text;
    ASSERT_EQ(rig.ui.DatabaseErrors().size(), boxes + 1);
    EXPECT_NE(rig.ui.DatabaseErrors().back().find("database is locked"), std::string::npos);
}

// The maintenance port the controller reports against the one in the settings.
TEST(SupervisionTick, TheMaintenancePortFollowsTheController) {
    struct Case {
        const char* name;
        int fakeMatrix, fakePort;  // the controller's numbers; 255 and 0xFFFF for none
        int answer;                // to the question, when one comes
        int wantIntercom, wantPort;
        size_t boxes;
        bool requested;
    };
    // Settings start at intercom 3, port 12. The controller counts one lower: its pair 2/11 is the
    // settings' 3/12, and 4/6 becomes 5/7. A Yes sends the saved port back as 11.
    const Case cases[] = {
        {"the same pair: nothing", 2, 11, 0, 3, 12, 0, false},
        {"a complete pair replaces the settings", 4, 6, 0, 5, 7, 0, false},
        {"none on the controller, No stores none", 255, 0xFFFF, answer::kNo, 0, 0, 1, false},
        {"none on the controller, Yes asks for the saved one", 255, 0xFFFF, answer::kYes, 3, 12, 1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupervisionRig rig;
        rig.model.SetMaintenancePort(static_cast<uint8_t>(c.fakeMatrix),
                                     static_cast<uint16_t>(c.fakePort));
        rig.profile.WriteProfileInt("Settings\\Configuration", "TonexaIntercom", 3);
        rig.profile.WriteProfileInt("Settings\\Configuration", "TonexaPort", 12);
        // A case with answer 0 queues nothing, because no question is expected.
        if (c.answer != 0) {
            rig.ui.QueueAnswer(c.answer);
        }
        CVorlinDoc& doc = rig.Start();
        ASSERT_TRUE(rig.started);
        // Loopback starts off, so only the question's Yes can turn it on, which IsLoopbackDue then
        // shows.
        doc.SetLoopbackDue(false);
        ASSERT_TRUE(rig.TickUntil([&] { return doc.IsControllerCommunicating() == true; }));
        int settled = 0;
        ASSERT_TRUE(rig.TickUntil([&] {
            const AppSettings s = rig.settings.Snapshot();
            const bool done = s.TonexaIntercom == c.wantIntercom && s.TonexaPort == c.wantPort &&
                              rig.ui.Boxes().size() == c.boxes &&
                              (!c.requested || rig.model.Network().maintenancePort == 11);
            // Counts consecutive ticks on which everything matches, and 30 in a row counts as
            // settled. A state that only passes through the wanted values therefore does not pass.
            settled = done ? settled + 1 : 0;
            return settled >= 30;
        }));
        EXPECT_EQ(doc.IsLoopbackDue(), c.requested);
        if (c.boxes > 0) {
            EXPECT_NE(rig.ui.Boxes()[0].text.find(
                          "No Intercom/Port configured for the Audio Analyzer connection"),
                      std::string::npos);
        }
        // The settled port is also stored in the profile, including 0 in the No case.
        EXPECT_EQ(rig.profile.GetProfileInt("Settings\\Configuration", "TonexaPort", -1),
                  c.wantPort);
    }
}

// The question of the maintenance port holds no tick: it waits for the operator while the
// ticks go on, and its answer counts when it comes.
TEST(SupervisionTick, TheMaintenancePortQuestionWaitsForItsAnswerWhileTheTicksGoOn) {
    SupervisionRig rig;
    rig.model.SetMaintenancePort(255, 0xFFFF);
    rig.profile.WriteProfileInt("Settings\\Configuration", "TonexaIntercom", 3);
    rig.profile.WriteProfileInt("Settings\\Configuration", "TonexaPort", 12);
    CVorlinDoc& doc = rig.Start();
    ASSERT_TRUE(rig.started);
    doc.SetLoopbackDue(false);
    ASSERT_TRUE(rig.TickUntil([&] { return !rig.ui.Boxes().empty(); }));
    const testing::RecordingUiBridge::Box box = rig.ui.Boxes()[0];
    EXPECT_NE(box.text.find("No Intercom/Port configured"), std::string::npos);
    // The box is posted rather than run in place, which is what lets the ticks below go on while
    // it is open.
    EXPECT_TRUE(box.posted);
    EXPECT_TRUE(box.unattended);
    const uint64_t ticks = doc.TickCount();
    // Five simulated seconds of ticks pass with the question open. All of them count, no second
    // box appears, and loopback stays off.
    for (int i = 0; i < 50; ++i) {
        rig.clock.Advance(std::chrono::milliseconds(100));
        doc.OnSupervisionTick();
    }
    EXPECT_EQ(doc.TickCount(), ticks + 50);
    EXPECT_EQ(rig.ui.Boxes().size(), 1u);
    EXPECT_FALSE(doc.IsLoopbackDue());
    // A Yes turns loopback on at once. The following ticks then send the saved port 12 to the
    // controller as 11.
    ASSERT_TRUE(rig.ui.AnswerQuestion(answer::kYes));
    EXPECT_TRUE(doc.IsLoopbackDue());
    EXPECT_TRUE(rig.TickUntil([&] { return rig.model.Network().maintenancePort == 11; }));
}

}  // namespace
}  // namespace corvane
