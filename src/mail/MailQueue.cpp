/*
 * Keeps outgoing messages in a first-in-first-out deque under a mutex, which the notify agent
 * drains, and mirrors each message's life in an optional outbox. A producer calls Keep before its
 * alarm row is written. It then calls TakeBack if that write fails, or Push once it succeeds. Push
 * commits the kept ids to the outbox before the messages can be popped. The agent's end-sent and
 * outcome reports then update or remove the outbox entries.
 */
#include "mail/MailQueue.h"

namespace corvane {

bool CMailQueue::Keep(const std::vector<std::unique_ptr<CSMTPMessage>>& messages) {
    if (outbox_ == nullptr || messages.empty()) {
        return true;
    }
    std::vector<CSMTPMessage*> kept;
    for (const auto& m : messages) {
        kept.push_back(m.get());
    }
    return outbox_->Add(kept);
}

void CMailQueue::TakeBack(const std::vector<std::unique_ptr<CSMTPMessage>>& messages) {
    for (const auto& m : messages) {
        // Zeroing the id keeps a later Push from committing it and later reports from touching the
        // outbox.
        if (outbox_ != nullptr && m->m_nOutboxId != 0) {
            outbox_->Remove(m->m_nOutboxId);
            m->m_nOutboxId = 0;
        }
    }
}

void CMailQueue::Push(std::vector<std::unique_ptr<CSMTPMessage>> messages) {
    std::vector<uint64_t> kept;
    for (const auto& m : messages) {
        if (m && m->m_nOutboxId != 0) {
            kept.push_back(m->m_nOutboxId);
        }
    }
    if (outbox_ != nullptr && !kept.empty()) {
        outbox_->Commit(kept);
    }
    std::lock_guard lock(mutex_);
    for (auto& m : messages) {
        if (m) {
            messages_.push_back(std::move(m));
            queued_ = true;
        }
    }
}

void CMailQueue::Push(std::unique_ptr<CSMTPMessage> message) {
    std::vector<std::unique_ptr<CSMTPMessage>> one;
    one.push_back(std::move(message));
    Push(std::move(one));
}

std::unique_ptr<CSMTPMessage> CMailQueue::PopPendingMail() {
    // queued_ is read without the lock. A stale true costs only the lock and the empty check
    // below. A stale false leaves the message for the next poll.
    if (!queued_) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    if (messages_.empty()) {
        return nullptr;
    }
    std::unique_ptr<CSMTPMessage> message = std::move(messages_.front());
    messages_.pop_front();
    queued_ = !messages_.empty();
    return message;
}

void CMailQueue::ReportMessageEndSent(const CSMTPMessage& message,
                                      const std::vector<std::string>& endWaiting) {
    if (outbox_ != nullptr && message.m_nOutboxId != 0) {
        outbox_->EndSent(message.m_nOutboxId, endWaiting);
    }
}

void CMailQueue::ReportMailOutcome(MailOutcome outcome) {
    if (outbox_ != nullptr && outcome.outboxId != 0) {
        // A message that waits keeps its place with its attempts; any other leaves.
        if (outcome.result == MailResult::kDeferred || outcome.result == MailResult::kUnsent) {
            outbox_->Attempted(outcome.outboxId, outcome.attempts, outcome.lastReply,
                               outcome.waiting);
        } else {
            outbox_->Remove(outcome.outboxId);
        }
    }
}

size_t CMailQueue::Size() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

}  // namespace corvane
