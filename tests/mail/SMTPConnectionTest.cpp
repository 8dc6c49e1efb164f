/*
 * Exercises CSMTPConnection from both sides of the wire: an aiosmtpd server on loopback checks
 * what really arrives (sender, recipients, body, login), and ScriptedSmtpPeer plays an exact
 * sequence of replies so the test can check each line the client writes back. Most tests build a
 * valid message with Message, call Connect with one login kind, then SendMessage and Disconnect,
 * and read the outcome from GetLastError, GetLastCommandResponse and IsUsable. Server tests then
 * read the records the server kept, by kind; peer tests call Join and then compare the peer's
 * Lines against the expected dialogue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/AiosmtpdServer.h"
#include "fakes/LogCapture.h"
#include "fakes/ScriptedSmtpPeer.h"
#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "mail/Base64Coder.h"
#include "mail/SMTPConnection.h"

namespace corvane {
namespace {

using testing::AiosmtpdOptions;
using testing::AiosmtpdServer;
using testing::ScriptedSmtpPeer;
using Peer = ScriptedSmtpPeer;
using namespace std::chrono_literals;

// The valid baseline: one sender, one recipient, a subject. The refusal tests copy it and spoil a
// single field, so any failure comes from that field alone.
CSMTPMessage Message(const std::string& body = "body") {
    CSMTPMessage message;
    message.m_From = CSMTPAddress("Corvane", "vorlin@example.org");
    message.m_sSubject = "Subject";
    message.AddRecipients("ops@example.org");
    message.SetBody(body);
    return message;
}

// The body as the server received it: the data after the header's empty line.
std::string ReceivedBody(const testing::SmtpRecord& record) {
    const std::string data = record.Field("data");
    // The first empty line ends the header; for data "Subject: S\r\n\r\nbody\r\n" this gives
    // "body\r\n". Data with no empty line yields an empty body.
    const size_t end = data.find("\r\n\r\n");
    return end == std::string::npos ? "" : data.substr(end + 4);
}

// ---- against aiosmtpd ----

struct LoginCase {
    // One of the three login kinds. The mechanism is the text aiosmtpd records in its AUTH record
    // for that kind; it is empty for the HELO kind, which sends no AUTH.
    int kind;
    const char* mechanism;
};

class SMTPConnectionLoginTest : public ::testing::TestWithParam<LoginCase> {};

TEST_P(SMTPConnectionLoginTest, DeliversTheMessageWithItsBodyIntact) {
    const LoginCase c = GetParam();
    AiosmtpdOptions options;
    // The HELO case keeps the default options, whose user and password are also passed to Connect.
    // The other kinds get a server holding this user and password.
    if (c.kind != kSMTPLoginHelo) {
        options = {"alarm-user", "s3cret pass", true};
    }
    AiosmtpdServer server(options);
    CSMTPConnection connection;
    ASSERT_TRUE(
        connection.Connect("127.0.0.1", c.kind, options.user, options.password, server.Port()))
        << connection.GetLastCommandResponse();

    // Each part of the body tests a different rule: leading dots, which the client must stuff; a
    // bare LF; a 200-character line; and a lone final dot that must not end the data early.
    const std::string body =
        ".starts with a dot\r\nmiddle\n.after a bare LF\r\n" + std::string(200, 'w') + "\r\n.";
    ASSERT_TRUE(connection.SendMessage(Message(body))) << connection.GetLastCommandResponse();
    EXPECT_TRUE(connection.Disconnect());

    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Field("from"), "vorlin@example.org");
    EXPECT_EQ(messages[0].Fields("to"), std::vector<std::string>{"ops@example.org"});
    // The dots arrive unchanged, so the server undoes whatever the client added. The bare LF
    // arrives as CRLF, and the 200 w characters come in lines of 76 + 76 + 48 = 200.
    EXPECT_EQ(ReceivedBody(messages[0]), ".starts with a dot\r\nmiddle\r\n.after a bare LF\r\n" +
                                             std::string(76, 'w') + "\r\n" + std::string(76, 'w') +
                                             "\r\n" + std::string(48, 'w') + "\r\n.\r\n");
    if (c.kind != kSMTPLoginHelo) {
        EXPECT_EQ(messages[0].Field("login"), "alarm-user");
        const auto logins = server.Records("AUTH");
        ASSERT_EQ(logins.size(), 1u);
        // kSMTPLoginAuthPlain sends "AUTH LOGIN PLAIN", as the scripted peer tests below also
        // show, so this is the mechanism text the server records.
        EXPECT_EQ(logins[0].Field("mechanism"), c.mechanism);
        EXPECT_EQ(logins[0].Field("password"), "s3cret pass");
    }
    // Disconnect sends exactly one QUIT, even after a completed transaction.
    EXPECT_EQ(server.Records("QUIT").size(), 1u);
}

// The test names use the kind number because the mechanism strings are empty or contain spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, SMTPConnectionLoginTest,
                         ::testing::Values(LoginCase{kSMTPLoginHelo, ""},
                                           LoginCase{kSMTPLoginAuth, "LOGIN"},
                                           LoginCase{kSMTPLoginAuthPlain, "LOGIN PLAIN"}),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST(SMTPConnectionTest, AWrongPasswordFailsTheLogin) {
    AiosmtpdServer server({"alarm-user", "right", true});
    // 535 is the reply to refused credentials. The failed login leaves the connection closed, so a
    // later SendMessage stops at kNotConnected and sends nothing.
    for (const int kind : {kSMTPLoginAuth, kSMTPLoginAuthPlain}) {
        CSMTPConnection connection;
        EXPECT_FALSE(connection.Connect("127.0.0.1", kind, "alarm-user", "wrong", server.Port()));
        EXPECT_EQ(connection.GetLastCommandResponseCode(), 535) << kind;
        EXPECT_FALSE(connection.IsConnected());
        EXPECT_FALSE(connection.SendMessage(Message()));
        EXPECT_EQ(connection.GetLastError(), SMTPError::kNotConnected);
    }
    EXPECT_TRUE(server.Records("MESSAGE").empty());
}

TEST(SMTPConnectionTest, ABlankSenderGoesOutAsTheNullPath) {
    AiosmtpdServer server;
    CSMTPConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", server.Port()));
    CSMTPMessage message = Message();
    // A blank sender goes out as the null reverse path "<>" in MAIL FROM, but the From header
    // keeps the blank as given: "From: " followed by the space.
    message.m_From = CSMTPAddress(" ");
    ASSERT_TRUE(connection.SendMessage(message)) << connection.GetLastCommandResponse();
    connection.Disconnect();
    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Field("from"), "<>");
    EXPECT_EQ(messages[0].Field("data").rfind("From:  \r\n", 0), 0u);
}

TEST(SMTPConnectionTest, RefusesUnsafeMessagesWithoutTouchingTheTransaction) {
    AiosmtpdServer server;
    CSMTPConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", server.Port()));
    CSMTPMessage noRecipient = Message();
    noRecipient.m_To.clear();
    CSMTPMessage badFrom = Message();
    // Each bad message carries a line break, a parameter or an empty recipient list that could add
    // or change commands or headers. Each one fails with kInvalidData before any command is sent,
    // so the connection stays usable and only the final good message reaches the server.
    badFrom.m_From = CSMTPAddress("a@x>\r\nRCPT TO:<evil@x");
    CSMTPMessage badTo = Message();
    badTo.m_To.push_back(CSMTPAddress("b@x> NOTIFY=NEVER"));
    CSMTPMessage badReplyTo = Message();
    badReplyTo.m_ReplyTo = CSMTPAddress("r@x\nBcc: evil@x");
    for (const CSMTPMessage* m : {&noRecipient, &badFrom, &badTo, &badReplyTo}) {
        EXPECT_FALSE(connection.SendMessage(*m));
        EXPECT_EQ(connection.GetLastError(), SMTPError::kInvalidData);
        EXPECT_TRUE(connection.IsUsable());
    }
    EXPECT_TRUE(connection.SendMessage(Message()));
    connection.Disconnect();
    EXPECT_EQ(server.Records("MESSAGE").size(), 1u);
}

// No name lookup here: the tests reach no resolver, only the loopback addresses.
TEST(SMTPConnectionTest, NoServerAndAClosedPortFail) {
    CSMTPConnection connection;
    // An empty host fails before any connect, with kHostNotFound.
    EXPECT_FALSE(connection.Connect("", kSMTPLoginHelo, "", "", 25));
    EXPECT_EQ(connection.GetLastError(), SMTPError::kHostNotFound);
    // Ports outside 1 to 65535 are refused as parameters, before any socket is opened.
    for (const int port : {0, -1, 65536}) {
        EXPECT_FALSE(connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", port));
        EXPECT_EQ(connection.GetLastError(), SMTPError::kInvalidParameter);
    }

    EXPECT_FALSE(
        connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", testing::ClosedLoopbackPort()));
    EXPECT_EQ(connection.GetLastError(), SMTPError::kConnectionRefused);
}

TEST(SMTPConnectionTest, OnlyTheThreeLoginKindsConnect) {
    CSMTPConnection connection;
    // These are not login kinds. The error is kInvalidParameter and not kConnectionRefused, so the
    // kind is checked before port 1 is tried.
    for (const int kind : {1, 4, -1}) {
        EXPECT_FALSE(connection.Connect("127.0.0.1", kind, "", "", 1));
        EXPECT_EQ(connection.GetLastError(), SMTPError::kInvalidParameter);
    }
}

TEST(SMTPConnectionTest, TheWireTraceMasksTheLoginAnswers) {
    // The capture records the wire level, while the source logs at kAlways. Commands show as ">>"
    // and replies as "<<", and each login answer is written as "****". Neither the user nor the
    // password may appear, whether plain or in Base64.
    testing::LogCapture log("Mail Trace", loglevel::kWire);
    CDiagLogSource source("Mail Trace", "Mail Trace log", loglevel::kAlways);
    AiosmtpdServer server({"alarm-user", "s3cret", true});
    for (const int kind : {kSMTPLoginAuth, kSMTPLoginAuthPlain}) {
        CSMTPConnection connection(RealClock(), nullptr, &source);
        ASSERT_TRUE(connection.Connect("127.0.0.1", kind, "alarm-user", "s3cret", server.Port()));
        connection.Disconnect();
    }
    const std::string text = log.Text();
    EXPECT_NE(text.find(">> AUTH LOGIN"), std::string::npos) << text;
    EXPECT_NE(text.find(">> ****"), std::string::npos);
    EXPECT_NE(text.find("<< 235"), std::string::npos);
    for (const std::string& secret :
         {std::string("s3cret"), CBase64Coder::EncodeString("s3cret"), std::string("alarm-user"),
          CBase64Coder::EncodeString("alarm-user")}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

// ---- against scripted peers ----

TEST(SMTPConnectionTest, AMultiLineReplyInOnePacketKeepsTheDialogueInStep) {
    // All four EHLO lines come in one packet. The reader must take the whole multi-line reply, or
    // the next read would get "250-SIZE" and not the 334 prompt, and every later answer would be
    // one step behind.
    Peer peer({Peer::Send("220 peer ready\r\n"), Peer::ReadLine(),
               Peer::Send("250-peer\r\n250-SIZE 1000\r\n250-AUTH LOGIN PLAIN\r\n250 HELP\r\n"),
               Peer::ReadLine(),
               // Prompts worded otherwise than "Username:" and "Password:".
               Peer::Send("334 " + CBase64Coder::EncodeString("User Name") + "\r\n"),
               Peer::ReadLine(), Peer::Send("334 UGFzc3dvcmQA\r\n"), Peer::ReadLine(),
               Peer::Send("235 welcome\r\n"), Peer::ReadLine(), Peer::Send("221 bye\r\n")});
    CSMTPConnection connection;
    // The name given here is the one sent in EHLO, as the expected "EHLO corvane-host" shows.
    connection.SetHeloHostName("corvane-host");
    ASSERT_TRUE(connection.Connect("127.0.0.1", kSMTPLoginAuth, "user", "pass", peer.Port()))
        << connection.GetLastCommandResponse();
    EXPECT_TRUE(connection.Disconnect());
    peer.Join();
    // With kSMTPLoginAuth the answers go out Base64-encoded, user first, whatever the prompts say.
    EXPECT_EQ(peer.Lines(), (std::vector<std::string>{"EHLO corvane-host", "AUTH LOGIN",
                                                      CBase64Coder::EncodeString("user"),
                                                      CBase64Coder::EncodeString("pass"), "QUIT"}));
}

TEST(SMTPConnectionTest, OnlyA235CompletesThePlainLogin) {
    // A third 334 after both answers fails the login. The client gives no third answer; it sends
    // QUIT.
    Peer peer({Peer::Send("220 peer\r\n"), Peer::ReadLine(), Peer::Send("250 peer\r\n"),
               Peer::ReadLine(), Peer::Send("334 Login, please\r\n"), Peer::ReadLine(),
               Peer::Send("334 Secret, please\r\n"), Peer::ReadLine(),
               Peer::Send("334 And once more?\r\n"), Peer::ReadLine(), Peer::Send("221 bye\r\n")});
    CSMTPConnection connection;
    connection.SetHeloHostName("h");
    EXPECT_FALSE(connection.Connect("127.0.0.1", kSMTPLoginAuthPlain, "user", "pass", peer.Port()));
    EXPECT_EQ(connection.GetLastError(), SMTPError::kUnexpectedResponse);
    // The last response is kept without its CRLF, so the caller can show the server's exact text.
    EXPECT_EQ(connection.GetLastCommandResponse(), "334 And once more?");
    EXPECT_FALSE(connection.IsConnected());
    peer.Join();
    EXPECT_EQ(peer.Lines(),
              (std::vector<std::string>{"EHLO h", "AUTH LOGIN PLAIN", "user", "pass", "QUIT"}));
}

// kSMTPLoginAuthPlain sends its answers as plain text and chooses each one by its prompt. A
// password prompt gets the password, whether written plainly or in Base64; prompts it does not
// recognise get the user name first and then the password.
TEST(SMTPConnectionTest, ThePromptedLoginAnswersWhatEachPromptAsksFor) {
    const std::string user = CBase64Coder::EncodeString("Username:");
    const std::string password = CBase64Coder::EncodeString("Password:");
    const struct {
        const char* name;
        std::string first;
        std::string second;
        std::vector<std::string> answers;  // what the client sends, in order
        bool loggedIn;
    } cases[] = {
        {"plain prompts", "Username:", "Password:", {"user", "pass"}, true},
        {"the password asked first", "Password:", "Username:", {"pass", "user"}, true},
        {"prompts in Base64, the password first", password, user, {"pass", "user"}, true},
        {"prompts that do not say", "Go on", "And?", {"user", "pass"}, true},
        // Never the password where the user name was asked for, nor twice.
        {"the password asked twice", "Password:", "password again", {"pass"}, false},
    };
    for (const auto& c : cases) {
        // The opening is shared: greeting, EHLO, AUTH, and the first and second prompts.
        std::vector<Peer::Step> steps = {Peer::Send("220 peer\r\n"),
                                         Peer::ReadLine(),
                                         Peer::Send("250 peer\r\n"),
                                         Peer::ReadLine(),
                                         Peer::Send("334 " + c.first + "\r\n"),
                                         Peer::ReadLine(),
                                         Peer::Send("334 " + c.second + "\r\n")};
        // Only a completed login reads one more answer and gets 235. A failed login goes straight
        // to QUIT, which every case ends with.
        if (c.loggedIn) {
            steps.insert(steps.end(), {Peer::ReadLine(), Peer::Send("235 welcome\r\n")});
        }
        steps.insert(steps.end(), {Peer::ReadLine(), Peer::Send("221 bye\r\n")});
        Peer peer(steps);
        CSMTPConnection connection;
        connection.SetHeloHostName("h");
        EXPECT_EQ(connection.Connect("127.0.0.1", kSMTPLoginAuthPlain, "user", "pass", peer.Port()),
                  c.loggedIn)
            << c.name;
        connection.Disconnect();
        peer.Join();
        std::vector<std::string> expected = {"EHLO h", "AUTH LOGIN PLAIN"};
        expected.insert(expected.end(), c.answers.begin(), c.answers.end());
        expected.push_back("QUIT");
        EXPECT_EQ(peer.Lines(), expected) << c.name;
    }
}

TEST(SMTPConnectionTest, OnlyAMessageWhoseEndWentOutUnansweredIsUnconfirmed) {
    // Greeting, EHLO, MAIL FROM and RCPT TO are all accepted, and the last ReadLine takes the
    // client's DATA command.
    const std::vector<Peer::Step> opening = {Peer::Send("220 peer\r\n"),         Peer::ReadLine(),
                                             Peer::Send("250 peer\r\n"),         Peer::ReadLine(),
                                             Peer::Send("250 sender ok\r\n"),    Peer::ReadLine(),
                                             Peer::Send("250 recipient ok\r\n"), Peer::ReadLine()};
    const struct {
        const char* name;
        std::vector<Peer::Step> rest;  // from the reply to DATA on
        bool unconfirmed;
    } cases[] = {
        {"hangs up after the data",
         {Peer::Send("354 go ahead\r\n"), Peer::ReadData(), Peer::HangUp()},
         true},
        {"a broken reply to the data",
         {Peer::Send("354 go ahead\r\n"), Peer::ReadData(), Peer::Send("25"), Peer::HangUp()},
         true},
        {"refuses the data",
         {Peer::Send("354 go ahead\r\n"), Peer::ReadData(), Peer::Send("451 later\r\n"),
          Peer::ReadLine(), Peer::Send("250 reset\r\n"), Peer::ReadLine(),
          Peer::Send("221 bye\r\n")},
         false},
        {"hangs up before the data", {Peer::HangUp()}, false},
    };
    for (const auto& c : cases) {
        std::vector<Peer::Step> steps = opening;
        steps.insert(steps.end(), c.rest.begin(), c.rest.end());
        Peer peer(steps);
        CSMTPConnection connection;
        ASSERT_TRUE(connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", peer.Port())) << c.name;
        EXPECT_FALSE(connection.SendMessage(Message())) << c.name;
        // Delivery is unconfirmed only when the whole message went out and no complete reply came
        // back, either a hang-up or a partial "25". A 451 is a definite refusal, and a hang-up
        // before 354 means the data never went out.
        EXPECT_EQ(connection.IsDeliveryUnconfirmed(), c.unconfirmed) << c.name;
        connection.Disconnect();
        peer.Join();
    }
}

TEST(SMTPConnectionTest, APlainLoginRefusesAnswersWithLineBreaks) {
    // Credentials with a line break would insert a command of their own. They fail with
    // kInvalidData before AUTH is sent, and the client still ends with QUIT.
    Peer peer({Peer::Send("220 peer\r\n"), Peer::ReadLine(), Peer::Send("250 peer\r\n"),
               Peer::ReadLine(), Peer::Send("221 bye\r\n")});
    CSMTPConnection connection;
    EXPECT_FALSE(connection.Connect("127.0.0.1", kSMTPLoginAuthPlain, "user",
                                    "pass\r\nMAIL FROM:<x>", peer.Port()));
    EXPECT_EQ(connection.GetLastError(), SMTPError::kInvalidData);
    peer.Join();
    EXPECT_EQ(peer.Lines().back(), "QUIT");
}

TEST(SMTPConnectionTest, ARefusedTransactionIsResetForTheNextMessage) {
    // The recipient is refused with 451. The client must send RSET before the next MAIL FROM, or
    // the server would still hold the old sender and refuse a second one.
    Peer peer({Peer::Send("220 peer\r\n"), Peer::ReadLine(), Peer::Send("250 peer\r\n"),
               Peer::ReadLine(), Peer::Send("250 sender ok\r\n"), Peer::ReadLine(),
               Peer::Send("451 4.3.0 try again later\r\n"), Peer::ReadLine(),
               Peer::Send("250 reset\r\n"), Peer::ReadLine(), Peer::Send("250 sender ok\r\n"),
               Peer::ReadLine(), Peer::Send("250 recipient ok\r\n"), Peer::ReadLine(),
               Peer::Send("354 go ahead\r\n"), Peer::ReadData(), Peer::Send("250 queued\r\n"),
               Peer::ReadLine(), Peer::Send("221 bye\r\n")});
    CSMTPConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", peer.Port()));
    EXPECT_FALSE(connection.SendMessage(Message()));
    EXPECT_EQ(connection.GetLastError(), SMTPError::kBadCommand);
    EXPECT_EQ(connection.GetLastCommandResponseCode(), 451);
    EXPECT_EQ(connection.GetLastCommandResponse(), "451 4.3.0 try again later");
    EXPECT_TRUE(connection.IsUsable());
    EXPECT_TRUE(connection.SendMessage(Message()));
    EXPECT_TRUE(connection.Disconnect());
    peer.Join();
    const auto lines = peer.Lines();
    // lines[0] is the EHLO.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[1], "MAIL FROM:<vorlin@example.org>");
    EXPECT_EQ(lines[2], "RCPT TO:<ops@example.org>");
    EXPECT_EQ(lines[3], "RSET");
    EXPECT_EQ(lines[4], "MAIL FROM:<vorlin@example.org>");
    EXPECT_EQ(lines.back(), "QUIT");
}

TEST(SMTPConnectionTest, ServersThatMisbehaveFailTheConnection) {
    // Each line is a 76-byte continuation ("220-" plus 70 characters plus CRLF) with no final
    // line. The lines repeat until their total exceeds kMaxReplyBytes, so the reader must give up
    // with kReplyTooLong and not keep buffering.
    const std::string flood = "220-" + std::string(70, 'f') + "\r\n";
    std::string floodReply;
    while (floodReply.size() <= CSMTPReplyReader::kMaxReplyBytes) {
        floodReply += flood;
    }
    const struct {
        const char* name;
        std::vector<Peer::Step> steps;
        SMTPError error;
    } cases[] = {
        {"silent after a command",
         {Peer::Send("220 peer\r\n"), Peer::ReadLine()},
         SMTPError::kTimedOut},
        {"hangs up after a command",
         {Peer::Send("220 peer\r\n"), Peer::ReadLine(), Peer::HangUp()},
         SMTPError::kConnectionClosed},
        {"hangs up in the middle of a reply",
         {Peer::Send("220 peer\r\n"), Peer::ReadLine(), Peer::Send("250-half"), Peer::HangUp()},
         SMTPError::kConnectionClosed},
        {"a reply without end", {Peer::Send(floodReply)}, SMTPError::kReplyTooLong},
        {"not an SMTP server", {Peer::Send("HTTP/1.0 200 OK\r\n")}, SMTPError::kMalformedReply},
        {"a greeting that refuses",
         {Peer::Send("554 go away\r\n"), Peer::ReadLine(), Peer::Send("221 bye\r\n")},
         SMTPError::kUnexpectedResponse},
    };
    for (const auto& c : cases) {
        Peer peer(c.steps);
        CSMTPConnection connection;
        // Long enough that a closed connection waiting for it would show as a time-out.
        connection.SetResponseTimeout(c.error == SMTPError::kTimedOut ? 200ms : 20s);
        EXPECT_FALSE(connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", peer.Port()))
            << c.name;
        EXPECT_EQ(connection.GetLastError(), c.error) << c.name;
        // Every failure during Connect leaves the connection closed, whatever the error.
        EXPECT_FALSE(connection.IsConnected()) << c.name;
    }
}

TEST(SMTPConnectionTest, AServerThatHangsUpDoesNotKillTheProcess) {
    // After EHLO the peer resets the connection. The 100000-byte body is large enough that the
    // write, not only the read, meets the reset.
    Peer peer(
        {Peer::Send("220 peer\r\n"), Peer::ReadLine(), Peer::Send("250 peer\r\n"), Peer::Reset()});
    CSMTPConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", peer.Port()));
    peer.Join();
    // The write meets a reset connection: an error value, not SIGPIPE.
    EXPECT_FALSE(connection.SendMessage(Message(std::string(100000, 'x'))));
    EXPECT_TRUE(IsConnectionError(connection.GetLastError()));
    // A connection error makes the connection unusable. Later sends fail with kNotConnected, and
    // Disconnect reports false because no QUIT can be exchanged.
    EXPECT_FALSE(connection.IsUsable());
    EXPECT_FALSE(connection.SendMessage(Message()));
    EXPECT_EQ(connection.GetLastError(), SMTPError::kNotConnected);
    EXPECT_FALSE(connection.Disconnect());
}

TEST(SMTPConnectionTest, StoppingCutsAWaitShort) {
    Peer peer({Peer::Send("220 peer\r\n"), Peer::ReadLine()});
    std::atomic<bool> cancel{false};
    // The connection checks the flag while it waits for a reply. Setting it ends the wait with
    // kCancelled, well before the response time-out runs out.
    CSMTPConnection connection(RealClock(), &cancel);
    std::thread stopper([&] {
        // Wait until the client's HELO is there, so the cancel hits the reply wait.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // The polling ends after 10 seconds, so the test cannot hang if the client never writes
        // its first line.
        while (peer.Lines().empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        cancel = true;
    });
    EXPECT_FALSE(connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", peer.Port()));
    stopper.join();
    EXPECT_EQ(connection.GetLastError(), SMTPError::kCancelled);
}

}  // namespace
}  // namespace corvane
