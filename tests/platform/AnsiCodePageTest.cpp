#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace corvane {
namespace {

// One byte of Windows-1252 as the C library's own converter reads it; none when it has no
// character for the byte.
std::optional<std::string> LibraryReads(char byte) {
    iconv_t cd = ::iconv_open("UTF-8", "WINDOWS-1252");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char in[1] = {byte};
    char out[8] = {};
    char* from = in;
    char* to = out;
    size_t fromLeft = 1;
    size_t toLeft = sizeof out;
    const size_t done = ::iconv(cd, &from, &fromLeft, &to, &toLeft);
    ::iconv_close(cd);
    if (done == static_cast<size_t>(-1)) {
        return std::nullopt;
    }
    return std::string(out, sizeof out - toLeft);
}

// The code page of the controller and the layout files: every byte is the character Windows
// gives it, and goes back to the same byte.
TEST(AnsiCodePageTest, EveryByteIsItsWindows1252Character) {
    int unassigned = 0;
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = AnsiToUtf8(byte);
        if (const auto expected = LibraryReads(byte[0])) {
            EXPECT_EQ(utf8, *expected) << b;
        } else {
            // The five bytes without a character keep their control codes, as Windows reads them.
            ++unassigned;
            EXPECT_EQ(utf8, std::string("\xC2") + static_cast<char>(b)) << b;
        }
        EXPECT_EQ(Utf8ToAnsi(utf8), byte) << b;
    }
    EXPECT_EQ(unassigned, 5);
    // What the code page lacks, and bytes that are no UTF-8, become question marks.
    EXPECT_EQ(Utf8ToAnsi("K\xC3\xB6ln \xE2\x82\xAC \xE6\xBC\xA2 \xC3"), "K\xF6ln \x80 ? ?");
}

}  // namespace
}  // namespace corvane
