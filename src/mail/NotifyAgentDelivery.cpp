// The notify agent's passes: what is due, in what order, to whom, over which connection, and
// what became of each recipient.
#include <algorithm>
#include <map>

#include "log/LogLevels.h"
#include "mail/NotifyAgent.h"
#include "mail/SMTPConnection.h"
#include "settings/AppSettings.h"

namespace corvane {
namespace {

// Turns CR and LF into spaces so a multi-line server reply fits one log line.
std::string OneLine(std::string reply) {
    for (char& c : reply) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return reply;
}

// With an error set, its text is appended in parentheses, or stands alone when the server said
// nothing.
std::string ReplyText(const CSMTPConnection& connection) {
    const std::string reply = OneLine(connection.GetLastCommandResponse());
    if (connection.GetLastError() == SMTPError::kNone) {
        return reply;
    }
    const std::string error = SMTPErrorText(connection.GetLastError());
    return reply.empty() ? error : reply + " (" + error + ")";
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Keeps the order of list, and any duplicates in it.
std::vector<std::string> Without(const std::vector<std::string>& list,
                                 const std::vector<std::string>& gone) {
    std::vector<std::string> kept;
    for (const std::string& value : list) {
        if (!Contains(gone, value)) {
            kept.push_back(value);
        }
    }
    return kept;
}

}  // namespace

// One pass's dealings with the server.
struct CNotifyAgent::Session {
    const AppSettings& settings;
    // True in the stop's last pass, where every message counts and a temporary failure leaves the
    // message instead of deferring it.
    bool last = false;
    std::unique_ptr<CSMTPConnection> connection;
    // One failed connection attempt per pass stands for every message of the pass.
    std::optional<Failure> connectFailure;
    // Recipients an older message still waits for, and when that one is due.
    std::map<std::string, SteadyTime> waitedFor;
};

// What one attempt did for each recipient it was made for.
struct CNotifyAgent::Fates {
    // Each target lands in at most one of the five lists. A target with no reply of its own after
    // a cancelled send lands in none, so it stays waiting as if untried.
    std::vector<std::string> delivered;
    std::vector<std::string> unconfirmed;  // its end went out, unanswered
    std::vector<std::string> refused;      // their own refusal
    std::vector<std::string> failed;       // a permanent failure of the whole message
    std::vector<std::string> deferred;     // a temporary failure: they wait
    std::string reply;                     // the server's last word on it
    // failReply holds the last refusal or permanent failure, used for the kDropped report.
    // deferReply holds the last temporary one and becomes lastReply.
    std::string failReply;
    std::string deferReply;
};

void CNotifyAgent::AdoptResumed() {
    std::vector<OutboxEntry> entries;
    {
        std::lock_guard lock(wakeMutex_);
        // Swapping takes every resumed entry at once and leaves resumed_ empty for later Resume
        // calls.
        entries.swap(resumed_);
    }
    std::deque<HeldMessage> adopted;
    for (OutboxEntry& entry : entries) {
        const CSMTPMessage& message = *entry.message;
        std::vector<std::string> waiting = entry.Waiting();
        // endSent means the final dot may have reached the server. Recipients outside endWaiting
        // count as reached but unconfirmed, and only endWaiting stays to be tried.
        if (entry.endSent) {
            LogUnconfirmed(message, Without(waiting, entry.endWaiting),
                           "the last run ended before the server answered its end");
            waiting = entry.endWaiting;
            // With nobody left, kUnconfirmed lets the outbox drop the entry. Otherwise kDeferred
            // records the narrowed waiting list there.
            const MailResult result =
                waiting.empty() ? MailResult::kUnconfirmed : MailResult::kDeferred;
            Report(message, entry.attempts, result, entry.lastReply, waiting);
            if (waiting.empty()) {
                continue;
            }
        }
        // Due at once.
        adopted.push_back({std::move(entry.message),
                           std::move(waiting),
                           entry.attempts,
                           {},
                           std::move(entry.lastReply)});
    }
    // Kept from before anything queued now.
    held_.insert(held_.begin(), std::make_move_iterator(adopted.begin()),
                 std::make_move_iterator(adopted.end()));
    // Adopted entries sit at the front, so when the bound is passed they are the first dropped.
    DropBeyondTheBound();
}

void CNotifyAgent::TakeQueued() {
    while (auto message = queue_.PopPendingMail()) {
        std::vector<std::string> recipients = message->Recipients();
        // Every recipient starts waiting, with no attempts and a default due time, which AnyDue
        // sees as due at once.
        held_.push_back({std::move(message), std::move(recipients), 0, {}, {}});
    }
}

bool CNotifyAgent::AnyDue() const {
    const SteadyTime now = clock_.Steady();
    return std::any_of(held_.begin(), held_.end(),
                       [&](const HeldMessage& item) { return item.due <= now; });
}

void CNotifyAgent::Pass() {
    AdoptResumed();
    TakeQueued();
    // With nothing due no connection is opened. Once something is due, Deliver offers every held
    // item, due or not.
    if (AnyDue()) {
        Deliver(settings_.Snapshot(), false);
    }
}

void CNotifyAgent::LastPass() {
    AdoptResumed();
    TakeQueued();
    // The last pass runs whether or not anything is due, so each held message gets one final try.
    if (!held_.empty()) {
        Deliver(settings_.Snapshot(), true);
    }
}

void CNotifyAgent::Deliver(const AppSettings& settings, bool last) {
    Session session{settings, last, {}, {}, {}};
    // Without a host, a permanent failure stands in for the connection, so each counting message
    // is dropped without a connect attempt.
    if (settings.EmailHost.empty()) {
        session.connectFailure = Failure{true, false, "no mail server (EmailHost) is set"};
    }
    for (auto it = held_.begin(); it != held_.end();) {
        // A stop request leaves the rest to the last pass; the end of the grace, to nobody.
        if (last ? cancel_.load() : stop_.load()) {
            break;
        }
        // Attempt returns true once nobody waits for the item. Erasing returns the next valid
        // iterator, so no item is skipped.
        it = Attempt(session, *it) ? held_.erase(it) : it + 1;
    }
    if (session.connection && session.connection->IsConnected()) {
        session.connection->Disconnect();
    }
    // Deferred messages stay held, so the bound is checked after every pass.
    DropBeyondTheBound();
}

bool CNotifyAgent::Attempt(Session& session, HeldMessage& item) {
    // counts is false for a message offered only because an older one was due. Its failures then
    // cost no attempt and do not defer it.
    const bool counts = session.last || item.due <= clock_.Steady();
    std::vector<std::string> targets;
    std::optional<SteadyTime> behindUntil;
    // A recipient an older message still waits for is skipped, to keep per-recipient order.
    // behindUntil becomes the latest due time among those older messages.
    for (const std::string& recipient : item.waiting) {
        const auto older = session.waitedFor.find(recipient);
        if (older == session.waitedFor.end()) {
            targets.push_back(recipient);
        } else {
            behindUntil = std::max(behindUntil.value_or(older->second), older->second);
        }
    }
    // When every recipient is behind an older message, nothing is sent and no attempt counts.
    if (!targets.empty()) {
        Settle(item, Offer(session, item, targets, counts), counts, session.last);
    }
    if (item.waiting.empty()) {
        return true;
    }
    // Those behind an older message go once it has gone, not before.
    if (behindUntil && item.due <= clock_.Steady()) {
        // Only a message already due is pushed back. For example, one due now, behind one due in
        // 60 s, becomes due in 60 s.
        item.due = std::max(item.due, *behindUntil);
    }
    // Later messages in this pass see these recipients as waited for until this item's due time.
    for (const std::string& recipient : item.waiting) {
        SteadyTime& until = session.waitedFor[recipient];
        until = std::max(until, item.due);
    }
    return false;
}

CNotifyAgent::Fates CNotifyAgent::Offer(Session& session, HeldMessage& item,
                                        const std::vector<std::string>& targets, bool counts) {
    Fates fates;
    CSMTPConnection* connection = Connection(session);
    // Connection returns null only after setting connectFailure, so the dereference below holds.
    if (connection == nullptr) {
        // A message tried before its time only because the pass goes oldest first waits
        // for its own time.
        const Failure& failure = *session.connectFailure;
        // A cancelled connect, or a try that does not count, leaves the fates empty, so the
        // targets stay waiting untouched.
        if (counts && !failure.cancelled) {
            (failure.permanent ? fates.failed : fates.deferred) = targets;
            (failure.permanent ? fates.failReply : fates.deferReply) = failure.reply;
            fates.reply = failure.reply;
        }
        return fates;
    }
    const CSMTPMessage& message = *item.message;
    const auto replyTo = [&](const std::string& recipient) -> const SMTPRecipientReply* {
        for (const SMTPRecipientReply& r : connection->GetRecipientReplies()) {
            if (r.address == recipient) {
                return &r;
            }
        }
        return nullptr;
    };
    // Just before the final dot, this reports whom the end will not reach. That means recipients
    // not offered now (no reply, not a target) and those answered with 4xx. The outbox can then
    // tell, after a restart, who must not be sent it again.
    const bool sent = connection->SendMessageTo(message, targets, false, [&] {
        std::vector<std::string> endWaiting;
        for (const std::string& recipient : item.waiting) {
            const SMTPRecipientReply* r = replyTo(recipient);
            if (r == nullptr ? !Contains(targets, recipient) : r->code / 100 == 4) {
                endWaiting.push_back(recipient);
            }
        }
        queue_.ReportMessageEndSent(message, endWaiting);
    });
    // Classify is asked only on failure, to tell cancelled, permanent and temporary failures apart
    // for targets without a reply of their own.
    const Failure whole = sent ? Failure{} : Classify(*connection);
    fates.reply = ReplyText(*connection);
    for (const std::string& recipient : targets) {
        const SMTPRecipientReply* r = replyTo(recipient);
        // A recipient's own non-2xx reply decides first, whatever became of the message. Only
        // recipients with 2xx or no reply take the message's fate.
        if (r != nullptr && r->code / 100 != 2) {
            const std::string reply = OneLine(r->reply);
            if (r->code / 100 == 4) {
                fates.deferred.push_back(recipient);
                fates.deferReply = reply;
            } else {
                log_.Printf(loglevel::kAlways, "Recipient %s refused \"%s\": %s", recipient.c_str(),
                            message.m_sSubject.c_str(), reply.c_str());
                fates.refused.push_back(recipient);
                fates.failReply = reply;
            }
        } else if (sent) {
            fates.delivered.push_back(recipient);
        } else if (connection->IsDeliveryUnconfirmed()) {
            fates.unconfirmed.push_back(recipient);
        } else if (whole.cancelled) {
            continue;  // as if not tried
        } else if (whole.permanent) {
            fates.failed.push_back(recipient);
            fates.failReply = whole.reply;
        } else {
            fates.deferred.push_back(recipient);
            fates.deferReply = whole.reply;
        }
    }
    return fates;
}

// Removes every recipient with a final fate from waiting, and counts an attempt only for a
// counting try that met a deferral. It reports at most once: a final result when nobody waits, a
// drop or defer after a counted deferral, or a kDeferred update when the waiting list shrank.
void CNotifyAgent::Settle(HeldMessage& item, const Fates& fates, bool counts, bool last) {
    const CSMTPMessage& message = *item.message;
    if (!fates.delivered.empty()) {
        log_.Printf(loglevel::kTrace, "Sent \"%s\" to %s", message.m_sSubject.c_str(),
                    JoinAddresses(fates.delivered).c_str());
    }
    if (!fates.unconfirmed.empty()) {
        LogUnconfirmed(message, fates.unconfirmed, fates.reply);
    }
    if (!fates.failed.empty()) {
        LogDropped(message, fates.failed, fates.failReply);
    }
    // The copy is compared after removal to tell whether the outbox needs the shorter waiting
    // list.
    const std::vector<std::string> before = item.waiting;
    for (const auto* gone : {&fates.delivered, &fates.unconfirmed, &fates.refused, &fates.failed}) {
        item.waiting = Without(item.waiting, *gone);
    }
    if (!fates.deferred.empty()) {
        item.lastReply = fates.deferReply;
        // A try before its time (the pass goes oldest first) costs none of the attempts.
        if (counts) {
            ++item.attempts;
        }
    }
    if (item.waiting.empty()) {
        // Delivery to anyone wins over unconfirmed, and kDropped is left only when nobody got it.
        // For example, one refused and one delivered reports kSent.
        const MailResult result = !fates.delivered.empty()     ? MailResult::kSent
                                  : !fates.unconfirmed.empty() ? MailResult::kUnconfirmed
                                                               : MailResult::kDropped;
        Report(message, item.attempts, result,
               result == MailResult::kDropped ? fates.failReply : fates.reply);
        return;
    }
    if (counts && !fates.deferred.empty()) {
        // With maxAttempts 8, the eighth counted deferral drops the message instead of deferring
        // it again.
        if (item.attempts >= options_.retry.maxAttempts) {
            Drop(item, "no success in " + std::to_string(item.attempts) +
                           " attempts; last reply: " + item.lastReply);
        } else if (!last) {
            Defer(item);
        }
        // In the last pass it waits for the next start.
    } else if (item.waiting != before) {
        // A refusal or delivery without a counted deferral still narrows the outbox entry, so a
        // restart does not resend to those recipients.
        Report(message, item.attempts, MailResult::kDeferred, item.lastReply, item.waiting);
    }
}

CSMTPConnection* CNotifyAgent::Connection(Session& session) {
    // A failed connect is kept for the rest of the pass, so later messages do not each wait out a
    // timeout.
    if (session.connectFailure) {
        return nullptr;
    }
    if (session.connection && session.connection->IsUsable()) {
        return session.connection.get();
    }
    // A broken connection is replaced for the messages after it.
    session.connection = std::make_unique<CSMTPConnection>(clock_, &cancel_, &log_);
    if (Open(*session.connection, session.settings)) {
        return session.connection.get();
    }
    // From here on, Offer applies this failure to the targets of every later message in the pass.
    session.connectFailure = Classify(*session.connection);
    if (session.settings.EmailSMTPLoginType == kSMTPLoginAuthPlain &&
        session.connection->IsLoginRefused() && !loginKindTold_) {
        loginKindTold_ = true;
        log_.Printf(loglevel::kAlways,
                    "The mail server refused login kind 3 (\"AUTH LOGIN PLAIN\"): %s",
                    session.connectFailure->reply.c_str());
        log_.Printf(loglevel::kAlways,
                    "  servers that follow the standard take login kind 2 (AUTH LOGIN)");
    }
    return nullptr;
}

bool CNotifyAgent::Open(CSMTPConnection& connection, const AppSettings& settings) {
    const int kind = settings.EmailSMTPLoginType;
    // Credentials are passed only with the login kinds that use them; other kinds get empty
    // strings.
    const bool login = kind == kSMTPLoginAuth || kind == kSMTPLoginAuthPlain;
    connection.SetConnectTimeout(options_.connectTimeout);
    connection.SetResponseTimeout(options_.responseTimeout);
    return connection.Connect(settings.EmailHost, kind, login ? settings.EmailUsername : "",
                              login ? settings.EmailPassword : "", settings.EmailSMTPPort);
}

// Invalid data or parameters are permanent. Otherwise the last reply code decides: 4xx is
// temporary and any other non-zero code is permanent. No code at all leaves the failure temporary.
CNotifyAgent::Failure CNotifyAgent::Classify(const CSMTPConnection& connection) const {
    const SMTPError error = connection.GetLastError();
    const int code = connection.GetLastCommandResponseCode();
    Failure failure;
    failure.reply = ReplyText(connection);
    // Cancellation is flagged on its own so callers can leave the targets untried. Its permanence
    // still follows the rules below.
    failure.cancelled = error == SMTPError::kCancelled;
    if (error == SMTPError::kInvalidData || error == SMTPError::kInvalidParameter) {
        failure.permanent = true;
    } else if (code != 0) {
        // A 4xx reply asks to try again later; any other refusal is final.
        failure.permanent = code < 400 || code > 499;
    }
    return failure;
}

}  // namespace corvane
