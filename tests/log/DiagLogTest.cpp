/*
 * Tests the diagnostic log by writing through CDiagLogSource objects into the shared DiagLogFile
 * and reading the day files back as lines. Each test gets a fresh working tree, an empty profile
 * and a manual clock set two seconds before midnight, and the clock moves only when the test
 * advances it. Settings go into the profile before StartDiagLog, because the tests show the log
 * reads them at start. A parameterised suite checks that each bad folder or setting disables
 * logging and posts exactly one message box.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "fakes/ManualClock.h"
#include "fakes/RecordingUiBridge.h"
#include "fakes/TempDir.h"
#include "log/DiagLogFile.h"
#include "log/DiagLogSource.h"
#include "platform/BuildInfo.h"
#include "platform/ProfileStore.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::LocalWall;

// Reads in binary so the bytes are compared exactly as the log wrote them, with no newline
// translation; a file that does not exist yields an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at '\n' and drops it. A trailing newline adds no empty line, so the count equals the
// number of lines written, and the two head lines always come first.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The log writes into "../Logs" of a temporary working tree, on a clock the test moves.
class DiagLogTest : public ::testing::Test {
protected:
    // Loading an empty profile makes each test start from defaults plus whatever it writes itself.
    // The wall time 23:59:58 lets a three-second Advance cross into 2026-12-11.
    void SetUp() override {
        Profile().Load("");
        DiagLogFile().SetClock(&clock);
        clock.SetWall(LocalWall(2026, 12, 10, 23, 59, 58));
    }
    // Stops the log before detaching the clock, and reloads an empty profile so settings written
    // by one test never reach the next.
    void TearDown() override {
        StopDiagLog();
        DiagLogFile().SetClock(nullptr);
        Profile().Load("");
    }
    fs::path Logs() const { return tree.Root() / "Logs"; }
    // For example, DayFile("2026-12-10") is Logs/2026-12-10.log, which is one file per local date.
    fs::path DayFile(const char* date) const { return Logs() / (std::string(date) + ".log"); }

    testing::ScopedWorkingTree tree;
    testing::ManualClock clock;
    // Records the message boxes the log asks for; tests that expect no refusal check that it stays
    // empty.
    testing::RecordingUiBridge ui;
};

// Each day file opens with two head lines, a date banner and a start line, and then holds messages
// as "HH:MM:SS.mmm <source name> <text>". Advancing 3 s moves 23:59:58 to 00:00:01, so the second
// Printf opens the next day's file with its own head block, giving three lines in each file.
TEST_F(DiagLogTest, CreatesTheFolderAndStartsEachDayWithAHeadBlock) {
    CDiagLogSource source("Quillex", "Quillex log", 3);
    StartDiagLog();
    ASSERT_TRUE(DiagLogFile().HasOpenFile());
    source.Printf(1, "before midnight %d", 1);
    clock.Advance(std::chrono::seconds(3));
    source.Printf(1, "after midnight");

    const auto first = Lines(ReadFile(DayFile("2026-12-10")));
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], "============ Diagnostic Log File - Date: 2026-12-10");
    EXPECT_EQ(first[1], "23:59:58.000 Start Application: Corvane version " CORVANE_PRODUCT_VERSION);
    EXPECT_EQ(first[2], "23:59:58.000 Quillex before midnight 1");
    const auto second = Lines(ReadFile(DayFile("2026-12-11")));
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0], "============ Diagnostic Log File - Date: 2026-12-11");
    EXPECT_EQ(second[2], "00:00:01.000 Quillex after midnight");
    EXPECT_TRUE(ui.Boxes().empty());
}

// Stored levels are keyed by source name. A message is written only when its level is at or below
// the source's level: with level 4, Printf(4) is shown and Printf(5) is not. The nameless source
// writes nothing even at level 0 under a default of 9. After SetLevel(-1) the level falls back to
// the constructor's 1, so Printf(2) is dropped.
TEST_F(DiagLogTest, LevelsDecideWhatIsWritten) {
    Profile().WriteProfileInt(CDiagLogSource::kLevelSection, "Dbase", 4);
    Profile().WriteProfileInt(CDiagLogSource::kLevelSection, "TrunkTest", -3);
    CDiagLogSource early("Dbase", "Database log", 1);
    CDiagLogSource negative("TrunkTest", "Trunk Test log", 1);
    CDiagLogSource nameless("", "never logs", 9);
    EXPECT_EQ(early.Level(), 1);  // the stored level applies once the log starts
    StartDiagLog();
    EXPECT_EQ(early.Level(), 4);
    EXPECT_EQ(negative.Level(), 1);  // a stored negative level keeps the default
    CDiagLogSource late("Dbase", "late", 0);
    EXPECT_EQ(late.Level(), 4);  // sources made after the start read theirs at once

    early.Printf(4, "shown");
    early.Printf(5, "hidden");
    nameless.Printf(0, "hidden");
    early.SetLevel(-1);
    EXPECT_EQ(early.Level(), 1);
    early.Printf(2, "hidden");
    const std::string text = ReadFile(DayFile("2026-12-10"));
    EXPECT_NE(text.find("Dbase shown\n"), std::string::npos);
    EXPECT_EQ(text.find("hidden"), std::string::npos);
}

// 500 characters are cut so the whole line, including the 25-character time and name prefix, is
// 199 characters. The next message still starts its own line, giving four lines: two head lines
// and two messages.
TEST_F(DiagLogTest, LongLinesAreCutAndStillEndTheLine) {
    CDiagLogSource source("Application", "General Application Logging", 0);
    StartDiagLog();
    source.Printf(0, "%s", std::string(500, 'x').c_str());
    source.Printf(0, "next");
    const auto lines = Lines(ReadFile(DayFile("2026-12-10")));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].size(), 199u);
    EXPECT_EQ(lines[2].substr(0, 25), "23:59:58.000 Application ");
    EXPECT_EQ(lines[3], "23:59:58.000 Application next");
}

// A text of a peer or a file quoted in a line (a matrix name, a mail subject, a file name)
// never starts a line of its own, and the file stays UTF-8.
TEST_F(DiagLogTest, QuotedTextsStayOnTheirLine) {
    CDiagLogSource source("Notify Agent", "", 0);
    StartDiagLog();
    const struct {
        const char* quoted;
        const char* shown;
    } cases[] = {
        {"K\xC3\xB6ln\n12:00:00.000 Notify Agent Sent", R"(Köln\n12:00:00.000 Notify Agent Sent)"},
        {"a\r\nb\tc\x1B[2J\x7F", R"(a\r\nb\tc\x1b[2J\x7f)"},
        {"next\xC2\x85line\xE2\x80\xA8"
         "end",
         R"(next\u0085line\u2028end)"},
        {"K\xF6ln \xE2\x82", R"(K\xf6ln \xe2\x82)"},  // no UTF-8: the bytes
        {"\xE2\x82\xAC 5", "€ 5"},
    };
    for (const auto& c : cases) {
        source.Printf(0, "Sent \"%s\" to ops@example.org", c.quoted);
    }
    // A long line is cut between two characters.
    std::string euros;
    // 100 three-byte euro signs make 300 bytes, far past the 199-byte line.
    for (int i = 0; i < 100; ++i) {
        euros += "\xE2\x82\xAC";
    }
    source.Printf(0, "%s", euros.c_str());

    const auto lines = Lines(ReadFile(DayFile("2026-12-10")));
    ASSERT_EQ(lines.size(), 2u + std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lines[2 + i], std::string("23:59:58.000 Notify Agent Sent \"") + cases[i].shown +
                                    "\" to ops@example.org");
    }
    const std::string& cut = lines.back();
    const std::string prefix = "23:59:58.000 Notify Agent ";
    ASSERT_EQ(cut.substr(0, prefix.size()), prefix);
    // The prefix "23:59:58.000 Notify Agent " is 26 bytes, which leaves 173. That holds 57 whole
    // euro signs (171 bytes), so the cut line is 197 bytes and never splits a character.
    EXPECT_EQ(cut.size(), prefix.size() + 3 * ((199 - prefix.size()) / 3));
    EXPECT_EQ(cut.substr(prefix.size()), euros.substr(0, cut.size() - prefix.size()));
}

TEST_F(DiagLogTest, DumpsRenderWithinTheLine) {
    CDiagLogSource hex("Quillex", "", 0);
    CDiagLogSource text("Tonexa", "", 0, true);
    StartDiagLog();
    const unsigned char bytes[] = {0x00, 'A', '"', '\\', '\t', '\n', '\r', '\f', 0xF2};
    hex.Dump(0, "tx", bytes, sizeof bytes);
    text.Dump(0, "rx", bytes, sizeof bytes);
    text.Dump(0, "empty", bytes, 0);
    text.DumpHex(0, "forced", bytes, 2);
    std::vector<unsigned char> many(300, 0x55);
    hex.Dump(0, "many", many.data(), many.size());
    text.Dump(0, "many", many.data(), many.size());
    // Labels that leave almost no room must never overrun the line.
    for (size_t label = 170; label < 200; ++label) {
        hex.Dump(0, std::string(label, 'L').c_str(), many.data(), many.size());
        text.Dump(0, std::string(label, 'L').c_str(), many.data(), many.size());
    }

    const auto lines = Lines(ReadFile(DayFile("2026-12-10")));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[2], "23:59:58.000 Quillex tx  00 41 22 5c 09 0a 0d 0c f2");
    EXPECT_EQ(lines[3], R"(23:59:58.000 Tonexa rx "\x00A\"\\\t\n\r\f\xf2")");
    EXPECT_EQ(lines[4], R"(23:59:58.000 Tonexa empty "")");
    EXPECT_EQ(lines[5], "23:59:58.000 Tonexa forced  00 41");
    EXPECT_EQ(lines[6].substr(lines[6].size() - 6), " 55...");
    EXPECT_EQ(lines[7].substr(lines[7].size() - 5), "U\"...");
    for (const auto& line : lines) {
        EXPECT_LE(line.size(), 199u);
    }
}

// With a 1 kB cap, each line of about 94 bytes pushes the file past 1024 bytes after roughly a
// dozen lines. The line that crosses the cap is still written, the file is then closed, and later
// lines that day are dropped. Five seconds later it is a new date, and a new file opens again.
TEST_F(DiagLogTest, TheSizeCapClosesTheDaysFile) {
    Profile().WriteProfileInt(CDiagLogFile::kFileSection, "Max File Size (kB)", 1);
    CDiagLogSource source("Application", "", 0);
    StartDiagLog();
    for (int i = 0; i < 40; ++i) {
        source.Printf(0, "line %02d %s", i, std::string(60, '-').c_str());
    }
    const auto size = fs::file_size(DayFile("2026-12-10"));
    EXPECT_GE(size, 1024u);
    EXPECT_LT(size, 1024u + 200u);  // the line that crossed the cap is the last
    EXPECT_FALSE(DiagLogFile().HasOpenFile());
    clock.Advance(std::chrono::seconds(5));
    source.Printf(0, "a new day");
    EXPECT_NE(ReadFile(DayFile("2026-12-11")).find("a new day"), std::string::npos);
}

// In bytes, 4194304 kB is 2^32, which would be 0 if held in 32 bits. The file must stay open after
// two writes, and the setting must read back unchanged.
TEST_F(DiagLogTest, TheCapInKilobytesDoesNotOverflow) {
    Profile().WriteProfileInt(CDiagLogFile::kFileSection, "Max File Size (kB)", 4194304);  // 4 GiB
    CDiagLogSource source("Application", "", 0);
    StartDiagLog();
    source.Printf(0, "one");
    source.Printf(0, "two");
    EXPECT_TRUE(DiagLogFile().HasOpenFile());
    EXPECT_EQ(DiagLogFile().MaxSizeKb(), 4194304);
}

// With file logging disabled no file is opened, but the folder still exists for the purge.
TEST_F(DiagLogTest, ThePurgeDeletesOnlyOldLogFiles) {
    Profile().WriteProfileInt(CDiagLogFile::kFileSection, "Log File Enabled", 0);
    Profile().WriteProfileInt(CDiagLogFile::kFileSection, "Days to Keep Files", 7);
    StartDiagLog();
    EXPECT_FALSE(DiagLogFile().HasOpenFile());  // disabled: no file, yet the folder is checked
    // Back-dates the file's access and modification times by the given days plus 60 seconds, so 7
    // days lands just past a seven-day limit and 6 days lands safely inside it.
    const auto age = [&](const fs::path& p, int days) {
        std::ofstream(p) << "x";
        const auto t = std::chrono::system_clock::to_time_t(clock.Now()) - days * 86400 - 60;
        utimbuf times{t, t};
        ASSERT_EQ(::utime(p.c_str(), &times), 0);
    };
    age(Logs() / "old.log", 7);
    age(Logs() / "OLD2.LOG", 30);
    age(Logs() / "old.txt", 30);
    age(Logs() / "recent.log", 6);
    fs::create_directory(Logs() / "folder.log");
    // Only entries ending in .log, in any letter case, that are at least the kept number of days
    // old are deleted. Newer files, other extensions and directories named *.log stay.
    DiagLogFile().PurgeOldFiles();
    EXPECT_FALSE(fs::exists(Logs() / "old.log"));
    EXPECT_FALSE(fs::exists(Logs() / "OLD2.LOG"));
    EXPECT_TRUE(fs::exists(Logs() / "old.txt"));
    EXPECT_TRUE(fs::exists(Logs() / "recent.log"));
    EXPECT_TRUE(fs::exists(Logs() / "folder.log"));
}

// A large number of days keeps files that long, and one beyond the clock keeps them for ever;
// the day's open file stays, and the log goes on into it.
TEST_F(DiagLogTest, LargeDaysToKeepKeepFilesAsLongAsTheySay) {
    // 60 years is about 21900 days. A limit of 20000 days (about 55 years) deletes the old file,
    // while 999999 days reaches back before the system clock's epoch and INT_MAX is larger still,
    // so both keep it. The 30-day file stays in every case.
    struct Case {
        int days;
        bool oldDeleted;  // 60 years
    };
    for (const Case& c : {Case{INT_MAX, false}, Case{999999, false}, Case{20000, true}}) {
        fs::create_directories(Logs());
        const auto age = [&](const fs::path& p, std::chrono::hours hours) {
            std::ofstream(p) << "x";
            const auto t = std::chrono::system_clock::to_time_t(clock.Now() - hours);
            utimbuf times{t, t};
            ASSERT_EQ(::utime(p.c_str(), &times), 0);
        };
        age(Logs() / "month.log", std::chrono::hours(24 * 30));
        age(Logs() / "old.log", std::chrono::hours(24 * 365 * 60));
        Profile().WriteProfileInt(CDiagLogFile::kFileSection, "Days to Keep Files", c.days);
        CDiagLogSource source("Application", "", 0);
        StartDiagLog();
        EXPECT_EQ(DiagLogFile().DaysToKeep(), c.days);
        DiagLogFile().PurgeOldFiles();
        source.Printf(0, "still here");
        EXPECT_NE(ReadFile(DayFile("2026-12-10")).find("still here"), std::string::npos) << c.days;
        EXPECT_TRUE(fs::exists(Logs() / "month.log")) << c.days;
        EXPECT_EQ(fs::exists(Logs() / "old.log"), !c.oldDeleted) << c.days;
        // Each round stops the log and removes the folder so the next round starts with only its
        // own two files.
        StopDiagLog();
        fs::remove_all(Logs());
    }
}

// While stopped the log is disabled and drops messages. Start reopens the same day's file and
// appends to it, and this holds across three stop and start rounds.
TEST_F(DiagLogTest, StopEndsThePurgeThreadAndStartRestartsIt) {
    CDiagLogSource source("Application", "", 0);
    StartDiagLog();
    for (int round = 0; round < 3; ++round) {
        DiagLogFile().Stop();
        EXPECT_FALSE(DiagLogFile().IsEnabled());
        source.Printf(0, "dropped");
        DiagLogFile().Start();
        EXPECT_TRUE(DiagLogFile().HasOpenFile());
    }
    source.Printf(0, "kept");
    const std::string text = ReadFile(DayFile("2026-12-10"));
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("kept"), std::string::npos);
}

// 8 threads each write 200 lines of about 140 bytes at once. The count of 2 + 1600 proves no line
// was lost or split. The regex proves each line is whole: the letter after the index must repeat
// exactly 100 times (the capture plus \2{99}) and must match its thread's number.
TEST_F(DiagLogTest, LinesFromManyThreadsNeverMix) {
    CDiagLogSource source("Application", "", 0);
    StartDiagLog();
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&source, t] {
            for (int i = 0; i < kLines; ++i) {
                source.Printf(0, "thread %d line %03d %s", t, i, std::string(100, 'a' + t).c_str());
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    const auto lines = Lines(ReadFile(DayFile("2026-12-10")));
    ASSERT_EQ(lines.size(), 2u + kThreads * kLines);
    const std::regex shape(R"(23:59:58\.000 Application thread (\d) line \d{3} ([a-h])\2{99})");
    for (size_t i = 2; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, shape)) << lines[i];
        EXPECT_EQ(m[2].str()[0], 'a' + std::stoi(m[1].str()));
    }
}

// name labels the parameterised case, arrange spoils the tree or profile before start, and message
// is the text expected in the box.
struct BadSetting {
    const char* name;
    std::function<void(const fs::path& root)> arrange;
    const char* message;
};

void PrintTo(const BadSetting& s, std::ostream* out) {
    *out << s.name;
}

class DiagLogRefusalTest : public DiagLogTest, public ::testing::WithParamInterface<BadSetting> {};

// Every case must leave logging disabled with no directory. Printing must then go nowhere without
// failing, and exactly one box must appear, carrying the case's message and the common closing
// sentence.
TEST_P(DiagLogRefusalTest, DisablesLoggingWithItsMessage) {
    GetParam().arrange(tree.Root());
    CDiagLogSource source("Application", "", 0);
    StartDiagLog();
    EXPECT_FALSE(DiagLogFile().IsEnabled());
    EXPECT_EQ(DiagLogFile().Directory(), "");
    source.Printf(0, "nowhere");
    const auto boxes = ui.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Shown once the window exists: start-up does not wait for it.
    EXPECT_TRUE(boxes[0].posted);
    EXPECT_NE(boxes[0].text.find(GetParam().message), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("Diagnostic Logging will be disabled."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiagLogRefusalTest,
    ::testing::Values(
        BadSetting{"NotAFolder",
                   [](const fs::path& root) { std::ofstream(root / "Logs") << "file"; },
                   "The path used for dianostic logging (\"../Logs\") exits, but is not a "
                   "directory."},
        BadSetting{"CannotCreate",
                   [](const fs::path& root) {
                       // Logs becomes a link to a path whose parent does not exist, so creating
                       // the folder through it fails.
                       fs::create_symlink(root / "missing" / "deeper", root / "Logs");
                   },
                   "Unable to create the log file directory \"../Logs\"."},
        BadSetting{"ZeroSize",
                   [](const fs::path&) {
                       // A cap of 0 kB is refused.
                       Profile().WriteProfileInt(CDiagLogFile::kFileSection, "Max File Size (kB)",
                                                 0);
                   },
                   "The maximum file size specified for diagnostic log files is negative or "
                   "zero."},
        BadSetting{"NoDays",
                   [](const fs::path&) {
                       // Keeping files for 0 days is refused.
                       Profile().WriteProfileInt(CDiagLogFile::kFileSection, "Days to Keep Files",
                                                 0);
                   },
                   "The number of days to keep diagnostic log files is less than one."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
