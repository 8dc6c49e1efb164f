/*
 * Checks how the name sent in HELO is chosen. ChooseHeloName is tried directly against a table of
 * settings and host names. Then a real CSMTPConnection connects to a fake SMTP server that is
 * strict about HELO names, and the greetings it recorded are compared.
 */
#include "mail/HeloName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/AiosmtpdServer.h"
#include "mail/SMTPConnection.h"

namespace corvane {
namespace {

// With "auto" or an empty setting, the host's fully qualified name is used if it is dotted, holds
// no empty label, leading hyphen or underscore, and is not an IPv4 address; a trailing dot is
// dropped. Any other host name gives the address literal. A configured name wins, with blanks and
// CR LF taken out.
TEST(HeloNameTest, AutoGivesTheFullyQualifiedNameElseTheAddressLiteral) {
    const struct {
        const char* configured;
        const char* fullyQualified;
        const char* chosen;
    } cases[] = {
        {"auto", "vm.example.org", "vm.example.org"},
        {"auto", "vm.example.org.", "vm.example.org"},
        {"auto", "vm", "[127.0.0.1]"},
        {"auto", "", "[127.0.0.1]"},
        {"auto", "vm..example.org", "[127.0.0.1]"},
        {"auto", "-vm.example.org", "[127.0.0.1]"},
        {"auto", "vm_1.example.org", "[127.0.0.1]"},
        {"auto", "192.0.2.7", "[127.0.0.1]"},
        {"", "vm.example.org", "vm.example.org"},
        {"mail.example.org", "vm.example.org", "mail.example.org"},
        {"gate way\r\n", "vm.example.org", "gateway"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseHeloName(c.configured, c.fullyQualified, "[127.0.0.1]"), c.chosen)
            << c.configured << " / " << c.fullyQualified;
    }
}

TEST(HeloNameTest, WithoutAFullyQualifiedNameTheLocalEndIsNamed) {
    testing::AiosmtpdServer server({.strictHelo = true});
    // Each name gets its own connection. The lookup is replaced so that the empty name forces the
    // fallback, and the server records each greeting it got.
    for (const std::string& name : {std::string(""), std::string("alarms.example.org")}) {
        CSMTPConnection connection;
        connection.SetFullyQualifiedNameLookup([&] { return name; });
        EXPECT_TRUE(connection.Connect("127.0.0.1", kSMTPLoginHelo, "", "", server.Port()))
            << connection.GetLastCommandResponse();
        connection.Disconnect();
    }
    std::vector<std::string> names;
    for (const auto& greeting : server.Records("GREETING")) {
        names.push_back(greeting.Field("command") + " " + greeting.Field("name"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"HELO [127.0.0.1]", "HELO alarms.example.org"}));
}

}  // namespace
}  // namespace corvane
