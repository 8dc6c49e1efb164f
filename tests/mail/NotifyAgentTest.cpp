/*
 * Tests the notify agent against a fake SMTP server and a scripted peer. The tests cover login
 * kinds, one session for all due messages, exact headers and bodies, dropped, deferred and
 * unconfirmed outcomes, retries bounded by the policy and timed by the manual clock, and what
 * happens at a stop. The outbox tests check that each message stays on disk until every recipient
 * has it. Outcomes are read through the fixture's recorder, which waits on a condition variable
 * until the agent thread has reported them in order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/ScriptedSmtpPeer.h"
#include "fakes/TempDir.h"
#include "mail/MailOutbox.h"
#include "mail/NotifyAgentFixture.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::AiosmtpdOptions;
using testing::AiosmtpdServer;

// Each test runs once for every login kind: HELO, AUTH and AUTH PLAIN.
class NotifyAgentLoginTest : public NotifyAgentTest, public ::testing::WithParamInterface<int> {};

TEST_P(NotifyAgentLoginTest, EachAlarmArrivesWithItsExactTextsInOneSession) {
    const int kind = GetParam();
    AiosmtpdOptions options;
    if (kind != kSMTPLoginHelo) {
        // For the two AUTH kinds the server requires this user and a password with a space in it.
        options = {"alarm-user", "pa55 word", true};
    }
    AiosmtpdServer server(options);
    // Under HELO the user and password stay empty, as the default options have them.
    UseServer(server.Port(), kind, options.user, options.password);
    for (const auto& alarm : kFourAlarms) {
        Queue(alarm);
    }
    StartAgent();
    const auto done = WaitForOutcomes(4);
    EXPECT_EQ(Results(done), std::vector<MailResult>(4, MailResult::kSent));
    agent->Stop();

    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 4u) << server.ErrorOutput();
    for (size_t i = 0; i < messages.size(); ++i) {
        const AlarmNotificationInput& alarm = kFourAlarms[i];
        // All four messages share the first message's session.
        EXPECT_EQ(messages[i].session, messages[0].session);
        EXPECT_EQ(messages[i].Field("from"), "VORLIN");
        EXPECT_EQ(messages[i].Fields("to"),
                  (std::vector<std::string>{"ops@example.org", "night@example.org"}));
        EXPECT_EQ(HeaderLine(messages[i], "Subject"), "Subject: " + EmailSubject(alarm));
        EXPECT_EQ(HeaderLine(messages[i], "From"), "From: Corvane <VORLIN>");
        // The To header joins both entries of the list and keeps the first entry's display name.
        EXPECT_EQ(HeaderLine(messages[i], "To"), "To: Ops <ops@example.org>,night@example.org");
        EXPECT_EQ(Body(messages[i]), EmailBody(alarm) + "\r\n");
        // The server records the login user, which is empty under HELO.
        EXPECT_EQ(messages[i].Field("login"), options.user);
    }
    // One CONNECT and one QUIT show that a single connection carried all four messages.
    EXPECT_EQ(server.Records("CONNECT").size(), 1u);
    EXPECT_EQ(server.Records("QUIT").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotifyAgentLoginTest,
                         ::testing::Values(kSMTPLoginHelo, kSMTPLoginAuth, kSMTPLoginAuthPlain),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

TEST_F(NotifyAgentTest, ThreeDueMessagesTravelInOneSession) {
    AiosmtpdServer server;
    UseServer(server.Port(), kSMTPLoginHelo);
    for (int i = 0; i < 3; ++i) {
        Queue(kFourAlarms[i]);
    }
    StartAgent();
    EXPECT_EQ(Results(WaitForOutcomes(3)), std::vector<MailResult>(3, MailResult::kSent));
    agent->Stop();
    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 3u);
    // The first and last of three messages share one session.
    EXPECT_EQ(messages[0].session, messages[2].session);
    EXPECT_EQ(server.Records("CONNECT").size(), 1u);
    EXPECT_EQ(server.Records("QUIT").size(), 1u);
}

// Only the host, the port and the pager list of setup kind 3 are set. The sender stays empty, so
// the envelope from reads "<>" and the From header has nothing after it.
TEST_F(NotifyAgentTest, APagerMessageIsAcceptedWithTheDefaultSettings) {
    AiosmtpdServer server;
    settings.Modify([&](AppSettings& s) {
        s.EmailHost = "127.0.0.1";
        s.EmailSMTPPort = server.Port();
        s.SendPage[3] = true;
        s.PagerTO[3] = "pager@example.org";
    });
    const AlarmNotificationInput alarm = testing::TrunkTestFailureAlarm();
    Queue(alarm);
    StartAgent();
    EXPECT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kSent});
    agent->Stop();
    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Field("from"), "<>");
    EXPECT_EQ(messages[0].Fields("to"), std::vector<std::string>{"pager@example.org"});
    EXPECT_EQ(HeaderLine(messages[0], "From"), "From:  ");
    EXPECT_EQ(HeaderLine(messages[0], "Subject"), "Subject: VORLIN Alarm   ");
    EXPECT_EQ(HeaderLine(messages[0], "X-Mailer"), "X-Mailer: Corvane");
    EXPECT_EQ(Body(messages[0]), PagerBody(alarm) + "\r\n");
}

TEST_F(NotifyAgentTest, AWrongPasswordSendsNothingAndSaysSo) {
    AiosmtpdServer server({"alarm-user", "right", true});
    UseServer(server.Port(), kSMTPLoginAuth, "alarm-user", "wrong");
    Queue(testing::IntercomAlarm());
    Queue(testing::ResolvedAlarm());
    StartAgent();
    const auto done = WaitForOutcomes(2);
    // The failed login takes both messages down, and neither is retried.
    EXPECT_EQ(Results(done), std::vector<MailResult>(2, MailResult::kDropped));
    agent->Stop();
    EXPECT_TRUE(server.Records("MESSAGE").empty());
    // One connection stood for both messages.
    EXPECT_EQ(server.Records("AUTH").size(), 1u);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].tag, testing::IntercomAlarm().alarmId);
    // lastReply keeps the server's 535 reply for the report.
    EXPECT_NE(done[0].lastReply.find("535"), std::string::npos) << done[0].lastReply;

    const std::string text = log.Text();
    EXPECT_NE(text.find("Notify Agent Dropped message \"" + EmailSubject(testing::IntercomAlarm()) +
                        "\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Notify Agent   to ops@example.org, night@example.org"), std::string::npos);
    EXPECT_NE(text.find("Notify Agent   last reply: 535"), std::string::npos);
    EXPECT_EQ(text.find("wrong"), std::string::npos);  // the trace masks the password
}

// This server takes only standard AUTH, so login kind 3 is refused.
TEST_F(NotifyAgentTest, AServerThatRefusesLoginKindThreeIsToldOfOnce) {
    AiosmtpdServer server(
        {.user = "alarm-user", .password = "right", .requireAuth = true, .standardAuth = true});
    UseServer(server.Port(), kSMTPLoginAuthPlain, "alarm-user", "right");
    StartAgent();
    Queue(testing::IntercomAlarm());
    EXPECT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kDropped});
    Queue(testing::ResolvedAlarm());
    // The second message fails on the same kind, yet the log below holds the notice only once.
    EXPECT_EQ(Results(WaitForOutcomes(2)), std::vector<MailResult>(2, MailResult::kDropped));
    // The kind the server takes.
    settings.Modify([](AppSettings& s) { s.EmailSMTPLoginType = kSMTPLoginAuth; });
    // After the settings change, the next connection logs in with kind 2 and the message is sent.
    Queue(testing::IntercomAlarm());
    EXPECT_EQ(
        Results(WaitForOutcomes(3)),
        (std::vector<MailResult>{MailResult::kDropped, MailResult::kDropped, MailResult::kSent}));
    agent->Stop();
    const std::string text = log.Text();
    const std::string told =
        "Notify Agent The mail server refused login kind 3 (\"AUTH LOGIN PLAIN\")";
    const size_t at = text.find(told);
    EXPECT_NE(at, std::string::npos) << text;
    // A second search starting just after the first hit finds nothing, so the notice was logged
    // once.
    EXPECT_EQ(text.find(told, at + 1), std::string::npos) << text;
    EXPECT_NE(text.find("take login kind 2 (AUTH LOGIN)"), std::string::npos) << text;
}

TEST_F(NotifyAgentTest, ASiteThatRefusesBareHeloNamesTakesTheMail) {
    // The server turns away a HELO name that is neither fully qualified nor an address literal.
    AiosmtpdServer server({.strictHelo = true});
    UseServer(server.Port(), kSMTPLoginHelo);
    Queue(testing::IntercomAlarm());
    StartAgent();
    EXPECT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kSent});
    agent->Stop();
    const auto greetings = server.Records("GREETING");
    ASSERT_EQ(greetings.size(), 1u);
    const std::string name = greetings[0].Field("name");
    EXPECT_TRUE(IsFullyQualifiedName(name) || name == "[127.0.0.1]") << name;
}

TEST_F(NotifyAgentTest, TheSettingsOfEachConnectionAreReadAfresh) {
    AiosmtpdServer server({"alarm-user", "right", true});
    UseServer(server.Port(), kSMTPLoginAuthPlain, "alarm-user", "wrong");
    StartAgent();
    Queue(testing::IntercomAlarm());
    EXPECT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kDropped});
    // The corrected password takes effect on the next connection without restarting the agent.
    settings.Modify([](AppSettings& s) { s.EmailPassword = "right"; });
    Queue(testing::IntercomAlarm());
    EXPECT_EQ(Results(WaitForOutcomes(2)),
              (std::vector<MailResult>{MailResult::kDropped, MailResult::kSent}));
    agent->Stop();
    EXPECT_EQ(server.Records("MESSAGE").size(), 1u);
}

TEST_F(NotifyAgentTest, AServerStoppedInTheMiddleGetsTheRestOnceItIsBack) {
    AiosmtpdServer server({"", "", false, 1});
    UseServer(server.Port(), kSMTPLoginHelo);
    for (int i = 0; i < 3; ++i) {
        Queue(kFourAlarms[i]);
    }
    StartAgent();
    // The server ends after taking the second message's data, before it answers: that one
    // may have arrived and is not sent again; the third finds no server and waits.
    EXPECT_EQ(Results(WaitForOutcomes(3)),
              (std::vector<MailResult>{MailResult::kSent, MailResult::kUnconfirmed,
                                       MailResult::kDeferred}));
    // The test waits for the server to end before restarting it on the same port.
    ASSERT_TRUE(server.WaitForExit(10s));
    server.Restart({});
    // The 30s advance makes the deferred third message due again.
    clock.Advance(30s);
    EXPECT_EQ(Results(WaitForOutcomes(4)),
              (std::vector<MailResult>{MailResult::kSent, MailResult::kUnconfirmed,
                                       MailResult::kDeferred, MailResult::kSent}));
    agent->Stop();
    const auto messages = server.Records("MESSAGE");
    // The records hold two messages: the first, and the third after the restart. The unconfirmed
    // second is not offered again.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(HeaderLine(messages[0], "Subject"), "Subject: " + EmailSubject(kFourAlarms[0]));
    EXPECT_EQ(HeaderLine(messages[1], "Subject"), "Subject: " + EmailSubject(kFourAlarms[2]));
}

TEST_F(NotifyAgentTest, AMessageWhoseEndTheServerDoesNotAnswerIsOfferedOnce) {
    AiosmtpdServer server({"", "", false, 0});  // ends once it has the first message's data
    UseServer(server.Port(), kSMTPLoginHelo);
    Queue(testing::IntercomAlarm());
    StartAgent();
    EXPECT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kUnconfirmed});
    ASSERT_TRUE(server.WaitForExit(10s));

    // A retry would go out before the next message, in the same pass.
    server.Restart({});
    // Twenty minutes is well past any retry wait, and the new message starts a pass, yet the
    // unconfirmed first does not go again.
    clock.Advance(20min);
    Queue(testing::ResolvedAlarm());
    EXPECT_EQ(Results(WaitForOutcomes(2)),
              (std::vector<MailResult>{MailResult::kUnconfirmed, MailResult::kSent}));
    agent->Stop();
    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(HeaderLine(messages[0], "Subject"),
              "Subject: " + EmailSubject(testing::ResolvedAlarm()));

    const std::string text = log.Text();
    const std::string subject = EmailSubject(testing::IntercomAlarm());
    EXPECT_NE(text.find("Notify Agent Message \"" + subject + "\": delivery not confirmed"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Notify Agent   to ops@example.org, night@example.org"), std::string::npos);
}

TEST_F(NotifyAgentTest, AnUnreachableServerIsTriedAgainWithinTheBound) {
    // Nothing listens on this port, so every connect is refused.
    UseServer(testing::ClosedLoopbackPort(), kSMTPLoginHelo);
    Queue(testing::IntercomAlarm());
    StartAgent();
    EXPECT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kDeferred});
    // The first retry falls due 30s after the first failure.
    clock.Advance(30s);
    EXPECT_EQ(Results(WaitForOutcomes(2)),
              (std::vector<MailResult>{MailResult::kDeferred, MailResult::kDeferred}));
    // The second wait is 60s. That third attempt reaches maxAttempts 3, so the message is dropped.
    clock.Advance(60s);
    const auto done = WaitForOutcomes(3);
    EXPECT_EQ(Results(done), (std::vector<MailResult>{MailResult::kDeferred, MailResult::kDeferred,
                                                      MailResult::kDropped}));
    ASSERT_EQ(done.size(), 3u);
    EXPECT_NE(done[2].lastReply.find("no success in 3 attempts"), std::string::npos);
    EXPECT_NE(done[2].lastReply.find("connection refused"), std::string::npos);
}

TEST_F(NotifyAgentTest, MessagesThatCannotGoAreDroppedWithoutAConnection) {
    AiosmtpdServer server;
    const struct {
        const char* what;
        const char* host;
        int loginKind;
        const char* reason;
    } cases[] = {
        {"login kind 1", "127.0.0.1", 1, "unknown login kind"},
        {"no server set", "", 0, "no mail server (EmailHost) is set"},
    };
    // One agent serves both cases because settings are read for each connection.
    StartAgent();
    size_t expected = 0;
    for (const auto& c : cases) {
        UseServer(server.Port(), c.loginKind);
        // UseServer sets the port, and then the host is overwritten for the case.
        settings.Modify([&](AppSettings& s) { s.EmailHost = c.host; });
        Queue(testing::IntercomAlarm());
        Queue(testing::ResolvedAlarm());
        expected += 2;
        // WaitForOutcomes returns every outcome so far, so only the last two belong to this case.
        const auto done = WaitForOutcomes(expected);
        ASSERT_EQ(done.size(), expected) << c.what;
        for (size_t i = expected - 2; i < expected; ++i) {
            EXPECT_EQ(done[i].result, MailResult::kDropped) << c.what;
            EXPECT_NE(done[i].lastReply.find(c.reason), std::string::npos) << done[i].lastReply;
        }
    }
    agent->Stop();
    // Neither case ever reached the server.
    EXPECT_TRUE(server.Records("CONNECT").empty());
}

TEST_F(NotifyAgentTest, StoppingTriesWhatWaitsForARetryOnceMoreAndLeavesItWithALogLine) {
    UseServer(testing::ClosedLoopbackPort(), kSMTPLoginHelo);
    Queue(testing::RequestBusyAlarm());
    StartAgent();
    EXPECT_FALSE(agent->IsStopped());
    // The first attempt is refused, and the message waits 30s on the manual clock, which never
    // moves in this test.
    EXPECT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kDeferred});
    // The stop makes one more attempt, which is also refused, and the message is reported unsent.
    agent->Stop();
    EXPECT_TRUE(agent->IsStopped());
    const auto done = WaitForOutcomes(2);
    EXPECT_EQ(Results(done), (std::vector<MailResult>{MailResult::kDeferred, MailResult::kUnsent}));
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1].tag, testing::RequestBusyAlarm().alarmId);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Not sent before the stop: \"" + EmailSubject(testing::RequestBusyAlarm())),
              std::string::npos)
        << text;
    // The two attempts are the first one and the one made at the stop.
    EXPECT_NE(text.find("  after 2 attempts; last reply: connection refused"), std::string::npos)
        << text;
}

TEST_F(NotifyAgentTest, AStopGoesOnSendingWhatTheServerTakes) {
    AiosmtpdServer server;
    UseServer(server.Port(), kSMTPLoginHelo);
    for (const auto& alarm : kFourAlarms) {
        Queue(alarm);
    }
    StartAgent();
    agent->Stop();  // most likely before its first pass
    // Even after the stop, the agent sends what it holds while the server accepts it.
    EXPECT_EQ(Results(WaitForOutcomes(4)), std::vector<MailResult>(4, MailResult::kSent));
    EXPECT_EQ(server.Records("MESSAGE").size(), 4u);
}

TEST_F(NotifyAgentTest, AServerThatHangsAtTheStopCostsTheGraceAndEveryMessageIsLogged) {
    // The peer reads one line and sends nothing, so the greeting never arrives.
    testing::ScriptedSmtpPeer silent({testing::ScriptedSmtpPeer::ReadLine()});  // no greeting
    UseServer(silent.Port(), kSMTPLoginHelo);
    for (size_t i = 0; i < 3; ++i) {
        Queue(kFourAlarms[i]);
    }
    NotifyAgentOptions options;
    options.pollInterval = 10ms;
    options.responseTimeout = 1h;  // on the manual clock: the grace alone ends the wait
    // The stop waits 200ms before the agent gives up the session.
    options.stopGrace = 200ms;
    agent = std::make_unique<CNotifyAgent>(recorder, settings, clock, options);
    agent->Start();
    // The stop comes while the first message waits for the greeting.
    ASSERT_TRUE(WaitUntil([&] { return log.Count("Connected to 127.0.0.1 port") == 1; }))
        << log.Text();
    agent->Stop();
    // The message waiting on the greeting and the two behind it are all reported unsent.
    EXPECT_EQ(Results(WaitForOutcomes(3)), std::vector<MailResult>(3, MailResult::kUnsent));
    const std::string text = log.Text();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(text.find("Not sent before the stop: \"" + EmailSubject(kFourAlarms[i]) + "\""),
                  std::string::npos)
            << text;
    }
}

// The agent on the queue of the document: every message is in the outbox until the agent is
// done with it.
class NotifyAgentOutboxTest : public NotifyAgentTest {
protected:
    // Each test gets an outbox in a temporary directory, set on the queue as the document does.
    NotifyAgentOutboxTest() {
        outbox.Open(path);
        queue.SetOutbox(&outbox);
    }

    // What the notification pass does with an alarm's messages.
    void KeepAndQueue(const AlarmNotificationInput& alarm) {
        CMailQueue built;
        ASSERT_EQ(QueueAlarmNotifications(alarm, settings.Snapshot(), built, passLog),
                  NotificationState::Sent);
        std::vector<std::unique_ptr<CSMTPMessage>> messages;
        while (auto m = built.PopPendingMail()) {
            messages.push_back(std::move(m));
        }
        ASSERT_TRUE(queue.Keep(messages));
        queue.Push(std::move(messages));
    }

    OutboxContents OnDisk() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return ReadOutbox(bytes.str());
    }

    testing::TempDir dir;
    std::string path = dir / "mail.outbox";
    CMailOutbox outbox;
};

TEST_F(NotifyAgentOutboxTest, AMessageLeavesTheOutboxOnlyOnceEveryRecipientHasIt) {
    AiosmtpdServer server({.deferred = {"night@example.org"}});
    UseServer(server.Port(), kSMTPLoginHelo);
    KeepAndQueue(testing::IntercomAlarm());
    StartAgent();
    EXPECT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kDeferred});
    {
        const OutboxContents disk = OnDisk();
        ASSERT_EQ(disk.entries.size(), 1u);
        EXPECT_TRUE(disk.entries[0].committed);
        EXPECT_EQ(disk.entries[0].attempts, 1);
        EXPECT_EQ(disk.entries[0].Waiting(), std::vector<std::string>{"night@example.org"});
        EXPECT_EQ(disk.entries[0].lastReply.rfind("451 4.3.0 Try again later", 0), 0u)
            << disk.entries[0].lastReply;
    }
    server.Restart({});
    clock.Advance(30s);
    EXPECT_EQ(Results(WaitForOutcomes(2)),
              (std::vector<MailResult>{MailResult::kDeferred, MailResult::kSent}));
    EXPECT_TRUE(OnDisk().entries.empty());
    EXPECT_EQ(outbox.Size(), 0u);
    // Each recipient got it once.
    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Fields("to"), std::vector<std::string>{"ops@example.org"});
    EXPECT_EQ(messages[1].Fields("to"), std::vector<std::string>{"night@example.org"});
}

TEST_F(NotifyAgentOutboxTest, WhatTheLastRunKeptGoesFirstWithTheAttemptsItHasLeft) {
    AiosmtpdServer server({.deferred = {"late@example.org"}});
    UseServer(server.Port(), kSMTPLoginHelo);
    std::vector<std::unique_ptr<CSMTPMessage>> last;
    for (const auto& alarm : {testing::IntercomAlarm(), testing::TrunkTestFailureAlarm(),
                              testing::RequestBusyAlarm()}) {
        last.push_back(BuildAlarmEmail(alarm, settings.Snapshot()).message);
    }
    // The first message's recipients are replaced by one the server defers.
    last[0]->m_To = {CSMTPAddress("late@example.org")};
    ASSERT_TRUE(queue.Keep(last));
    outbox.Commit({1, 2, 3});
    outbox.Attempted(1, 2, "451 earlier");  // one attempt of three left
    outbox.EndSent(2);                      // its end was going out when the run ended
    outbox.Close();

    std::vector<OutboxEntry> kept = outbox.Open(path);
    ASSERT_EQ(kept.size(), 3u);
    KeepAndQueue(testing::ResolvedAlarm());
    // The kept entries reach the agent through Resume before it starts, and the resolved alarm is
    // queued behind them.
    StartAgent(std::move(kept));
    const auto done = WaitForOutcomes(4);
    // The entry whose end was sent is reported unconfirmed without a send. The entry with one
    // attempt left is deferred again and dropped. The third kept entry and then the resolved
    // message are sent.
    EXPECT_EQ(Results(done),
              (std::vector<MailResult>{MailResult::kUnconfirmed, MailResult::kDropped,
                                       MailResult::kSent, MailResult::kSent}));
    ASSERT_EQ(done.size(), 4u);
    EXPECT_NE(done[1].lastReply.find("no success in 3 attempts"), std::string::npos)
        << done[1].lastReply;
    agent->Stop();

    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(HeaderLine(messages[0], "Subject"),
              "Subject: " + EmailSubject(testing::RequestBusyAlarm()));
    EXPECT_EQ(HeaderLine(messages[1], "Subject"),
              "Subject: " + EmailSubject(testing::ResolvedAlarm()));
    // Every entry ends up removed from the file, whatever its outcome.
    EXPECT_TRUE(OnDisk().entries.empty());
    const std::string text = log.Text();
    EXPECT_NE(text.find("Message \"" + EmailSubject(testing::TrunkTestFailureAlarm()) +
                        "\": delivery not confirmed"),
              std::string::npos)
        << text;
}

TEST_F(NotifyAgentOutboxTest, TheEndMarkIsOnDiskBeforeTheServerHasTheEnd) {
    using Peer = testing::ScriptedSmtpPeer;
    // It takes the whole message and never answers its end.
    Peer peer({Peer::Send("220 ready\r\n"), Peer::ReadLine(), Peer::Send("250 hello\r\n"),
               Peer::ReadLine(), Peer::Send("250 ok\r\n"), Peer::ReadLine(),
               Peer::Send("250 ok\r\n"), Peer::ReadLine(), Peer::Send("250 ok\r\n"),
               Peer::ReadLine(), Peer::Send("354 go on\r\n"), Peer::ReadData()});
    UseServer(peer.Port(), kSMTPLoginHelo);
    KeepAndQueue(testing::IntercomAlarm());
    StartAgent({}, 200ms);
    const auto hasEnd = [&] {
        const auto lines = peer.Lines();
        return !lines.empty() && lines.back() == ".";
    };
    // Waits until the peer has the final "." line.
    ASSERT_TRUE(WaitUntil(hasEnd));
    ASSERT_EQ(OnDisk().entries.size(), 1u);
    // By then the entry already reads endSent, so the mark reached the disk before the end did.
    EXPECT_TRUE(OnDisk().entries[0].endSent);

    agent->Stop();
    // The stop ends the wait after its 200ms grace. The message counts as unconfirmed and leaves
    // the outbox.
    EXPECT_EQ(Results(WaitForOutcomes(1)), std::vector<MailResult>{MailResult::kUnconfirmed});
    EXPECT_TRUE(OnDisk().entries.empty());
}

TEST(MailRetryPolicyTest, WaitsDoubleUpToTheCap) {
    const MailRetryPolicy policy;
    // Delays in seconds after each failed attempt: 30, doubling each time, so 480 after the fifth.
    // The sixth would give 960, which is held at the cap of 900.
    const long expected[] = {30, 60, 120, 240, 480, 900, 900, 900};
    for (int failed = 1; failed <= 8; ++failed) {
        EXPECT_EQ(policy.DelayAfter(failed).count(), expected[failed - 1]) << failed;
    }
    // The default allows 8 attempts; the fixture lowers this to 3.
    EXPECT_EQ(policy.maxAttempts, 8);
}

}  // namespace
}  // namespace corvane
