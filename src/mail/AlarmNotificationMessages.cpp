/*
 * Turns an alarm into queued mail. BuildAlarmEmail and BuildAlarmPage each fill a CSMTPMessage
 * from the alarm's texts and the sender settings. Finish then adds the kind's recipient list and
 * checks the addresses, and gives either the message or an error text. QueueAlarmNotifications
 * calls the builders that the kind's settings ask for, pushes each built message onto the queue
 * and logs each one that could not be built. The alarm's kind indexes the per-kind settings, so
 * every entry point checks it first.
 */
#include "mail/AlarmNotificationMessages.h"

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "mail/MailQueue.h"
#include "settings/AppSettings.h"

namespace corvane {
namespace {

constexpr const char* kFallbackSender = "VORLIN";

// Only kinds from 0 up to kAlarmSetupKinds - 1 are used as an index into EmailTO, PagerTO,
// SendEmail and SendPage.
bool IsKind(int kind) {
    return kind >= 0 && kind < kAlarmSetupKinds;
}

// With no address configured, the sender is the fixed kFallbackSender text and any display name is
// dropped. A display name is used only together with an address.
CSMTPAddress Sender(const std::string& name, const std::string& address) {
    if (address.empty()) {
        return CSMTPAddress(kFallbackSender);
    }
    return name.empty() ? CSMTPAddress(address) : CSMTPAddress(name, address);
}

// Fills the recipients and checks every address the message will carry.
NotificationMessage Finish(std::unique_ptr<CSMTPMessage> message, const std::string& list,
                           const char* listName) {
    // An empty list is not caught here. It passes AddRecipients and is then refused by the count
    // check below.
    if (!message->AddRecipients(list)) {
        return {nullptr, std::string("the ") + listName + " list \"" + list +
                             "\" is malformed or names an unsafe address"};
    }
    if (message->RecipientCount() == 0) {
        return {nullptr, std::string("the ") + listName + " list names no address"};
    }
    const std::string& from = message->m_From.m_sEmailAddress;
    // An empty sender, or one of blanks only, is not checked. This is what the pager message
    // without a From address carries; any other sender must pass IsSafeMailAddress.
    if (from.find_first_not_of(' ') != std::string::npos && !IsSafeMailAddress(from)) {
        return {nullptr, "the sender address \"" + from + "\" is not a safe address"};
    }
    const std::string& replyTo = message->m_ReplyTo.m_sEmailAddress;
    // An empty reply-to means none was set.
    if (!replyTo.empty() && !IsSafeMailAddress(replyTo)) {
        return {nullptr, "the reply-to address \"" + replyTo + "\" is not a safe address"};
    }
    // The error text is empty exactly when a message is returned.
    return {std::move(message), ""};
}

}  // namespace

NotificationMessage BuildAlarmEmail(const AlarmNotificationInput& alarm,
                                    const AppSettings& settings) {
    if (!IsKind(alarm.kind)) {
        return {nullptr, "the alarm has no alarm setup kind"};
    }
    auto message = std::make_unique<CSMTPMessage>();
    message->m_nTag = alarm.alarmId;
    message->m_sSubject = EmailSubject(alarm);
    message->SetBody(EmailBody(alarm));
    message->m_From = Sender(settings.EmailFromDisplayName, settings.EmailFromAddress);
    // An empty X-Mailer setting leaves the message's own value untouched.
    if (!settings.EmailXMailer.empty()) {
        message->m_sXMailer = settings.EmailXMailer;
    }
    if (!settings.EmailReplyTo.empty()) {
        message->m_ReplyTo = CSMTPAddress(settings.EmailReplyTo);
    }
    return Finish(std::move(message), settings.EmailTO[alarm.kind], "EmailTO");
}

NotificationMessage BuildAlarmPage(const AlarmNotificationInput& alarm,
                                   const AppSettings& settings) {
    if (!IsKind(alarm.kind)) {
        return {nullptr, "the alarm has no alarm setup kind"};
    }
    auto message = std::make_unique<CSMTPMessage>();
    message->m_nTag = alarm.alarmId;
    message->m_sSubject = PagerSubject(alarm);
    message->SetBody(PagerBody(alarm));
    // Without IncludeFromAddressInPagerMessages the From is a single blank, which Finish lets
    // through unchecked.
    message->m_From = settings.IncludeFromAddressInPagerMessages
                          ? Sender(settings.PagerFromDisplayName, settings.PagerFromAddress)
                          : CSMTPAddress(" ");
    if (!settings.PagerXMailer.empty()) {
        message->m_sXMailer = settings.PagerXMailer;
    }
    // A pager Reply-To needs both the include flag and a non-empty setting.
    if (settings.IncludeReplyToInPagerMessages && !settings.PagerReplyTo.empty()) {
        message->m_ReplyTo = CSMTPAddress(settings.PagerReplyTo);
    }
    return Finish(std::move(message), settings.PagerTO[alarm.kind], "PagerTO");
}

NotificationState QueueAlarmNotifications(const AlarmNotificationInput& alarm,
                                          const AppSettings& settings, CMailQueue& queue,
                                          const CDiagLogSource& log) {
    // A bad kind is logged at kNotice. A message that cannot be built is logged at kAlways.
    if (!IsKind(alarm.kind)) {
        log.Printf(loglevel::kNotice, "Alarm %lld (%s, %s) has no alarm setup kind: not notified",
                   static_cast<long long>(alarm.alarmId), alarm.deviceType.c_str(),
                   alarm.alarmType.c_str());
        return NotificationState::Error;
    }
    // Stays Error unless at least one message reaches the queue. A build that fails after a
    // success leaves it Sent.
    NotificationState state = NotificationState::Error;
    const auto queueOne = [&](NotificationMessage built, const char* what) {
        if (!built.message) {
            log.Printf(loglevel::kAlways, "Alarm %lld: no %s sent: %s",
                       static_cast<long long>(alarm.alarmId), what, built.error.c_str());
            return;
        }
        queue.Push(std::move(built.message));
        state = NotificationState::Sent;
    };
    // A kind that asks to send but has an empty list is skipped with no log line. A list that
    // names no valid address still reaches Finish and is logged as a failure.
    if (settings.SendEmail[alarm.kind] && !settings.EmailTO[alarm.kind].empty()) {
        queueOne(BuildAlarmEmail(alarm, settings), "e-mail");
    }
    if (settings.SendPage[alarm.kind] && !settings.PagerTO[alarm.kind].empty()) {
        queueOne(BuildAlarmPage(alarm, settings), "pager message");
    }
    return state;
}

}  // namespace corvane
