/*
 * Tests the order in which the notify agent sends. Messages held after a failed attempt go out
 * before newer ones, in the order they were queued. A recipient that defers one message gets the
 * later messages only after it, while other recipients get them at once. The fixture's manual
 * clock decides when a retry falls due, so retries wait on the test's Advance calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/NotifyAgentFixture.h"

namespace corvane {
namespace {

using testing::AiosmtpdServer;

// The alarm as the Quillex raises it again and again.
AlarmNotificationInput QuillexAlarm(int64_t id, int minute, int second) {
    // The same device and category each time; only the id and the alarm's minute and second
    // differ.
    AlarmNotificationInput alarm = testing::Alarm(0, "Quillex", 1, "Communication");
    alarm.alarmId = id;
    alarm.alarmTime = testing::At(3, 5, 14, minute, second);
    return alarm;
}

TEST_F(NotifyAgentTest, AfterAnOutageTheHeldMessagesGoFirstInTheOrderTheyWereQueued) {
    AiosmtpdServer server;
    server.Stop();  // the outage
    settings.Modify([&](AppSettings& s) {
        s.EmailHost = "127.0.0.1";
        s.EmailSMTPPort = server.Port();
        // Only the pager message of setup kind 0 is turned on, so each alarm yields one message.
        s.SendPage[0] = true;
        s.PagerTO[0] = "pager@example.org";
    });
    const AlarmNotificationInput raised = QuillexAlarm(1, 7, 9);
    AlarmNotificationInput resolved = raised;
    resolved.state = "Resolved";
    resolved.resolvedTime = testing::At(3, 5, 14, 8, 0);
    const AlarmNotificationInput again = QuillexAlarm(2, 9, 30);

    Queue(raised);
    StartAgent();
    ASSERT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kDeferred});
    // Ten seconds is less than the default policy's first wait of 30s, so the first message is not
    // yet due again.
    clock.Advance(10s);
    // It waits behind the first, without an attempt of its own.
    Queue(resolved);
    // The agent takes the resolved message off the queue but makes no attempt with it, since only
    // one outcome exists so far.
    ASSERT_TRUE(WaitUntil([&] { return queue.Size() == 0; }));
    // The server is back before the first is due again; the next alarm is queued.
    server.Restart({});
    Queue(again);
    // The new message's session carries the two held messages ahead of it, even though their retry
    // is not yet due. Three sends therefore follow the single deferral.
    EXPECT_EQ(Results(WaitForOutcomes(4)),
              (std::vector<MailResult>{MailResult::kDeferred, MailResult::kSent, MailResult::kSent,
                                       MailResult::kSent}));
    agent->Stop();

    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 3u);
    const struct {
        const char* subject;
        const char* text;
    } expected[] = {
        {"VORLIN Alarm   ", "Quillex Comm Fail   03/05/2024 14:07:09 \r\n"},
        {"VORLIN Alarm-OK", "Quillex Comm Fail   03/05/2024 14:08:00 \r\n"},
        {"VORLIN Alarm   ", "Quillex Comm Fail   03/05/2024 14:09:30 \r\n"},
    };
    for (size_t i = 0; i < messages.size(); ++i) {
        // All three went out in one session.
        EXPECT_EQ(messages[i].session, messages[0].session);
        EXPECT_EQ(messages[i].Field("subject"), expected[i].subject) << i;
        EXPECT_EQ(messages[i].Field("text"), expected[i].text) << i;
    }
}

TEST_F(NotifyAgentTest, ARefusedRecipientLosesTheMessageAndADeferredOneGetsItAloneInTurn) {
    AiosmtpdServer server({.deferred = {"later@example.org"}, .refused = {"gone@example.org"}});
    UseServer(server.Port(), kSMTPLoginHelo);
    settings.Modify([](AppSettings& s) {
        for (std::string& list : s.EmailTO) {
            list = "Ops <ops@example.org>; gone@example.org; later@example.org";
        }
    });
    const AlarmNotificationInput first = testing::IntercomAlarm();
    const AlarmNotificationInput second = testing::ResolvedAlarm();
    Queue(first);
    StartAgent();
    // The first message reaches ops, is refused for gone and deferred for later, and counts as
    // deferred.
    ASSERT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kDeferred});
    // The next message reaches the others at once; for the deferred recipient it waits
    // behind the first.
    Queue(second);
    ASSERT_EQ(WaitForOutcomes(2).size(), 2u);
    server.Restart({.refused = {"gone@example.org"}});
    clock.Advance(30s);
    EXPECT_EQ(Results(WaitForOutcomes(4)),
              (std::vector<MailResult>{MailResult::kDeferred, MailResult::kDeferred,
                                       MailResult::kSent, MailResult::kSent}));
    agent->Stop();

    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 4u);
    const struct {
        std::string to;
        std::string subject;
    } expected[] = {
        {"ops@example.org", "VORLIN Alarm : Intercom (MX01) Communication"},
        {"ops@example.org", "VORLIN Alarm : Quillex Communication [RESOLVED]"},
        {"later@example.org", "VORLIN Alarm : Intercom (MX01) Communication"},
        {"later@example.org", "VORLIN Alarm : Quillex Communication [RESOLVED]"},
    };
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].Fields("to"), std::vector<std::string>{expected[i].to}) << i;
        EXPECT_EQ(messages[i].Field("subject"), expected[i].subject) << i;
        // Every recipient reads the same message, naming all three.
        EXPECT_EQ(messages[i].Field("header-to"),
                  "Ops <ops@example.org>, gone@example.org, later@example.org");
        // Each retry carries the same text as the first delivery of that message.
        EXPECT_EQ(messages[i].Field("text"), messages[i % 2].Field("text")) << i;
    }
    EXPECT_EQ(messages[0].Field("text"), EmailBody(first) + "\r\n");

    const std::string text = log.Text();
    EXPECT_NE(text.find("Notify Agent Recipient gone@example.org refused \"VORLIN Alarm : "
                        "Intercom (MX01) Communication\": 550 5.1.1 No such user here"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace corvane
