#pragma once

#include <string>

#include "mail/SMTPConnection.h"
#include "model/NameTables.h"
#include "settings/AppSettings.h"

namespace corvane::testing {

// Intercom alarms raised with a notification, mailed to ops@example.org through the server on
// this loopback port.
inline void MailIntercomAlarms(SharedSettings& settings, int port) {
    settings.Modify([port](AppSettings& s) {
        s.EmailHost = "127.0.0.1";
        s.EmailSMTPPort = port;
        s.EmailSMTPLoginType = kSMTPLoginHelo;
        s.SendEmail[setupkind::kIntercom] = true;
        s.EmailTO[setupkind::kIntercom] = "ops@example.org";
        s.GenerateNotification[setupkind::kIntercom] = true;
    });
}

}  // namespace corvane::testing
