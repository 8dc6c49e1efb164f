/*
 * Builds the texts of an alarm's notifications: the e-mail subject and body, and the pager subject
 * and body. The wording depends on the alarm's kind, on which optional context fields it carries,
 * on whether acknowledged and resolved times are present, and on whether the stored state is the
 * unresolved one. The pager body is the lines from PagerLines, each padded with blanks to 20
 * characters and joined with no separator.
 */
#include "mail/AlarmNotificationTexts.h"

#include "mail/MailCharset.h"
#include "model/StoredStates.h"
#include "platform/Format.h"
#include "platform/Utf8Text.h"

namespace corvane {
namespace {

// Counted in characters, not bytes. A longer line is neither padded nor cut.
constexpr size_t kPagerLineWidth = 20;

// With a resolved time present, this tells an aborted request (unresolved state) from a resolved
// one.
bool IsUnresolved(const AlarmNotificationInput& alarm) {
    return alarm.state == StoredText(AlarmState::Unresolved);
}

unsigned Instance(const AlarmNotificationInput& alarm) {
    return static_cast<unsigned>(alarm.deviceInstance);
}

}  // namespace

std::string FormatNotificationTime(const std::optional<LocalTime>& time) {
    // No time gives an empty text, so a missing alarm time leaves the Date/Time value blank. Month
    // comes before day, and the year has four digits.
    if (!time) {
        return "";
    }
    return StrFormat("%02d/%02d/%04d %02d:%02d:%02d", time->month, time->day, time->year,
                     time->hour, time->minute, time->second);
}

std::string EmailDeviceText(const AlarmNotificationInput& alarm) {
    const char* type = alarm.deviceType.c_str();
    const AlarmContextFields& c = alarm.context;
    // Kinds 2 to 5 add the instance number or the names the alarm carries; any other kind gives
    // the device type alone. For example, kind 3 with type T, instance 7 and names A and B gives
    // "T #7 (A/B)", and without names "T #7".
    switch (alarm.kind) {
        case 2:
            // For kind 2 a name replaces the instance number instead of being added to it.
            return c.oneAlpha ? StrFormat("%s (%s)", type, c.oneAlpha->c_str())
                              : StrFormat("%s #%u", type, Instance(alarm));
        case 3:
        case 4:
            return c.twoAlphas ? StrFormat("%s #%u (%s/%s)", type, Instance(alarm),
                                           (*c.twoAlphas)[0].c_str(), (*c.twoAlphas)[1].c_str())
                               : StrFormat("%s #%u", type, Instance(alarm));
        case 5:
            return c.fiveFields
                       ? StrFormat("%s #%u (%s/%s)", type, Instance(alarm),
                                   c.fiveFields->alpha1.c_str(), c.fiveFields->alpha2.c_str())
                       : StrFormat("%s #%u", type, Instance(alarm));
        default:
            return alarm.deviceType;
    }
}

std::string EmailSubject(const AlarmNotificationInput& alarm) {
    std::string subject =
        StrFormat("VORLIN Alarm : %s %s", EmailDeviceText(alarm).c_str(), alarm.alarmType.c_str());
    // The subject gets a tag only once a resolved time is set: [UNRESOLVED] for the unresolved
    // state, [RESOLVED] otherwise.
    if (alarm.resolvedTime) {
        subject += IsUnresolved(alarm) ? " [UNRESOLVED]" : " [RESOLVED]";
    }
    return subject;
}

std::string EmailBody(const AlarmNotificationInput& alarm) {
    // Body lines end in CR LF, and so do the blank separator lines.
    std::string body = "The Corvane has detected an alarm condition:\r\n\r\n";
    body += StrFormat("  Date/Time: %s\r\n", FormatNotificationTime(alarm.alarmTime).c_str());
    body += StrFormat("   Category: %s\r\n", EmailDeviceText(alarm).c_str());
    body += StrFormat(" Alarm Type: %s\r\n", alarm.alarmType.c_str());
    body += StrFormat("Description: %s\r\n", alarm.description.c_str());
    // The additional block appears only when there is an acknowledged or a resolved time.
    if (alarm.acknowledgedTime || alarm.resolvedTime) {
        body += "\r\nAdditional information:\r\n\r\n";
        if (alarm.acknowledgedTime) {
            body += StrFormat("This alarm condition was acknowledged at: %s\r\n",
                              FormatNotificationTime(alarm.acknowledgedTime).c_str());
        }
        if (alarm.resolvedTime) {
            // A resolved time together with the unresolved state is reported as an aborted
            // request.
            body += StrFormat(IsUnresolved(alarm)
                                  ? "The request causing this alarm was aborted at: %s\r\n"
                                  : "This alarm condition was resolved at: %s\r\n",
                              FormatNotificationTime(alarm.resolvedTime).c_str());
        }
    }
    // The closing text ends without a final CR LF.
    body +=
        "\r\nThis message has been automatically generated\r\nby the Corvane system to inform "
        "you\r\nthat an alarm condition requiring notification\r\nhas occurred.";
    return body;
}

std::vector<std::string> PagerLines(const AlarmNotificationInput& alarm) {
    const AlarmContextFields& c = alarm.context;
    std::vector<std::string> lines;
    // Each kind gives a first line that names the failure. Kinds 3, 4 and 5 may add a second line.
    switch (alarm.kind) {
        case 1:
            lines.push_back(alarm.alarmType == "Communication" ? "Tonexa Comm Fail"
                                                               : "Tonexa Test Fail");
            break;
        case 6:
            // For kind 6, any alarm type other than the two named ones reads as a malfunction.
            lines.push_back(alarm.alarmType == "Communication"  ? "RT-2M Comm Fail"
                            : alarm.alarmType == "Test Failure" ? "RT-2M Test Fail"
                                                                : "RT-2M Malfunction");
            break;
        case 2:
            lines.push_back(c.oneAlpha ? StrFormat("Icom %s Comm Fail", c.oneAlpha->c_str())
                                       : StrFormat("Icom #%u Comm Fail", Instance(alarm)));
            break;
        case 3:
        case 4:
            // Kinds 3 and 4 differ only in the ending: Test Fail for 3, Test Err for 4.
            lines.push_back(StrFormat("Trunk #%d %s", alarm.deviceInstance,
                                      alarm.kind == 3 ? "Test Fail" : "Test Err"));
            if (c.twoAlphas) {
                lines.push_back(StrFormat("Icoms (%s/%s)", (*c.twoAlphas)[0].c_str(),
                                          (*c.twoAlphas)[1].c_str()));
            } else if (alarm.trunkEndIntercoms) {
                lines.push_back(StrFormat("Icoms (%u/%u)", alarm.trunkEndIntercoms->first,
                                          alarm.trunkEndIntercoms->second));
            }
            break;
        case 5:
            if (c.fiveFields) {
                const AlarmContextFields::FiveFields& f = *c.fiveFields;
                lines.push_back(StrFormat(" TK_Busy:(%s/%s) ", f.alpha1.c_str(), f.alpha2.c_str()));
                lines.push_back(
                    StrFormat("%s : %s : %s", f.alpha3.c_str(), f.flags.c_str(), f.alpha4.c_str()));
            } else {
                lines.push_back("Trunk Request Busy");
                lines.push_back(StrFormat("Request #%u", Instance(alarm)));
            }
            break;
        default:
            lines.push_back("Quillex Comm Fail");
            break;
    }
    // The last line is the latest known time: the resolved time, else the acknowledged time, else
    // the alarm time. With none of them it is empty and is padded to 20 blanks.
    lines.push_back(FormatNotificationTime(alarm.resolvedTime       ? alarm.resolvedTime
                                           : alarm.acknowledgedTime ? alarm.acknowledgedTime
                                                                    : alarm.alarmTime));
    return lines;
}

std::string PagerSubject(const AlarmNotificationInput& alarm) {
    if (alarm.resolvedTime) {
        return IsUnresolved(alarm) ? "VORLIN Alarm-??" : "VORLIN Alarm-OK";
    }
    return alarm.acknowledgedTime ? "VORLIN Alarm-AC" : "VORLIN Alarm   ";
}

std::string PagerBody(const AlarmNotificationInput& alarm) {
    std::string body;
    for (std::string line : PagerLines(alarm)) {
        // In characters: a name from the controller may take two bytes a letter.
        const size_t width = Utf8Length(line);
        // For example, a 16-character line gets 4 blanks, while a line of 20 or more goes as it is
        // and shifts every later line along.
        if (width < kPagerLineWidth) {
            line.append(kPagerLineWidth - width, ' ');
        }
        body += line;
    }
    return body;
}

}  // namespace corvane
