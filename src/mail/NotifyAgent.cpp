/*
 * Runs the notify agent's worker thread and decides how a held message is deferred, dropped or
 * left at a stop, each ending in an outcome reported to the mail queue. Run polls every
 * pollInterval until stop_ is set, then makes one last pass and leaves whatever is still held.
 * Only then does it set stopped_ under wakeMutex_. RequestStop records the stop time. AwaitStop
 * waits until that time plus stopGrace, then sets cancel_, which the connection watches to end its
 * waits.
 */
#include "mail/NotifyAgent.h"

#include <algorithm>

#include "log/LogLevels.h"
#include "platform/ThreadStart.h"
#include "settings/AppSettings.h"

namespace corvane {

// Doubles firstDelay once per failed attempt after the first, stopping at maxDelay. With 30 s and
// 900 s: 1 attempt gives 30 s and 3 give 120 s. 6 give 960 s, which is capped to 900 s. Zero or
// negative counts give firstDelay.
std::chrono::seconds MailRetryPolicy::DelayAfter(int failedAttempts) const {
    std::chrono::seconds delay = firstDelay;
    for (int i = 1; i < failedAttempts && delay < maxDelay; ++i) {
        delay *= 2;
    }
    return std::min(delay, maxDelay);
}

CNotifyAgent::CNotifyAgent(IMailQueue& queue, const SharedSettings& settings, const IClock& clock,
                           NotifyAgentOptions options)
    : queue_(queue), settings_(settings), clock_(clock), options_(options) {}

CNotifyAgent::~CNotifyAgent() {
    Stop();
}

void CNotifyAgent::Resume(std::vector<OutboxEntry> entries) {
    {
        std::lock_guard lock(wakeMutex_);
        for (OutboxEntry& entry : entries) {
            resumed_.push_back(std::move(entry));
        }
    }
    wake_.notify_all();
}

void CNotifyAgent::Start() {
    // A Start while the thread is joinable does nothing. After a Join the thread can be started
    // again, with the stop and cancel flags cleared.
    if (thread_.joinable()) {
        return;
    }
    log_.Printf(loglevel::kTrace, "Start the Notify Agent thread");
    stop_ = false;
    cancel_ = false;
    thread_ = StartWorkerThread(stopped_, [this] { Run(); });
}

void CNotifyAgent::RequestStop() {
    {
        std::lock_guard lock(wakeMutex_);
        // Only the first request sets the time, so repeated requests do not stretch the grace.
        if (!stop_) {
            stopRequested_ = std::chrono::steady_clock::now();
        }
        stop_ = true;
    }
    wake_.notify_all();
}

void CNotifyAgent::AwaitStop() {
    std::unique_lock lock(wakeMutex_);
    // In real time: the stop is bounded whatever clock the retries are measured with.
    if (!wake_.wait_until(lock, stopRequested_ + options_.stopGrace,
                          [this] { return stopped_.load(); })) {
        // Past the grace, cancel_ cuts the connection's waits and ends the last pass's loop in
        // Deliver. Called with no prior RequestStop, the deadline is already past, so this happens
        // at once.
        cancel_ = true;
    }
}

void CNotifyAgent::Join() {
    AwaitStop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CNotifyAgent::Stop() {
    RequestStop();
    Join();
}

void CNotifyAgent::Run() {
    while (true) {
        {
            std::unique_lock lock(wakeMutex_);
            // The predicate is stop_ alone, so a notify from Resume does not end the poll early; a
            // stop request does.
            wake_.wait_for(lock, options_.pollInterval, [this] { return stop_.load(); });
        }
        if (stop_) {
            break;
        }
        Pass();
    }
    // LastPass tries everything once more, and whatever it could not send is reported kUnsent by
    // Leave before stopped_ is raised.
    LastPass();
    for (const HeldMessage& item : held_) {
        Leave(item);
    }
    held_.clear();
    {
        // Setting stopped_ under wakeMutex_ keeps AwaitStop from missing the notify between its
        // predicate check and its wait.
        std::lock_guard lock(wakeMutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

void CNotifyAgent::Defer(HeldMessage& item) {
    const std::chrono::seconds delay = options_.retry.DelayAfter(item.attempts);
    // due is on the steady clock, so wall-clock changes do not move a retry. For example, after 2
    // failed attempts the next try is 60 s away.
    item.due = clock_.Steady() + delay;
    log_.Printf(loglevel::kNotice, "Will try \"%s\" again in %lld s: %s",
                item.message->m_sSubject.c_str(), static_cast<long long>(delay.count()),
                item.lastReply.c_str());
    Report(*item.message, item.attempts, MailResult::kDeferred, item.lastReply, item.waiting);
}

void CNotifyAgent::Drop(HeldMessage& item, const std::string& reason) {
    LogDropped(*item.message, item.waiting, reason);
    // An empty waiting list makes the kDropped report list nobody, and makes Attempt treat the
    // item as finished so Deliver erases it.
    item.waiting.clear();
    Report(*item.message, item.attempts, MailResult::kDropped, reason);
}

void CNotifyAgent::DropBeyondTheBound() {
    // held_ is oldest first, so the front is the oldest. This runs after resumed entries are
    // adopted and after each delivery pass.
    while (held_.size() > options_.retry.maxHeld) {
        Drop(held_.front(), "too many messages wait for a retry");
        held_.pop_front();
    }
}

void CNotifyAgent::LogDropped(const CSMTPMessage& message,
                              const std::vector<std::string>& recipients,
                              const std::string& reason) {
    log_.Printf(loglevel::kAlways, "Dropped message \"%s\"", message.m_sSubject.c_str());
    log_.Printf(loglevel::kAlways, "  to %s", JoinAddresses(recipients).c_str());
    log_.Printf(loglevel::kAlways, "  last reply: %s", reason.c_str());
}

void CNotifyAgent::LogUnconfirmed(const CSMTPMessage& message,
                                  const std::vector<std::string>& recipients,
                                  const std::string& reply) {
    log_.Printf(loglevel::kAlways, "Message \"%s\": delivery not confirmed",
                message.m_sSubject.c_str());
    log_.Printf(loglevel::kAlways, "  to %s", JoinAddresses(recipients).c_str());
    log_.Printf(loglevel::kAlways, "  no reply to its end, so it is not sent again: %s",
                reply.c_str());
}

void CNotifyAgent::Leave(const HeldMessage& item) {
    const CSMTPMessage& message = *item.message;
    log_.Printf(loglevel::kAlways, "Not sent before the stop: \"%s\"", message.m_sSubject.c_str());
    log_.Printf(loglevel::kAlways, "  to %s", JoinAddresses(item.waiting).c_str());
    log_.Printf(loglevel::kAlways, "  after %d attempts; last reply: %s", item.attempts,
                item.lastReply.empty() ? "none" : item.lastReply.c_str());
    // The kUnsent report goes through ReportMailOutcome's Attempted path, so the outbox entry
    // stays with its attempts and waiting list.
    if (message.m_nOutboxId != 0) {
        log_.Printf(loglevel::kAlways, "  it waits in the mail outbox for the next start");
    }
    Report(message, item.attempts, MailResult::kUnsent, item.lastReply, item.waiting);
}

void CNotifyAgent::Report(const CSMTPMessage& message, int attempts, MailResult result,
                          const std::string& reply, std::vector<std::string> waiting) {
    queue_.ReportMailOutcome(
        {message.m_nTag, result, reply, message.m_nOutboxId, attempts, std::move(waiting)});
}

}  // namespace corvane
