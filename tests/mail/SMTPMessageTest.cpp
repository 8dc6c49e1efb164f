/*
 * Checks the header and message text that CSMTPMessage builds. The tests cover the order of the
 * header lines, which lines are left out when unset, encoded words and a UTF-8 declaration for
 * text outside ASCII, and the removal of line breaks and control characters from every value. The
 * fixture sets TZ to UTC for each test and restores it afterwards. Every test passes the fixed
 * time `now`, so the Date line can be compared character for character.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "mail/SMTPMessage.h"

namespace corvane {
namespace {

class SMTPMessageTest : public ::testing::Test {
protected:
    // Remembers any TZ the process had, then switches to UTC0 and calls tzset, so the Date line
    // built from `now` reads +0000 on any machine.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            oldZone_ = tz;
            hadZone_ = true;
        }
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    // Puts back the saved zone, or removes TZ when there was none. It calls tzset again so that
    // later tests see the process's own zone.
    void TearDown() override {
        if (hadZone_) {
            ::setenv("TZ", oldZone_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Tue, 05 Mar 2024 14:07:09 UTC
    const WallTime now = std::chrono::system_clock::from_time_t(1709647629);

private:
    std::string oldZone_;
    // Separates a TZ that was never set from one set to an empty string, since getenv returns
    // non-null for the latter and TearDown must restore the two differently.
    bool hadZone_ = false;
};

// Recipients given with ';' come out joined by ',' with no space. BCC recipients get no line at
// all. Without m_sXMailer the mailer line reads CSMTPConnection v2.04. Reply-To and the extra
// headers follow Content-type, and one empty line ends the header.
TEST_F(SMTPMessageTest, BuildsTheHeaderLinesInOrder) {
    CSMTPMessage message;
    message.m_From = CSMTPAddress("Corvane", "vorlin@example.org");
    message.m_sSubject = "VORLIN Alarm : Quillex Communication";
    message.m_ReplyTo = CSMTPAddress("ops@example.org");
    ASSERT_TRUE(message.AddRecipients("Ops <ops@example.org>; night@example.org"));
    ASSERT_TRUE(message.AddRecipients("cc@example.org", CSMTPMessage::CC));
    ASSERT_TRUE(message.AddRecipients("hidden@example.org", CSMTPMessage::BCC));
    message.m_ExtraHeaders = {"X-Priority: 1"};

    EXPECT_EQ(message.GetHeader("us-ascii", false, now),
              "From: Corvane <vorlin@example.org>\r\n"
              "To: Ops <ops@example.org>,night@example.org\r\n"
              "Cc: cc@example.org\r\n"
              "Subject: VORLIN Alarm : Quillex Communication\r\n"
              "Date: Tue, 05 Mar 2024 14:07:09 +0000\r\n"
              "X-Mailer: CSMTPConnection v2.04\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-type: text/plain; charset=us-ascii\r\n"
              "Reply-To: ops@example.org\r\n"
              "X-Priority: 1\r\n"
              "\r\n");
}

// Without Cc or Reply-To those lines are dropped. The blank sender and the subject's trailing
// spaces are kept as given. The charset argument is copied into Content-type, and passing true
// adds the quoted-printable transfer encoding line.
TEST_F(SMTPMessageTest, LeavesOutWhatIsNotSet) {
    CSMTPMessage message;
    message.m_From = CSMTPAddress(" ");
    message.m_sSubject = "VORLIN Alarm   ";
    message.m_sXMailer = "Corvane";
    ASSERT_TRUE(message.AddRecipients("pager@example.org"));
    EXPECT_EQ(message.GetHeader("iso-8859-1", true, now),
              "From:  \r\n"
              "To: pager@example.org\r\n"
              "Subject: VORLIN Alarm   \r\n"
              "Date: Tue, 05 Mar 2024 14:07:09 +0000\r\n"
              "X-Mailer: Corvane\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-type: text/plain; charset=iso-8859-1\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "\r\n");
}

// Even though the caller asks for us-ascii and passes false, text outside ASCII switches the
// charset to utf-8 and adds quoted-printable. The long subject becomes two UTF-8 B encoded words,
// the second on a continuation line that starts with a space. The extra header value is encoded
// the same way, and the body bytes appear as =C3=BC.
TEST_F(SMTPMessageTest, TextOutsideAsciiGoesEncodedAndDeclaredAsUtf8) {
    CSMTPMessage message;
    message.m_From = CSMTPAddress("Corvane", "vorlin@example.org");
    message.m_sSubject = "VORLIN Alarm : Intercom (K\xC3\xB6ln) Communication";
    message.m_ExtraHeaders = {"X-Site: Z\xC3\xBCrich"};
    ASSERT_TRUE(message.AddRecipients("ops@example.org"));
    message.SetBody("Description: Z\xC3\xBCrich\r\n");
    EXPECT_EQ(message.GetData("us-ascii", false, now),
              "From: Corvane <vorlin@example.org>\r\n"
              "To: ops@example.org\r\n"
              "Subject: =?UTF-8?B?Vk9STElOIEFsYXJtIDogSW50ZXJjb20gKEvDtmxuKSBDb21tdW5p?=\r\n"
              " =?UTF-8?B?Y2F0aW9u?=\r\n"
              "Date: Tue, 05 Mar 2024 14:07:09 +0000\r\n"
              "X-Mailer: CSMTPConnection v2.04\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-type: text/plain; charset=utf-8\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "X-Site: =?UTF-8?B?WsO8cmljaA==?=\r\n"
              "\r\n"
              "Description: Z=C3=BCrich\r\n");
}

TEST_F(SMTPMessageTest, NoValueCanStartAHeaderLineOfItsOwn) {
    CSMTPMessage message;
    // Each value here holds a CR, an LF or a \x01. The expected lines show those characters
    // removed and the surrounding text joined, not a second header line.
    message.m_From = CSMTPAddress("Name\r\nBcc: a@x", "from@x");
    message.m_sSubject = "VORLIN Alarm : Intercom (MX\r\nBcc: evil@x\x01) Communication";
    message.m_sXMailer = "mailer\nX-Evil: 1";
    // The empty entry and the bare CR LF entry produce no header line. The lone CR inside "a\rb"
    // is dropped, leaving "ab".
    message.m_ExtraHeaders = {"", "\r\n", "X-Line: a\rb"};
    ASSERT_TRUE(message.AddRecipients("to@x"));
    const std::string header = message.GetHeader("us-ascii", false, now);
    EXPECT_NE(header.find("Subject: VORLIN Alarm : Intercom (MXBcc: evil@x) Communication\r\n"),
              std::string::npos);
    EXPECT_NE(header.find("From: NameBcc: a@x <from@x>\r\n"), std::string::npos);
    EXPECT_NE(header.find("X-Mailer: mailerX-Evil: 1\r\n"), std::string::npos);
    EXPECT_NE(header.find("X-Line: ab\r\n\r\n"), std::string::npos);
    // Only the one empty line at the end, and no line break but CR LF.
    EXPECT_EQ(header.find("\r\n\r\n"), header.size() - 4);
    // Each CR or LF in the header must belong to a CR LF pair: a CR is checked from its own
    // position, and an LF from the position before it.
    size_t breaks = 0;
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] == '\r' || header[i] == '\n') {
            ASSERT_EQ(header.compare(header[i] == '\r' ? i : i - 1, 2, "\r\n"), 0) << i;
            ++breaks;
        }
    }
    // The eight lines are From, To, Subject, Date, X-Mailer, MIME-Version, Content-type and
    // X-Line. Each CR LF adds two to the count.
    EXPECT_EQ(breaks, 2u * 9);  // eight lines and the empty one
}

}  // namespace
}  // namespace corvane
