/*
 * Tests CMailOutbox, which keeps messages and their send state in one file. Open reads the file
 * and returns the entries left in it, and Add stores messages and gives each an m_nOutboxId.
 * Commit, Attempted, EndSent and Remove each change an entry by id. ReadOutbox parses the file's
 * bytes on its own, so each test can check what a restart would find. A file that cannot be read
 * whole is renamed aside and replaced by a sound file holding what could be read. An unwritable
 * folder, or a lack of free file descriptors, makes the outbox refuse Add until a later call
 * succeeds.
 */
#include "mail/MailOutbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/LogCapture.h"
#include "fakes/TempDir.h"
#include "log/LogLevels.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes with no newline translation, so byte-exact comparisons hold.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the file's content with exactly these bytes.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A message with every part filled, and bytes a line-based file would spoil.
std::unique_ptr<CSMTPMessage> Message(const std::string& subject, int64_t tag) {
    auto m = std::make_unique<CSMTPMessage>();
    m->m_nTag = tag;
    m->m_From = CSMTPAddress("Corvane", "vorlin@example.org");
    m->m_sSubject = subject;
    m->m_sXMailer = "Corvane";
    m->m_ReplyTo = CSMTPAddress("desk@example.org");
    m->m_To = {CSMTPAddress("Ops", "ops@example.org"), CSMTPAddress("night@example.org")};
    m->m_Cc = {CSMTPAddress("cc@example.org")};
    m->m_Bcc = {CSMTPAddress("bcc@example.org")};
    m->m_ExtraHeaders = {"X-Priority: 1"};
    // The length is passed because the text holds a NUL, where a plain C string would stop. CR LF,
    // a leading dot, a lone LF and a byte above 0x7F must also survive the round trip.
    m->SetBody(std::string("line one\r\n.dot\r\n\0nul \xE9\n", 24));
    return m;
}

// Compares every message field except m_nOutboxId, which Add sets and which the tests check
// separately.
void ExpectSameMessage(const CSMTPMessage& a, const CSMTPMessage& b) {
    EXPECT_EQ(a.m_nTag, b.m_nTag);
    EXPECT_EQ(a.m_From, b.m_From);
    EXPECT_EQ(a.m_sSubject, b.m_sSubject);
    EXPECT_EQ(a.m_sXMailer, b.m_sXMailer);
    EXPECT_EQ(a.m_ReplyTo, b.m_ReplyTo);
    EXPECT_EQ(a.m_To, b.m_To);
    EXPECT_EQ(a.m_Cc, b.m_Cc);
    EXPECT_EQ(a.m_Bcc, b.m_Bcc);
    EXPECT_EQ(a.m_ExtraHeaders, b.m_ExtraHeaders);
    EXPECT_EQ(a.GetBody(), b.GetBody());
}

class MailOutboxTest : public ::testing::Test {
protected:
    // What the file on disk holds now, as the next start would read it.
    OutboxContents OnDisk() const { return ReadOutbox(ReadBytes(path)); }

    // outbox.Add takes raw pointers to the caller's messages and writes each assigned id back into
    // them.
    bool Add(CMailOutbox& outbox, std::vector<std::unique_ptr<CSMTPMessage>>& messages) {
        std::vector<CSMTPMessage*> raw;
        for (auto& m : messages) {
            raw.push_back(m.get());
        }
        return outbox.Add(raw);
    }

    // A sound file of three messages, each with its record boundaries.
    std::string ThreeMessages(std::vector<size_t>& ends) {
        // Each message goes in its own Add, and the file size is taken after each one. So ends[i]
        // is the byte offset where the records of message i + 1 end. The outbox is closed before
        // the bytes are read.
        CMailOutbox outbox;
        outbox.Open(path);
        for (int i = 1; i <= 3; ++i) {
            std::vector<std::unique_ptr<CSMTPMessage>> one;
            one.push_back(Message("message " + std::to_string(i), i));
            EXPECT_TRUE(Add(outbox, one));
            ends.push_back(fs::file_size(path));
        }
        outbox.Close();
        return ReadBytes(path);
    }

    // Captures what the outbox logs at notice level, for the tests that check its log lines.
    testing::LogCapture log{"Mail Outbox", loglevel::kNotice};
    testing::TempDir dir;
    // Each test gets a fresh temporary folder, so it starts with no outbox file.
    fs::path path = dir.Path() / "mail.outbox";
};

TEST_F(MailOutboxTest, EveryChangeIsOnDiskWhenTheCallReturns) {
    CMailOutbox outbox;
    // Opening where no file exists gives no entries.
    EXPECT_TRUE(outbox.Open(path).empty());
    std::vector<std::unique_ptr<CSMTPMessage>> messages;
    messages.push_back(Message("first", 11));
    messages.push_back(Message("second", 12));
    ASSERT_TRUE(Add(outbox, messages));
    // Ids start at 1 and follow the order of the messages in one Add.
    EXPECT_EQ(messages[0]->m_nOutboxId, 1u);
    EXPECT_EQ(messages[1]->m_nOutboxId, 2u);
    {
        // Read as a start after a crash would: both there, neither handed on yet.
        const OutboxContents disk = OnDisk();
        // An empty damage text means the bytes parsed whole.
        EXPECT_EQ(disk.damage, "");
        ASSERT_EQ(disk.entries.size(), 2u);
        ExpectSameMessage(*disk.entries[0].message, *messages[0]);
        ExpectSameMessage(*disk.entries[1].message, *messages[1]);
        EXPECT_FALSE(disk.entries[0].committed);
        EXPECT_EQ(disk.entries[1].message->m_nOutboxId, 2u);
    }
    // Attempted stores the count it is given, here 3, not a running total; the 400-call test below
    // relies on the same rule.
    outbox.Commit({1, 2});
    outbox.Attempted(1, 3, "451 4.3.0 Try again later");
    outbox.EndSent(2);
    {
        const OutboxContents disk = OnDisk();
        ASSERT_EQ(disk.entries.size(), 2u);
        EXPECT_TRUE(disk.entries[0].committed && disk.entries[1].committed);
        EXPECT_EQ(disk.entries[0].attempts, 3);
        EXPECT_EQ(disk.entries[0].lastReply, "451 4.3.0 Try again later");
        EXPECT_FALSE(disk.entries[0].endSent);
        EXPECT_TRUE(disk.entries[1].endSent);
    }
    // A failed attempt after the end went out clears the mark: the server refused it.
    outbox.Attempted(2, 1, "452 full");
    EXPECT_FALSE(OnDisk().entries[1].endSent);

    outbox.Remove(1);
    ASSERT_EQ(OnDisk().entries.size(), 1u);
    EXPECT_EQ(OnDisk().entries[0].id, 2u);
    outbox.Remove(2);
    EXPECT_TRUE(OnDisk().entries.empty());
    // With every entry removed, the file is only its header again, so removed records leave no
    // bytes behind.
    EXPECT_EQ(fs::file_size(path), outbox::kHeader.size());
    EXPECT_EQ(outbox.Size(), 0u);
}

TEST_F(MailOutboxTest, AReopenedOutboxHoldsWhatWasLeftAndNumbersOnAboveIt) {
    {
        CMailOutbox outbox;
        outbox.Open(path);
        std::vector<std::unique_ptr<CSMTPMessage>> messages;
        for (int i = 1; i <= 3; ++i) {
            messages.push_back(Message("m" + std::to_string(i), i));
        }
        ASSERT_TRUE(Add(outbox, messages));
        outbox.Commit({1, 3});
        outbox.Attempted(3, 2, "421 busy");
        outbox.Remove(2);
    }
    CMailOutbox outbox;
    // Open returns the kept entries in id order with their state. A sound file is not set aside.
    const std::vector<OutboxEntry> kept = outbox.Open(path);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, 1u);
    EXPECT_EQ(kept[0].message->m_sSubject, "m1");
    EXPECT_EQ(kept[1].id, 3u);
    EXPECT_EQ(kept[1].message->m_nOutboxId, 3u);
    EXPECT_EQ(kept[1].attempts, 2);
    EXPECT_EQ(kept[1].lastReply, "421 busy");
    EXPECT_TRUE(kept[1].committed);
    EXPECT_EQ(outbox.Size(), 2u);
    EXPECT_FALSE(fs::exists(path.string() + ".damaged"));

    std::vector<std::unique_ptr<CSMTPMessage>> more;
    more.push_back(Message("m4", 4));
    ASSERT_TRUE(Add(outbox, more));
    // The next id is one above the highest kept id: 3 here, so 4.
    EXPECT_EQ(more[0]->m_nOutboxId, 4u);
}

TEST_F(MailOutboxTest, ADamagedFileIsSetAsideAndWhatCouldBeReadIsKept) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&, const std::vector<size_t>&)> damage;
        size_t kept;
    };
    // Each row spoils the three-message file in one way and says how many leading messages must
    // survive. Reading stops at the first record that is cut short or fails its check. So a
    // flipped byte in record two costs records two and three, while bad bytes after the last sound
    // record cost none.
    const Case cases[] = {
        {"cut inside its last record",
         [](const std::string& b, const std::vector<size_t>& ends) {
             // Seven bytes short of the third record's end, so only the third message is lost.
             return b.substr(0, ends[2] - 7);
         },
         2},
        {"cut inside a record's length",
         [](const std::string& b, const std::vector<size_t>& ends) {
             // Three bytes past the end of the second record, so the third record's start is cut.
             return b.substr(0, ends[1] + 3);
         },
         2},
        {"a changed byte in the second record",
         [](const std::string& b, const std::vector<size_t>& ends) {
             std::string d = b;
             // ends[0] is where the second record starts.
             d[ends[0] + 20] ^= 0x40;
             return d;
         },
         1},
        {"a record longer than any",
         [](const std::string& b, const std::vector<size_t>&) {
             return b + std::string("\xFF\xFF\xFF\x7F\0\0\0\0", 8) + std::string(64, 'x');
         },
         3},
        {"zeros after its end",
         [](const std::string& b, const std::vector<size_t>&) {
             return b + std::string(4096, '\0');
         },
         3},
        {"a record of an unknown kind",
         [](const std::string& b, const std::vector<size_t>&) {
             return b + FramedOutboxRecord(std::string("\x09\x01\0\0\0\0\0\0\0", 9));
         },
         3},
        {"more attempts than any",
         [](const std::string& b, const std::vector<size_t>&) {
             // 5000 attempts of entry 1, no reply.
             return b + FramedOutboxRecord(
                            std::string("\x03\x01\0\0\0\0\0\0\0\x88\x13\0\0\0\0\0\0", 17));
         },
         3},
        {"not an outbox", [](const std::string&, const std::vector<size_t>&) { return "[x]\n"; },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names are cleared on each row, so every set-aside file takes the plain .damaged
        // name checked below.
        fs::remove(path);
        fs::remove(path.string() + ".damaged");
        std::vector<size_t> ends;
        // ThreeMessages writes the sound file and fills ends, and the row then damages those
        // bytes.
        const std::string damaged = c.damage(ThreeMessages(ends), ends);
        WriteBytes(path, damaged);

        CMailOutbox outbox;
        const std::vector<OutboxEntry> kept = outbox.Open(path);
        ASSERT_EQ(kept.size(), c.kept);
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].message->m_sSubject, "message " + std::to_string(i + 1));
        }
        // The damaged file stays for a look; the new one is sound and holds what was kept.
        EXPECT_EQ(ReadBytes(path.string() + ".damaged"), damaged);
        EXPECT_EQ(OnDisk().damage, "");
        EXPECT_EQ(OnDisk().entries.size(), c.kept);
        std::vector<std::unique_ptr<CSMTPMessage>> next;
        next.push_back(Message("next", 9));
        // The replacement file must take new messages straight away.
        EXPECT_TRUE(Add(outbox, next));
        EXPECT_EQ(OnDisk().entries.size(), c.kept + 1);
    }
    const std::string text = log.Text();
    // A count of 1 kept matches only the flipped-byte row.
    EXPECT_NE(text.find("could not be read whole: a record that fails its check at byte"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find("  1 messages kept; the file is set aside as " + path.string() + ".damaged"),
        std::string::npos)
        << text;
}

TEST_F(MailOutboxTest, AFolderInItsPlaceIsSetAsideLikeADamagedFile) {
    fs::create_directories(path / "inside");
    CMailOutbox outbox;
    // A folder at the outbox path is renamed aside with its contents, like a damaged file, and
    // Open gives no entries.
    EXPECT_TRUE(outbox.Open(path).empty());
    EXPECT_TRUE(fs::is_directory(path.string() + ".damaged/inside"));
    std::vector<std::unique_ptr<CSMTPMessage>> one;
    one.push_back(Message("one", 1));
    // A new file then takes its place.
    EXPECT_TRUE(Add(outbox, one));
    EXPECT_EQ(OnDisk().entries.size(), 1u);
    EXPECT_NE(log.Text().find("it is not a regular file"), std::string::npos) << log.Text();
}

TEST_F(MailOutboxTest, AnOutboxThatCannotBeWrittenTakesNothingUntilItCan) {
    const fs::path folder = dir.Path() / "database";
    // The folder does not exist yet, so the file cannot be created.
    path = folder / "mail.outbox";
    CMailOutbox outbox;
    EXPECT_TRUE(outbox.Open(path).empty());
    std::vector<std::unique_ptr<CSMTPMessage>> one;
    one.push_back(Message("one", 1));
    EXPECT_FALSE(Add(outbox, one));
    EXPECT_FALSE(Add(outbox, one));
    // A failed Add leaves the message without an id and the outbox empty.
    EXPECT_EQ(one[0]->m_nOutboxId, 0u);
    EXPECT_EQ(outbox.Size(), 0u);

    // Once the folder exists, the next Add succeeds with no new Open.
    fs::create_directories(folder);
    ASSERT_TRUE(Add(outbox, one));
    EXPECT_EQ(outbox.Size(), 1u);
    ASSERT_EQ(OnDisk().entries.size(), 1u);
    EXPECT_EQ(OnDisk().entries[0].message->m_sSubject, "one");

    const std::string text = log.Text();
    const std::string failed = "Mail outbox " + path.string() + " cannot be written";
    const size_t at = text.find(failed);
    EXPECT_NE(at, std::string::npos) << text;
    // The failure is logged once for the whole outage, not once per failed write, and its end is
    // logged with a count of failed writes.
    EXPECT_EQ(text.find(failed, at + 1), std::string::npos) << "once per outage\n" << text;
    EXPECT_NE(text.find("takes writes again, after 3 failed writes"), std::string::npos) << text;
}

// While it lives no file can be opened: the lowest free descriptor is the process's limit.
class NoFreeDescriptors {
public:
    // Opening /dev/null and closing it again finds the lowest free descriptor. Setting the soft
    // limit to that number means every descriptor below it is taken and none at or above it may be
    // opened. For example, with 0 to 5 open, the limit becomes 6 and the next open fails.
    NoFreeDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest);
        rlimit full = old_;
        full.rlim_cur = static_cast<rlim_t>(lowest);
        ::setrlimit(RLIMIT_NOFILE, &full);
    }
    // The old limits are restored at scope exit, and copying is deleted so the restore happens
    // once.
    ~NoFreeDescriptors() { ::setrlimit(RLIMIT_NOFILE, &old_); }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit old_{};
};

TEST_F(MailOutboxTest, AnOutboxThatCannotBeOpenedForNowIsLeftAsItIsAndReadOnceItCan) {
    std::vector<size_t> ends;
    const std::string bytes = ThreeMessages(ends);
    CMailOutbox outbox;
    {
        const NoFreeDescriptors full;
        // Open fails for now without touching the file: it returns no entries and sets AwaitsOpen,
        // and a second Open is still waiting.
        EXPECT_TRUE(outbox.Open(path).empty());
        EXPECT_TRUE(outbox.AwaitsOpen());
        EXPECT_TRUE(outbox.Open(path).empty());
    }
    // A file that could not be opened is left with its bytes and is not treated as damaged.
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(fs::exists(path.string() + ".damaged"));
    std::vector<std::unique_ptr<CSMTPMessage>> next;
    next.push_back(Message("next", 9));
    EXPECT_FALSE(Add(outbox, next));  // nothing is handed on meanwhile

    // Once descriptors are free again, Open reads the three messages and the outbox takes writes.
    const std::vector<OutboxEntry> kept = outbox.Open(path);
    EXPECT_FALSE(outbox.AwaitsOpen());
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[2].message->m_sSubject, "message 3");
    EXPECT_TRUE(Add(outbox, next));
    EXPECT_EQ(OnDisk().entries.size(), 4u);

    const std::string text = log.Text();
    const std::string told = "Mail outbox " + path.string() + " cannot be read now: cannot open it";
    const size_t at = text.find(told);
    EXPECT_NE(at, std::string::npos) << text;
    // The failure to open is logged once across both waiting Opens.
    EXPECT_EQ(text.find(told, at + 1), std::string::npos) << "once\n" << text;
    EXPECT_NE(text.find("Mail outbox " + path.string() + " can be read again"), std::string::npos)
        << text;
}

TEST_F(MailOutboxTest, EachDamagedOutboxIsSetAsideUnderANameOfItsOwn) {
    // Each damaged file takes the next free name, .damaged, then .damaged.2, then .damaged.3, so
    // none of the earlier ones is overwritten.
    for (const char* bytes : {"first damage", "second damage", "third damage"}) {
        WriteBytes(path, bytes);
        CMailOutbox outbox;
        EXPECT_TRUE(outbox.Open(path).empty());
    }
    EXPECT_EQ(ReadBytes(path.string() + ".damaged"), "first damage");
    EXPECT_EQ(ReadBytes(path.string() + ".damaged.2"), "second damage");
    EXPECT_EQ(ReadBytes(path.string() + ".damaged.3"), "third damage");
    EXPECT_EQ(OnDisk().damage, "");
}

TEST_F(MailOutboxTest, ARecordOfAttemptsDoesNotGrowTheFileWithoutEnd) {
    CMailOutbox outbox;
    outbox.Open(path);
    std::vector<std::unique_ptr<CSMTPMessage>> one;
    one.push_back(Message("long wait", 1));
    ASSERT_TRUE(Add(outbox, one));
    // The reply is 4 bytes longer than kMaxReplyBytes, so storing it must cut it.
    const std::string reply = "451 " + std::string(outbox::kMaxReplyBytes, 'r');
    uintmax_t largest = 0;
    // The largest size over all 400 calls is tracked, not just the final one, so growth that is
    // later compacted away still counts.
    for (int attempt = 1; attempt <= 400; ++attempt) {
        outbox.Attempted(1, attempt, reply);
        largest = std::max(largest, fs::file_size(path));
    }
    // Staying under 300 KiB after 400 replies, each longer than kMaxReplyBytes, means old attempt
    // records do not pile up.
    EXPECT_LT(largest, 300u * 1024u);
    const OutboxContents disk = OnDisk();
    ASSERT_EQ(disk.entries.size(), 1u);
    EXPECT_EQ(disk.entries[0].attempts, 400);
    // The stored reply is the first kMaxReplyBytes bytes, and the count is the last one given.
    EXPECT_EQ(disk.entries[0].lastReply, reply.substr(0, outbox::kMaxReplyBytes));
}

}  // namespace
}  // namespace corvane
