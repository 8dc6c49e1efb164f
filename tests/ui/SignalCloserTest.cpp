#include "ui/SignalCloser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/StopSignals.h"
#include "qtsupport/QtWait.h"

namespace corvane {
namespace {

TEST(SignalCloser, SignalsArriveOnTheEventLoop) {
    CSignalCloser closer;
    std::string error;
    ASSERT_TRUE(closer.Install(error)) << error;
    CSignalCloser second;
    EXPECT_FALSE(second.Install(error));
    std::vector<int> received;
    QObject::connect(&closer, &CSignalCloser::SignalReceived,
                     [&](int signalNumber) { received.push_back(signalNumber); });
    ::raise(SIGTERM);
    ::raise(SIGINT);
    ::raise(SIGHUP);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(StopSignalReceived(), SIGHUP);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
}

// The program catches the signals first thing, long before its event loop runs: one that
// comes meanwhile waits for it.
TEST(SignalCloser, ASignalCaughtBeforeTheCloserArrivesOnceItIsInstalled) {
    std::string error;
    ASSERT_TRUE(CatchStopSignals(error)) << error;
    ::raise(SIGTERM);
    EXPECT_EQ(StopSignalReceived(), SIGTERM);
    CSignalCloser closer;
    ASSERT_TRUE(closer.Install(error)) << error;
    std::vector<int> received;
    QObject::connect(&closer, &CSignalCloser::SignalReceived,
                     [&](int signalNumber) { received.push_back(signalNumber); });
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<int>{SIGTERM});
}

TEST(SignalCloser, RemovedItLeavesTheOldHandlers) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        CSignalCloser closer;
        std::string error;
        ASSERT_TRUE(closer.Install(error));
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    CSignalCloser again;
    std::string error;
    EXPECT_TRUE(again.Install(error)) << error;
}

// A signal may be taken on any thread. Nothing but the closer orders that thread's write
// into the pipe before the pipe closes (the flag below is relaxed on purpose), so that
// ThreadSanitizer sees whether the closer does.
TEST(SignalCloser, ASignalTakenOnAnotherThreadIsWrittenBeforeThePipeCloses) {
    auto closer = std::make_unique<CSignalCloser>();
    std::string error;
    ASSERT_TRUE(closer->Install(error)) << error;
    std::atomic<bool> raised{false};
    std::thread other([&] {
        ::raise(SIGTERM);
        raised.store(true, std::memory_order_relaxed);
    });
    while (!raised.load(std::memory_order_relaxed)) {
        std::this_thread::yield();
    }
    closer.reset();
    other.join();
}

// Once the program stops, a signal no longer ends it, also after the closer has gone.
TEST(SignalCloser, IgnoringOutlivesTheCloser) {
    const int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction before[3]{};
    for (int i = 0; i < 3; ++i) {
        ::sigaction(stopSignals[i], nullptr, &before[i]);
    }
    {
        CSignalCloser closer;
        std::string error;
        ASSERT_TRUE(closer.Install(error)) << error;
        closer.IgnoreFromNowOn();
    }
    for (int i = 0; i < 3; ++i) {
        struct sigaction now {};
        ::sigaction(stopSignals[i], nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN) << stopSignals[i];
        ::raise(stopSignals[i]);  // the test goes on
        ::sigaction(stopSignals[i], &before[i], nullptr);
    }
    CSignalCloser again;
    std::string error;
    EXPECT_TRUE(again.Install(error)) << error;
}

}  // namespace
}  // namespace corvane
