/*
 * Checks how an alarm and the settings turn into outgoing messages. BuildAlarmEmail and
 * BuildAlarmPage each give either one message or an error, using the settings slot that the
 * alarm's kind picks. QueueAlarmNotifications builds whichever of the two that slot turns on, puts
 * the results on a CMailQueue and logs why nothing went. Settings() gives every case the same
 * recipient lists, which a case may then change. The queue tests drain the queue after each row,
 * so the next row starts from an empty queue.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "fakes/LogCapture.h"
#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "mail/AlarmNotificationMessages.h"
#include "mail/AlarmSamples.h"
#include "mail/MailQueue.h"
#include "settings/AppSettings.h"

namespace corvane {
namespace {

const AlarmNotificationInput kAlarm = testing::TrunkTestFailureAlarm();  // kind 3

// Only slot 3 is filled, the slot the sample alarm's kind indexes. The e-mail list mixes a
// display-name form and a bare address, split by a semicolon, and the builder turns it into the
// two To addresses expected below.
AppSettings Settings() {
    AppSettings s;
    s.EmailTO[3] = "Ops <ops@example.org>; night@example.org";
    s.PagerTO[3] = "pager@example.org";
    return s;
}

TEST(AlarmNotificationMessagesTest, EmailTakesTheSenderSettings) {
    // Each row gives the four sender settings and what the message must carry. An empty address
    // drops the display name and falls back to VORLIN, so the third row loses "Alarms". An empty
    // mailer falls back to the connection's own X-Mailer string. The reply-to passes through
    // unchanged.
    const struct {
        const char* name;
        const char* address;
        const char* mailer;
        const char* replyTo;
        CSMTPAddress from;
        const char* expectedMailer;
    } cases[] = {
        {"Corvane", "VORLIN", "Corvane", "", {"Corvane", "VORLIN"}, "Corvane"},  // the defaults
        {"", "alarms@example.org", "", "", {"", "alarms@example.org"}, "CSMTPConnection v2.04"},
        {"Alarms", "", "M", "ops@example.org", {"", "VORLIN"}, "M"},
        {"", "", "M", "", {"", "VORLIN"}, "M"},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh copy, so one row's sender settings never reach the next.
        AppSettings s = Settings();
        s.EmailFromDisplayName = c.name;
        s.EmailFromAddress = c.address;
        s.EmailXMailer = c.mailer;
        s.EmailReplyTo = c.replyTo;
        const NotificationMessage built = BuildAlarmEmail(kAlarm, s);
        ASSERT_TRUE(built.message) << built.error;
        const CSMTPMessage& m = *built.message;
        EXPECT_EQ(m.m_From, c.from);
        EXPECT_EQ(m.m_sXMailer, c.expectedMailer);
        EXPECT_EQ(m.m_ReplyTo.m_sEmailAddress, c.replyTo);
        // Subject, body, recipients and tag depend only on the alarm and slot 3, so they are the
        // same in every row.
        EXPECT_EQ(m.m_sSubject, EmailSubject(kAlarm));
        EXPECT_EQ(m.GetBody(), EmailBody(kAlarm));
        EXPECT_EQ(m.m_To, (std::vector<CSMTPAddress>{{"Ops", "ops@example.org"},
                                                     {"", "night@example.org"}}));
        EXPECT_EQ(m.m_nTag, kAlarm.alarmId);
    }
}

// With both include flags off, the page goes from a single blank address and with no reply-to,
// even though PagerReplyTo is set. The X-Mailer setting is still used.
TEST(AlarmNotificationMessagesTest, PagerSendsFromABlankAddressUnlessToldOtherwise) {
    AppSettings s = Settings();
    s.PagerReplyTo = "reply@example.org";
    s.PagerXMailer = "Pager";
    NotificationMessage built = BuildAlarmPage(kAlarm, s);
    ASSERT_TRUE(built.message) << built.error;
    EXPECT_EQ(built.message->m_From, CSMTPAddress(" "));
    EXPECT_EQ(built.message->m_ReplyTo.m_sEmailAddress, "");
    EXPECT_EQ(built.message->m_sXMailer, "Pager");
    EXPECT_EQ(built.message->m_sSubject, PagerSubject(kAlarm));
    EXPECT_EQ(built.message->GetBody(), PagerBody(kAlarm));

    // Turning both flags on brings in the pager sender and reply-to settings.
    s.IncludeFromAddressInPagerMessages = true;
    s.IncludeReplyToInPagerMessages = true;
    s.PagerFromDisplayName = "Pages";
    s.PagerFromAddress = "pages@example.org";
    built = BuildAlarmPage(kAlarm, s);
    ASSERT_TRUE(built.message);
    EXPECT_EQ(built.message->m_From, CSMTPAddress("Pages", "pages@example.org"));
    EXPECT_EQ(built.message->m_ReplyTo.m_sEmailAddress, "reply@example.org");

    // With the address cleared, the sender falls back to VORLIN alone, and the display name still
    // set above is dropped with it.
    s.PagerFromAddress.clear();
    built = BuildAlarmPage(kAlarm, s);
    ASSERT_TRUE(built.message);
    EXPECT_EQ(built.message->m_From, CSMTPAddress("VORLIN"));
}

// Every row spoils one input, and each must leave no message and a non-empty error. The inputs are
// a list that yields no address, a list with reversed angle brackets, CR LF inside a recipient or
// sender address, and a reply-to holding a blank.
TEST(AlarmNotificationMessagesTest, NoMessageWithoutASoundRecipientAndSender) {
    const struct {
        const char* what;
        void (*change)(AppSettings&);
    } cases[] = {
        {"a list that parses to nothing", [](AppSettings& s) { s.EmailTO[3] = " ; , "; }},
        {"a malformed list", [](AppSettings& s) { s.EmailTO[3] = "Ops >ops@x<"; }},
        {"an unsafe recipient", [](AppSettings& s) { s.EmailTO[3] = "ops@x\r\nDATA"; }},
        {"an unsafe sender", [](AppSettings& s) { s.EmailFromAddress = "vorlin@x\r\nRSET"; }},
        {"an unsafe reply-to", [](AppSettings& s) { s.EmailReplyTo = "a b@x"; }},
    };
    for (const auto& c : cases) {
        AppSettings s = Settings();
        c.change(s);
        const NotificationMessage built = BuildAlarmEmail(kAlarm, s);
        // The row's label is streamed so that a failure names the input that got through.
        EXPECT_FALSE(built.message) << c.what;
        EXPECT_FALSE(built.error.empty()) << c.what;
    }
}

// The log capture listens at notice level under the same name "Pass Test" that source carries, so
// what QueueAlarmNotifications logs through source can be read back from log. One queue serves all
// rows of a test.
class QueueAlarmNotificationsTest : public ::testing::Test {
protected:
    testing::LogCapture log{"Pass Test", loglevel::kNotice};
    CDiagLogSource source{"Pass Test", "Pass Test log", loglevel::kAlways};
    CMailQueue queue;
};

// The rows cover each on/off mix of the two channels. The result is Sent when at least one message
// is queued and Error when none is, and the e-mail is queued before the page. With the list ";"
// the e-mail fails, yet the page alone still makes the result Sent.
TEST_F(QueueAlarmNotificationsTest, QueuesWhatTheKindAsksFor) {
    const struct {
        bool email;
        bool page;
        const char* emailTo;
        NotificationState state;
        std::vector<std::string> subjects;
    } cases[] = {
        {false, false, "ops@x", NotificationState::Error, {}},
        {true, false, "ops@x", NotificationState::Sent, {EmailSubject(kAlarm)}},
        {false, true, "ops@x", NotificationState::Sent, {PagerSubject(kAlarm)}},
        {true,
         true,
         "ops@x",
         NotificationState::Sent,
         {EmailSubject(kAlarm), PagerSubject(kAlarm)}},
        {true, false, "", NotificationState::Error, {}},   // no list: nothing is tried
        {true, false, ";", NotificationState::Error, {}},  // a list without an address
        {true, true, ";", NotificationState::Sent, {PagerSubject(kAlarm)}},
    };
    for (const auto& c : cases) {
        AppSettings s = Settings();
        s.SendEmail[3] = c.email;
        s.SendPage[3] = c.page;
        s.EmailTO[3] = c.emailTo;
        EXPECT_EQ(QueueAlarmNotifications(kAlarm, s, queue, source), c.state);
        std::vector<std::string> subjects;
        // Draining the queue collects this row's subjects in order and also empties it for the
        // next row.
        while (auto m = queue.PopPendingMail()) {
            subjects.push_back(m->m_sSubject);
        }
        EXPECT_EQ(subjects, c.subjects);
    }
}

// Two ways of queuing nothing must each be explained in the log: an e-mail list with no address in
// it, and a kind of INT_MAX, which names no setup slot.
TEST_F(QueueAlarmNotificationsTest, SaysWhyNothingWasQueued) {
    AppSettings s = Settings();
    s.SendEmail[3] = true;
    s.EmailTO[3] = " ; ";
    EXPECT_EQ(QueueAlarmNotifications(kAlarm, s, queue, source), NotificationState::Error);
    AlarmNotificationInput noKind = kAlarm;
    noKind.kind = INT_MAX;
    EXPECT_EQ(QueueAlarmNotifications(noKind, s, queue, source), NotificationState::Error);
    // Neither failed call may leave anything on the queue.
    EXPECT_EQ(queue.Size(), 0u);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Alarm 103: no e-mail sent: the EmailTO list names no address"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("has no alarm setup kind"), std::string::npos);
}

}  // namespace
}  // namespace corvane
