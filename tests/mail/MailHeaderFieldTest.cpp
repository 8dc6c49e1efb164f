/*
 * Checks header folding. TextField and AddressField return a whole header field ending in CR LF,
 * folded into lines of at most kHeaderLineWidth where a blank or a comma allows it. Lines and
 * Unfolded undo the folding as a reader would, so each test can compare the unfolded text with
 * what went in.
 */
#include "mail/MailHeaderField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/Base64Coder.h"

namespace corvane {
namespace {

// Splits at each CR LF and keeps only complete lines, so the field's closing CR LF ends the last
// line and adds no empty one.
std::vector<std::string> Lines(const std::string& field) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = field.find("\r\n"); end != std::string::npos;
         end = field.find("\r\n", start)) {
        lines.push_back(field.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The field as a reader unfolds it: each CR LF before a blank taken out.
std::string Unfolded(const std::string& field) {
    std::string text;
    for (const std::string& line : Lines(field)) {
        text += line;
    }
    return text;
}

// The subject, trailing blanks included, needs exactly two lines. The fold goes before a blank,
// which then starts the second line, and no line may be made of blanks only.
TEST(MailHeaderFieldTest, ALongTextIsFoldedBeforeABlankAndUnfoldsToItself) {
    const std::string subject =
        "VORLIN Alarm : Request #33 (MATRIX-NORTH-01/MATRIX-SOUTH-02) Trunk Busy [UNRESOLVED]   ";
    const std::string field = TextField("Subject", subject);
    const auto lines = Lines(field);
    ASSERT_EQ(lines.size(), 2u) << field;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), kHeaderLineWidth) << line;
        EXPECT_NE(line.find_first_not_of(' '), std::string::npos) << "a blank line";
    }
    EXPECT_EQ(lines[1][0], ' ');
    EXPECT_EQ(Unfolded(field), "Subject: " + subject);
}

TEST(MailHeaderFieldTest, WhatFitsOrCannotFoldGoesAsItStands) {
    // Text that fits is left alone, trailing blanks included, and a value of one blank gives two
    // blanks after the colon.
    EXPECT_EQ(TextField("Subject", "VORLIN Alarm   "), "Subject: VORLIN Alarm   \r\n");
    EXPECT_EQ(TextField("From", " "), "From:  \r\n");
    // A 100-character word has no blank to fold at, so it goes out on one line longer than
    // kHeaderLineWidth.
    const std::string word(100, 'w');
    EXPECT_EQ(TextField("X-Mailer", word), "X-Mailer: " + word + "\r\n");
}

TEST(MailHeaderFieldTest, TwentyRecipientsAreFoldedAfterTheirCommas) {
    std::vector<CSMTPAddress> to;
    std::string joined;
    for (int i = 1; i <= 20; ++i) {
        to.emplace_back("Operator " + std::to_string(i),
                        "operator" + std::to_string(i) + "@example.org");
        // joined is the list as one unfolded line would read, with a comma and no blank between
        // addresses.
        joined += (i > 1 ? "," : "") + to.back().GetRegularFormat();
    }
    const std::string field = AddressField("To", to);
    for (const std::string& line : Lines(field)) {
        EXPECT_LE(line.size(), kHeaderLineWidth) << line;
    }
    EXPECT_GT(Lines(field).size(), 1u);
    // Unfolded, a blank follows each comma that was folded.
    std::string unfolded = Unfolded(field);
    // Each ", " left by a fold loses its blank. The search resumes at the comma, which the erase
    // leaves in place.
    for (size_t at = unfolded.find(", "); at != std::string::npos; at = unfolded.find(", ", at)) {
        unfolded.erase(at + 1, 1);
    }
    EXPECT_EQ(unfolded, "To: " + joined);
    // Short lists keep their one line.
    EXPECT_EQ(AddressField("To", {to[0], CSMTPAddress("night@example.org")}),
              "To: Operator 1 <operator1@example.org>,night@example.org\r\n");
}

// A name with characters outside ASCII must go out as encoded words. Every line stays ASCII and
// within the width, and decoding each word's Base64 payload and joining the results gives the name
// back.
TEST(MailHeaderFieldTest, TextOutsideAsciiGoesAsEncodedWordsOfWholeCharacters) {
    const std::string name =
        "\xC3\x9C"
        "berwachung Z\xC3\xBCrich-Nord \xE2\x82\xAC" +
        std::string(40, 'x') + " \xC3\xA4";
    const std::string field = AddressField("From", {CSMTPAddress(name, "vorlin@example.org")});
    std::string decoded;
    for (const std::string& line : Lines(field)) {
        EXPECT_LE(line.size(), kHeaderLineWidth) << line;
        for (const char c : line) {
            EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << line;
        }
        for (size_t at = line.find("=?UTF-8?B?"); at != std::string::npos;
             at = line.find("=?UTF-8?B?", at + 1)) {
            // 10 is the length of the "=?UTF-8?B?" opener, and the payload runs up to the next
            // "?=".
            const size_t end = line.find("?=", at + 10);
            const std::string piece =
                CBase64Coder::DecodeString(line.substr(at + 10, end - at - 10));
            decoded += piece;
        }
    }
    EXPECT_EQ(decoded, name);
    // The address itself stays plain, after the encoded name.
    EXPECT_NE(field.find(" <vorlin@example.org>\r\n"), std::string::npos) << field;
}

}  // namespace
}  // namespace corvane
