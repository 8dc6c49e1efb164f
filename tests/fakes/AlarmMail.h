#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fakes/TempDir.h"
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

// A message as a mail program shows it: its subject decoded and its body after the transfer
// encoding, both as UTF-8 text. Read by Python's email package (Debian's /usr/bin/python3).
struct ReadMessage {
    std::string subject;
    std::string body;
};

inline ReadMessage ReadMail(const std::string& data) {
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "message.eml";
    std::ofstream(file, std::ios::binary) << data;
    const std::string command = "/usr/bin/python3 -B '" + std::string(CORVANE_FAKES_DIR) +
                                "/read_mail.py' '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run " + command);
    }
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    if (::pclose(pipe) != 0) {
        throw std::runtime_error("failed: " + command);
    }
    const size_t end = out.find('\n');
    return {out.substr(0, end), end == std::string::npos ? std::string() : out.substr(end + 1)};
}

}  // namespace corvane::testing
