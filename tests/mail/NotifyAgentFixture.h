#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fakes/AiosmtpdServer.h"
#include "fakes/LogCapture.h"
#include "fakes/ManualClock.h"
#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "mail/AlarmNotificationMessages.h"
#include "mail/AlarmSamples.h"
#include "mail/MailQueue.h"
#include "mail/NotifyAgent.h"
#include "mail/SMTPConnection.h"
#include "settings/AppSettings.h"

// What the notify agent's tests share: the agent on a real queue and settings, a manual clock
// for its retries, and the server's records read back.
namespace corvane {

using namespace std::chrono_literals;
using testing::SmtpRecord;

// The data of a message after its header.
inline std::string Body(const SmtpRecord& message) {
    const std::string data = message.Field("data");
    const size_t end = data.find("\r\n\r\n");
    return end == std::string::npos ? "" : data.substr(end + 4);
}

inline std::string HeaderLine(const SmtpRecord& message, const std::string& name) {
    const std::string data = message.Field("data");
    const size_t at = data.find("\r\n" + name + ": ");
    if (at == std::string::npos) {
        return data.rfind(name + ": ", 0) == 0 ? data.substr(0, data.find("\r\n")) : "";
    }
    return data.substr(at + 2, data.find("\r\n", at + 2) - at - 2);
}

// The document's queue as the agent sees it, with every outcome the agent reports kept in order.
class OutcomeRecorder final : public IMailQueue {
public:
    explicit OutcomeRecorder(CMailQueue& queue) : queue_(queue) {}

    std::unique_ptr<CSMTPMessage> PopPendingMail() override { return queue_.PopPendingMail(); }
    void ReportMessageEndSent(const CSMTPMessage& message,
                              const std::vector<std::string>& endWaiting) override {
        queue_.ReportMessageEndSent(message, endWaiting);
    }
    void ReportMailOutcome(MailOutcome outcome) override {
        queue_.ReportMailOutcome(outcome);
        std::lock_guard lock(mutex_);
        outcomes_.push_back(std::move(outcome));
        reported_.notify_all();
    }

    // Waits (bounded) until this many outcomes were reported in all; all of them.
    std::vector<MailOutcome> WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        reported_.wait_for(lock, 60s, [&] { return outcomes_.size() >= count; });
        return outcomes_;
    }

private:
    CMailQueue& queue_;
    std::mutex mutex_;
    std::condition_variable reported_;
    std::vector<MailOutcome> outcomes_;
};

class NotifyAgentTest : public ::testing::Test {
protected:
    void UseServer(int port, int loginKind, const std::string& user = "",
                   const std::string& password = "") {
        settings.Modify([&](AppSettings& s) {
            s.EmailHost = "127.0.0.1";
            s.EmailSMTPPort = port;
            s.EmailSMTPLoginType = loginKind;
            s.EmailUsername = user;
            s.EmailPassword = password;
            for (int kind = 0; kind < kAlarmSetupKinds; ++kind) {
                s.SendEmail[kind] = true;
                s.EmailTO[kind] = "Ops <ops@example.org>; night@example.org";
            }
        });
    }

    void Queue(const AlarmNotificationInput& alarm) {
        ASSERT_EQ(QueueAlarmNotifications(alarm, settings.Snapshot(), queue, passLog),
                  NotificationState::Sent);
    }

    // The agent begins with what an outbox kept; a response time-out on the manual clock
    // that never passes unless the clock is moved.
    void StartAgent(std::vector<OutboxEntry> kept = {}, std::chrono::milliseconds stopGrace = 5s) {
        NotifyAgentOptions options;
        options.pollInterval = 10ms;
        options.connectTimeout = 10s;
        options.responseTimeout = 10s;
        options.stopGrace = stopGrace;
        options.retry.maxAttempts = 3;
        agent = std::make_unique<CNotifyAgent>(recorder, settings, clock, options);
        agent->Resume(std::move(kept));
        agent->Start();
    }

    // Waits (bounded) until the agent has reported this many outcomes in all.
    std::vector<MailOutcome> WaitForOutcomes(size_t count) { return recorder.WaitFor(count); }

    // Waits (bounded) for a condition that another thread brings about.
    static bool WaitUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    static std::vector<MailResult> Results(const std::vector<MailOutcome>& list) {
        std::vector<MailResult> results;
        for (const MailOutcome& o : list) {
            results.push_back(o.result);
        }
        return results;
    }

    void TearDown() override {
        if (agent) {
            agent->Stop();
        }
    }

    testing::LogCapture log{"Notify Agent", loglevel::kWire};
    CDiagLogSource passLog{"Pass Log", "Pass log", loglevel::kAlways};
    testing::ManualClock clock;
    SharedSettings settings;
    CMailQueue queue;
    OutcomeRecorder recorder{queue};
    std::unique_ptr<CNotifyAgent> agent;
};

inline const std::vector<AlarmNotificationInput> kFourAlarms = {
    testing::IntercomAlarm(), testing::TrunkTestFailureAlarm(), testing::ResolvedAlarm(),
    testing::RequestBusyAlarm()};

}  // namespace corvane
