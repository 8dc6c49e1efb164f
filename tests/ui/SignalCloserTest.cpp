#include "ui/SignalCloser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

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
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT}));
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
    struct sigaction before[2]{};
    ::sigaction(SIGTERM, nullptr, &before[0]);
    ::sigaction(SIGINT, nullptr, &before[1]);
    {
        CSignalCloser closer;
        std::string error;
        ASSERT_TRUE(closer.Install(error)) << error;
        closer.IgnoreFromNowOn();
    }
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        struct sigaction now {};
        ::sigaction(signalNumber, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN) << signalNumber;
        ::raise(signalNumber);  // the test goes on
    }
    ::sigaction(SIGTERM, &before[0], nullptr);
    ::sigaction(SIGINT, &before[1], nullptr);
    CSignalCloser again;
    std::string error;
    EXPECT_TRUE(again.Install(error)) << error;
}

}  // namespace
}  // namespace corvane
