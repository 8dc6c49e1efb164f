#include "ui/PaintingThreads.h"

#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ThreadStart.h"

namespace corvane {
namespace {

constexpr int kMostThreads = 4;
constexpr auto kStartWait = std::chrono::seconds(10);

// Threads that each wait until all of them have started, so that each needs one of its own.
struct Gathering {
    explicit Gathering(int expected) : expected(expected) {}

    void Arrive() {
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
    }
    bool AllArrived() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kStartWait, [this] { return arrived == expected; });
    }
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    const int expected;
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    bool released = false;
};

}  // namespace

void StartPaintingThreads() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int count = std::clamp(pool.maxThreadCount(), 1, kMostThreads);

    // Qt cannot tell a refused thread, so first make as many of our own: the system refuses
    // those cleanly, and their stacks are the ones Qt's get right after.
    {
        auto probe = std::make_shared<Gathering>(count);
        std::vector<std::thread> threads;
        try {
            for (int i = 0; i < count; ++i) {
                threads.emplace_back([probe] { probe->Arrive(); });
            }
        } catch (const std::system_error& e) {
            probe->Release();
            for (std::thread& t : threads) {
                t.join();
            }
            throw ThreadRefused("the painting threads: " + e.code().message());
        }
        probe->Release();
        for (std::thread& t : threads) {
            t.join();
        }
    }

    pool.setMaxThreadCount(count);
    pool.setExpiryTimeout(-1);  // kept: painting never asks the system for a thread again
    auto gathering = std::make_shared<Gathering>(count);
    for (int i = 0; i < count; ++i) {
        pool.start([gathering] { gathering->Arrive(); });
    }
    const bool started = gathering->AllArrived();
    gathering->Release();
    if (!started) {
        throw ThreadRefused("the painting threads: not all of them started");
    }
}

}  // namespace corvane
