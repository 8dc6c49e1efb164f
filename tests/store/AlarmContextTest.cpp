/*
 * Checks the fixed-width packing of alarm context text. A width setting picks a printf-style
 * format, and the writers cut each field to that many characters and right-align it. The readers
 * work the width back out from the total length of the text. The five-field form holds alpha
 * fields of that width with a three-character flags field between the third and the last. Widths
 * count characters, so names outside ASCII pack and unpack at the same places.
 */
#include "store/AlarmContext.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Widths 4, 6 and 8 are used as given; 5 and 0 fall back to the four-character format.
TEST(AlarmContextTest, AlphaWidthFollowsTheSetting) {
    EXPECT_EQ(GetAlphaFormat(4), "%4.4s");
    EXPECT_EQ(GetAlphaFormat(5), "%4.4s");
    EXPECT_EQ(GetAlphaFormat(6), "%6.6s");
    EXPECT_EQ(GetAlphaFormat(8), "%8.8s");
    EXPECT_EQ(GetAlphaFormat(0), "%4.4s");
}

TEST(AlarmContextTest, FieldsAreCutAndRightAligned) {
    // At width 4 the text is 4+4+4+3+4 = 19 characters, and "DIR" is padded to " DIR" in the last
    // field.
    EXPECT_EQ(FormatContextFiveFields(4, "MX01", "MX02", "CAM1", "T/-", "DIR"),
              "MX01MX02CAM1T/- DIR");
    EXPECT_EQ(FormatContextOneAlpha(6, "ABCDEFGH"), "ABCDEF");
    EXPECT_EQ(FormatContextOneAlpha(8, "AB"), "      AB");
    // Width 5 formats like width 4, so "North" loses its last letter and "S" is padded to four.
    EXPECT_EQ(FormatContextTwoAlphas(5, "North", "S"), "Nort   S");
}

TEST(AlarmContextTest, ReadersTakeTheWidthFromTheLength) {
    std::string a1 = "keep", a2 = "keep", a3 = "keep", flags = "keep", a4 = "keep";
    struct Five {
        std::string text;
        bool ok;
        const char* first;
        const char* flags;
        const char* last;
    };
    // 19 characters read as width 4, 27 (6×4+3) as width 6 and 35 (8×4+3) as width 8. Text past
    // the fields is ignored, while 18 characters or none fail and leave the outputs as they were.
    const Five fives[] = {
        {"MX01MX02CAM1T/- DIR", true, "MX01", "T/-", " DIR"},
        {"MX01MX02CAM1T/- DIRignored", true, "MX01", "T/-", " DIR"},
        {std::string(27, 'x'), true, "xxxxxx", "xxx", "xxxxxx"},
        {std::string(35, 'y'), true, "yyyyyyyy", "yyy", "yyyyyyyy"},
        {std::string(18, 'z'), false, "keep", "keep", "keep"},
        {"", false, "keep", "keep", "keep"},
    };
    for (const auto& f : fives) {
        // Reset on each pass, so a failing case shows that the reader wrote nothing.
        a1 = flags = a4 = "keep";
        EXPECT_EQ(ParseContextFiveFields(f.text, a1, a2, a3, flags, a4), f.ok) << f.text;
        EXPECT_EQ(a1, f.first) << f.text;
        EXPECT_EQ(flags, f.flags) << f.text;
        EXPECT_EQ(a4, f.last) << f.text;
    }
    EXPECT_TRUE(ParseContextTwoAlphas("   NorthSouth ", a1, a2));  // 14: width 6
    EXPECT_EQ(a1, "   Nor");
    EXPECT_EQ(a2, "thSout");
    EXPECT_FALSE(ParseContextTwoAlphas("1234567", a1, a2));
    std::string one = "keep";
    EXPECT_TRUE(ParseContextOneAlpha("  AB", one));
    EXPECT_EQ(one, "AB");
    EXPECT_TRUE(ParseContextOneAlpha(" ABCDEF ", one));  // 8: width 8, trimmed
    EXPECT_EQ(one, "ABCDEF");
    one = "keep";
    EXPECT_FALSE(ParseContextOneAlpha("ABC", one));
    EXPECT_EQ(one, "keep");
}

// Names outside ASCII take more bytes than characters: widths count characters, so a field
// is never cut inside a character and the readers find the fields where they were written.
TEST(AlarmContextTest, WidthsCountCharactersNotBytes) {
    EXPECT_EQ(FormatContextOneAlpha(4, "Köln"), "Köln");
    EXPECT_EQ(FormatContextOneAlpha(6, "Köln"), "  Köln");
    EXPECT_EQ(FormatContextOneAlpha(4, "Zürich"), "Züri");
    EXPECT_EQ(FormatContextTwoAlphas(4, "€", "Köln"), "   €Köln");
    const std::string five = FormatContextFiveFields(4, "Köln", "Genf", "Tür", "T/-", "Büro");
    EXPECT_EQ(five, "KölnGenf TürT/-Büro");

    std::string a1, a2, a3, flags, a4;
    ASSERT_TRUE(ParseContextFiveFields(five, a1, a2, a3, flags, a4));
    EXPECT_EQ(a1 + "|" + a2 + "|" + a3 + "|" + flags + "|" + a4, "Köln|Genf| Tür|T/-|Büro");
    ASSERT_TRUE(ParseContextTwoAlphas("   €Köln", a1, a2));  // 8 characters: width 4
    EXPECT_EQ(a1 + "|" + a2, "   €|Köln");
    std::string one;
    ASSERT_TRUE(ParseContextOneAlpha("  Köln", one));  // 6 characters: width 6
    EXPECT_EQ(one, "Köln");
    EXPECT_FALSE(ParseContextOneAlpha("€€€", one));  // 9 bytes, 3 characters
}

}  // namespace
}  // namespace corvane
