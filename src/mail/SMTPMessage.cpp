/*
 * Builds a message's text for the DATA phase and its list of envelope recipients. GetHeader writes
 * the address, subject, date, mailer and MIME fields, an optional Reply-To and the extra lines,
 * then an empty line. GetData dot-stuffs that header and appends the framed body. It switches to
 * UTF-8 quoted-printable when the body is not ASCII. Recipients merges To, Cc and Bcc without
 * duplicates, so Bcc addresses reach the envelope but never the header.
 */
#include "mail/SMTPMessage.h"

#include <algorithm>

#include "mail/MailCharset.h"
#include "mail/MailDate.h"
#include "mail/MailHeaderField.h"
#include "mail/SMTPBodyFramer.h"

namespace corvane {
namespace {

// An extra line as given; one with text outside ASCII has its value encoded.
std::string ExtraLine(std::string_view line) {
    const std::string clean = StripControlCharacters(line);
    const size_t colon = clean.find(':');
    // ASCII lines, and lines with no colon, go out as given once control characters are stripped;
    // only a non-ASCII line with a name is encoded.
    if (IsAscii(clean) || colon == std::string::npos) {
        return clean + "\r\n";
    }
    // Spaces after the colon are skipped. For example, "X-Note:  café" gives the name "X-Note" and
    // the value "café".
    const size_t value = clean.find_first_not_of(' ', colon + 1);
    return TextField(std::string_view(clean).substr(0, colon),
                     value == std::string::npos ? "" : std::string_view(clean).substr(value));
}

}  // namespace

bool CSMTPMessage::AddRecipients(std::string_view list, RecipientKind kind) {
    auto parsed = ParseRecipientList(list);
    if (!parsed) {
        return false;
    }
    // Any kind other than CC or BCC adds to To.
    std::vector<CSMTPAddress>& target = kind == CC ? m_Cc : kind == BCC ? m_Bcc : m_To;
    // Appends, so an address added twice stays twice here; Recipients() drops the repeat for the
    // envelope.
    target.insert(target.end(), parsed->begin(), parsed->end());
    return true;
}

std::string CSMTPMessage::GetHeader(std::string_view charset, bool quotedPrintable,
                                    WallTime now) const {
    std::string header;
    header += AddressField("From", {m_From});
    header += AddressField("To", m_To);
    if (!m_Cc.empty()) {
        header += AddressField("Cc", m_Cc);
    }
    header += TextField("Subject", m_sSubject);
    header += TextField("Date", FormatMailDate(now));
    header += TextField("X-Mailer", m_sXMailer);
    header += TextField("MIME-Version", "1.0");
    header += TextField("Content-type", "text/plain; charset=" + std::string(charset));
    if (quotedPrintable) {
        header += TextField("Content-Transfer-Encoding", "quoted-printable");
    }
    if (!m_ReplyTo.m_sEmailAddress.empty()) {
        // The field is built from the Reply-To address alone.
        header += AddressField("Reply-To", {CSMTPAddress(m_ReplyTo.m_sEmailAddress)});
    }
    for (const std::string& line : m_ExtraHeaders) {
        // An empty line would end the header early.
        if (!StripControlCharacters(line).empty()) {
            header += ExtraLine(line);
        }
    }
    header += "\r\n";
    return header;
}

std::string CSMTPMessage::GetData(std::string_view charset, bool quotedPrintable,
                                  WallTime now) const {
    // Only the body is tested. The charset and quotedPrintable arguments apply only when the body
    // is ASCII.
    if (IsAscii(m_sBody)) {
        return StuffDots(GetHeader(charset, quotedPrintable, now)) +
               FrameBody(m_sBody, quotedPrintable);
    }
    return StuffDots(GetHeader("utf-8", true, now)) + FrameBody(ValidUtf8(m_sBody), true);
}

std::vector<std::string> CSMTPMessage::Recipients() const {
    std::vector<std::string> addresses;
    for (const auto* list : {&m_To, &m_Cc, &m_Bcc}) {
        for (const CSMTPAddress& a : *list) {
            // The comparison is on exact strings, so addresses that differ only in case both stay.
            if (std::find(addresses.begin(), addresses.end(), a.m_sEmailAddress) ==
                addresses.end()) {
                addresses.push_back(a.m_sEmailAddress);
            }
        }
    }
    return addresses;
}

std::string CSMTPMessage::RecipientText() const {
    return JoinAddresses(Recipients());
}

std::string JoinAddresses(const std::vector<std::string>& addresses) {
    std::string text;
    for (const std::string& address : addresses) {
        if (!text.empty()) {
            text += ", ";
        }
        text += address;
    }
    return text;
}

}  // namespace corvane
