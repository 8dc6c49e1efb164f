// The alarm mail of what happened while the database refused writes: the whole document, the
// fake controller on loopback, the real database file with its write lock held by another
// connection, and a real mail server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fakes/AiosmtpdServer.h"
#include "fakes/AlarmMail.h"
#include "fakes/SupervisionRig.h"
#include "store/StoreFixture.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

std::string SubjectOf(const std::string& data) {
    const size_t at = data.find("Subject: ");
    return at == std::string::npos ? std::string()
                                   : data.substr(at + 9, data.find("\r\n", at) - at - 9);
}

// An intercom lost and regained while the lock is held: its alarm is written once the lock is
// gone, and mailed as it would have been live, the lost mail and then the OK mail.
TEST(OutageNotificationTest, AnIntercomLostAndRegainedMeanwhileIsMailedTwiceInOrder) {
    testing::AiosmtpdServer server;
    testing::SupervisionRig rig;
    rig.Start();
    ASSERT_TRUE(rig.started);
    testing::MailIntercomAlarms(rig.settings, server.Port());
    rig.settings.Modify(
        [](AppSettings& s) { s.GenerateResolvedNotification[setupkind::kIntercom] = true; });
    testing::RawDb db((rig.tree.Root() / "database/vorlin.mdb").string());
    const std::string state = "SELECT ComState FROM Intercoms WHERE IntercomIndex = 3";
    // A change of status raises an alarm only once a first status is stored.
    ASSERT_TRUE(rig.TickUntil([&] { return db.One(state).rfind("OK", 0) == 0; }));
    const auto queuedAlarms = [&rig] {
        auto lock = rig.doc->LockAlarms();
        return rig.doc->AlarmQueue().size();
    };

    db.Exec("BEGIN IMMEDIATE");  // as an operator's sqlite3 session holds it
    rig.model.SetCommStatus(2, 0x01);
    ASSERT_TRUE(rig.TickUntil([&] { return queuedAlarms() == 1; }));
    rig.clock.Advance(10s);
    rig.model.SetCommStatus(2, 0x81);
    ASSERT_TRUE(rig.TickUntil([&] { return queuedAlarms() == 2; }));
    const std::string alarms =
        "SELECT State, Notification FROM Alarms WHERE DeviceType = 'Intercom' AND "
        "DeviceInstance = 3";
    EXPECT_EQ(db.Query(alarms).size(), 0u);
    db.Exec("COMMIT");

    ASSERT_TRUE(rig.TickUntil([&] { return server.Records("MESSAGE").size() >= 2; }))
        << server.ErrorOutput();
    const auto messages = server.Records("MESSAGE");
    ASSERT_EQ(messages.size(), 2u);
    const std::string lost = SubjectOf(messages[0].Field("data"));
    const std::string back = SubjectOf(messages[1].Field("data"));
    EXPECT_EQ(lost.rfind("VORLIN Alarm : Intercom (", 0), 0u) << lost;
    EXPECT_EQ(lost.substr(lost.size() - 14), " Communication") << lost;
    EXPECT_EQ(back, lost + " [RESOLVED]");
    EXPECT_NE(messages[1].Field("data").find("This alarm condition was resolved at: "),
              std::string::npos);
    EXPECT_EQ(db.Query(alarms), (std::vector<std::vector<std::string>>{{"Resolved", "Sent"}}));
}

}  // namespace
}  // namespace corvane
