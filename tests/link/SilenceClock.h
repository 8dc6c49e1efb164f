#pragma once

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <deque>
#include <mutex>

#include "fakes/FakeController.h"
#include "platform/Clock.h"

namespace corvane::testing {

// The clock a link under test waits on: a base clock's time, plus the waits it cut short.
// When the fake controller falls silent on a request, the wait for its answer ends at once and
// the clock moves on to that wait's deadline, as though the time had passed. A silence then
// costs no real time, while an answer still has the whole wait to come. One thread waits.
class SilenceClock final : public IClock {
public:
    explicit SilenceClock(FakeController& fake, const IClock& base = RealClock())
        : fake_(fake), base_(base), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        fake_.SetSilenceListener([this](const FakeRequest& r) { Silence(r); });
    }
    ~SilenceClock() override {
        fake_.SetSilenceListener({});
        ::close(wake_);
    }
    SilenceClock(const SilenceClock&) = delete;
    SilenceClock& operator=(const SilenceClock&) = delete;

    WallTime Now() const override {
        return base_.Now() + std::chrono::duration_cast<WallTime::duration>(Skipped());
    }
    SteadyTime Steady() const override { return base_.Steady() + Skipped(); }

    // What the fake tells of a request it falls silent on; a test that listens to the fake
    // itself passes it on.
    void Silence(const FakeRequest& request) {
        std::lock_guard lock(mutex_);
        silences_.push_back(request.received);
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof(one));
    }

    int Poll(pollfd& descriptor, SteadyTime deadline) const override {
        {
            std::lock_guard lock(mutex_);
            // A new wait: a silence on a request that came before the last wait ended is not
            // this wait's (it came too late for its own).
            if (deadline != waitDeadline_) {
                waitDeadline_ = deadline;
                waitFrom_ = lastReturn_;
            }
        }
        const int n = WaitOrSilence(descriptor, deadline);
        std::lock_guard lock(mutex_);
        lastReturn_ = Real::now();
        return n;
    }

private:
    using Real = std::chrono::steady_clock;

    std::chrono::nanoseconds Skipped() const { return std::chrono::nanoseconds(skippedNs_.load()); }

    // The descriptor's events win over a silence told at the same time.
    int WaitOrSilence(pollfd& descriptor, SteadyTime deadline) const {
        for (;;) {
            pollfd fds[2] = {descriptor, {wake_, POLLIN, 0}};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady());
            const auto timeout =
                std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX);
            const int n = ::poll(fds, 2, static_cast<int>(timeout));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return n;
            }
            descriptor.revents = fds[0].revents;
            if (fds[0].revents != 0) {
                return 1;
            }
            if (n == 0) {
                return 0;
            }
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t r = ::read(wake_, &count, sizeof(count));
            if (TakeSilence()) {
                const auto rest = std::max(deadline - Steady(), SteadyTime::duration::zero());
                skippedNs_ += std::chrono::duration_cast<std::chrono::nanoseconds>(rest).count();
                return 0;
            }
        }
    }

    bool TakeSilence() const {
        std::lock_guard lock(mutex_);
        std::erase_if(silences_, [this](Real::time_point at) { return at <= waitFrom_; });
        if (silences_.empty()) {
            return false;
        }
        silences_.pop_front();
        return true;
    }

    FakeController& fake_;
    const IClock& base_;
    const int wake_;
    mutable std::atomic<int64_t> skippedNs_{0};
    mutable std::mutex mutex_;
    mutable std::deque<Real::time_point> silences_;  // when each request came
    mutable SteadyTime waitDeadline_{};
    mutable Real::time_point waitFrom_{};
    mutable Real::time_point lastReturn_{};
};

}  // namespace corvane::testing
