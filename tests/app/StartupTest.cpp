#include "RunningProgram.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "fakes/AiosmtpdServer.h"
#include "fakes/FakeController.h"
#include "fakes/FakeControllerModel.h"
#include "fakes/FakeNetworkBuilder.h"
#include "fakes/FakeTrunkStates.h"
#include "fakes/TempDir.h"
#include "graphics/GraphicLayout.h"
#include "graphics/GraphicLayouts.h"
#include "graphics/LayoutFile.h"
#include "mail/MailOutbox.h"
#include "mail/MailOutboxFile.h"
#include "platform/ProfileStore.h"
#include "store/StoreFixture.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Occurrences;
using testing::RunningProgram;
using testing::SerialProfile;

// The orderly stop, in the order the log must show it.
const char* const kStopLines[] = {"Document ready",          "Start-up complete",
                                  "First supervision tick",  "closing the main window",
                                  "Main window closing",     "Controller stopped",
                                  "Test instrument stopped", "Notify agent stopped",
                                  "Document closed after",   "Application Document closed",
                                  "Stopped with exit code 0"};

// Also with more signals while the first one's stop is under way, up to the program's exit:
// they start no second stop and do not cut the exit short.
TEST(Startup, StartsTicksAndClosesOnASignalInOrder) {
    struct Case {
        int signalNumber;
        bool moreUntilTheExit;
    };
    for (const Case c :
         {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
        const int signalNumber = c.signalNumber;
        SCOPED_TRACE(::testing::Message()
                     << signalNumber << (c.moreUntilTheExit ? " and more" : ""));
        testing::TempDir tree;
        testing::FakeControllerModel model(testing::BuildFakeNetwork(4, 20));
        testing::FakeController fake;
        model.Install(fake);
        ASSERT_TRUE(fake.StartSerial());
        RunningProgram program(tree, SerialProfile(fake.SerialPortName()));
        ASSERT_TRUE(program.Spawned());
        ASSERT_TRUE(program.WaitForLog("First supervision tick")) << program.Output();
        // The program supervises the controller: its trunks reach the database.
        {
            testing::RawDb db((tree.Path() / "database/vorlin.mdb").string());
            int count = 0;
            for (const auto& trunk : model.Network().trunks) {
                count += trunk.defined ? 1 : 0;
            }
            const std::string defined = std::to_string(count);
            bool filled = false;
            for (auto waited = 0ms; waited < 30s && !filled; waited += 50ms) {
                filled = db.One("SELECT COUNT(*) FROM Trunks") == defined;
                std::this_thread::sleep_for(50ms);
            }
            EXPECT_TRUE(filled) << program.Log();
        }
        if (c.moreUntilTheExit) {
            program.SignalUntilExit(20000);
        } else {
            program.Signal(signalNumber);
        }
        EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
        fake.Stop();

        const std::string log = program.Log();
        size_t at = 0;
        for (const char* line : kStopLines) {
            const size_t found = log.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << "\n" << log;
            at = found;
            EXPECT_EQ(Occurrences(log, line), 1u) << line << "\n" << log;
        }
        EXPECT_NE(log.find("Signal " + std::to_string(signalNumber)), std::string::npos);
        for (const char* folder :
             {"views", "Logs", "database/archives/alarms", "database/archives/requests"}) {
            EXPECT_TRUE(fs::is_directory(tree.Path() / folder)) << folder;
        }
        std::ifstream profile(tree.Path() / "config/Qelvo/vorlin.ini");
        std::stringstream text;
        text << profile.rdbuf();
        EXPECT_NE(text.str().find("[Settings\\Configuration]"), std::string::npos);
        EXPECT_NE(text.str().find("[Preferences\\ToolBars\\-Bar0]"), std::string::npos);
    }
}

// A request row that another program wrote without its talk, listen and inactive flags, a
// matrix name stored with the list cell marker in front (the bytes 01 74 41 42) and a
// controller that names the matrix so: the program starts on the request list, which shows
// both, takes the controller's name so that no list mistakes it for a marker, and stops in
// order.
TEST(Startup, ARequestWithoutFlagsAndAMatrixNamedWithTheCellMarkerAreShown) {
    testing::TempDir tree;
    testing::FakeNetwork network = testing::BuildFakeNetwork(4, 20);
    network.matrices[0].name = "\x01tAB";
    testing::FakeControllerModel model(network);
    testing::FakeController fake;
    model.Install(fake);
    ASSERT_TRUE(fake.StartSerial());
    const std::string profile = SerialProfile(fake.SerialPortName());
    const std::string database = (tree.Path() / "database/vorlin.mdb").string();
    {
        RunningProgram first(tree, profile);
        ASSERT_TRUE(first.Spawned());
        ASSERT_TRUE(first.WaitForLog("First supervision tick")) << first.Output();
        first.Signal(SIGTERM);
        ASSERT_EQ(first.WaitForExit(), 0) << first.Output();
    }
    {
        testing::RawDb db(database);
        db.Exec(
            "INSERT INTO Requests (State, RequestTime, FinishedTime, End1IntercomIndex, "
            "End1Function, End1Number, End2IntercomIndex, End2Function, End2Number, End2Talk) "
            "VALUES ('Finished', datetime('now', 'localtime'), datetime('now', 'localtime'), 1, "
            "'PP', 3, 2, 'PP', 4, -1)");
        db.Exec(
            "INSERT INTO Intercoms (IntercomIndex, IntercomName) VALUES (1, char(1) || 'tAB') "
            "ON CONFLICT (IntercomIndex) DO UPDATE SET IntercomName = excluded.IntercomName");
    }
    RunningProgram program(tree, profile);
    ASSERT_TRUE(program.Spawned());
    ASSERT_TRUE(program.WaitForLog("First supervision tick")) << program.Output();
    {
        testing::RawDb db(database);
        bool named = false;
        for (auto waited = 0ms; waited < 30s && !named; waited += 50ms) {
            named = db.One("SELECT IntercomName FROM Intercoms WHERE IntercomIndex = 1") == "?tAB";
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_TRUE(named) << program.Log();
        EXPECT_EQ(db.One("SELECT COUNT(*) FROM Requests WHERE End1Talk IS NULL"), "1");
    }
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
    fake.Stop();
    EXPECT_NE(program.Log().find("Stopped with exit code 0"), std::string::npos) << program.Log();
}

TEST(Startup, AProfileItCannotReadIsLeftAsItIsThroughAStartAndAClose) {
    testing::TempDir tree;
    const std::string profile = "[Settings\\Alarm Setup]\nEmailHost=mail.example.org\n" +
                                std::string(CProfileStore::kMaxFileBytes, '#') + "\n";
    RunningProgram program(tree, profile);
    ASSERT_TRUE(program.Spawned());
    ASSERT_TRUE(program.WaitForLog("First supervision tick")) << program.Output();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
    const std::string log = program.Log();
    EXPECT_NE(log.find("the file is left as it is"), std::string::npos) << log;
    EXPECT_NE(log.find("Stopped with exit code 0"), std::string::npos) << log;
    std::ifstream in(tree.Path() / "config/Qelvo/vorlin.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str() == profile) << "the profile was written over";
}

TEST(Startup, LayoutFilesBeyondTheLargestIndexAreLeftOutWithOneLogLine) {
    testing::TempDir tree;
    fs::create_directories(tree.Path() / "views");
    for (int i = 0; i < CGraphicLayouts::kMaxLayoutIndex + 3; ++i) {
        std::ofstream(tree.Path() / "views" / ("l" + std::to_string(100000 + i) + ".vlv")).put('x');
    }
    testing::FakeControllerModel model(testing::BuildFakeNetwork(2, 0));
    testing::FakeController fake;
    model.Install(fake);
    ASSERT_TRUE(fake.StartSerial());
    RunningProgram program(tree, SerialProfile(fake.SerialPortName()));
    ASSERT_TRUE(program.Spawned());
    ASSERT_TRUE(program.WaitForLog("First supervision tick")) << program.Output();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
    fake.Stop();
    const std::string log = program.Log();
    const std::string line = "3 layout files of ../views left out";
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "one line";
}

// Another program holds the database's write lock: the error box stays up unanswered while the
// supervision goes on, the intercom the controller loses and gets back meanwhile has its alarm
// once the lock is gone, and SIGTERM ends the program in order all the same.
TEST(Startup, AnUnansweredDatabaseErrorBoxHoldsNeitherTheTickNorASignal) {
    testing::TempDir tree;
    testing::FakeControllerModel model(testing::BuildFakeNetwork(4, 20));
    testing::FakeController fake;
    model.Install(fake);
    ASSERT_TRUE(fake.StartSerial());
    RunningProgram program(tree, SerialProfile(fake.SerialPortName()));
    ASSERT_TRUE(program.Spawned());
    ASSERT_TRUE(program.WaitForLog("First supervision tick")) << program.Output();
    testing::RawDb db((tree.Path() / "database/vorlin.mdb").string());
    const auto waitFor = [&](const std::string& sql, const std::string& want) {
        for (auto waited = 0ms; waited < 60s; waited += 50ms) {
            if (db.One(sql) == want) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    };
    const std::string communicating =
        "SELECT ComState LIKE 'OK%' FROM Intercoms WHERE IntercomIndex = 2";
    ASSERT_TRUE(waitFor(communicating, "1")) << program.Log();

    db.Exec("PRAGMA busy_timeout = 10000");  // the program may be writing this moment
    db.Exec("BEGIN IMMEDIATE");              // as an operator's sqlite3 session holds it
    const testing::FakeNetwork network = model.Network();
    int changed = -1;
    for (size_t t = 0; t < network.trunks.size() && changed < 0; ++t) {
        if (network.trunks[t].defined) {
            changed = static_cast<int>(t);
            model.SetTrunkStatus(changed, network.trunks[t].status == 4 ? 3 : 4);
        }
    }
    ASSERT_TRUE(program.WaitForLog("Database error: Error, updating")) << program.Log();
    model.SetCommStatus(1, 0x01);
    ASSERT_TRUE(program.WaitForLog("Intercom 2: status \"Bad")) << program.Log();
    model.SetCommStatus(1, 0x81);
    ASSERT_TRUE(program.WaitForLog("Intercom 2: status \"OK")) << program.Log();
    db.Exec("COMMIT");

    const std::string state =
        testing::TrunkStateName(model.Network().trunks[static_cast<size_t>(changed)].status);
    EXPECT_TRUE(waitFor(
        "SELECT State FROM Trunks WHERE TrunkIndex = " + std::to_string(changed + 1), state))
        << program.Log();
    EXPECT_TRUE(
        waitFor("SELECT COUNT(*) FROM Alarms WHERE DeviceType = 'Intercom' AND "
                "DeviceInstance = 2 AND Description = 'Lost contact with intercom' "
                "AND State = 'Resolved'",
                "1"))
        << program.Log();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
    fake.Stop();
    const std::string log = program.Log();
    EXPECT_NE(log.find("Box closed unanswered: Error, updating"), std::string::npos) << log;
    EXPECT_NE(log.find("Stopped with exit code 0"), std::string::npos) << log;
}

// The outbox beside the program's database, as its next start reads it.
OutboxContents ProgramOutbox(const testing::TempDir& tree) {
    std::ifstream in(tree.Path() / "database/mail.outbox", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return ReadOutbox(bytes.str());
}

// Waits, bounded, for the condition.
bool WaitFor(const std::function<bool()>& condition) {
    for (auto waited = 0ms; waited < 60s; waited += 50ms) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// Waits, bounded, until the server has a message and the outbox is empty, then stops the
// program in order; the messages the server has.
std::vector<testing::SmtpRecord> DeliveredBeforeTheStop(RunningProgram& program,
                                                        const testing::TempDir& tree,
                                                        const testing::AiosmtpdServer& server) {
    EXPECT_TRUE(WaitFor([&] { return !server.Records("MESSAGE").empty(); })) << program.Log();
    EXPECT_TRUE(WaitFor([&] { return ProgramOutbox(tree).entries.empty(); })) << program.Log();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
    return server.Records("MESSAGE");
}

TEST(Startup, AMessageWaitingForItsRetryIsDeliveredOnceAfterASigkill) {
    testing::TempDir tree;
    testing::AiosmtpdServer server({.deferred = {"ops@example.org"}});
    const std::string mailServer = "[Settings\\Alarm Setup]\nEmailHost=127.0.0.1\nEmailSMTPPort=" +
                                   std::to_string(server.Port()) + "\n";
    const std::string intercomMail =
        "[Settings\\Alarm Setup\\Intercom Events]\nGenerateNotification=1\nSendEmail=1\n"
        "EmailTO=ops@example.org\n";
    {
        testing::FakeControllerModel model(testing::BuildFakeNetwork(4, 20));
        testing::FakeController fake;
        model.Install(fake);
        ASSERT_TRUE(fake.StartSerial());
        RunningProgram program(tree,
                               SerialProfile(fake.SerialPortName()) + mailServer + intercomMail);
        ASSERT_TRUE(program.Spawned());
        ASSERT_TRUE(program.WaitForLog("First supervision tick")) << program.Output();
        testing::RawDb db((tree.Path() / "database/vorlin.mdb").string());
        // A status change raises an alarm once a first status is stored.
        ASSERT_TRUE(WaitFor([&] {
            return db.One("SELECT ComState FROM Intercoms WHERE IntercomIndex = 3")
                       .rfind("OK", 0) == 0;
        })) << program.Log();
        model.SetCommStatus(2, 0x01);
        // Its first attempt was refused; the next is 30 s away.
        ASSERT_TRUE(WaitFor([&] {
            const OutboxContents kept = ProgramOutbox(tree);
            return kept.entries.size() == 1 && kept.entries[0].attempts == 1;
        })) << program.Log();
        program.Signal(SIGKILL);
        EXPECT_EQ(program.WaitForExit(), 128 + SIGKILL);
        fake.Stop();
    }
    EXPECT_TRUE(server.Records("MESSAGE").empty());

    // The next start: the server takes it now, and this run notifies nothing of its own.
    server.Restart({});
    testing::FakeControllerModel model(testing::BuildFakeNetwork(4, 20));
    testing::FakeController fake;
    model.Install(fake);
    ASSERT_TRUE(fake.StartSerial());
    RunningProgram program(tree, SerialProfile(fake.SerialPortName()) + mailServer);
    ASSERT_TRUE(program.Spawned());
    const auto messages = DeliveredBeforeTheStop(program, tree, server);
    fake.Stop();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Fields("to"), std::vector<std::string>{"ops@example.org"});
    EXPECT_NE(messages[0].Field("data").find("Subject: VORLIN Alarm : Intercom"),
              std::string::npos);
    EXPECT_TRUE(ProgramOutbox(tree).entries.empty());
}

TEST(Startup, AnOutboxItCannotReadForNowIsLeftAsItIsAndSentOnceItCanBeRead) {
    // Root reads any file: the program runs without that power, so that permissions hold.
    testing::ProgramStart start;
    if (::geteuid() == 0) {
        start.through = {"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search"};
        if (std::system("/usr/bin/setpriv --bounding-set -dac_override,-dac_read_search true") !=
            0) {
            GTEST_SKIP() << "setpriv cannot drop the file access capabilities here";
        }
    }
    testing::TempDir tree;
    testing::AiosmtpdServer server;
    const std::string mailServer = "[Settings\\Alarm Setup]\nEmailHost=127.0.0.1\nEmailSMTPPort=" +
                                   std::to_string(server.Port()) + "\n";
    // What an earlier run left: a message handed on and not yet delivered.
    fs::create_directories(tree.Path() / "database");
    const fs::path outboxPath = tree.Path() / "database/mail.outbox";
    {
        CMailOutbox outbox;
        outbox.Open(outboxPath.string());
        CSMTPMessage message;
        message.m_From = CSMTPAddress("vorlin@example.org");
        message.m_sSubject = "VORLIN Alarm : Quillex Communication";
        message.AddRecipients("ops@example.org");
        message.SetBody("The Corvane has detected an alarm condition:");
        ASSERT_TRUE(outbox.Add({&message}));
        outbox.Commit({message.m_nOutboxId});
        outbox.Close();
    }
    const OutboxContents before = ProgramOutbox(tree);
    ASSERT_EQ(before.entries.size(), 1u);
    fs::permissions(outboxPath, fs::perms::none);

    testing::FakeControllerModel model(testing::BuildFakeNetwork(4, 20));
    testing::FakeController fake;
    model.Install(fake);
    ASSERT_TRUE(fake.StartSerial());
    RunningProgram program(tree, SerialProfile(fake.SerialPortName()) + mailServer, start);
    ASSERT_TRUE(program.Spawned());
    ASSERT_TRUE(program.WaitForLog("First supervision tick")) << program.Output() << program.Log();
    EXPECT_NE(program.Log().find("Mail outbox " + std::string("../database/mail.outbox") +
                                 " cannot be read now"),
              std::string::npos)
        << program.Log();
    EXPECT_FALSE(fs::exists(outboxPath.string() + ".damaged"));
    EXPECT_EQ(ProgramOutbox(tree).entries.size(), 1u);
    EXPECT_TRUE(server.Records("MESSAGE").empty());

    fs::permissions(outboxPath, fs::perms::owner_read | fs::perms::owner_write);
    const auto messages = DeliveredBeforeTheStop(program, tree, server);
    fake.Stop();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Field("subject"), "VORLIN Alarm : Quillex Communication");
    EXPECT_EQ(messages[0].Fields("to"), std::vector<std::string>{"ops@example.org"});
    const std::string log = program.Log();
    EXPECT_EQ(Occurrences(log, "cannot be read now"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "can be read again"), 1u) << log;
    EXPECT_FALSE(fs::exists(outboxPath.string() + ".damaged"));
}

TEST(Startup, TheReleaseNotesLieBesideTheProgram) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(CORVANE_BINARY).parent_path() / "WHATSNEW.HTM"));
}

// A signal is nobody at the window: where the close would ask, it asks nothing, stops in
// order, logs the trunk operations it leaves and keeps the changed layout.
TEST(Startup, ASignalStopsWithoutAskingAndKeepsWhatChanged) {
    struct Case {
        const char* name;
        const char* steps;
        const char* profile;
        const char* logged;
        bool layoutSaved;
    };
    const Case cases[] = {
        {"trunk tests queued while testing is paused", "pause-testing queue-test:2 queue-test:3",
         "", "left to the controller: tests queued for trunks 2-3", false},
        {"a changed layout without auto-save", "edit-layout",
         "[Settings\\Graphical Layouts]\nAutoSaveLayouts=0\n",
         "Changed layout default saved at the close", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir tree;
        testing::FakeControllerModel model(testing::BuildFakeNetwork(4, 20));
        testing::FakeController fake;
        model.Install(fake);
        ASSERT_TRUE(fake.StartSerial());
        testing::ProgramStart start;
        start.environment = {std::string("CORVANE_OPERATOR=") + c.steps};
        start.program = CORVANE_OPERATOR_BINARY;
        RunningProgram program(tree, SerialProfile(fake.SerialPortName()) + c.profile, start);
        ASSERT_TRUE(program.Spawned());
        ASSERT_TRUE(program.WaitForLog("Operator steps done")) << program.Output();
        program.Signal(SIGTERM);
        EXPECT_EQ(program.WaitForExit(), 0) << program.Log();
        fake.Stop();
        const std::string log = program.Log();
        EXPECT_NE(log.find("closing the main window without asking"), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("Close refused"), std::string::npos) << log;
        EXPECT_NE(log.find("Stopped with exit code 0"), std::string::npos) << log;
        CGraphicLayout saved;
        const bool read =
            LoadLayoutFile(saved, (tree.Path() / "views").string(), "default").status ==
            LayoutLoadStatus::Loaded;
        EXPECT_EQ(read && saved.FindIntercom(1) != nullptr, c.layoutSaved);
    }
}

// The profile of a program without a controller that logs its archiving.
std::string QuietProfile(const testing::TempDir& tree) {
    return SerialProfile((tree.Path() / "no-such-tty").string()) +
           "[Diagnostic Log - Log Levels]\nDbase=3\n";
}

// Sets a file's write time the given number of years back.
void AgeFile(const fs::path& path, int years) {
    const auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) -
                   static_cast<std::time_t>(years) * 365 * 86400;
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Ages an operator gives to keep things for ever, and ages below any the program takes: it
// keeps what the large ones say, uses the defaults in place of the small ones and logs that,
// and writes on into the day's log file.
TEST(Startup, HostileArchiveAndLogAgesKeepWhatTheySay) {
    struct Case {
        const char* name;
        const char* profile;
        const char* archivingDone;  // logged by the first tick's last archive step
        const char* live;           // ids left in Alarms and in Requests
        const char* archived;       // ids in AlarmsArchive and in RequestsArchive
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"kept for ever",
         "[Diagnostic Log - File Settings]\nDays to Keep Files=999999\n"
         "[Settings\\Alarm Archive]\nAlarmArchiveMoveAge=2147483647\n"
         "AlarmArchivePurgeAge=9999999\n"
         "[Settings\\Request Archive]\nRequestArchiveMoveAge=2147483647\n"
         "RequestArchivePurgeAge=9999999\n",
         "Checking for RequestsArchive table deleting required",
         "1",
         "2",
         {}},
        {"below one",
         "[Diagnostic Log - File Settings]\nDays to Keep Files=2147483647\n"
         "[Settings\\Alarm Archive]\nAlarmArchiveMoveAge=-5\nAlarmArchivePurgeAge=0\n"
         "[Settings\\Request Archive]\nRequestArchiveMoveAge=0\n"
         "RequestArchivePurgeAge=-2147483648\nRequestArchiveTaskPeriod=-1\n",
         "Checking for RequestsArchive table deleting required",
         "",
         "1",
         {"AlarmArchiveMoveAge: -5 is below 1; 10 is used",
          "AlarmArchivePurgeAge: 0 is below 1; 168 is used",
          "RequestArchiveMoveAge: 0 is below 1; 10 is used",
          "RequestArchivePurgeAge: -2147483648 is below 1; 168 is used",
          "RequestArchiveTaskPeriod: -1 is below 1; 1 is used"}},
        {"day files kept for ever",
         "[Diagnostic Log - File Settings]\nDays to Keep Files=999999\n"
         "[Settings\\Alarm Archive]\nCreateDayArchiveFiles=1\nDeleteDayArchiveFiles=1\n"
         "DeleteDayArchiveFilesAge=999999\nDailyDayArchiveTime=0\n"
         "AlarmArchiveTaskPeriod=2147483647\n"
         "[Settings\\Request Archive]\nCreateDayArchiveFiles=1\nDeleteDayArchiveFiles=1\n"
         "DeleteDayArchiveFilesAge=2147483647\nDailyDayArchiveTime=0\n"
         "RequestArchiveMoveAge=2147483647\n",
         "records removed from RequestsArchive table",
         "1",
         nullptr,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir tree;
        {
            // Its log has none of the archive lines the second run waits for.
            RunningProgram first(tree, SerialProfile((tree.Path() / "no-such-tty").string()));
            ASSERT_TRUE(first.WaitForLog("First supervision tick")) << first.Output();
            first.Signal(SIGTERM);
            ASSERT_EQ(first.WaitForExit(), 0) << first.Output();
        }
        {
            // Closed rows an hour old in the live tables, and archived ones of a month ago.
            testing::RawDb db((tree.Path() / "database/vorlin.mdb").string());
            const std::string hour = "datetime('now', 'localtime', '-1 hours')";
            const std::string month = "datetime('now', 'localtime', '-30 days')";
            db.Exec("DELETE FROM Alarms; DELETE FROM Requests");
            db.Exec(
                "INSERT INTO Alarms (AlarmID, State, Acknowledged, AlarmTime, ResolvedTime, "
                "AcknowledgedTime, NotificationTime) VALUES (1, 'Resolved', -1, " +
                hour + ", " + hour + ", " + hour + ", " + hour + ")");
            db.Exec(
                "INSERT INTO AlarmsArchive (AlarmID, State, Acknowledged, AlarmTime, "
                "ResolvedTime, AcknowledgedTime, NotificationTime) VALUES (2, 'Resolved', "
                "-1, " +
                month + ", " + month + ", " + month + ", " + month + ")");
            db.Exec(
                "INSERT INTO Requests (RequestID, State, RequestTime, FinishedTime) VALUES "
                "(1, 'Finished', " +
                hour + ", " + hour + ")");
            db.Exec(
                "INSERT INTO RequestsArchive (RequestID, State, RequestTime, FinishedTime) "
                "VALUES (2, 'Finished', " +
                month + ", " + month + ")");
        }
        const fs::path oldLog = tree.Path() / "Logs/2006-01-02.log";
        const fs::path oldAlarms =
            tree.Path() / "database/archives/alarms/2006-01-02 Alarm Archive.mdb";
        const fs::path oldRequests =
            tree.Path() / "database/archives/requests/2006-01-02 Request Archive.mdb";
        for (const fs::path& old : {oldLog, oldAlarms, oldRequests}) {
            std::ofstream(old) << "old";
            AgeFile(old, 20);
        }

        RunningProgram program(tree, QuietProfile(tree) + c.profile);
        ASSERT_TRUE(program.WaitForLog(c.archivingDone)) << program.Output() << program.Log();
        program.Signal(SIGTERM);
        EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
        EXPECT_EQ(program.Output().find("runtime error"), std::string::npos) << program.Output();
        const std::string log = program.Log();
        EXPECT_NE(log.find("Stopped with exit code 0"), std::string::npos) << log;
        for (const std::string& line : c.logged) {
            EXPECT_NE(log.find("Settings: [Settings\\"), std::string::npos) << log;
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        }
        for (const fs::path& old : {oldLog, oldAlarms, oldRequests}) {
            EXPECT_TRUE(fs::exists(old)) << old;
        }
        testing::RawDb db((tree.Path() / "database/vorlin.mdb").string());
        for (const char* table : {"Alarms", "Requests"}) {
            const std::string id = std::string(table, std::strlen(table) - 1) + "ID";
            const auto ids = [&](const std::string& from) {
                // Only the rows above: the run raises alarms of its own.
                return db.One("SELECT ifnull(group_concat(" + id + "), '') FROM (SELECT " + id +
                              " FROM " + from + " WHERE " + id + " <= 2 ORDER BY " + id + ")");
            };
            EXPECT_EQ(ids(table), c.live) << table;
            if (c.archived != nullptr) {
                EXPECT_EQ(ids(std::string(table) + "Archive"), c.archived) << table;
            }
        }
        if (c.archived == nullptr) {
            // Yesterday's day files are written, and stay.
            for (const fs::path& old : {oldAlarms, oldRequests}) {
                int days = 0;
                for (const auto& entry : fs::directory_iterator(old.parent_path())) {
                    days += entry.path().extension() == ".mdb" ? 1 : 0;
                }
                EXPECT_EQ(days, 2) << old.parent_path();
            }
        }
    }
}

// The hours and minutes of a log line, in milliseconds after midnight.
long LogLineTime(const std::string& line) {
    return ((std::stol(line.substr(0, 2)) * 60 + std::stol(line.substr(3, 2))) * 60 +
            std::stol(line.substr(6, 2))) *
               1000 +
           std::stol(line.substr(9, 3));
}

// The line of the log that holds the text for the given time (1 the first), or empty.
std::string LogLine(const std::string& log, const std::string& text, size_t time) {
    size_t at = std::string::npos;
    for (size_t n = 0; n < time; ++n) {
        at = log.find(text, at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) {
            return {};
        }
    }
    const size_t begin = log.rfind('\n', at) + 1;
    return log.substr(begin, log.find('\n', at) - begin);
}

// Another program takes the write lock, and the next archive steps are the first to meet it:
// the first of them waits for it and starts the outage, the others give up at once, and the
// window answers a signal at the end of that tick. The outage is told once, its archive
// failures among its own.
TEST(Startup, ArchiveStepsThatMeetALockWaitForItOnce) {
    testing::TempDir tree;
    RunningProgram program(tree, QuietProfile(tree));
    ASSERT_TRUE(program.Spawned());
    const char* const alarmStep = "Checking for Alarms table archiving required";
    ASSERT_TRUE(program.WaitForLog("Checking for RequestsArchive table deleting required"))
        << program.Output();
    testing::RawDb db((tree.Path() / "database/vorlin.mdb").string());
    // Once the lost controller's alarm is stored, nothing changes that the ticks would write.
    ASSERT_TRUE(WaitFor([&] {
        return db.One("SELECT COUNT(*) FROM Alarms WHERE DeviceType = 'Quillex'") == "1";
    })) << program.Log();
    db.Exec("PRAGMA busy_timeout = 10000");  // the program may be writing this moment
    db.Exec("BEGIN IMMEDIATE");              // as an operator's sqlite3 session holds it
    // The move steps come again a minute after the first tick.
    ASSERT_TRUE(WaitFor([&] { return Occurrences(program.Log(), alarmStep) >= 2; }))
        << program.Log();
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForLog("closing the main window")) << program.Log();
    db.Exec("COMMIT");
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output();

    const std::string log = program.Log();
    // The alarm step's wait starts the outage before the request step runs, and nothing waits
    // after it: a second wait would add the whole busy time (2 s), however loaded the machine.
    const char* const refuses = "The database refuses writes";
    const std::string beforeOutage = log.substr(0, log.find(refuses));
    EXPECT_EQ(Occurrences(beforeOutage, "Checking for Requests table archiving required"), 1u)
        << log;
    const long afterOutage = LogLineTime(LogLine(log, "closing the main window", 1)) -
                             LogLineTime(LogLine(log, refuses, 1));
    EXPECT_LT((afterOutage + 86400000) % 86400000, 2000) << log;
    EXPECT_EQ(Occurrences(log, refuses), 1u) << log;
    EXPECT_EQ(log.find("Dbase Error during"), std::string::npos) << log;
    EXPECT_NE(log.find("Database error: Error during alarm archiving"), std::string::npos) << log;
}

}  // namespace
}  // namespace corvane
