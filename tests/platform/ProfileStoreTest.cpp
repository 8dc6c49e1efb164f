/*
 * Tests CProfileStore, a profile of sections and keys kept in one file. Load reads the file, and
 * each Write call saves at once. A Batch groups writes, and its Close reports whether they were
 * saved, while TakeProblems hands back what went wrong. The tests cover round trips of awkward
 * values, hand-written and malformed lines, oversized or unreadable files that are then never
 * written over, and concurrent writers. DefaultProfilePath is checked against the XDG variables.
 */
#include "platform/ProfileStore.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "fakes/TempDir.h"

namespace corvane {
namespace {

// Reads the whole file byte for byte, with no line-ending conversion, so saved text can be
// compared exactly.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Loads as anyone but the file's owner would, also when the tests run as root.
bool LoadAsAnotherUser(CProfileStore& store, const std::string& path) {
    // Root passes permission checks, so as root the filesystem uid is switched to another user for
    // the Load alone and then set back. This makes a mode 0 file really unreadable.
    const bool root = ::geteuid() == 0;
    if (root) {
        ::setfsuid(65534);
    }
    const bool loaded = store.Load(path);
    if (root) {
        ::setfsuid(0);
    }
    return loaded;
}

class ProfileStoreTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    // The folder does not exist yet, so loading and the first write must cope with it missing.
    std::string path = dir / "Qelvo/vorlin.ini";
};

TEST_F(ProfileStoreTest, WritesAreSavedAtOnceWithOwnerOnlyMode) {
    CProfileStore store;
    ASSERT_TRUE(store.Load(path));  // a missing file is an empty profile
    EXPECT_TRUE(store.WriteProfileString("Settings\\Alarm Setup", "EmailPassword", "s3cret"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the owner may read or write the file, since it holds values such as mail passwords.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(ReadFile(path).find("[Settings\\Alarm Setup]\nEmailPassword=s3cret\n"),
              std::string::npos);
}

TEST_F(ProfileStoreTest, ValuesRoundTripThroughTheFile) {
    // Leading and trailing spaces, a backslash, tab, newline, carriage return and a control byte
    // must all come back byte for byte through the file.
    const std::string awkward = " lead\\ing\ttab\nline\r\x01 trail ";
    {
        CProfileStore store;
        store.Load(path);
        CProfileStore::Batch batch(store);
        store.WriteProfileInt("A", "Negative", -17);
        store.WriteProfileInt("A", "Colour", 0x00E0E0FF);
        store.WriteProfileString("A\\B", "Text", awkward);
        // An empty value is still an entry, and it wins over the default when read.
        store.WriteProfileString("A\\B", "Empty", "");
        store.WriteProfileBinary("A", "Bytes", {0x00, 0xAB, 0xFF});
        EXPECT_TRUE(batch.Close());
    }
    CProfileStore again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.GetProfileInt("A", "Negative", 0), -17);
    EXPECT_EQ(again.GetProfileInt("a", "colour", 0), 0x00E0E0FF);  // names ignore case
    EXPECT_EQ(again.GetProfileString("A\\B", "Text"), awkward);
    EXPECT_TRUE(again.HasEntry("A\\B", "Empty"));
    EXPECT_EQ(again.GetProfileString("A\\B", "Empty", "default"), "");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(again.GetProfileBinary("A", "Bytes", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xAB, 0xFF}));
    EXPECT_EQ(again.GetProfileInt("A", "Missing", 42), 42);
    EXPECT_TRUE(again.TakeProblems().empty());
}

TEST_F(ProfileStoreTest, KeysWrittenByHandSurviveASave) {
    std::filesystem::create_directories(dir.Path() / "Qelvo");
    // The hand-written file has a comment line and spaces around the value, and reading trims the
    // spaces. Saving after a write keeps the section this run never touched.
    WriteFile(path, "; by hand\n[Mine]\nKept = hello world \n[Preferences]\nAlphaSize=4\n");
    CProfileStore store;
    ASSERT_TRUE(store.Load(path));
    store.WriteProfileInt("Preferences", "AlphaSize", 6);
    CProfileStore again;
    again.Load(path);
    EXPECT_EQ(again.GetProfileString("Mine", "Kept"), "hello world");
    EXPECT_EQ(again.GetProfileInt("Preferences", "AlphaSize", 0), 6);
}

TEST_F(ProfileStoreTest, MalformedLinesAreSkippedAndReported) {
    std::filesystem::create_directories(dir.Path() / "Qelvo");
    WriteFile(path,
              "orphan=1\n[Good]\nnot a pair\nNumber=12x\nBig=99999999999\nWord=4294967295\n"
              "Bad=\\q\n[unclosed\nLost=1\n[Good]\nFine=ok\n");
    CProfileStore store;
    ASSERT_TRUE(store.Load(path));
    EXPECT_EQ(store.GetProfileString("Good", "Fine"), "ok");
    EXPECT_EQ(store.GetProfileInt("Good", "Number", 5), 5);
    EXPECT_EQ(store.GetProfileInt("Good", "Big", 5), 5);
    // 4294967295 fits in 32 unsigned bits and reads as -1. 99999999999 does not fit and, like 12x,
    // gives the default.
    EXPECT_EQ(store.GetProfileInt("Good", "Word", 5), -1);  // a registry word of all ones
    // Lost follows the unclosed header, so it belongs to no section and is not stored under the
    // name that header would have given.
    EXPECT_FALSE(store.HasEntry("unclosed", "Lost"));
    // orphan, not a pair, bad escape, bad header, key outside a section, two bad numbers
    EXPECT_EQ(store.TakeProblems().size(), 7u);
}

TEST_F(ProfileStoreTest, LinesTheReaderCannotTakeAreSavedAsTheyStand) {
    std::filesystem::create_directories(dir.Path() / "Qelvo");
    WriteFile(path,
              "orphan=1\n[Preferences]\nnot a pair\n[Settings\\Alarm Setup\n"
              "EmailHost=mail.example.org\r\n  EmailPassword = s3cret\n[Preferences]\nA=1\n");
    CProfileStore store;
    ASSERT_TRUE(store.Load(path));
    EXPECT_FALSE(store.HasEntry("Settings\\Alarm Setup", "EmailHost"));
    // The first start writes every setting, the empty mail host among them.
    EXPECT_TRUE(store.WriteProfileString("Settings\\Alarm Setup", "EmailHost", ""));
    const std::string saved = ReadFile(path);
    // Lines the reader refused, such as the EmailHost line under the unclosed header, are written
    // back verbatim, keeping their place, carriage return and spacing.
    EXPECT_EQ(saved.find("orphan=1\n"), 0u);  // still before any section
    for (const char* line : {"\nnot a pair\n", "\n[Settings\\Alarm Setup\n",
                             "\nEmailHost=mail.example.org\r\n", "\n  EmailPassword = s3cret\n"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    }
    CProfileStore again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.GetProfileString("Settings\\Alarm Setup", "EmailHost", "?"), "");
    EXPECT_EQ(again.GetProfileInt("Preferences", "A", 0), 1);
    // Reloading reports five problems: the orphan, the line without a pair, the unclosed header
    // and the two keys under it. Saving again gives the same bytes.
    EXPECT_EQ(again.TakeProblems().size(), 5u);
    EXPECT_TRUE(again.Save());
    EXPECT_EQ(ReadFile(path), saved);

    // Once the header is mended by hand, the operator's keys are read, over the saved ones.
    std::string mended = saved;
    // 22 is the length of the unclosed header line with its newline, so only the closing bracket
    // is added.
    mended.replace(mended.find("[Settings\\Alarm Setup\n"), 22, "[Settings\\Alarm Setup]\n");
    WriteFile(path, mended);
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.GetProfileString("Settings\\Alarm Setup", "EmailHost"), "mail.example.org");
    EXPECT_EQ(again.GetProfileString("Settings\\Alarm Setup", "EmailPassword"), "s3cret");
}

TEST_F(ProfileStoreTest, UnreadableOrHugeFilesGiveDefaults) {
    std::filesystem::create_directories(path);  // a folder where the file should be
    CProfileStore store;
    EXPECT_FALSE(store.Load(path));
    EXPECT_EQ(store.GetProfileInt("A", "B", 3), 3);
    EXPECT_FALSE(store.TakeProblems().empty());

    const std::string big = dir / "big.ini";
    // The text before the filler is valid, but the whole file is over kMaxFileBytes. The load
    // fails and B keeps its default.
    WriteFile(big, "[A]\nB=1\n" + std::string(CProfileStore::kMaxFileBytes, '#'));
    EXPECT_FALSE(store.Load(big));
    EXPECT_EQ(store.GetProfileInt("A", "B", 3), 3);
}

TEST_F(ProfileStoreTest, AProfileThatCannotBeReadIsNeverWrittenOver) {
    std::filesystem::create_directories(dir.Path() / "Qelvo");
    const std::string operators =
        "[Settings\\Alarm Setup]\nEmailHost=mail.example.org\nEmailPassword=s3cret\n";
    const struct {
        const char* name;
        std::string text;
        mode_t mode;
    } cases[] = {
        {"unreadable", operators, 0},
        {"oversized", operators + std::string(CProfileStore::kMaxFileBytes, '#'), 0600},
    };
    for (const auto& c : cases) {
        WriteFile(path, c.text);
        ::chmod(path.c_str(), c.mode);
        CProfileStore store;
        // Two files fail to load: a mode 0 file read as another user, and a file over the size
        // limit. The store then keeps the file and reads nothing from it. Writes change values in
        // memory but save nothing.
        EXPECT_FALSE(LoadAsAnotherUser(store, path)) << c.name;
        EXPECT_TRUE(store.IsFileKept()) << c.name;
        EXPECT_EQ(store.GetProfileString("Settings\\Alarm Setup", "EmailHost"), "") << c.name;
        // What the run changes stays in memory, and every save says it failed.
        EXPECT_FALSE(store.WriteProfileString("Settings\\Alarm Setup", "EmailHost", "other"));
        EXPECT_EQ(store.GetProfileString("Settings\\Alarm Setup", "EmailHost"), "other");
        EXPECT_FALSE(store.Save()) << c.name;
        {
            CProfileStore::Batch batch(store);
            store.WriteProfileInt("Preferences", "AlphaSize", 6);
            EXPECT_FALSE(batch.Close()) << c.name;
        }
        // Three saves failed above, yet only two problems come back: one for the load and one
        // saying the profile is not saved.
        const std::vector<std::string> problems = store.TakeProblems();
        ASSERT_EQ(problems.size(), 2u) << c.name;
        EXPECT_NE(problems[0].find("the file is left as it is"), std::string::npos) << problems[0];
        EXPECT_NE(problems[1].find("is not saved"), std::string::npos) << problems[1];
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(ReadFile(path), c.text) << c.name;
    }
    // Once the file can be read again, it is the profile as before.
    WriteFile(path, operators);
    CProfileStore store;
    EXPECT_TRUE(store.Load(path));
    EXPECT_FALSE(store.IsFileKept());
    // With the file read normally, a write saves again, and the keys the operator put there stay.
    EXPECT_TRUE(store.WriteProfileInt("Preferences", "AlphaSize", 6));
    EXPECT_NE(ReadFile(path).find("EmailHost=mail.example.org"), std::string::npos);
}

TEST_F(ProfileStoreTest, AFailedSaveIsReported) {
    const std::string blocked = dir / "file";
    WriteFile(blocked, "");
    CProfileStore store;
    store.Load(blocked + "/sub/vorlin.ini");  // a file stands where a folder must be
    EXPECT_FALSE(store.WriteProfileInt("A", "B", 1));
    EXPECT_FALSE(store.TakeProblems().empty());
}

TEST_F(ProfileStoreTest, ManyThreadsWriteOneStore) {
    CProfileStore store;
    store.Load(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads each write 25 keys to their own section, every write saving at once. The
        // reload must find each thread's last key, so no save lost another thread's section.
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 25; ++i) {
                store.WriteProfileInt("T" + std::to_string(t), "K" + std::to_string(i), i);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    CProfileStore again;
    again.Load(path);
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(again.GetProfileInt("T" + std::to_string(t), "K24", -1), 24);
    }
}

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
    // Keeps whether the variable was set and its value, so the destructor can restore it or unset
    // it. name_ holds the pointer passed in, not a copy.
    explicit ScopedEnv(const char* name) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = had_ ? old : "";
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
    void Set(const char* value) { setenv(name_, value, 1); }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(DefaultProfilePathTest, FollowsXdgConfigHome) {
    ScopedEnv xdg("XDG_CONFIG_HOME");
    ScopedEnv home("HOME");
    xdg.Set("/tmp/cfg");
    EXPECT_EQ(DefaultProfilePath(), "/tmp/cfg/Qelvo/vorlin.ini");
    xdg.Set("relative");  // not absolute: ignored, as the XDG rules say
    home.Set("/home/op");
    // With the relative value ignored, the path falls back to .config under HOME.
    EXPECT_EQ(DefaultProfilePath(), "/home/op/.config/Qelvo/vorlin.ini");
}

}  // namespace
}  // namespace corvane
