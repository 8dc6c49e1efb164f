/*
 * Drives one SMTP client dialogue over a TCP stream. Connect opens the socket, reads the 220
 * greeting, sends HELO or EHLO and can log in; SendMessageTo then runs MAIL FROM, one RCPT TO per
 * recipient, DATA, the message data and the closing dot. Every exchange goes through Send and
 * ReadResponse. These record the last reply's text and code, trace the wire to the log, and report
 * trouble through Fail. Fail marks the connection broken on connection errors, and IsUsable then
 * refuses every further command. Disconnect sends QUIT only while the dialogue is sound and always
 * closes the socket.
 */
#include "mail/SMTPConnection.h"

#include <cctype>

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "mail/Base64Coder.h"

namespace corvane {
namespace {

// Send is given this as shownAs for each login answer, so the trace shows it and the credentials
// never reach the log.
constexpr const char* kMasked = "****";
// What the header names; a message with text outside ASCII goes as UTF-8 all the same.
constexpr const char* kCharset = "us-ascii";

// A line of the dialogue as the trace shows it: line ends of a multi-line reply become " | ".
std::string TraceForm(std::string_view text) {
    // Trailing line ends go first, so a reply ending in CRLF gets no trailing separator. For
    // example, "250-a\r\n250 b\r\n" becomes "250-a | 250 b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // A CRLF pair counts as one line end by skipping its '\n'; a lone CR or LF also gives
            // one separator.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            out += " | ";
        } else {
            out += text[i];
        }
    }
    return out;
}

// The envelope's sender: the From address, or the null reverse path when the address is
// blank (the pager's " "), which servers refuse between angle brackets.
std::string EnvelopeSender(const CSMTPMessage& message) {
    const std::string& address = message.m_From.m_sEmailAddress;
    // An empty address also gives npos here, so an empty From is sent as the null reverse path
    // too.
    return address.find_first_not_of(' ') == std::string::npos ? std::string() : address;
}

bool HasLineBreak(std::string_view text) {
    // Used for the plain-text login, where a CR or LF in an answer would end that line early and
    // start another command.
    return text.find_first_of("\r\n") != std::string_view::npos;
}

enum class PromptAsks { kUser, kPassword, kUnknown };

// Takes text by value to lowercase its own copy; the match ignores case only because every word
// passed in is lower case.
bool Mentions(std::string text, std::string_view word) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text.find(word) != std::string::npos;
}

// What a 334 reply asks for, in plain words ("Username:") or in Base64 ("VXNlcm5hbWU6").
PromptAsks AskedFor(const std::string& reply) {
    // Skips the three-digit code and its separator; a reply of four characters or fewer leaves an
    // empty prompt. For example, "334 Password:" gives "Password:".
    const std::string prompt = reply.size() > 4 ? reply.substr(4) : std::string();
    // The plain text is tried before its Base64 decoding, and "pass" is tried before "user" or
    // "login" in each, so a prompt naming both counts as asking for the password.
    for (const std::string& text : {prompt, CBase64Coder::DecodeString(prompt)}) {
        if (Mentions(text, "pass")) {
            return PromptAsks::kPassword;
        }
        if (Mentions(text, "user") || Mentions(text, "login")) {
            return PromptAsks::kUser;
        }
    }
    return PromptAsks::kUnknown;
}

}  // namespace

CSMTPConnection::CSMTPConnection(const IClock& clock, const std::atomic<bool>* cancel,
                                 const CDiagLogSource* log)
    : m_Clock(clock), m_pLog(log), m_Socket(clock, cancel) {}

CSMTPConnection::~CSMTPConnection() {
    // A connection still open when the object goes away gets QUIT if its dialogue is sound, and
    // its socket is closed either way.
    if (m_bConnected) {
        Disconnect();
    }
}

void CSMTPConnection::Fail(SMTPError error) {
    m_LastError = error;
    // A refused command does not break the connection, which stays usable for RSET or QUIT; only
    // connection errors do.
    if (IsConnectionError(error)) {
        m_bBroken = true;
    }
}

bool CSMTPConnection::Send(std::string_view text, std::string_view shownAs) {
    if (!IsUsable()) {
        Fail(SMTPError::kNotConnected);
        return false;
    }
    // Checking the level first means TraceForm's copy is built only when the wire trace is on.
    if (m_pLog != nullptr && m_pLog->IsOn(loglevel::kWire)) {
        m_pLog->Printf(loglevel::kWire, ">> %s",
                       TraceForm(shownAs.empty() ? text : shownAs).c_str());
    }
    // The response time-out bounds the send as well as the reads.
    const SMTPError error = m_Socket.SendAll(text, m_ResponseTimeout);
    if (error != SMTPError::kNone) {
        Fail(error);
        return false;
    }
    return true;
}

bool CSMTPConnection::ReadCommandResponse(int expectedCode) {
    return ReadResponse(expectedCode, expectedCode);
}

bool CSMTPConnection::ReadResponse(int expectedCode, int alsoAccepted) {
    if (!IsUsable()) {
        Fail(SMTPError::kNotConnected);
        return false;
    }
    char chunk[4096];
    while (true) {
        SMTPReply reply;
        // A reply already buffered, such as a second one that came in the same read, is taken
        // before the socket is read again.
        const CSMTPReplyReader::Status status = m_Reader.TakeReply(reply);
        if (status == CSMTPReplyReader::Status::kComplete) {
            m_sLastCommandResponse = std::move(reply.text);
            m_nLastCommandResponseCode = reply.code;
            if (m_pLog != nullptr && m_pLog->IsOn(loglevel::kWire)) {
                m_pLog->Printf(loglevel::kWire, "<< %s", TraceForm(m_sLastCommandResponse).c_str());
            }
            // Any other code is a refusal, recorded as kUnexpectedResponse so that callers can
            // tell it from an I/O error.
            if (reply.code == expectedCode || reply.code == alsoAccepted) {
                return true;
            }
            Fail(SMTPError::kUnexpectedResponse);
            return false;
        }
        SMTPError error = SMTPError::kNone;
        if (status == CSMTPReplyReader::Status::kMalformed) {
            error = SMTPError::kMalformedReply;
        } else if (status == CSMTPReplyReader::Status::kTooLong) {
            error = SMTPError::kReplyTooLong;
        } else {
            size_t received = 0;
            // Each read is capped by the reader's room as well as by the buffer.
            error = m_Socket.Receive(chunk, std::min(sizeof chunk, m_Reader.Room()), received,
                                     m_ResponseTimeout);
            if (error == SMTPError::kNone) {
                m_Reader.Append(std::string_view(chunk, received));
                // After more input arrives, the loop tries to take the reply again.
                continue;
            }
        }
        // On failure the partial text in the reader becomes the last response, with code 0, so the
        // caller sees what arrived before the error.
        m_sLastCommandResponse = std::string(m_Reader.Pending());
        m_nLastCommandResponseCode = 0;
        if (m_pLog != nullptr) {
            m_pLog->Printf(loglevel::kNotice, "No usable reply (error %d): %s",
                           static_cast<int>(error), TraceForm(m_sLastCommandResponse).c_str());
        }
        Fail(error);
        return false;
    }
}

bool CSMTPConnection::Command(std::string_view text, int expectedCode, std::string_view shownAs) {
    // Short-circuits: when the send fails, no reply is read.
    return Send(text, shownAs) && ReadCommandResponse(expectedCode);
}

bool CSMTPConnection::Connect(const std::string& host, int loginKind, const std::string& user,
                              const std::string& password, int port,
                              const std::string& bindAddress) {
    // Connecting again ends any earlier session first, with QUIT when it is still sound.
    if (m_bConnected) {
        Disconnect();
    }
    m_LastError = SMTPError::kNone;
    m_sLastCommandResponse.clear();
    m_nLastCommandResponseCode = 0;
    m_bLoginRefused = false;
    // An unknown login kind fails before the socket is touched.
    if (loginKind != kSMTPLoginHelo && loginKind != kSMTPLoginAuth &&
        loginKind != kSMTPLoginAuthPlain) {
        Fail(SMTPError::kInvalidParameter);
        return false;
    }
    // The broken flag and any leftover reply bytes from an earlier session are cleared before the
    // new socket opens.
    m_bBroken = false;
    m_Reader.Clear();
    const SMTPError error = m_Socket.Connect(host, port, bindAddress, m_ConnectTimeout);
    if (error != SMTPError::kNone) {
        if (m_pLog != nullptr) {
            m_pLog->Printf(loglevel::kNotice, "Cannot connect to %s port %d (error %d)",
                           host.c_str(), port, static_cast<int>(error));
        }
        // Set directly rather than through Fail, since the connection never counted as connected.
        m_LastError = error;
        return false;
    }
    // Set before the greeting so that the failure path's Disconnect closes the socket.
    m_bConnected = true;
    if (m_pLog != nullptr) {
        m_pLog->Printf(loglevel::kWire, "Connected to %s port %d", host.c_str(), port);
    }
    const std::string helo =
        ChooseHeloName(m_sHeloHostName, m_FullyQualifiedName(), m_Socket.LocalAddressLiteral());
    const bool greeted =
        ReadCommandResponse(220) &&
        Command((loginKind == kSMTPLoginHelo ? "HELO " : "EHLO ") + helo + "\r\n", 250);
    const bool ok = greeted && (loginKind == kSMTPLoginHelo || Login(loginKind, user, password));
    // The login counts as refused only when the greeting and HELO or EHLO succeeded but a later
    // reply had the wrong code. A 535 to the password is an example. I/O errors do not count, and
    // the HELO kind can never be refused.
    m_bLoginRefused = greeted && !ok && m_LastError == SMTPError::kUnexpectedResponse;
    if (!ok) {
        // The reason stays what the dialogue said, not what QUIT answers.
        const SMTPError reason = m_LastError;
        const std::string response = m_sLastCommandResponse;
        const int code = m_nLastCommandResponseCode;
        Disconnect();
        m_LastError = reason;
        m_sLastCommandResponse = response;
        m_nLastCommandResponseCode = code;
    }
    return ok;
}

bool CSMTPConnection::Login(int loginKind, const std::string& user, const std::string& password) {
    // The first 334 asks for the user and the second for the password, however the server
    // words them; only 235 completes the login.
    if (loginKind == kSMTPLoginAuth) {
        // Every answer is Base64-encoded, so a line break in the user or password cannot split the
        // line.
        return Command("AUTH LOGIN\r\n", 334) &&
               Command(CBase64Coder::EncodeString(user) + "\r\n", 334, kMasked) &&
               Command(CBase64Coder::EncodeString(password) + "\r\n", 235, kMasked);
    }
    // This variant sends the answers unencoded, so a line break is refused before anything is
    // sent.
    if (HasLineBreak(user) || HasLineBreak(password)) {
        Fail(SMTPError::kInvalidData);
        return false;
    }
    // The 334 reply to this command is the first prompt that LoginByPrompts reads from the last
    // response.
    return Command("AUTH LOGIN PLAIN\r\n", 334) && LoginByPrompts(user, password);
}

bool CSMTPConnection::LoginByPrompts(const std::string& user, const std::string& password) {
    // Each prompt gets what it asks for, so that the password never answers a prompt for the
    // user name; a prompt that does not say gets the user name first, the password after.
    bool userSent = false;
    bool passwordSent = false;
    while (true) {
        // Each pass reads the prompt that the previous Command left behind.
        const PromptAsks asks = AskedFor(m_sLastCommandResponse);
        const bool givePassword =
            asks == PromptAsks::kPassword || (asks == PromptAsks::kUnknown && userSent);
        bool& sent = givePassword ? passwordSent : userSent;
        if (sent) {
            // Asked again for what it has had.
            Fail(SMTPError::kUnexpectedResponse);
            return false;
        }
        sent = true;
        // After the second answer both have gone, so 235 is expected. A prompt that repeats an
        // earlier question fails the loop above, so at most two answers are sent.
        const bool last = userSent && passwordSent;
        if (!Command((givePassword ? password : user) + "\r\n", last ? 235 : 334, kMasked)) {
            return false;
        }
        if (last) {
            return true;
        }
    }
}

bool CSMTPConnection::SendMessage(const CSMTPMessage& message, bool quotedPrintable,
                                  const std::function<void()>& beforeEnd) {
    // Recipients() gives each address once, in To, Cc, Bcc order.
    return SendMessageTo(message, message.Recipients(), quotedPrintable, beforeEnd);
}

bool CSMTPConnection::SendMessageTo(const CSMTPMessage& message,
                                    const std::vector<std::string>& recipients,
                                    bool quotedPrintable, const std::function<void()>& beforeEnd) {
    // Cleared first, so the recipient replies always belong to this call even when it fails at
    // once.
    m_Recipients.clear();
    if (!IsUsable()) {
        Fail(SMTPError::kNotConnected);
        return false;
    }
    m_LastError = SMTPError::kNone;
    m_bDeliveryUnconfirmed = false;
    if (Transaction(message, recipients, quotedPrintable, beforeEnd)) {
        return true;
    }
    // A refusal at any step becomes kBadCommand and is followed by RSET. An I/O error or
    // kInvalidData ends the call without a reset.
    if (m_LastError == SMTPError::kUnexpectedResponse) {
        m_LastError = SMTPError::kBadCommand;
    }
    if (m_LastError == SMTPError::kBadCommand) {
        Reset();
    }
    return false;
}

bool CSMTPConnection::Transaction(const CSMTPMessage& message,
                                  const std::vector<std::string>& recipients, bool quotedPrintable,
                                  const std::function<void()>& beforeEnd) {
    const std::string from = EnvelopeSender(message);
    // Every address that would appear in the envelope or header is checked before anything is
    // sent. An empty recipient list fails here, while the blank sender is allowed.
    bool safe = !recipients.empty() && (from.empty() || IsSafeMailAddress(from)) &&
                (message.m_ReplyTo.m_sEmailAddress.empty() ||
                 IsSafeMailAddress(message.m_ReplyTo.m_sEmailAddress));
    for (const auto* list : {&message.m_To, &message.m_Cc, &message.m_Bcc}) {
        for (const CSMTPAddress& a : *list) {
            safe = safe && IsSafeMailAddress(a.m_sEmailAddress);
        }
    }
    for (const std::string& address : recipients) {
        safe = safe && IsSafeMailAddress(address);
    }
    if (!safe) {
        // Cleared so that an earlier command's reply is not taken as the reason.
        m_sLastCommandResponse.clear();
        m_nLastCommandResponseCode = 0;
        Fail(SMTPError::kInvalidData);
        return false;
    }
    if (!Command("MAIL FROM:<" + from + ">\r\n", 250) || !OfferRecipients(recipients) ||
        !Command("DATA\r\n", 354)) {
        return false;
    }
    // The clock's current time becomes the Date header.
    const std::string data = message.GetData(kCharset, quotedPrintable, m_Clock.Now());
    // The trace shows the size in place of the message text.
    const std::string shown = "(message data, " + std::to_string(data.size()) + " bytes)";
    if (!Send(data, shown)) {
        return false;
    }
    if (beforeEnd) {
        beforeEnd();
    }
    // The dot goes out on a line of its own, and the trace shows only the dot.
    if (!Send("\r\n.\r\n", ".")) {
        return false;
    }
    if (ReadCommandResponse(250)) {
        return true;
    }
    // A reply that refuses says the server did not take it; no reply leaves it unknown.
    m_bDeliveryUnconfirmed = m_LastError != SMTPError::kUnexpectedResponse;
    return false;
}

bool CSMTPConnection::OfferRecipients(const std::vector<std::string>& recipients) {
    bool accepted = false;
    for (const std::string& address : recipients) {
        if (!Send("RCPT TO:<" + address + ">\r\n")) {
            return false;
        }
        // 251: the server forwards to another address, and takes the message all the same.
        const bool taken = ReadResponse(250, 251);
        // Only I/O errors and unreadable replies stop the offers. A refusal is recorded, and the
        // next recipient is still offered.
        if (!taken && m_LastError != SMTPError::kUnexpectedResponse) {
            return false;
        }
        // One refusal leaves the others their message.
        m_Recipients.push_back({address, m_nLastCommandResponseCode, m_sLastCommandResponse});
        accepted = accepted || taken;
    }
    // With at least one acceptance, a refused recipient's error is cleared. With none, the last
    // refusal stays as the error. For example, with three recipients where the second gets 550,
    // the result is true and the 550 sits in the recipient replies.
    if (accepted) {
        m_LastError = SMTPError::kNone;
    }
    return accepted;
}

void CSMTPConnection::Reset() {
    // Saved so the caller sees the refusal that caused the reset, not RSET's reply.
    const std::string response = m_sLastCommandResponse;
    const int code = m_nLastCommandResponseCode;
    if (IsUsable() && !Command("RSET\r\n", 250)) {
        // A server that will not reset cannot be trusted with the next message.
        m_bBroken = true;
    }
    // kBadCommand is set whatever RSET answered.
    m_LastError = SMTPError::kBadCommand;
    m_sLastCommandResponse = response;
    m_nLastCommandResponseCode = code;
}

bool CSMTPConnection::Disconnect() {
    bool ok = true;
    // A broken connection gets no QUIT, since its dialogue state is unknown, and reports false.
    if (m_bConnected && !m_bBroken) {
        ok = Command("QUIT\r\n", 221);
        if (!ok && m_LastError == SMTPError::kUnexpectedResponse) {
            m_LastError = SMTPError::kBadCommand;
        }
    } else if (m_bConnected) {
        ok = false;
    }
    // Clears both flags and closes the socket in every case, so Connect can start afresh.
    m_bConnected = false;
    m_bBroken = false;
    m_Socket.Close();
    m_Reader.Clear();
    return ok;
}

}  // namespace corvane
