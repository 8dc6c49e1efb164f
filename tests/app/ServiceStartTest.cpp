// The program as a service manager runs it: stopped by a signal at any moment, started with
// its standard files closed, started twice on one data folder, or under limits that refuse it
// threads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RunningProgram.h"
#include "fakes/FakeController.h"
#include "fakes/FakeControllerModel.h"
#include "fakes/FakeNetworkBuilder.h"
#include "fakes/TempDir.h"
#include "store/StoreFixture.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Occurrences;
using testing::ProgramStart;
using testing::RunningProgram;
using testing::SerialProfile;

// Makes the database a real one that the compaction question is asked for at every start.
void MakeALargeDatabase(const testing::TempDir& tree) {
    RunningProgram first(tree, "[Preferences]\nCompactDBThreshold=1000\nCompactDBTimeout=600\n");
    ASSERT_TRUE(first.WaitForLog("First supervision tick")) << first.Output();
    first.Signal(SIGTERM);
    ASSERT_EQ(first.WaitForExit(), 0) << first.Log();
    fs::remove_all(tree.Path() / "Logs");
}

ino_t InodeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Each place where start-up waits for an answer; a signal there ends the box unanswered (the
// compaction question as a "no") and the program stops in order at once.
TEST(ServiceStart, ASignalWhileStartUpWaitsOnABoxStopsInOrder) {
    struct Case {
        const char* name;
        void (*arrange)(const testing::TempDir& tree);
        const char* waiting;
        int signalNumber;
    };
    const Case cases[] = {
        {"the compaction question", MakeALargeDatabase,
         "Waiting for an answer: The database has grown", SIGTERM},
        {"a file that is no database",
         [](const testing::TempDir& tree) {
             fs::create_directories(tree.Path() / "database");
             std::ofstream(tree.Path() / "database/vorlin.mdb") << std::string(5000, 'x');
         },
         "Database error: Error, opening database", SIGINT},
        {"a FIFO",
         [](const testing::TempDir& tree) {
             fs::create_directories(tree.Path() / "database");
             ASSERT_EQ(::mkfifo((tree.Path() / "database/vorlin.mdb").c_str(), 0644), 0);
         },
         "Database error: Error, opening database", SIGHUP},
        {"a folder",
         [](const testing::TempDir& tree) {
             fs::create_directories(tree.Path() / "database/vorlin.mdb");
         },
         "Database error: Error, opening database", SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir tree;
        c.arrange(tree);
        const fs::path database = tree.Path() / "database/vorlin.mdb";
        const ino_t before = InodeOf(database);
        RunningProgram program(tree, "");
        ASSERT_TRUE(program.Spawned());
        ASSERT_TRUE(program.WaitForLog(c.waiting)) << program.Output() << program.Log();
        program.Signal(c.signalNumber);
        EXPECT_EQ(program.WaitForExit(), 0) << program.Log();
        const std::string log = program.Log();
        EXPECT_NE(log.find("Signal " + std::to_string(c.signalNumber)), std::string::npos) << log;
        EXPECT_NE(log.find("Box closed unanswered"), std::string::npos) << log;
        EXPECT_EQ(log.find("Start-up complete"), std::string::npos) << log;
        EXPECT_NE(log.find("Stopped with exit code 0"), std::string::npos) << log;
        EXPECT_EQ(InodeOf(database), before) << "the database was replaced (compacted)";
    }
}

// With standard input, output and error closed, what is written to standard error is no
// signal: the program supervises until it is stopped.
TEST(ServiceStart, ClosedStandardFilesStopNothing) {
    testing::TempDir tree;
    ProgramStart closed;
    closed.output = "";
    RunningProgram program(tree, "", closed);
    ASSERT_TRUE(program.Spawned());
    ASSERT_TRUE(program.WaitForLog("First supervision tick")) << program.Log();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0) << program.Log();
    const std::string log = program.Log();
    EXPECT_EQ(Occurrences(log, "Signal "), 1u) << log;
    EXPECT_NE(log.find("Signal 15"), std::string::npos) << log;
    EXPECT_NE(log.find("Stopped with exit code 0"), std::string::npos) << log;
}

// A second copy on the same data folder says so in one line of the log, on standard error and
// in a box that closes by itself, and ends before it touches the database or the link; the
// first goes on and stops in order.
TEST(ServiceStart, ASecondCopyOnTheDataFolderSaysSoAndEnds) {
    testing::TempDir tree;
    testing::FakeControllerModel model(testing::BuildFakeNetwork(2, 4));
    testing::FakeController fake;
    model.Install(fake);
    ASSERT_TRUE(fake.StartSerial());
    RunningProgram first(tree, SerialProfile(fake.SerialPortName()));
    ASSERT_TRUE(first.Spawned());
    ASSERT_TRUE(first.WaitForLog("First supervision tick")) << first.Output();

    ProgramStart again;
    again.output = "second.txt";
    RunningProgram second(tree, "", again);
    ASSERT_TRUE(second.Spawned());
    EXPECT_EQ(second.WaitForExit(), 1) << second.Output();
    const std::string said = "Corvane is already running on the data folder " +
                             fs::canonical(tree.Path()).string() + " (process ";
    EXPECT_NE(second.Output().find(said), std::string::npos) << second.Output();
    std::string log = first.Log();
    EXPECT_EQ(Occurrences(log, said), 1u) << log;
    EXPECT_EQ(Occurrences(log, "Start Application"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "Starting corvane"), 1u) << log;

    // The first still supervises the controller: a matrix it loses shows in its database.
    testing::RawDb db((tree.Path() / "database/vorlin.mdb").string());
    const auto shows = [&](const char* communicating) {
        for (auto waited = 0ms; waited < 60s; waited += 50ms) {
            if (db.One("SELECT ComState LIKE 'OK%' FROM Intercoms WHERE IntercomIndex = 2") ==
                communicating) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    };
    ASSERT_TRUE(shows("1")) << first.Log();
    model.SetCommStatus(1, 0x01);
    EXPECT_TRUE(shows("0")) << first.Log();
    first.Signal(SIGTERM);
    EXPECT_EQ(first.WaitForExit(), 0) << first.Log();
    fake.Stop();
    EXPECT_NE(first.Log().find("Stopped with exit code 0"), std::string::npos) << first.Log();
}

// Under a process limit, each thread the system refuses in turn (the painting threads, the
// log's purge, the database's checkpoint, the controller's poll, the notify agent) ends
// start-up saying which, with status 1 and the stop in order; with enough, it runs and stops.
// The limit counts a user's processes and threads, and holds for no one with root's rights:
// the program runs as a user of its own.
TEST(ServiceStart, AThreadTheSystemRefusesEndsStartUpSayingWhich) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "running the program as another user takes root";
    }
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's own threads count against the limit";
#endif
    const std::string user = std::to_string(200000 + ::getpid());
    std::vector<std::string> refused;
    bool ran = false;
    for (int limit = 1; limit <= 24 && !ran; ++limit) {
        SCOPED_TRACE(limit);
        testing::TempDir tree;
        fs::create_directories(tree.Path() / "bin");
        fs::create_directories(tree.Path() / "config/Qelvo");
        std::ofstream(tree.Path() / "config/Qelvo/vorlin.ini") << "";
        for (const auto& entry : fs::recursive_directory_iterator(tree.Path())) {
            ASSERT_EQ(::chown(entry.path().c_str(), std::stoi(user), std::stoi(user)), 0);
        }
        ASSERT_EQ(::chown(tree.Path().c_str(), std::stoi(user), std::stoi(user)), 0);
        const std::string nproc = std::to_string(limit);
        ProgramStart limited;
        // The leak check at exit would want a thread of its own.
        limited.environment = {"ASAN_OPTIONS=detect_leaks=0"};
        limited.through = {"/usr/bin/prlimit", "--nproc=" + nproc + ":" + nproc,
                           "/usr/bin/setpriv", "--reuid=" + user,
                           "--regid=" + user,  "--clear-groups"};
        RunningProgram program(tree, "", limited);
        ASSERT_TRUE(program.Spawned());
        if (program.WaitForLog("First supervision tick")) {
            ran = true;
            program.Signal(SIGTERM);
            EXPECT_EQ(program.WaitForExit(), 0) << program.Output() << program.Log();
            continue;
        }
        EXPECT_EQ(program.WaitForExit(), 1) << program.Output() << program.Log();
        const std::string output = program.Output();
        const std::string prefix = "Corvane cannot start: the system refused ";
        const size_t at = output.find(prefix);
        ASSERT_NE(at, std::string::npos) << output;
        const size_t end = output.find(':', at + prefix.size());
        refused.push_back(output.substr(at + prefix.size(), end - at - prefix.size()));
        const std::string log = program.Log();
        EXPECT_EQ(log.find("Start-up complete"), std::string::npos) << log;
        // A worker that never had its thread is not waited for.
        EXPECT_EQ(log.find("Still waiting"), std::string::npos) << log;
    }
    EXPECT_TRUE(ran);
    for (const char* thread :
         {"the painting threads", "the log's purge thread", "the database's checkpoint thread",
          "the controller's poll thread", "the notify agent's thread"}) {
        EXPECT_NE(std::find(refused.begin(), refused.end(), thread), refused.end()) << thread;
    }
}

}  // namespace
}  // namespace corvane
