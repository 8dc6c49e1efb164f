/*
 * Exercises the CRT2M analyzer driver against the rig's fake analyzer over a serial line: the
 * start-up reset and configuration, how answers after a reset decide whether to reset again,
 * retransmission and lost contact, the alarms raised and resolved, reopening a line, and the
 * trunk-test procedure with its results. The driver works on its own thread, so most checks poll
 * with WaitUntil instead of reading state at once, and tests that end a driver themselves call
 * Stop and then Join. The fake keeps the commands it received in order, which lets IndexOf
 * comparisons pin the order of configuration lines.
 */
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "fakes/LogCapture.h"
#include "fakes/TempDir.h"
#include "log/LogLevels.h"
#include "testing/RT2MParameters.h"
#include "testing/RT2MRig.h"

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;

class RT2MDriverTest : public RT2MRig {};

// Yields v.size() when s is absent, so an index below c.size() is a presence test and comparing
// two indexes orders two commands.
std::ptrdiff_t IndexOf(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) - v.begin();
}

TEST_F(RT2MDriverTest, StartsStoppedAndResetsAndConfiguresOnTheLine) {
    // Built directly rather than through StartDriver so the stopped state can be seen before
    // Start.
    rt2m = std::make_unique<CRT2M>(doc, settings, Options());
    EXPECT_TRUE(rt2m->IsStopped());
    rt2m->Start();
    EXPECT_FALSE(rt2m->IsStopped());
    ASSERT_TRUE(Connected());
    EXPECT_TRUE(WaitUntil([&] { return fake.Count("INPUT:TRIGGER:CONFIGURATION LOOSE") == 1; }));
    EXPECT_TRUE(fake.CtsFlowControl());
    EXPECT_TRUE(fake.RunsAt38400());
    EXPECT_EQ(fake.BareLines(), 0);
    EXPECT_EQ(fake.Resets(), 1);
    const auto c = fake.Commands();
    // The line opens with GIBBERISH and then the reset; from the third command on, the driver
    // polls the error queue at least 100 times before asking for the system information.
    EXPECT_EQ(c.at(0), "GIBBERISH");
    EXPECT_EQ(c.at(1), "SYSTEM:RESET");
    // The first answers after the reset came at once, yet the reset was not repeated: only
    // answers after the settling time decide.
    const auto polls = std::count(c.begin() + 2, c.begin() + IndexOf(c, "SYSTEM:INFORMATION?"),
                                  std::string("SYSTEM:ERRORS?"));
    EXPECT_GE(polls, 100);
    // The multitone parameters must go out before the output level is set.
    EXPECT_LT(IndexOf(c, "OUTPUT:MTONE:PARAMETER 1,'VORLIN',1024,1,1,21,21,0.000E00,0.000E00"),
              IndexOf(c, "OUTPUT1:LEVEL 0.00 DBVP"));
    for (const char* s :
         {"OUTPUT:FLOAT ON", "OUTPUT:IMPEDANCE 600", "OUTPUT1:MUTE OFF", "INPUT:DEEMPHASIS OFF",
          "INPUT:IMPEDANCE 100K", "INPUT1:MICSENSITIVITY 50.0", "INPUT2:VOLTAGEDIVIDERRATIO 1.0",
          "INPUT:SWFILTER OFF", "INPUT:LINK OFF"}) {
        // IndexOf equals c.size() for a command never sent, so this checks that each listed
        // command appeared.
        EXPECT_LT(IndexOf(c, s), static_cast<std::ptrdiff_t>(c.size())) << s;
    }
    // A clean start resolves both the communication and the device alarm.
    EXPECT_TRUE(HasAlarm(alarmcat::kCommunication, alarmresolve::kResolve));
    EXPECT_TRUE(HasAlarm(alarmcat::kDevice, alarmresolve::kResolve));
    rt2m->Stop();
    rt2m->Join();
    EXPECT_TRUE(rt2m->IsStopped());
    EXPECT_FALSE(rt2m->IsConnected());
}

// The one answer that decides a reset, taken at once after it.
struct PostResetCase {
    const char* answer;
    int resets;
    bool deviceAlarm;
};

class RT2MPostResetTest : public RT2MRig, public ::testing::WithParamInterface<PostResetCase> {};

TEST_P(RT2MPostResetTest, DecidesWhetherTheResetTook) {
    // With a zero settling time the single answer right after the reset decides: for example "0"
    // keeps one reset with no alarm, "400" brings a second reset, and "545" keeps one reset but
    // raises the device alarm.
    fake.SetPostResetAnswers({GetParam().answer});
    RT2MOptions o = Options();
    o.resetSettle = 0ms;
    StartDriver(std::move(o));
    ASSERT_TRUE(Connected());
    EXPECT_EQ(fake.Resets(), GetParam().resets);
    EXPECT_EQ(HasAlarm(alarmcat::kDevice, alarmresolve::kRaise), GetParam().deviceAlarm);
}

INSTANTIATE_TEST_SUITE_P(Answers, RT2MPostResetTest,
                         ::testing::Values(PostResetCase{"0", 1, false},
                                           PostResetCase{"400", 2, false},  // class 1
                                           PostResetCase{"205", 2, false},  // class 3
                                           PostResetCase{"545", 1, true},   // service
                                           PostResetCase{"203", 2, false},  // class 6
                                           PostResetCase{"220", 1, true}));

TEST_F(RT2MDriverTest, ErrorsInsideTheSettlingTimeDecideNothing) {
    // With the default settling time these error answers fall inside it and are ignored, so there
    // is still only one reset.
    fake.SetPostResetAnswers({"205", "400", "1,,2"});
    StartDriver();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(fake.Resets(), 1);
}

TEST_F(RT2MDriverTest, NoValidAnswerWithinTheLimitResetsAgain) {
    // The fake stays silent for twenty commands after the next reset, so no valid answer arrives
    // between the 1000 ms settle and the 1500 ms limit and the driver resets once more.
    settings.Modify([](AppSettings& s) { s.TurnaroundTime = 100; });
    fake.SilenceAfterNextReset(20);
    RT2MOptions o = Options();
    o.resetSettle = 1000ms;
    o.resetLimit = 1500ms;
    StartDriver(std::move(o));
    ASSERT_TRUE(Connected());
    EXPECT_EQ(fake.Resets(), 2);
}

TEST_F(RT2MDriverTest, RetransmitsACommandOnALineError) {
    // One line error on the first OUTPUT:FLOAT makes it go out twice, and configuration reaches
    // INPUT:LINK OFF without a second reset.
    fake.FailCommand("OUTPUT:FLOAT", {400});
    StartDriver();
    ASSERT_TRUE(WaitUntil([&] { return fake.Count("INPUT:LINK OFF") == 1; }));
    EXPECT_EQ(fake.Count("OUTPUT:FLOAT ON"), 2);
    EXPECT_EQ(fake.Resets(), 1);
}

TEST_F(RT2MDriverTest, ThreeFailedAttemptsLoseContactAndReset) {
    // Three failures in a row give up on the command: contact is declared lost with a
    // communication alarm, the analyzer is reset and reconnected, and a loopback test is flagged
    // as due.
    fake.FailCommand("OUTPUT:FLOAT", {158}, 3);
    StartDriver();
    ASSERT_TRUE(WaitUntil([&] { return fake.Resets() == 2 && rt2m->IsConnected(); }));
    EXPECT_TRUE(
        HasAlarm(alarmcat::kCommunication, alarmresolve::kRaise, "Lost contact with RT-2M"));
    EXPECT_TRUE(loopbackDue);
}

TEST_F(RT2MDriverTest, AMultitoneSwitchNotTakenIsLoggedAndSentWithTheParameters) {
    LogCapture log("RT-2M", loglevel::kFailure);
    // For the multitone switch three failures do not lose contact: it is sent four times in all,
    // logged once at failure level, and configuration goes on without a second reset.
    fake.FailCommand("OUTPUT:MTONE:ACTIVE", {158}, 3);
    StartDriver();
    ASSERT_TRUE(WaitUntil([&] { return fake.Count("INPUT:LINK OFF") == 1; }));
    EXPECT_EQ(fake.Resets(), 1);
    EXPECT_EQ(fake.Count("OUTPUT:MTONE:ACTIVE 1"), 4);
    EXPECT_EQ(log.Count("RT-2M did not take OUTPUT:MTONE:ACTIVE 1"), 1u) << log.Text();
}

TEST_F(RT2MDriverTest, AModeErrorResetsWithoutAContactAlarm) {
    // This error on INPUT:LINK leads to a reset, yet unlike the three-failure case raises no
    // communication alarm.
    fake.FailCommand("INPUT:LINK", {205});
    StartDriver();
    ASSERT_TRUE(WaitUntil([&] { return fake.Resets() == 2 && rt2m->IsConnected(); }));
    EXPECT_FALSE(HasAlarm(alarmcat::kCommunication, alarmresolve::kRaise));
}

TEST_F(RT2MDriverTest, AMalfunctionRaisesTheDeviceAlarm) {
    StartDriver();
    ASSERT_TRUE(WaitUntil([&] { return fake.Count("INPUT:TRIGGER:CONFIGURATION LOOSE") == 1; }));
    // The next idle error poll reports a second code, and the device alarm text carries that code.
    fake.ReplyNext("SYSTEM:ERRORS?", "0,438");
    ASSERT_TRUE(WaitUntil([&] {
        return HasAlarm(alarmcat::kDevice, alarmresolve::kRaise,
                        "Report error 438 to the manufacturer");
    }));
}

TEST_F(RT2MDriverTest, InvalidIdleAnswersCountAsLostContact) {
    StartDriver();
    ASSERT_TRUE(Connected());
    // Once configured, only the idle polls read the error queue.
    ASSERT_TRUE(WaitUntil([&] { return fake.Count("INPUT:TRIGGER:CONFIGURATION LOOSE") == 1; }));
    // Clearing the record and waiting for a fresh SYSTEM:ERRORS? makes the bad replies below land
    // on idle polls, not on configuration commands.
    fake.ClearCommands();
    ASSERT_TRUE(WaitUntil([&] { return fake.Count("SYSTEM:ERRORS?") > 0; }));
    // Each of these answers is malformed; together they raise the communication alarm and bring a
    // second reset.
    for (const char* bad : {"1,,2", "99999999", "0 1"}) {
        fake.ReplyNext("SYSTEM:ERRORS?", bad);
    }
    ASSERT_TRUE(
        WaitUntil([&] { return HasAlarm(alarmcat::kCommunication, alarmresolve::kRaise); }));
    EXPECT_TRUE(WaitUntil([&] { return fake.Resets() == 2 && rt2m->IsConnected(); }));
}

TEST_F(RT2MDriverTest, AStopIsSeenWhileAResponseIsAwaited) {
    // Reads are capped at 100 ms while the turnaround is a minute; Stop and Join must return well
    // inside 30 s while the fake leaves a command unanswered.
    settings.Modify([](AppSettings& s) { s.TurnaroundTime = 60000; });
    RT2MOptions o = Options();
    o.longestRead = 100ms;
    StartDriver(std::move(o));
    ASSERT_TRUE(Connected());
    fake.SetSilent(true);
    ASSERT_TRUE(WaitUntil([&] { return fake.Unanswered() > 0; }));
    const auto start = std::chrono::steady_clock::now();
    rt2m->Stop();
    rt2m->Join();
    // Long before the turnaround of a minute.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

TEST_F(RT2MDriverTest, AFailedOpenCountsAsLostContact) {
    // A port that cannot be opened leads to kContactLost, a message box naming the port and the
    // analyzer, and NoResult for a test.
    settings.Modify([](AppSettings& s) { s.TonexaSerialPort = "/nonexistent/tty"; });
    StartDriver();
    ASSERT_TRUE(WaitUntil([&] { return rt2m->ContactState() == CRT2M::kContactLost; }));
    ASSERT_TRUE(WaitUntil([&] { return !ui.Boxes().empty(); }));
    EXPECT_NE(ui.Boxes()[0].text.find("/nonexistent/tty"), std::string::npos);
    EXPECT_NE(ui.Boxes()[0].text.find("RT-2M"), std::string::npos);
    TrunkTestMeasurement m;
    EXPECT_EQ(RunTest(m), TestResultState::NoResult);
}

TEST_F(RT2MDriverTest, EachOpenFailureHasItsOwnLine) {
    TempDir dir;
    // An empty regular file opens but is not a terminal, so this case fails at reading the port
    // settings rather than at the open; each case expects its own log line with its error number.
    const std::string notATty = dir / "not-a-tty";
    std::ofstream(notATty) << "";
    struct Case {
        std::string port;
        std::string line;
    };
    const Case cases[] = {
        {"/nonexistent/tty", "Failed to open serial port /nonexistent/tty (error: 2)"},
        {notATty,
         "Failed to get communication settings for serial port " + notATty + " (error: 25)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        LogCapture log("RT-2M", loglevel::kNotice);
        settings.Modify([&](AppSettings& s) { s.TonexaSerialPort = c.port; });
        StartDriver();
        ASSERT_TRUE(WaitUntil([&] { return rt2m->ContactState() == CRT2M::kContactLost; }));
        rt2m->Stop();
        rt2m->Join();
        // Stopping, joining and dropping the driver before checking lets the next case start a new
        // driver on the next port.
        rt2m.reset();
        EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    }
}

// The analyzer's USB adapter unplugged and plugged back, named by its by-id link: the rig's
// analyzer stands for the device that comes back, and is reset like any analyzer found.
TEST_F(RT2MDriverTest, ALineThatHungUpIsReopenedOnceItsDeviceIsBack) {
    TempDir dir;
    // The driver is given a symlink path; removing it with the first fake gone, then pointing it
    // at the rig's fake, makes the driver reopen the same path onto a different device.
    const std::string byId = dir / "usb-Qelvo_RT-2M-if00-port0";
    auto first = std::make_unique<FakeAnalyzer>();
    std::filesystem::create_symlink(first->PortName(), byId);
    settings.Modify([&](AppSettings& s) { s.TonexaSerialPort = byId; });
    StartDriver();
    ASSERT_TRUE(Connected());

    first.reset();
    std::filesystem::remove(byId);
    ASSERT_TRUE(WaitUntil([&] { return rt2m->ContactState() == CRT2M::kContactLost; }));
    std::filesystem::create_symlink(fake.PortName(), byId);
    ASSERT_TRUE(Connected());
    // The reopened device is reset once, the communication alarm goes resolve, raise, resolve, and
    // no message box appears, unlike a failed first open.
    EXPECT_EQ(fake.Resets(), 1);
    std::vector<int> contact;
    for (const auto& [category, resolved, text] : Alarms()) {
        if (category == alarmcat::kCommunication) {
            contact.push_back(resolved);
        }
    }
    EXPECT_EQ(contact, (std::vector<int>{alarmresolve::kResolve, alarmresolve::kRaise,
                                         alarmresolve::kResolve}));
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(RT2MDriverTest, ClosingPutsBackThePortsSettings) {
    // The port is opened separately and set to 9600 baud with canonical input, so the test can see
    // the driver switch it to 38400 while connected and restore both after a requested disconnect.
    const int fd = ::open(fake.PortName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(fd, &before), 0);
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    before.c_lflag |= ICANON;
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &before), 0);

    StartDriver();
    ASSERT_TRUE(Connected());
    termios open{};
    ASSERT_EQ(::tcgetattr(fd, &open), 0);
    EXPECT_EQ(cfgetospeed(&open), B38400);
    // IsDisconnectRequested turning false again marks that the driver has acted on the disconnect.
    rt2m->SetDisconnectRequested(true);
    ASSERT_TRUE(WaitUntil([&] { return !rt2m->IsDisconnectRequested(); }));
    termios after{};
    ASSERT_EQ(::tcgetattr(fd, &after), 0);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&after), B9600);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
}

TEST_F(RT2MDriverTest, InitialTestMeasures) {
    StartDriver();
    ASSERT_TRUE(Connected());
    int first = 0, second = 0;
    TrunkTestMeasurement m;
    // The default measurement reports received level -30 and both frequencies 1000, and the
    // timeout and pretrigger commands for this test go out once each.
    EXPECT_EQ(RunTest(m), TestResultState::Measured);
    EXPECT_EQ(m.receivedLevel, -30);
    EXPECT_EQ(m.transmittedLevel, 0);
    EXPECT_EQ(m.transmittedFrequency, 1000);
    EXPECT_EQ(m.receivedFrequency, 1000);
    EXPECT_EQ(m.flag, 1);
    EXPECT_EQ(fake.Count("INPUT:TRIGGER:TIMEOUT 2100"), 1);
    EXPECT_EQ(fake.Count("OUTPUT:MTONE:PRETRIGGERLENGTH 1000"), 1);
    // A new request starts from an empty record, not from the last measurement.
    rt2m->StartTest(1, 0, 0, first);
    EXPECT_EQ(rt2m->GetTestResult(m), TestResultState::Running);
    EXPECT_EQ(m.receivedLevel, 0);
    rt2m->StartTest(1, 0, 0, second);
    EXPECT_EQ(first, second);
    EXPECT_GE(first, 5);
}

// Measurements in turn after the initial one, and what the procedure ends with.
struct ProcedureCase {
    const char* name;
    std::vector<FakeMeasurement> measurements;
    TestResultState result;
    int receivedLevel;
    int starts;
};

// Each helper fills one field of a FakeMeasurement, which the fake hands out in the order pushed.
FakeMeasurement Errors(std::vector<unsigned> codes) {
    FakeMeasurement m;
    m.errors = std::move(codes);
    return m;
}
FakeMeasurement Headroom(double h) {
    FakeMeasurement m;
    m.headroom = h;
    return m;
}
FakeMeasurement Level(double db, unsigned bin = 21) {
    FakeMeasurement m;
    m.level = db;
    m.bin = bin;
    return m;
}

class RT2MProcedureTest : public RT2MRig, public ::testing::WithParamInterface<ProcedureCase> {};

TEST_P(RT2MProcedureTest, WalksTheLatencies) {
    // In every case the expected count of OUTPUT:MTONE:START equals the number of measurements
    // queued here.
    for (const FakeMeasurement& m : GetParam().measurements) {
        fake.PushMeasurement(m);
    }
    StartDriver();
    ASSERT_TRUE(Connected());
    TrunkTestMeasurement m;
    EXPECT_EQ(RunTest(m), GetParam().result);
    // receivedLevel is in tenths: a level of -12.5 gives -125 and -1 gives -10; a failed procedure
    // leaves it at 0 with flag 0.
    EXPECT_EQ(m.receivedLevel, GetParam().receivedLevel);
    EXPECT_EQ(m.flag, GetParam().result == TestResultState::Measured ? 1 : 0);
    EXPECT_EQ(fake.Count("OUTPUT:MTONE:START"), GetParam().starts);
}

// In wrongBin the level in bin 16 is not taken, and the later -1 in the default bin 21 is the one
// reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, RT2MProcedureTest,
    ::testing::Values(
        ProcedureCase{"final",
                      {Errors({203}), Headroom(20), Level(-12.5)},
                      TestResultState::Measured,
                      -125,
                      3},
        ProcedureCase{"wrongBin",
                      {Level(-3, 16), Headroom(20), Level(-1)},
                      TestResultState::Measured,
                      -10,
                      3},
        ProcedureCase{"noSignal",
                      {Errors({203}), Headroom(60), Headroom(60), Headroom(60)},
                      TestResultState::Failed,
                      0,
                      4},
        ProcedureCase{
            "overloadDisconnected", {Errors({210}), Headroom(60)}, TestResultState::Failed, 0, 2},
        ProcedureCase{
            "headroomFails", {Errors({203}), Errors({204})}, TestResultState::Failed, 0, 2},
        ProcedureCase{"finalRepeats",
                      {Errors({203}), Headroom(20), Errors({203}), Errors({203}), Errors({203})},
                      TestResultState::Failed,
                      0,
                      5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RT2MDriverTest, TheHeadroomSetsTheFinalRange) {
    // An error answer and then a headroom of 20 lead to a final measurement set up with each of
    // these commands once, including an input range of -8.0 DBVP.
    fake.PushMeasurement(Errors({203}));
    fake.PushMeasurement(Headroom(20));
    StartDriver();
    ASSERT_TRUE(Connected());
    TrunkTestMeasurement m;
    EXPECT_EQ(RunTest(m), TestResultState::Measured);
    EXPECT_EQ(fake.Count("INPUT:SYNC INTNOHEADER"), 1);
    EXPECT_EQ(fake.Count("OUTPUT:MTONE:MTONELENGTH 2000"), 1);
    EXPECT_EQ(fake.Count("INPUT1:RANGE -8.0 DBVP"), 1);
    EXPECT_EQ(fake.Count("OUTPUT:MTONE:PRETRIGGERLENGTH 500"), 1);
}

TEST_F(RT2MDriverTest, ASecondRequestAbortsTheFirstAndTheNextOneMeasures) {
    StartDriver();
    ASSERT_TRUE(Connected());
    int timeout = 0;
    rt2m->StartTest(1, 0, 0, timeout);
    // The second StartTest aborts the first: the result settles to NoResult with an empty record,
    // and the next RunTest measures normally.
    rt2m->StartTest(1, 0, 0, timeout);
    TrunkTestMeasurement m;
    ASSERT_TRUE(WaitUntil([&] { return rt2m->GetTestResult(m) != TestResultState::Running; }));
    EXPECT_EQ(rt2m->GetTestResult(m), TestResultState::NoResult);
    EXPECT_EQ(m.receivedLevel, 0);
    EXPECT_EQ(RunTest(m), TestResultState::Measured);
    EXPECT_EQ(m.receivedLevel, -30);
}

TEST_F(RT2MDriverTest, DisconnectClosesAndReinitResets) {
    StartDriver();
    ASSERT_TRUE(Connected());
    // While disconnected a test yields NoResult; a reinit request reconnects with a second reset.
    rt2m->SetDisconnectRequested(true);
    ASSERT_TRUE(WaitUntil([&] { return !rt2m->IsDisconnectRequested(); }));
    TrunkTestMeasurement m;
    EXPECT_EQ(RunTest(m), TestResultState::NoResult);
    rt2m->SetReinitRequested(true);
    ASSERT_TRUE(WaitUntil([&] { return fake.Resets() == 2 && rt2m->IsConnected(); }));
}

}  // namespace
}  // namespace corvane::testing
