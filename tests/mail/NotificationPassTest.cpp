/*
 * Tests the pass that turns due alarm rows into queued mail. The fixture wires a store, a
 * document, the pass and a queue that keeps each message in an outbox file. Tests insert rows
 * straight into the Alarms table, run one SendAlarmNotifications call per Tick, and check the
 * row's Notification and NotificationTime columns, the queued messages and the outbox bytes on
 * disk. A hint carrying an alarm bit makes the pass read new rows, and rows it has seen are
 * checked again on later ticks. A failed row or outbox write leaves the row Pending for the next
 * tick. Further tests cover start-up reconciliation of kept outbox entries and delivery through a
 * running agent to a fake SMTP server.
 */
#include "mail/NotificationPass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "document/VorlinDoc.h"
#include "fakes/AiosmtpdServer.h"
#include "fakes/LogCapture.h"
#include "log/LogLevels.h"
#include "mail/MailOutbox.h"
#include "mail/MailQueue.h"
#include "mail/NotifyAgent.h"
#include "mail/SMTPConnection.h"
#include "platform/FileSystem.h"
#include "store/AlarmContext.h"
#include "store/DaoValue.h"
#include "store/StoreFixture.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::RawDb;

// One alarm row as Insert writes it. deviceType and alarmType must be names from the document's
// tables for the pass to find a setup kind, and description defaults to "Lost".
struct AlarmRow {
    std::string deviceType;
    int instance = 1;
    std::string alarmType;
    std::string context;
    std::chrono::seconds notifyIn{0};  // NotificationTime relative to now
    std::string description = "Lost";
};

// Each test gets a fresh store through StoreTest, plus a document, a pass and a queue backed by an
// outbox file in the test's directory.
class NotificationPassTest : public testing::StoreTest {
protected:
    // The store is opened before the document and the pass, which are built on it. The outbox is
    // opened and set on the queue last, so the messages the pass queues land in that file.
    NotificationPassTest() {
        store = OpenStore();
        doc = std::make_unique<CVorlinDoc>(settings, clock);
        pass = std::make_unique<CNotificationPass>(*doc, *store, queue, settings, clock);
        outbox.Open(OutboxPath());
        queue.SetOutbox(&outbox);
    }

    std::string OutboxPath() const { return Dir() + "/mail.outbox"; }
    // The outbox as the next start would read it.
    OutboxContents OnDisk() const {
        // Reads the raw bytes and parses them with ReadOutbox, so the check does not go through
        // the outbox object the queue writes with.
        std::ifstream in(OutboxPath(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return ReadOutbox(bytes.str());
    }

    const CNameTables& Names() const { return doc->Names(); }

    // Writes the row behind the pass's back with State Active and Notification Pending. AlarmTime
    // is now and NotificationTime is now plus notifyIn, so a notifyIn of -5s gives a row that was
    // due five seconds ago. Both times go through FormatDaoDate, the same form the tests compare
    // NotificationTime against.
    int64_t Insert(const AlarmRow& row) {
        RawDb raw(DbPath());
        const std::string now = FormatDaoDate(clock.Now());
        raw.Exec(
            "INSERT INTO Alarms (State, Notification, DeviceType, DeviceInstance, AlarmType, "
            "Description, AlarmTime, NotificationTime, Context) VALUES ('Active', 'Pending', '" +
            row.deviceType + "', " + std::to_string(row.instance) + ", '" + row.alarmType + "', '" +
            row.description + "', '" + now + "', '" + FormatDaoDate(clock.Now() + row.notifyIn) +
            "', '" + row.context + "')");
        // The largest AlarmID is read back as the id of the row just written.
        return std::stoll(raw.One("SELECT max(AlarmID) FROM Alarms"));
    }

    std::string Notification(int64_t id) {
        return RawDb(DbPath()).One("SELECT Notification FROM Alarms WHERE AlarmID = " +
                                   std::to_string(id));
    }
    std::string NotificationTime(int64_t id) {
        return RawDb(DbPath()).One("SELECT NotificationTime FROM Alarms WHERE AlarmID = " +
                                   std::to_string(id));
    }

    // One tick's pass; the hint starts as the tick's earlier steps left it.
    ViewUpdateHint Tick(ViewUpdateHint hint = 0) {
        // SendAlarmNotifications updates the hint in place. The returned value shows kAlarmsEdited
        // added whenever the pass wrote a row.
        pass->SendAlarmNotifications(hint);
        return hint;
    }

    std::vector<std::unique_ptr<CSMTPMessage>> Queued() {
        std::vector<std::unique_ptr<CSMTPMessage>> all;
        // Popping empties the queue, so a later Size() of 0 means nothing was queued since.
        while (auto m = queue.PopPendingMail()) {
            all.push_back(std::move(m));
        }
        return all;
    }

    // Turns on e-mail for one setup kind and sets its recipient list; pager settings are left as
    // they were.
    void MailKind(int kind, const std::string& to) {
        settings.Modify([&](AppSettings& s) {
            s.SendEmail[kind] = true;
            s.EmailTO[kind] = to;
        });
    }

    // The names come from the document's own tables, so the pass knows the device type and
    // category. The context puts "(MX01)" in the subject.
    AlarmRow IntercomRow(std::chrono::seconds notifyIn = 0s) {
        return {Names().deviceTypes[devicetype::kIntercom], 12,
                Names().alarmCategories[alarmcat::kCommunication], FormatContextOneAlpha(4, "MX01"),
                notifyIn};
    }

    // Catches lines of the "Dbase" source from kNotice up; the error and start-up tests search its
    // text.
    testing::LogCapture log{"Dbase", loglevel::kNotice};
    CMailOutbox outbox;
    CMailQueue queue;
    std::unique_ptr<CVorlinDatabase> store;
    std::unique_ptr<CVorlinDoc> doc;
    std::unique_ptr<CNotificationPass> pass;
};

TEST_F(NotificationPassTest, ADueAlarmIsQueuedAndMarkedSent) {
    MailKind(setupkind::kIntercom, "ops@example.org");
    const int64_t id = Insert(IntercomRow(-5s));
    // The clock moves on 2s before the tick, so the NotificationTime checked below is the send
    // time, not the time the row was given.
    clock.Advance(2s);

    // The pass keeps the caller's bits and adds kAlarmsEdited because it wrote the row.
    EXPECT_EQ(Tick(hint::kAlarmsAddedRemoved), hint::kAlarmsAddedRemoved | hint::kAlarmsEdited);

    EXPECT_EQ(Notification(id), "Sent");
    EXPECT_EQ(NotificationTime(id), FormatDaoDate(clock.Now()));
    const auto messages = Queued();
    ASSERT_EQ(messages.size(), 1u);
    // m_nTag carries the alarm id, which links each queued message back to its row.
    EXPECT_EQ(messages[0]->m_nTag, id);
    EXPECT_EQ(messages[0]->m_sSubject, "VORLIN Alarm : Intercom (MX01) Communication");
    // On the disk, and the agent's, before the row said "Sent".
    const OutboxContents disk = OnDisk();
    ASSERT_EQ(disk.entries.size(), 1u);
    EXPECT_EQ(disk.entries[0].id, messages[0]->m_nOutboxId);
    EXPECT_EQ(disk.entries[0].message->m_sSubject, messages[0]->m_sSubject);
    // A committed entry stays at the next start whatever its row reads, as the start-up test below
    // shows.
    EXPECT_TRUE(disk.entries[0].committed);
    // The handled row has left the pending rows: the next tick finds nothing.
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(queue.Size(), 0u);
}

// With hint 0 the pass does not read a row it has not seen yet, while kAlarmsEdited alone is
// enough to make it read the row.
TEST_F(NotificationPassTest, NewRowsAreSeenOnlyWhenTheHintSaysAlarmRowsChanged) {
    MailKind(setupkind::kIntercom, "ops@example.org");
    const int64_t id = Insert(IntercomRow(-5s));
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(Notification(id), "Pending");
    EXPECT_EQ(Tick(hint::kAlarmsEdited), hint::kAlarmsEdited);
    EXPECT_EQ(Notification(id), "Sent");
}

TEST_F(NotificationPassTest, AFutureAlarmStaysPendingUntilItsTime) {
    MailKind(setupkind::kIntercom, "ops@example.org");
    const int64_t id = Insert(IntercomRow(60s));
    const std::string due = NotificationTime(id);

    // The row is read but both its columns are left alone while it is not due.
    EXPECT_EQ(Tick(hint::kAlarmsAddedRemoved), hint::kAlarmsAddedRemoved);
    EXPECT_EQ(Notification(id), "Pending");
    EXPECT_EQ(NotificationTime(id), due);
    EXPECT_EQ(queue.Size(), 0u);

    // 59s after insertion one second remains, so the row is still not due.
    clock.Advance(59s);
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(Notification(id), "Pending");

    clock.Advance(1s);  // exactly at its time
    // At equal times the row is sent, so due means NotificationTime at or before now. The 0 hint
    // shows that a row seen once is checked again without a hint.
    EXPECT_EQ(Tick(), hint::kAlarmsEdited);
    EXPECT_EQ(Notification(id), "Sent");
    EXPECT_EQ(queue.Size(), 1u);
}

// Such a row sorts before every other pending row, so waiting on it would stop them all.
TEST_F(NotificationPassTest, APendingRowWithoutATimeIsDueAtOnce) {
    MailKind(setupkind::kIntercom, "ops@example.org");
    const int64_t id = Insert(IntercomRow(600s));
    // A NULL time is set directly, because Insert always writes a time.
    RawDb(DbPath()).Exec("UPDATE Alarms SET NotificationTime = NULL WHERE AlarmID = " +
                         std::to_string(id));
    EXPECT_EQ(Tick(hint::kAlarmsEdited), hint::kAlarmsEdited);
    EXPECT_EQ(Notification(id), "Sent");
    EXPECT_EQ(queue.Size(), 1u);
}

// The trunk row is inserted second but is due 5s earlier, so it goes on the first tick and the
// intercom row on the next: one row per tick.
TEST_F(NotificationPassTest, TwoDueAlarmsGoOnePerTickEarliestFirst) {
    MailKind(setupkind::kIntercom, "ops@example.org");
    MailKind(setupkind::kTrunkTestFailures, "trunks@example.org");
    const int64_t later = Insert(IntercomRow(-5s));
    const int64_t earlier = Insert({Names().deviceTypes[devicetype::kTrunk], 7,
                                    Names().alarmCategories[alarmcat::kTestFailure],
                                    FormatContextTwoAlphas(4, "MX1", "MX02"), -10s});

    // The result is masked because the returned hint still carries kAlarmsAddedRemoved.
    EXPECT_EQ(Tick(hint::kAlarmsAddedRemoved) & hint::kAlarmsEdited, hint::kAlarmsEdited);
    EXPECT_EQ(Notification(earlier), "Sent");
    EXPECT_EQ(Notification(later), "Pending");
    auto first = Queued();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->m_sSubject, "VORLIN Alarm : Trunk #7 ( MX1/MX02) Test Failure");

    EXPECT_EQ(Tick(), hint::kAlarmsEdited);
    EXPECT_EQ(Notification(later), "Sent");
    auto second = Queued();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->m_nTag, later);

    EXPECT_EQ(Tick(), 0u);
}

// One trunk alarm without a context, with or without a trunk definition for its number.
struct TrunkEndsCase {
    const char* name;
    int trunk;
    bool defined;
    const char* pagerBody;  // without the time line
};

class NotificationPassTrunkTest : public NotificationPassTest,
                                  public ::testing::WithParamInterface<TrunkEndsCase> {};

// Without a context the pager's second line names the trunk's ends from the model.
TEST_P(NotificationPassTrunkTest, EmailAndPagerMessageOfOneAlarmAreQueuedTogether) {
    const TrunkEndsCase& c = GetParam();
    if (c.defined) {
        TrunkDefinition definition;
        definition.trunk = c.trunk;
        definition.end1Intercom = 3;
        definition.end1Number = 1;
        definition.end2Intercom = 9;
        definition.end2Number = 2;
        // The definition is set through the document before the row exists, with its ends numbered
        // from one.
        ASSERT_TRUE(doc->SetTrunkDefinition(definition, Numbering::OneBased));
    }
    settings.Modify([](AppSettings& s) {
        s.SendEmail[setupkind::kTrunkTestFailures] = true;
        s.EmailTO[setupkind::kTrunkTestFailures] = "trunks@example.org";
        s.SendPage[setupkind::kTrunkTestFailures] = true;
        s.PagerTO[setupkind::kTrunkTestFailures] = "pager@example.org";
    });
    const int64_t id = Insert({Names().deviceTypes[devicetype::kTrunk], c.trunk,
                               Names().alarmCategories[alarmcat::kTestFailure], "", -1s});

    Tick(hint::kAlarmsAddedRemoved);

    EXPECT_EQ(Notification(id), "Sent");
    const auto messages = Queued();
    // Both messages of one alarm are queued in the same tick, the e-mail ahead of the pager
    // message.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->m_sSubject,
              "VORLIN Alarm : Trunk #" + std::to_string(c.trunk) + " Test Failure");
    // The pager subject is fixed text that does not depend on the alarm.
    EXPECT_EQ(messages[1]->m_sSubject, "VORLIN Alarm   ");
    const std::string body = messages[1]->GetBody();
    // The last 20 characters are the time line. The size check keeps size() - 20 from wrapping.
    ASSERT_GE(body.size(), 20u);
    EXPECT_EQ(body.substr(0, body.size() - 20), c.pagerBody);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationPassTrunkTest,
    ::testing::Values(TrunkEndsCase{"Defined", 7, true, "Trunk #7 Test Fail  Icoms (3/9)         "},
                      TrunkEndsCase{"EndsUnknown", 7, false, "Trunk #7 Test Fail  "},
                      TrunkEndsCase{"OutOfRange", 20000, false, "Trunk #20000 Test Fail"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    bool sendEmail;
    const char* emailTo;
    bool knownDevice;
    const char* logged;  // a line the log must hold, or empty
};

class NotificationPassErrorTest : public NotificationPassTest,
                                  public ::testing::WithParamInterface<ErrorCase> {};

// In every case the row still counts as handled: it reads Error, its NotificationTime is the
// tick's time, and nothing is queued.
TEST_P(NotificationPassErrorTest, NothingIsQueuedAndTheAlarmReadsError) {
    const ErrorCase& c = GetParam();
    settings.Modify([&](AppSettings& s) {
        s.SendEmail[setupkind::kIntercom] = c.sendEmail;
        s.EmailTO[setupkind::kIntercom] = c.emailTo;
    });
    AlarmRow row = IntercomRow(-1s);
    if (!c.knownDevice) {
        // A device type outside the document's tables has no alarm setup kind whose settings could
        // be read.
        row.deviceType = "Gadget";
    }
    const int64_t id = Insert(row);

    EXPECT_EQ(Tick(hint::kAlarmsAddedRemoved) & hint::kAlarmsEdited, hint::kAlarmsEdited);

    EXPECT_EQ(Notification(id), "Error");
    EXPECT_EQ(NotificationTime(id), FormatDaoDate(clock.Now()));
    EXPECT_EQ(queue.Size(), 0u);
    // An empty logged string means the case makes no claim on the log.
    if (*c.logged != '\0') {
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
    }
    EXPECT_EQ(Tick(), 0u);  // handled once, not again on every tick
}

// The cases are: e-mail off with no pager message chosen, a list of separators only, a list
// carrying CR LF and a second header line, and an unknown device type.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationPassErrorTest,
    ::testing::Values(ErrorCase{"NeitherMessageChosen", false, "ops@example.org", true, ""},
                      ErrorCase{"RecipientsParseToNothing", true, " ; , ", true,
                                "no e-mail sent: the EmailTO list names no address"},
                      ErrorCase{"UnsafeRecipient", true, "ops@example.org\r\nBcc: x@example.org",
                                true, "no e-mail sent"},
                      ErrorCase{"NoAlarmSetupKind", true, "ops@example.org", false,
                                "has no alarm setup kind"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the database closed the tick changes nothing: the hint comes back as given and the row
// stays Pending.
TEST_F(NotificationPassTest, AClosedDatabaseIsLeftAlone) {
    MailKind(setupkind::kIntercom, "ops@example.org");
    const int64_t id = Insert(IntercomRow(-1s));
    store->CloseDatabase();
    EXPECT_EQ(Tick(hint::kAlarmsAddedRemoved), hint::kAlarmsAddedRemoved);
    EXPECT_EQ(Notification(id), "Pending");
    EXPECT_EQ(queue.Size(), 0u);
}

TEST_F(NotificationPassTest, ARowThatCannotBeWrittenIsNotMailedUntilItIs) {
    MailKind(setupkind::kIntercom, "ops@example.org");
    const int64_t id = Insert(IntercomRow(-1s));
    // The trigger aborts every UPDATE of Alarms, so the pass cannot mark the row.
    RawDb(DbPath()).Exec(
        "CREATE TRIGGER Refuse BEFORE UPDATE ON Alarms BEGIN SELECT RAISE(ABORT, 'refused'); END");

    // kAlarmsEdited is missing from the result because no row was written.
    EXPECT_EQ(Tick(hint::kAlarmsAddedRemoved), hint::kAlarmsAddedRemoved);
    // Tried again on every tick, and told to the operator once.
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(Notification(id), "Pending");
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_TRUE(OnDisk().entries.empty());  // taken back each time
    // Three failed ticks produce only one database error for the operator.
    ASSERT_EQ(ui.DatabaseErrors().size(), 1u);
    EXPECT_NE(ui.DatabaseErrors()[0].find("Error, sending alarm notifications"), std::string::npos)
        << ui.DatabaseErrors()[0];

    RawDb(DbPath()).Exec("DROP TRIGGER Refuse");
    // Once the trigger is gone, a tick with hint 0 succeeds, so the row stayed among the pass's
    // pending rows all along.
    EXPECT_EQ(Tick(), hint::kAlarmsEdited);
    EXPECT_EQ(Notification(id), "Sent");
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_EQ(OnDisk().entries.size(), 1u);
}

TEST_F(NotificationPassTest, AnOutboxThatCannotTakeTheMessagesLeavesTheAlarmPending) {
    MailKind(setupkind::kIntercom, "ops@example.org");
    const int64_t id = Insert(IntercomRow(-1s));
    // The outbox file lies in a folder that does not exist yet, so the messages cannot be kept and
    // nothing is queued.
    const std::string folder = Dir() + "/moved";
    CMailOutbox unwritable;
    unwritable.Open(folder + "/mail.outbox");
    queue.SetOutbox(&unwritable);

    EXPECT_EQ(Tick(hint::kAlarmsAddedRemoved), hint::kAlarmsAddedRemoved);
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(Notification(id), "Pending");
    EXPECT_EQ(queue.Size(), 0u);

    std::string error;
    // Creating the folder lets the next tick write the outbox, and only then is the row marked
    // Sent.
    ASSERT_TRUE(MakeDirectories(folder, 0755, error)) << error;
    EXPECT_EQ(Tick(), hint::kAlarmsEdited);
    EXPECT_EQ(Notification(id), "Sent");
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_EQ(unwritable.Size(), 1u);
}

// A start finds messages in the outbox that its alarm row never was told of when the last run
// ended between writing the one and the other.
TEST_F(NotificationPassTest, KeptMessagesWhoseRowWasNeverWrittenAreTakenBackAtStart) {
    // Each case is one outbox entry. notification is what its row reads.
    struct Case {
        const char* name;
        const char* notification;  // of the row; none: no row
        bool committed;
        bool kept;
    };
    // An uncommitted entry whose row reads Pending or Aborted is taken back. An entry with a Sent
    // row, with no row, or already committed stays.
    const Case cases[] = {
        {"the row says it was handed on", "Sent", false, true},
        {"the row still waits for it", "Pending", false, false},
        {"the row was aborted as stale at start", "Aborted", false, false},
        {"no row to say", nullptr, false, true},
        // Its alarm was resolved since, and waits for the resolved notification.
        {"handed on, and the row waits again", "Pending", true, true},
    };
    std::vector<std::unique_ptr<CSMTPMessage>> messages;
    std::vector<int64_t> tags;
    for (const Case& c : cases) {
        // Only cases with a notification get a row; the others keep tag 999.
        int64_t tag = 999;
        if (c.notification != nullptr) {
            tag = Insert(IntercomRow(-1s));
            RawDb(DbPath()).Exec("UPDATE Alarms SET Notification = '" +
                                 std::string(c.notification) +
                                 "' WHERE AlarmID = " + std::to_string(tag));
        }
        auto m = std::make_unique<CSMTPMessage>();
        m->m_nTag = tag;
        m->m_sSubject = c.name;
        m->AddRecipients("ops@example.org");
        messages.push_back(std::move(m));
        tags.push_back(tag);
    }
    // Keep writes every message to the outbox uncommitted and sets each m_nOutboxId, which the
    // commit loop below uses.
    ASSERT_TRUE(queue.Keep(messages));
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].committed) {
            outbox.Commit({messages[i]->m_nOutboxId});
        }
    }
    // Closing and reopening yields the entries as the next start reads them.
    outbox.Close();

    std::vector<OutboxEntry> kept = outbox.Open(OutboxPath());
    ASSERT_EQ(kept.size(), std::size(cases));
    // Removes the taken-back entries from kept and from the disk, and leaves the rest committed.
    pass->ConfirmKeptMessages(outbox, kept);
    std::vector<std::string> left;
    for (const OutboxEntry& e : kept) {
        left.push_back(e.message->m_sSubject);
        EXPECT_TRUE(e.committed);
    }
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        if (c.kept) {
            expected.push_back(c.name);
        }
    }
    EXPECT_EQ(left, expected);
    const OutboxContents disk = OnDisk();
    ASSERT_EQ(disk.entries.size(), expected.size());
    for (const OutboxEntry& e : disk.entries) {
        EXPECT_TRUE(e.committed) << e.message->m_sSubject;
    }
    // A Pending row whose message was never committed is logged with the message's subject.
    EXPECT_NE(log.Text().find("reads \"Pending\": its message \"the row still waits for it\" was "
                              "never handed on"),
              std::string::npos)
        << log.Text();
}

TEST_F(NotificationPassTest, ADueAlarmArrivesAtTheMailServer) {
    testing::AiosmtpdServer server;
    settings.Modify([&](AppSettings& s) {
        s.EmailHost = "127.0.0.1";
        s.EmailSMTPPort = server.Port();
        s.EmailSMTPLoginType = kSMTPLoginHelo;
    });
    MailKind(setupkind::kIntercom, "ops@example.org");
    // The agent runs on its own thread and polls the queue every 10ms.
    NotifyAgentOptions options;
    options.pollInterval = 10ms;
    options.connectTimeout = 10s;
    options.responseTimeout = 10s;
    CNotifyAgent agent(queue, settings, clock, options);
    agent.Start();

    const int64_t id = Insert(IntercomRow(-1s));
    Tick(hint::kAlarmsAddedRemoved);
    EXPECT_EQ(Notification(id), "Sent");

    // The wait uses the steady clock, not the test's clock, because delivery happens on the
    // agent's thread.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (server.Records("MESSAGE").empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    // The agent is stopped before the server's records are read.
    agent.Stop();
    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 1u) << server.ErrorOutput();
    EXPECT_EQ(messages[0].Fields("to"), std::vector<std::string>{"ops@example.org"});
    const std::string data = messages[0].Field("data");
    EXPECT_NE(data.find("Subject: VORLIN Alarm : Intercom (MX01) Communication\r\n"),
              std::string::npos)
        << data;
    // The body's category line carries the same device and context as the subject.
    EXPECT_NE(data.find("   Category: Intercom (MX01)\r\n"), std::string::npos) << data;
}

}  // namespace
}  // namespace corvane
