// Alarm mail as a mail program reads it: sent to a real server, each message is read back with
// Python's email package (default policy) and compared with the alarm's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/AiosmtpdServer.h"
#include "mail/AlarmNotificationMessages.h"
#include "mail/AlarmSamples.h"
#include "mail/SMTPConnection.h"
#include "settings/AppSettings.h"

namespace corvane {
namespace {

using testing::AiosmtpdServer;
using testing::SmtpRecord;

// The fixed closing paragraph of every alarm mail body. The expected texts put one more CR LF
// after it.
const char* const kClosing =
    "\r\nThis message has been automatically generated\r\nby the Corvane system to inform you\r\n"
    "that an alarm condition requiring notification\r\nhas occurred.";

// The message data's lines, without their CR LF.
std::vector<std::string> DataLines(const SmtpRecord& message) {
    // Splits the message data at each CR LF. Any text after the last CR LF is not returned.
    std::vector<std::string> lines;
    const std::string data = message.Field("data");
    size_t start = 0;
    for (size_t end = data.find("\r\n"); end != std::string::npos; end = data.find("\r\n", start)) {
        lines.push_back(data.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// What a server that takes only 7-bit data and refuses lines past 998 would say of it: header
// lines within 78 characters, body lines within 76, nothing but ASCII.
void ExpectSevenBitWithinWidth(const SmtpRecord& message) {
    // The header ends at the first empty line, and from there on the 76-character body limit
    // applies. A byte of 0x80 or above stops the check at once.
    bool inHeader = true;
    for (const std::string& line : DataLines(message)) {
        if (line.empty()) {
            inHeader = false;
        }
        EXPECT_LE(line.size(), inHeader ? 78u : 76u) << line;
        for (const char c : line) {
            ASSERT_LT(static_cast<unsigned char>(c), 0x80u) << line;
        }
    }
}

// Sends each message over one connection; the server's records of them.
std::vector<SmtpRecord> SendAll(AiosmtpdServer& server,
                                const std::vector<const CSMTPMessage*>& messages) {
    // Connects to the local server with an empty user and password. The records are returned in
    // the order the server received the messages.
    CSMTPConnection connection;
    EXPECT_TRUE(connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", server.Port()))
        << connection.GetLastCommandResponse();
    for (const CSMTPMessage* message : messages) {
        EXPECT_TRUE(connection.SendMessage(*message)) << connection.GetLastCommandResponse();
    }
    connection.Disconnect();
    return server.Records("MESSAGE");
}

// Text that is valid UTF-8 must read back unchanged. Single bytes that are not valid UTF-8 must
// read back as U+FFFD, whose UTF-8 form fffd holds. In both cases the server only takes 7-bit
// data, so every message must arrive without a refusal and without any parser defect.
TEST(AlarmMailAsReadTest, TextOutsideAsciiReachesASevenBitServerAndReadsAsItWasWritten) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string alpha;  // the intercom's name in the alarm's context
        std::string description;
        std::string readAlpha;  // as the mail program shows them
        std::string readDescription;
    } cases[] = {
        {"UTF-8 texts", "K\xC3\xB6ln", "Verbindung nach Z\xC3\xBCrich verloren \xE2\x82\xAC",
         "K\xC3\xB6ln", "Verbindung nach Z\xC3\xBCrich verloren \xE2\x82\xAC"},
        {"8-bit bytes of an older row", "K\xF6ln", "Z\xFCrich", "K" + fffd + "ln",
         "Z" + fffd + "rich"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AiosmtpdServer server({.sevenBit = true});
        AppSettings settings;
        settings.EmailFromDisplayName =
            "Corvane \xC3\x9C"
            "berwachung";
        settings.EmailFromAddress = "vorlin@example.org";
        // The recipients are put in slot 2, the same number the alarm is built with, and the
        // display name holds non-ASCII letters that must survive the header encoding.
        settings.EmailTO[2] = "J\xC3\xB6rg M\xC3\xBCller <ops@example.org>";
        settings.PagerTO[2] = "pager@example.org";
        AlarmNotificationInput alarm =
            testing::Alarm(2, "Intercom", 12, "Communication", c.description);
        alarm.context.oneAlpha = c.alpha;
        const NotificationMessage email = BuildAlarmEmail(alarm, settings);
        const NotificationMessage page = BuildAlarmPage(alarm, settings);
        ASSERT_TRUE(email.message && page.message);

        const auto messages = SendAll(server, {email.message.get(), page.message.get()});
        ASSERT_EQ(messages.size(), 2u) << server.ErrorOutput();
        EXPECT_TRUE(server.Records("REFUSED").empty());
        for (const SmtpRecord& m : messages) {
            ExpectSevenBitWithinWidth(m);
            EXPECT_EQ(m.Field("defects"), "");
            EXPECT_EQ(m.Field("content-type"), "text/plain");
        }
        // The subject, sender and recipient headers must read back decoded, and the body must be
        // declared as UTF-8 because the texts are not all ASCII.
        EXPECT_EQ(messages[0].Field("subject"),
                  "VORLIN Alarm : Intercom (" + c.readAlpha + ") Communication");
        EXPECT_EQ(messages[0].Field("header-from"),
                  "Corvane \xC3\x9C"
                  "berwachung <vorlin@example.org>");
        EXPECT_EQ(messages[0].Field("header-to"), "J\xC3\xB6rg M\xC3\xBCller <ops@example.org>");
        EXPECT_EQ(messages[0].Field("charset"), "utf-8");
        EXPECT_EQ(messages[0].Field("text"),
                  "The Corvane has detected an alarm condition:\r\n\r\n"
                  "  Date/Time: 03/05/2024 14:07:09\r\n"
                  "   Category: Intercom (" +
                      c.readAlpha +
                      ")\r\n"
                      " Alarm Type: Communication\r\n"
                      "Description: " +
                      c.readDescription + "\r\n" + kClosing + "\r\n");
        // Twenty characters a line, however many bytes they take.
        EXPECT_EQ(messages[1].Field("subject"), "VORLIN Alarm   ");
        // The page body abbreviates the category and alarm type and ends with a space before CR
        // LF.
        EXPECT_EQ(messages[1].Field("text"),
                  "Icom " + c.readAlpha + " Comm Fail " + "03/05/2024 14:07:09 \r\n");
    }
}

// Twenty named recipients joined by ';' in one setting make a To header far past 78 characters, so
// it must be folded. Read back, it must give all twenty addresses in order and the display names
// joined by ", ". This alarm's texts are all ASCII, so the charset is us-ascii and the body equals
// EmailBody plus one CR LF.
TEST(AlarmMailAsReadTest, TwentyRecipientsFoldTheToLineAndEachIsNamed) {
    AiosmtpdServer server({.sevenBit = true});
    AppSettings settings;
    settings.EmailFromAddress = "vorlin@example.org";
    std::vector<std::string> addresses;
    for (int i = 1; i <= 20; ++i) {
        addresses.push_back("operator" + std::to_string(i) + "@example.org");
        settings.EmailTO[0] +=
            "Operator Number " + std::to_string(i) + " <" + addresses.back() + ">;";
    }
    const AlarmNotificationInput alarm = testing::ResolvedAlarm();
    const NotificationMessage email = BuildAlarmEmail(alarm, settings);
    ASSERT_TRUE(email.message);

    const auto messages = SendAll(server, {email.message.get()});
    ASSERT_EQ(messages.size(), 1u) << server.ErrorOutput();
    ExpectSevenBitWithinWidth(messages[0]);
    EXPECT_EQ(messages[0].Field("defects"), "");
    EXPECT_EQ(messages[0].Fields("to"), addresses);
    std::string readTo;
    for (int i = 1; i <= 20; ++i) {
        readTo += (i > 1 ? ", " : "") + std::string("Operator Number ") + std::to_string(i) + " <" +
                  addresses[i - 1] + ">";
    }
    EXPECT_EQ(messages[0].Field("header-to"), readTo);
    EXPECT_EQ(messages[0].Field("subject"), "VORLIN Alarm : Quillex Communication [RESOLVED]");
    EXPECT_EQ(messages[0].Field("charset"), "us-ascii");
    EXPECT_EQ(messages[0].Field("text"), EmailBody(alarm) + "\r\n");
}

}  // namespace
}  // namespace corvane
