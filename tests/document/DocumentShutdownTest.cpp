// The close: the may-close question, and the stop order of the three workers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fakes/AiosmtpdServer.h"
#include "fakes/LogCapture.h"
#include "fakes/ScriptedSmtpPeer.h"
#include "fakes/SupervisionRig.h"
#include "log/LogLevels.h"
#include "mail/NotifyAgent.h"
#include "store/StoreFixture.h"
#include "testing/TrunkTester.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::RigLog;
using testing::SupervisionRig;

// What the slow instrument saw of the other two workers when the document stopped it.
struct StopRecord {
    // Each flag is set by SlowTester on the closing thread. The first is set in Stop and the other
    // three in Join, which sets them only while its thread is joinable. A document that never
    // stops or joins the instrument leaves them false.
    bool controllerRunningAtStop = false;
    bool controllerGoneAtJoin = false;
    bool agentStoppedDuringJoin = false;
    bool joinedAfterStop = false;
};

// An instrument whose worker takes a while to end after Stop and writes its own memory
// until then, so that freeing it early shows under AddressSanitizer.
class SlowTester final : public CTrunkTester {
public:
    // The agent is held by reference to the test's pointer, so Join reads that pointer as it
    // stands when Join runs, whichever factory ran first.
    SlowTester(CVorlinDoc& doc, CNotifyAgent*& agent, StopRecord& record)
        : doc_(doc), agent_(agent), record_(record) {}
    // Joining here keeps the worker from outliving the memory it writes even if the document never
    // called Join. A Join that follows returns early because the thread is no longer joinable.
    ~SlowTester() override { Join(); }

    // stopped_ starts true, so an instrument never started reads as stopped. Start clears it
    // before the thread exists, so IsStopped is false from Start's return until the worker ends.
    void Start() override {
        stopped_ = false;
        thread_ = std::thread([this] {
            // The worker spins until Stop sets stop_ and then goes on for about 300 ms, 30 steps
            // of 10 ms, writing work_ each step. Freeing the instrument before its Join would put
            // these writes in freed memory.
            while (!stop_) {
                std::this_thread::sleep_for(1ms);
            }
            for (int i = 0; i < 30; ++i) {
                std::this_thread::sleep_for(10ms);
                // i % 64 stays inside work_, which holds 64 entries; with 30 steps only the first
                // 30 are written.
                work_[static_cast<size_t>(i) % work_.size()] = i;
            }
            stopped_ = true;
        });
    }
    // Records whether the controller was still running when the instrument got its stop flag,
    // which shows every worker is flagged before any is joined. Stop only sets the flag and
    // returns.
    void Stop() override {
        record_.controllerRunningAtStop =
            doc_.Controller() != nullptr && !doc_.Controller()->IsStopped();
        stop_ = true;
    }
    // Returns at once when no thread is joinable, as for an instrument never started or a Join
    // that follows the first, so the record keeps what the first Join wrote.
    void Join() override {
        if (!thread_.joinable()) {
            return;
        }
        // The controller must already be joined and released by the time the instrument's join
        // begins.
        record_.controllerGoneAtJoin = doc_.Controller() == nullptr;
        // The agent was told to stop before the first join, so it ends meanwhile.
        for (int i = 0; i < 200 && agent_ != nullptr && !agent_->IsStopped(); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        // True only if the agent ended within the roughly two seconds allowed above (200 waits of
        // 10 ms), before this thread is joined.
        record_.agentStoppedDuringJoin = agent_ != nullptr && agent_->IsStopped();
        thread_.join();
        // Read after the join, when the worker has left its loop and set stopped_.
        record_.joinedAfterStop = stopped_;
    }
    // The rest of the instrument is inert: it never connects, yields no test result and ignores
    // reinit and disconnect requests.
    bool IsStopped() const override { return stopped_; }
    bool IsConnected() const override { return false; }
    void StartTest(int, int, int, int&) override {}
    TestResultState GetTestResult(TrunkTestMeasurement&) override {
        return TestResultState::NoResult;
    }
    void SetReinitRequested(bool) override {}
    bool IsDisconnectRequested() const override { return false; }
    void SetDisconnectRequested(bool) override {}

private:
    CVorlinDoc& doc_;
    CNotifyAgent*& agent_;
    StopRecord& record_;
    // stop_ is written on the closing thread and read by the worker, and stopped_ the reverse;
    // both are atomic because the two threads share them without a lock.
    std::atomic<bool> stop_{false};
    std::atomic<bool> stopped_{true};
    std::vector<int> work_ = std::vector<int>(64);
    std::thread thread_;
};

TEST(DocumentShutdown, FlagsEveryWorkerFirstThenJoinsControllerInstrumentAgent) {
    SupervisionRig rig;
    StopRecord record;
    CNotifyAgent* agent = nullptr;
    DocumentParts parts = rig.Parts();
    // The factory ignores its int argument and gives every tester it makes the same agent pointer
    // and record.
    parts.createTester = [&](CVorlinDoc& d, int) -> std::unique_ptr<CTrunkTester> {
        return std::make_unique<SlowTester>(d, agent, record);
    };
    // The document takes ownership of the returned agent; the test keeps only a raw copy of its
    // address for the tester and for the checks.
    parts.createAgent = [&](CVorlinDoc&, IMailQueue& queue) {
        auto made = std::make_unique<CNotifyAgent>(queue, rig.settings, rig.clock);
        agent = made.get();
        return made;
    };
    CVorlinDoc& doc = rig.Create(std::move(parts));
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(rig.TickUntil([&] { return doc.IsControllerCommunicating() == true; }));
    // The agent runs before the close, so agentStoppedDuringJoin can only turn true through the
    // close.
    EXPECT_FALSE(agent->IsStopped());

    doc.OnCloseDocument();
    EXPECT_TRUE(record.controllerRunningAtStop);
    EXPECT_TRUE(record.controllerGoneAtJoin);
    EXPECT_TRUE(record.agentStoppedDuringJoin);
    EXPECT_TRUE(record.joinedAfterStop);
    EXPECT_EQ(doc.Controller(), nullptr);
    EXPECT_EQ(doc.Tester(), nullptr);
    EXPECT_EQ(doc.Database(), nullptr);
    EXPECT_FALSE(doc.IsReady());
    // A second close, and the destructor after it, find nothing left to stop.
    doc.OnCloseDocument();
}

// Right after the rig starts the document, the controller must already read as running, and the
// close proceeds from that state.
TEST(DocumentShutdown, AStopRightAfterAStartIsNotTakenForStopped) {
    SupervisionRig rig;
    CVorlinDoc& doc = rig.Start();
    ASSERT_TRUE(rig.started);
    EXPECT_FALSE(doc.Controller()->IsStopped());
    doc.OnCloseDocument();
}

// Intercom alarms mailed through the server on the port, to the given recipients.
void MailIntercomAlarms(SupervisionRig& rig, int port, const std::string& email,
                        const std::string& pager = "") {
    // The e-mail and pager recipients both go under the intercom events key. An empty pager turns
    // SendPage off but is still written to PagerTO as an empty string.
    const char* const kind = "Settings\\Alarm Setup\\Intercom Events";
    rig.profile.WriteProfileString("Settings\\Alarm Setup", "EmailHost", "127.0.0.1");
    rig.profile.WriteProfileInt("Settings\\Alarm Setup", "EmailSMTPPort", port);
    rig.profile.WriteProfileInt(kind, "GenerateNotification", 1);
    rig.profile.WriteProfileInt(kind, "SendEmail", 1);
    rig.profile.WriteProfileString(kind, "EmailTO", email);
    rig.profile.WriteProfileInt(kind, "SendPage", pager.empty() ? 0 : 1);
    rig.profile.WriteProfileString(kind, "PagerTO", pager);
}

// The leading space lets this follow a column list, as in "SELECT Notification" + kIntercom3.
const std::string kIntercom3 = " FROM Alarms WHERE DeviceType = 'Intercom' AND DeviceInstance = 3";

// Intercom 3 is lost once its first status is stored (no change raises an alarm before), and
// its alarm is handed to the agent.
void LoseIntercom3(SupervisionRig& rig, testing::RawDb& db) {
    ASSERT_TRUE(rig.TickUntil([&] {
        return db.One("SELECT ComState FROM Intercoms WHERE IntercomIndex = 3").rfind("OK", 0) == 0;
    }));
    // The fake's matrix index is zero-based, so matrix 2 is intercom 3 in the database.
    rig.model.SetCommStatus(2, 0x01);
    // The alarm reads Sent once it is handed to the agent, before any server accepts it, which is
    // why it reads Sent even with the port closed.
    ASSERT_TRUE(rig.TickUntil([&] { return db.One("SELECT Notification" + kIntercom3) == "Sent"; }))
        << db.One("SELECT Notification" + kIntercom3);
}

// The first start mails to a port nothing listens on, so the message cannot leave. The second
// start points the port at a live SMTP server and expects exactly that one message.
TEST(DocumentShutdown, AMessageLeftAtTheStopWaitsInTheOutboxAndGoesOutAtTheNextStart) {
    SupervisionRig rig;
    RigLog log(rig);
    MailIntercomAlarms(rig, testing::ClosedLoopbackPort(), "ops@example.org");
    {
        CVorlinDoc& doc = rig.Start();
        ASSERT_TRUE(rig.started);
        // A separate raw connection to the database file under the rig's tree, read beside the
        // document's own.
        testing::RawDb db((rig.tree.Root() / "database/vorlin.mdb").string());
        LoseIntercom3(rig, db);
        doc.OnCloseDocument();
        // No server took the message: it waits in the outbox, and its alarm reads as it did.
        EXPECT_EQ(db.One("SELECT Notification" + kIntercom3), "Sent");
    }
    // Read after the first document's scope ends, so the text holds what the close wrote about the
    // unsent message.
    const std::string text = log.Text();
    EXPECT_NE(text.find("Not sent before the stop: \"VORLIN Alarm : Intercom"), std::string::npos)
        << text;
    EXPECT_NE(text.find("it waits in the mail outbox for the next start"), std::string::npos);

    testing::AiosmtpdServer server;
    // Only the port changes for the second start; the host and recipients written by
    // MailIntercomAlarms stay.
    rig.profile.WriteProfileInt("Settings\\Alarm Setup", "EmailSMTPPort", server.Port());
    rig.Start();
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.TickUntil([&] { return !server.Records("MESSAGE").empty(); }));
    rig.doc->OnCloseDocument();
    const auto messages = server.Records("MESSAGE");
    // One message only: the outbox copy goes out once and the alarm is not mailed anew.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Field("data").find("Subject: VORLIN Alarm : Intercom"),
              std::string::npos);
    testing::RawDb db((rig.tree.Root() / "database/vorlin.mdb").string());
    EXPECT_EQ(db.One("SELECT Notification" + kIntercom3), "Sent");
}

// The server defers the pager address and accepts the other, so the first start delivers one
// message and leaves one. After a restart with no deferrals, only the pager message may arrive,
// making two in all with the e-mail first.
TEST(DocumentShutdown, OfTwoMessagesTheNextStartSendsOnlyTheOneNotDelivered) {
    SupervisionRig rig;
    testing::AiosmtpdServer server({.deferred = {"pager@example.org"}});
    MailIntercomAlarms(rig, server.Port(), "ops@example.org", "pager@example.org");
    {
        CVorlinDoc& doc = rig.Start();
        ASSERT_TRUE(rig.started);
        testing::RawDb db((rig.tree.Root() / "database/vorlin.mdb").string());
        LoseIntercom3(rig, db);
        // The e-mail is delivered, the pager message refused for now.
        ASSERT_TRUE(rig.TickUntil([&] {
            return server.Records("MESSAGE").size() == 1 && !server.Records("DEFERRED").empty();
        }));
        doc.OnCloseDocument();
    }
    // Restart with an empty option set drops the deferral list, so the pager address is accepted
    // now.
    server.Restart({});
    rig.Start();
    ASSERT_TRUE(rig.started);
    // Waiting for at least two lets a duplicate arrive and fail the exact count below instead of
    // timing out.
    ASSERT_TRUE(rig.TickUntil([&] { return server.Records("MESSAGE").size() >= 2; }));
    rig.doc->OnCloseDocument();
    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Fields("to"), std::vector<std::string>{"ops@example.org"});
    EXPECT_EQ(messages[1].Fields("to"), std::vector<std::string>{"pager@example.org"});
}

// Reports a fixed list of changed layouts and records each save, accepting every one without
// storing anything.
class LayoutOwner final : public ILayoutOwner {
public:
    std::vector<std::string> changed;
    std::vector<std::string> saved;
    std::vector<std::string> ChangedLayouts() const override { return changed; }
    bool SaveLayout(const std::string& name) override {
        saved.push_back(name);
        return true;
    }
};

TEST(DocumentShutdown, TheMayCloseQuestions) {
    struct Case {
        const char* name;
        bool operationsPending;
        bool autoSave;
        std::vector<int> answers;
        bool allowed;
        std::vector<std::string> saved;
        // questions counts every box shown: the operations question when operations are pending,
        // then one per changed layout asked.
        size_t questions;
        bool layoutsChanged = true;
        // A signal makes the close unattended: 0 before it, n while its n-th box is up.
        int signalAt = -1;
    };
    // In "Yes saves, No skips", two layouts changed and nothing is pending, so two boxes show. The
    // answers are used in order, No for one and Yes for two, and only two is saved.
    const Case cases[] = {
        {"nothing pending, nothing changed", false, false, {}, true, {}, 0, false},
        {"operations pending, No keeps running", true, false, {answer::kNo}, false, {}, 1},
        {"operations pending, Yes closes",
         true,
         false,
         {answer::kYes, answer::kNo, answer::kNo},
         true,
         {},
         3},
        {"auto save saves without asking", false, true, {}, true, {"one", "two"}, 0},
        {"Yes saves, No skips", false, false, {answer::kNo, answer::kYes}, true, {"two"}, 2},
        {"Cancel refuses the close", false, false, {answer::kCancel}, false, {}, 1},
        {"a signal asks nothing and saves", true, false, {}, true, {"one", "two"}, 0, true, 0},
        {"a signal under the operations question",
         true,
         false,
         {answer::kNo},
         true,
         {"one", "two"},
         1,
         true,
         1},
        {"a signal under the second layout question",
         false,
         false,
         {answer::kNo, answer::kCancel},
         true,
         {"two"},
         2,
         true,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedSettings settings;
        // With AutoSaveLayouts set, changed layouts are saved without a question.
        settings.Modify([&](AppSettings& s) { s.AutoSaveLayouts = c.autoSave; });
        LayoutOwner layouts;
        if (c.layoutsChanged) {
            layouts.changed = {"one", "two"};
        }
        DocumentParts parts;
        parts.layouts = &layouts;
        testing::RecordingUiBridge ui;
        for (const int a : c.answers) {
            ui.QueueAnswer(a);
        }
        testing::ManualClock clock;
        CVorlinDoc doc(settings, clock, std::move(parts));
        doc.SetTrunkOperationsPending(c.operationsPending);
        // signalAt 0 marks the close unattended before SaveModified, so no box shows and every
        // changed layout is saved, even with operations pending.
        if (c.signalAt == 0) {
            doc.SetUnattendedClose();
        }
        // The hook runs with the count of boxes shown so far while the latest is up. In the last
        // case the signal comes under the second box: the first box's No still leaves layout one
        // unsaved, but the queued Cancel no longer refuses the close and two is saved.
        ui.whileShown = [&](size_t shown) {
            if (static_cast<int>(shown) == c.signalAt) {
                doc.SetUnattendedClose();
            }
        };
        EXPECT_EQ(doc.SaveModified(), c.allowed);
        EXPECT_EQ(layouts.saved, c.saved);
        EXPECT_EQ(ui.Boxes().size(), c.questions);
    }
}

// What an unattended close writes of the trunk operations it leaves and the layouts it keeps.
TEST(DocumentShutdown, AnUnattendedCloseLogsWhatItLeavesAndWhatItSaves) {
    testing::LogCapture capture("Document", loglevel::kAlways);
    SharedSettings settings;
    LayoutOwner layouts;
    layouts.changed = {"north"};
    DocumentParts parts;
    parts.layouts = &layouts;
    testing::RecordingUiBridge ui;
    testing::ManualClock clock;
    CVorlinDoc doc(settings, clock, std::move(parts));
    // The queued test for trunk 5 is what makes the close report operations in progress.
    ASSERT_TRUE(doc.QueueTrunkTest(true, 5, true, true));
    doc.SetUnattendedClose();
    EXPECT_TRUE(doc.SaveModified());
    // No box is shown: the unattended close decides without asking.
    EXPECT_TRUE(ui.Boxes().empty());
    const std::string log = capture.Text();
    EXPECT_NE(log.find("Closing without asking while trunk operations are in progress; left to "
                       "the controller: tests queued for trunk 5"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Changed layout north saved at the close"), std::string::npos) << log;
}

// Consecutive trunks merge into first-last runs and others stand alone, so 2, 3, 4, 9, 11, 12
// reads 2-4, 9, 11-12. One trunk reads "trunk", more read "trunks". Each kind of operation gets
// its own clause, joined by a semicolon, and nothing pending reads "none is left".
TEST(DocumentShutdown, PendingTrunkOperationsAreListedInRuns) {
    struct Case {
        const char* name;
        std::vector<int> tests;
        std::vector<int> toMaintenance;
        std::vector<int> toService;
        const char* text;
    };
    const Case cases[] = {
        {"none", {}, {}, {}, "none is left"},
        {"one test", {7}, {}, {}, "tests queued for trunk 7"},
        {"runs and single ones",
         {2, 3, 4, 9, 11, 12},
         {},
         {},
         "tests queued for trunks 2-4, 9, 11-12"},
        {"the first and the last trunk", {1, 10000}, {}, {}, "tests queued for trunks 1, 10000"},
        {"maintenance both ways",
         {},
         {5},
         {12, 13},
         "maintenance mode asked for trunk 5; return to service asked for trunks 12-13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedSettings settings;
        testing::ManualClock clock;
        CVorlinDoc doc(settings, clock);
        for (const int n : c.tests) {
            ASSERT_TRUE(doc.QueueTrunkTest(true, n, true, true));
        }
        for (const int n : c.toMaintenance) {
            ASSERT_TRUE(doc.RequestSetMaintenance(n, false));
        }
        for (const int n : c.toService) {
            ASSERT_TRUE(doc.RequestClearMaintenance(n));
        }
        EXPECT_EQ(doc.DescribePendingTrunkOperations(), c.text);
    }
}

}  // namespace
}  // namespace corvane
