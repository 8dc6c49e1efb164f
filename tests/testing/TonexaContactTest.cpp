/*
 * Checks CTonexa, the test-set driver, against a FakeTestSet serial device from the TonexaRig
 * fixture. It covers start and stop, the commands sent on first contact, resending changed
 * settings, and how silence, bad replies, a vanished device or an unopenable port change the
 * contact state, the alarms and the message boxes. The driver works on its own after Start, so
 * tests wait with WaitUntil or the fake's command counts. With default settings it sends CF 1004,
 * CL 10 and CI B.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fakes/TempDir.h"
#include "testing/TonexaRig.h"

namespace corvane::testing {
namespace {

using Fault = FakeTestSet::Fault;

class TonexaContactTest : public TonexaRig {};

TEST_F(TonexaContactTest, StoppedUntilStartedAndAfterJoin) {
    Make();
    EXPECT_TRUE(tonexa->IsStopped());
    EXPECT_FALSE(tonexa->IsConnected());
    // Contact is unknown before Start and lost after Stop and Join.
    EXPECT_EQ(tonexa->ContactState(), CTonexa::kContactUnknown);
    tonexa->Start();
    EXPECT_FALSE(tonexa->IsStopped());
    tonexa->Stop();
    tonexa->Join();
    EXPECT_TRUE(tonexa->IsStopped());
    EXPECT_EQ(tonexa->ContactState(), CTonexa::kContactLost);
    EXPECT_EQ(CountAlarms(alarmresolve::kRaise), 0);  // stopping is not a lost contact
}

TEST_F(TonexaContactTest, FirstContactSendsTheSettingsInOrder) {
    settings.Modify([](AppSettings& s) {
        s.TonexaTxLevel = -3;
        s.TonexaTxFrequency = 2804;
        s.TonexaImpedance = 0;
    });
    Make();
    tonexa->Start();
    ASSERT_TRUE(testSet.WaitForCount("CI A\r", 1));
    ASSERT_TRUE(WaitUntil([&] { return tonexa->IsConnected(); }));
    // A bare carriage return comes first, then frequency, level and impedance, with impedance 0
    // sent as CI A.
    const std::vector<std::string> expected{"\r", "CF 2804\r", "CL -3\r", "CI A\r"};
    EXPECT_EQ(testSet.Commands(), expected);
    // The first valid reply resolves any open alarm of the test set.
    EXPECT_EQ(CountAlarms(alarmresolve::kResolve), 1);
    EXPECT_EQ(CountAlarms(alarmresolve::kRaise), 0);
}

TEST_F(TonexaContactTest, ChangedSettingsAreSentAgain) {
    StartInContact();
    settings.Modify([](AppSettings& s) { s.TonexaTxFrequency = 404; });
    // Each resend call sends only its own setting, read from the current settings. The impedance
    // is unchanged, so CI B goes a second time.
    tonexa->SetResendFrequency();
    ASSERT_TRUE(testSet.WaitForCount("CF 404\r", 1));
    settings.Modify([](AppSettings& s) { s.TonexaTxLevel = 0; });
    tonexa->SetResendLevel();
    ASSERT_TRUE(testSet.WaitForCount("CL 0\r", 1));
    tonexa->SetResendImpedance();
    ASSERT_TRUE(testSet.WaitForCount("CI B\r", 2));
}

// The test set's USB adapter unplugged and plugged back, named by its by-id link: the rig's
// test set stands for the device that comes back.
TEST_F(TonexaContactTest, ALineThatHungUpIsReopenedOnceItsDeviceIsBack) {
    // A by-id symlink points at the first fake device. Removing the device and the link makes the
    // line hang up, and relinking to the rig's test set must reopen it.
    TempDir dir;
    const std::string byId = dir / "usb-Qelvo_Tonexa-if00-port0";
    auto first = std::make_unique<FakeTestSet>();
    std::filesystem::create_symlink(first->DeviceName(), byId);
    settings.Modify([&](AppSettings& s) { s.TonexaSerialPort = byId; });
    TonexaOptions options = FastTonexaOptions();
    options.keepAliveInterval = 20ms;
    options.serial.reopen = 50ms;
    Make(options);
    tonexa->Start();
    ASSERT_TRUE(first->WaitForCount("CI B\r", 1));
    ASSERT_TRUE(WaitUntil([&] { return tonexa->IsConnected(); }));

    first.reset();
    std::filesystem::remove(byId);
    ASSERT_TRUE(WaitUntil([&] { return tonexa->ContactState() == CTonexa::kContactLost; }));
    std::filesystem::create_symlink(testSet.DeviceName(), byId);
    ASSERT_TRUE(WaitUntil([&] { return tonexa->IsConnected(); }));
    ASSERT_TRUE(testSet.WaitForCount("CI B\r", 1));  // the settings go to the device that came
    // One raise for the loss, and one resolve for each contact.
    EXPECT_EQ(CountAlarms(alarmresolve::kRaise), 1);
    EXPECT_EQ(CountAlarms(alarmresolve::kResolve), 2);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(TonexaContactTest, SilenceLosesContactOnceAndItComesBack) {
    TonexaOptions options = FastTonexaOptions();
    options.keepAliveInterval = 20ms;
    StartInContact(options);
    // A silent test set loses contact, which raises one alarm and makes the loopback due.
    testSet.SetSilent(true);
    ASSERT_TRUE(WaitUntil([&] { return tonexa->ContactState() == CTonexa::kContactLost; }));
    // The keep-alive goes on trying through two more rounds of three tries.
    const int sent = testSet.CountOf("\r");
    ASSERT_TRUE(testSet.WaitForCount("\r", sent + 6));
    EXPECT_FALSE(tonexa->IsConnected());
    EXPECT_EQ(CountAlarms(alarmresolve::kRaise), 1);
    ASSERT_FALSE(TonexaAlarms().empty());
    EXPECT_EQ(TonexaAlarms().back().description, "Lost contact with Tonexa");
    EXPECT_GE(loopbackDue.load(), 1);

    testSet.SetSilent(false);
    ASSERT_TRUE(WaitUntil([&] { return tonexa->IsConnected(); }));
    // Settings go again after the loss; one more resolve follows the first contact's.
    ASSERT_TRUE(testSet.WaitForCount("CI B\r", 2));
    EXPECT_EQ(CountAlarms(alarmresolve::kResolve), 2);
    EXPECT_EQ(CountAlarms(alarmresolve::kRaise), 1);
}

// A fault once is mended by sending the command again; three in a row lose the contact.
TEST_F(TonexaContactTest, ThreeBadRepliesInARowLoseTheContact) {
    // For each fault, CF 1004 is spoiled once and mended by its resend. CL 10 is spoiled three
    // times, so contact is lost after three sends.
    const Fault faults[] = {Fault::WrongEcho, Fault::NoLineFeed, Fault::BadDigits, Fault::Silence,
                            Fault::Overlong};
    for (const Fault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        FakeTestSet set;
        settings.Modify([&](AppSettings& s) { s.TonexaSerialPort = set.DeviceName(); });
        set.QueueFault(fault, "CF 1004\r");
        set.QueueFault(fault, "CL 10\r");
        set.QueueFault(fault, "CL 10\r");
        set.QueueFault(fault, "CL 10\r");
        int lost = 0;
        {
            TonexaOptions options = FastTonexaOptions();
            options.loopbackDue = [&] { ++lost; };
            options.profile = &profile;
            // A driver of its own on this round's device, stopped and joined before the counts are
            // read.
            CTonexa driver(doc, settings, options);
            driver.Start();
            ASSERT_TRUE(WaitUntil([&] { return driver.ContactState() == CTonexa::kContactLost; }));
            driver.Stop();
            driver.Join();
        }
        EXPECT_EQ(set.CountOf("CF 1004\r"), 2);
        EXPECT_EQ(set.CountOf("CL 10\r"), 3);
        EXPECT_EQ(lost, 1);
    }
}

TEST_F(TonexaContactTest, MissingPromptLosesTheContactAtOnce) {
    testSet.QueueFault(Fault::NoPrompt, "CF 1004\r");
    Make();
    tonexa->Start();
    ASSERT_TRUE(WaitUntil([&] { return tonexa->ContactState() == CTonexa::kContactLost; }));
    // The alarm is raised just after the state changes.
    EXPECT_TRUE(WaitUntil([&] { return CountAlarms(alarmresolve::kRaise) == 1; }));
    // A missing prompt is not retried, so CF 1004 goes only once.
    EXPECT_EQ(testSet.CountOf("CF 1004\r"), 1);
}

TEST_F(TonexaContactTest, TheReplyDeadlineIsTheTonexaTimeoutSetting) {
    // A TonexaTimeout of 2 means a missing reply loses contact no sooner than 2 s after Start.
    profile.WriteProfileInt("Settings\\Configuration", "TonexaTimeout", 2);
    testSet.QueueFault(Fault::NoPrompt, "CF 1004\r");
    Make();
    const auto start = std::chrono::steady_clock::now();
    tonexa->Start();
    ASSERT_TRUE(WaitUntil([&] { return tonexa->ContactState() == CTonexa::kContactLost; }));
    // Not sooner than the setting's two seconds.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(testSet.CountOf("CF 1004\r"), 1);
}

TEST_F(TonexaContactTest, AStopIsSeenWhileAReplyIsAwaited) {
    // A 60 s timeout shows that Stop ends the wait instead of letting it run out.
    profile.WriteProfileInt("Settings\\Configuration", "TonexaTimeout", 60);
    testSet.QueueFault(Fault::NoPrompt, "CF 1004\r");
    Make();
    tonexa->Start();
    // The reply came without its prompt: the driver now waits for the rest.
    ASSERT_TRUE(testSet.WaitUntilAnswerRead("CF 1004\r"));
    const auto start = std::chrono::steady_clock::now();
    tonexa->Stop();
    tonexa->Join();
    // Long before the reply's deadline, and not taken for a lost contact.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(CountAlarms(alarmresolve::kRaise), 0);
}

TEST_F(TonexaContactTest, DisconnectClosesThePortWithoutAlarmAndReinitOpensIt) {
    StartInContact();
    // Disconnect is complete once its flag clears, and the port is closed without an alarm.
    tonexa->SetDisconnectRequested(true);
    ASSERT_TRUE(WaitUntil([&] { return !tonexa->IsDisconnectRequested(); }));
    EXPECT_FALSE(tonexa->IsConnected());
    EXPECT_EQ(CountAlarms(alarmresolve::kRaise), 0);

    tonexa->SetReinitRequested(true);
    ASSERT_TRUE(testSet.WaitForCount("CI B\r", 2));
    ASSERT_TRUE(WaitUntil([&] { return tonexa->IsConnected(); }));
    // Reinit sends the whole sequence again, including a second bare carriage return.
    EXPECT_EQ(testSet.CountOf("\r"), 2);
}

TEST_F(TonexaContactTest, PortThatDoesNotOpenShowsTheBoxAndRaisesNoAlarm) {
    settings.Modify([](AppSettings& s) { s.TonexaSerialPort = "/dev/no-such-tonexa-port"; });
    Make();
    tonexa->Start();
    ASSERT_TRUE(WaitUntil([&] { return !ui.Boxes().empty(); }));
    const auto boxes = ui.Boxes();
    EXPECT_TRUE(boxes[0].posted);
    EXPECT_EQ(boxes[0].text.rfind("Failed to open the Tonexa COM port!", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("(/dev/no-such-tonexa-port)"), std::string::npos);
    TrunkTestMeasurement m;
    int timeOut = 0;
    // With the port never opened, starting a test gives no result.
    tonexa->StartTest(3, 50, 5, timeOut);
    EXPECT_EQ(tonexa->GetTestResult(m), TestResultState::NoResult);
    EXPECT_FALSE(tonexa->IsConnected());
    EXPECT_TRUE(TonexaAlarms().empty());
}

}  // namespace
}  // namespace corvane::testing
