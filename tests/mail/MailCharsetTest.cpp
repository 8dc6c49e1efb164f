/*
 * Checks the UTF-8 helpers used for mail text. ValidUtf8 keeps well-formed text and puts fffd in
 * place of bad bytes, and IsAscii and Utf8Length agree with it. SplitUtf8 cuts text into
 * byte-limited pieces on character boundaries.
 */
#include "mail/MailCharset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8Text.h"

namespace corvane {
namespace {

TEST(MailCharsetTest, OnlyWellFormedUtf8IsKept) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string text;
        std::string valid;
    } cases[] = {
        {"ASCII", "Quillex", "Quillex"},
        {"two, three and four bytes", "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x94\x94",
         "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x94\x94"},
        {"a Windows-1252 byte", "Z\xFCrich", "Z" + fffd + "rich"},
        {"a sequence cut short at the end", "ab\xE2\x82", "ab" + fffd + fffd},
        {"an overlong form", "\xC0\xAF", fffd + fffd},
        {"a surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"a lone continuation byte", "a\x80z", "a" + fffd + "z"},
    };
    // Utf8Length must give the same count before and after cleaning, so each bad byte counts as
    // one character, just as each becomes one fffd. For example, the three bytes in the surrogate
    // row give three.
    for (const auto& c : cases) {
        EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.name;
        EXPECT_EQ(IsAscii(c.text), c.text == "Quillex") << c.name;
        EXPECT_EQ(Utf8Length(c.text), Utf8Length(c.valid)) << c.name;
    }
}

TEST(MailCharsetTest, PiecesNeverSplitACharacter) {
    // The text has characters of two, three and four bytes, then five ASCII bytes. With a limit of
    // 4, the four-byte character fills a piece by itself, and the two-byte and three-byte ones
    // cannot share a piece.
    const std::string text = "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x94\x94" + std::string(5, 'x');
    std::string joined;
    for (const std::string_view piece : SplitUtf8(text, 4)) {
        EXPECT_LE(piece.size(), 4u);
        EXPECT_EQ(ValidUtf8(piece), piece);
        joined += piece;
    }
    EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace corvane
