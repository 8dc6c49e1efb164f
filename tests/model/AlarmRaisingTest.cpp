/*
 * Checks which alarms CVorlinModel::AddAlarm queues, and with what notify flag and delay. The
 * inputs are the device kind, the per-kind settings and the per-device switches. The table test
 * resets the settings for every case and sets both switches on intercom kIcom and trunk kTrunk. It
 * then raises one alarm, checks the queue and the dirty mark, and empties both so the next case
 * starts clean. Two further tests cover the acknowledge and cancel queue entries, and calls made
 * while the alarm lock is already held.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "model/ModelTestSupport.h"

namespace corvane {
namespace {

using std::chrono::seconds;
using testing::DocTest;

// The intercom and trunk numbers whose alarm and notification switches each case sets before
// raising.
constexpr int kIcom = 5;
constexpr int kTrunk = 7;

// Both switches default to on. With alarms off the alarm is refused; with notifications off it is
// still queued, but with notify 0 and no delay.
struct Switches {
    bool alarms = true;
    bool notify = true;
};

// Applied alike to every setup kind except offKind, whose GenerateAlarm alone is cleared; -1
// matches no kind, so all kinds stay on.
struct Settings {
    bool generateNotification = false;
    bool generateResolvedNotification = false;
    bool suppress = false;
    int delay = 0;
    int offKind = -1;  // GenerateAlarm cleared for this kind only
};

// `notify` and `delay` are what the queued alarm must carry, the delay in seconds. A case written
// as {true} expects 0 for both.
struct Outcome {
    bool queued;
    int notify = 0;
    int delay = 0;
};

// type, index, category and resolved go straight into AddAlarm and must reappear unchanged in the
// queued entry.
struct AlarmCase {
    const char* name;
    int type, index, category, resolved;
    Switches switches;
    Settings settings;
    Outcome outcome;
};

// Notification is on, with no resolved notification and no suppression. The 30 second delay then
// goes unused: "notify without suppression" expects delay 0.
const Settings kNotify{true, false, false, 30};
// All three flags on. Unresolved alarms get notify 1 and a 30 second delay. Resolved ones get
// notify 1 and no delay.
const Settings kNotifySuppress{true, true, true, 30};

// Quillex, Tonexa and RT-2M accept index 1 but refuse the other indexes shown, while Request
// accepts even 123456. Intercoms and trunks are refused at 0, at negative numbers and above their
// range. Trunks queue only test failure and test error categories. A negative delay setting ends
// up as no delay.
const AlarmCase kCases[] = {
    {"quillex", devicetype::kQuillex, 1, alarmcat::kCommunication, 0, {}, {}, {true}},
    {"quillex other index", devicetype::kQuillex, 2, alarmcat::kCommunication, 0, {}, {}, {false}},
    {"tonexa", devicetype::kTonexa, 1, alarmcat::kDevice, 0, {}, {}, {true}},
    {"tonexa index 0", devicetype::kTonexa, 0, alarmcat::kDevice, 0, {}, {}, {false}},
    {"rt-2m", devicetype::kRT2M, 1, alarmcat::kLoopback, 0, {}, {}, {true}},
    {"rt-2m other index", devicetype::kRT2M, 3, alarmcat::kLoopback, 0, {}, {}, {false}},
    {"request any index", devicetype::kRequest, 123456, alarmcat::kBusy, 0, {}, {}, {true}},
    {"intercom",
     devicetype::kIntercom,
     kIcom,
     alarmcat::kCommunication,
     0,
     {},
     kNotify,
     {true, 1, 0}},
    {"intercom alarms off", devicetype::kIntercom, kIcom, 0, 0, {false, true}, {}, {false}},
    {"intercom never notified",
     devicetype::kIntercom,
     kIcom,
     0,
     0,
     {true, false},
     kNotifySuppress,
     {true, 0, 0}},
    {"intercom not a number", devicetype::kIntercom, 257, 0, 0, {}, {}, {false}},
    {"intercom negative", devicetype::kIntercom, -1, 0, 0, {}, {}, {false}},
    {"intercom totals entry", devicetype::kIntercom, 0, 0, 0, {}, {}, {false}},
    {"trunk failure", devicetype::kTrunk, kTrunk, alarmcat::kTestFailure, 0, {}, {}, {true}},
    {"trunk error", devicetype::kTrunk, kTrunk, alarmcat::kTestError, 0, {}, {}, {true}},
    {"trunk communication",
     devicetype::kTrunk,
     kTrunk,
     alarmcat::kCommunication,
     0,
     {},
     {},
     {false}},
    {"trunk loopback", devicetype::kTrunk, kTrunk, alarmcat::kLoopback, 0, {}, {}, {false}},
    {"trunk alarms off",
     devicetype::kTrunk,
     kTrunk,
     alarmcat::kTestFailure,
     0,
     {false, true},
     {},
     {false}},
    {"trunk never notified",
     devicetype::kTrunk,
     kTrunk,
     alarmcat::kTestFailure,
     0,
     {true, false},
     kNotify,
     {true, 0, 0}},
    {"trunk negative", devicetype::kTrunk, -7, alarmcat::kTestFailure, 0, {}, {}, {false}},
    {"trunk not a number", devicetype::kTrunk, 10001, alarmcat::kTestFailure, 0, {}, {}, {false}},
    {"no such device", 6, 1, 0, 0, {}, {}, {false}},
    {"negative device", -1, 1, 0, 0, {}, {}, {false}},
    {"kind switched off",
     devicetype::kTrunk,
     kTrunk,
     alarmcat::kTestError,
     0,
     {},
     {false, false, false, 0, setupkind::kTrunkTestErrors},
     {false}},
    {"other kind switched off",
     devicetype::kTrunk,
     kTrunk,
     alarmcat::kTestFailure,
     0,
     {},
     {false, false, false, 0, setupkind::kTrunkTestErrors},
     {true}},
    {"request kind off",
     devicetype::kRequest,
     4,
     alarmcat::kBusy,
     0,
     {},
     {false, false, false, 0, setupkind::kRequestBusy},
     {false}},
    {"notify without suppression: no delay",
     devicetype::kQuillex,
     1,
     0,
     0,
     {},
     kNotify,
     {true, 1, 0}},
    {"notify with suppression: delayed",
     devicetype::kQuillex,
     1,
     0,
     0,
     {},
     kNotifySuppress,
     {true, 1, 30}},
    {"suppression without notification",
     devicetype::kQuillex,
     1,
     0,
     0,
     {},
     {false, true, true, 30},
     {true, 0, 0}},
    {"negative delay setting",
     devicetype::kQuillex,
     1,
     0,
     0,
     {},
     {true, false, true, -30},
     {true, 1, 0}},
    {"resolve notified, never delayed",
     devicetype::kQuillex,
     1,
     0,
     1,
     {},
     kNotifySuppress,
     {true, 1, 0}},
    {"resolve as unresolved",
     devicetype::kRequest,
     9,
     alarmcat::kBusy,
     3,
     {},
     kNotifySuppress,
     {true, 1, 0}},
    {"resolve without resolved notification",
     devicetype::kQuillex,
     1,
     0,
     1,
     {},
     kNotify,
     {true, 0, 0}},
};

class AlarmRaisingTest : public DocTest {};

TEST_F(AlarmRaisingTest, KindsSwitchesAndSettings) {
    for (const AlarmCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Starting from a fresh AppSettings keeps earlier cases from leaking in; then every setup
        // kind gets the case's flags and delay.
        settings.Modify([&c](AppSettings& s) {
            s = AppSettings{};
            for (int kind = 0; kind < kAlarmSetupKinds; ++kind) {
                s.GenerateAlarm[kind] = kind != c.settings.offKind;
                s.GenerateNotification[kind] = c.settings.generateNotification;
                s.GenerateResolvedNotification[kind] = c.settings.generateResolvedNotification;
                s.SuppressNotificationForResolvedAlarms[kind] = c.settings.suppress;
                s.NotificationDelayTime[kind] = c.settings.delay;
            }
        });
        // The same command values switch intercoms and trunks, so one pair of values serves all
        // four calls.
        const int alarms =
            c.switches.alarms ? CVorlinModel::kCmdEnableAlarms : CVorlinModel::kCmdDisableAlarms;
        const int notify = c.switches.notify ? CVorlinModel::kCmdEnableNotifications
                                             : CVorlinModel::kCmdDisableNotifications;
        // Both switches are set on every pass, so an "off" from the previous case cannot linger.
        ASSERT_TRUE(doc->SetIntercomAlarmOption(kIcom, alarms));
        ASSERT_TRUE(doc->SetIntercomAlarmOption(kIcom, notify));
        ASSERT_TRUE(doc->SetTrunkOption(kTrunk, alarms));
        ASSERT_TRUE(doc->SetTrunkOption(kTrunk, notify));

        // The return value tells whether the alarm was queued; "text", "context" and 4 must arrive
        // unchanged.
        const bool queued =
            doc->AddAlarm(c.type, c.index, c.category, c.resolved, "text", "context", 4);
        EXPECT_EQ(queued, c.outcome.queued);
        // An alarm marks the Alarms collection dirty only when it is queued. TakeDirty clears the
        // mark for the next case.
        EXPECT_EQ(doc->IsDirty(ModelCollection::Alarms), c.outcome.queued);
        doc->TakeDirty(ModelCollection::Alarms);
        // The queue is read and emptied under the alarm lock. Clearing it keeps the size check of
        // the next case at one or zero.
        auto lock = doc->LockAlarms();
        ASSERT_EQ(doc->AlarmQueue().size(), c.outcome.queued ? 1u : 0u);
        if (!c.outcome.queued) {
            continue;
        }
        const CAlarm a = doc->AlarmQueue().front();
        doc->AlarmQueue().clear();
        EXPECT_EQ(a.operation, alarmop::kRaiseOrResolve);
        EXPECT_EQ(a.deviceType, c.type);
        EXPECT_EQ(a.deviceIndex, c.index);
        EXPECT_EQ(a.category, c.category);
        EXPECT_EQ(a.resolved, c.resolved);
        EXPECT_EQ(a.notify, c.outcome.notify);
        // For example, kNotifySuppress with resolved 0 gives 30 seconds. The same settings with
        // resolved 1 or 3 give 0.
        EXPECT_EQ(a.notificationDelay, seconds(c.outcome.delay));
        EXPECT_EQ(a.description, "text");
        EXPECT_EQ(a.context, "context");
        EXPECT_EQ(a.extra, 4);
        // Raised alarms are stamped with the fixture clock's current time.
        EXPECT_EQ(a.time, clock.Now());
    }
}

// Both calls queue an entry that holds only the given number in deviceIndex, the given time and
// resolved 1; the rest is empty or kNone. The acknowledgement's notify is kNone. The cancellation
// carries the passed state, Cancelled, as 2.
TEST_F(AlarmRaisingTest, AcknowledgeAndCancelQueueOperations) {
    const WallTime when = clock.Now() - seconds(60);
    EXPECT_TRUE(doc->AcknowledgeAlarm(31, when));
    EXPECT_TRUE(doc->CancelAlarmNotification(32, NotificationState::Cancelled, when));
    // The two queued operations leave one Alarms dirty mark behind.
    EXPECT_TRUE(doc->TakeDirty(ModelCollection::Alarms));
    auto lock = doc->LockAlarms();
    ASSERT_EQ(doc->AlarmQueue().size(), 2u);
    const CAlarm& ack = doc->AlarmQueue()[0];
    const CAlarm& cancel = doc->AlarmQueue()[1];
    EXPECT_EQ(ack.operation, alarmop::kAcknowledge);
    EXPECT_EQ(ack.notify, kNone);
    EXPECT_EQ(cancel.operation, alarmop::kCancelNotification);
    EXPECT_EQ(cancel.notify, 2);
    for (const CAlarm* a : {&ack, &cancel}) {
        EXPECT_EQ(a->deviceType, kNone);
        EXPECT_EQ(a->category, kNone);
        EXPECT_EQ(a->deviceIndex, a == &ack ? 31 : 32);
        EXPECT_EQ(a->resolved, 1);
        EXPECT_EQ(a->time, when);
        EXPECT_TRUE(a->description.empty());
        EXPECT_TRUE(a->context.empty());
        EXPECT_EQ(a->notificationDelay, seconds(0));
        EXPECT_EQ(a->extra, 0);
    }
}

TEST_F(AlarmRaisingTest, TheAlarmLockIsReentrantForTheWriteBack) {
    // The alarm write-back queues acknowledgements while it holds the alarm lock.
    auto lock = doc->LockAlarms();
    // Both calls take the alarm lock again on this thread while the outer lock is held. They must
    // return rather than block, and their entries queue one behind the other.
    EXPECT_TRUE(doc->AcknowledgeAlarm(1, clock.Now()));
    EXPECT_TRUE(doc->AddAlarm(devicetype::kQuillex, 1, 0, 0, "", "", 0));
    EXPECT_EQ(doc->AlarmQueue().size(), 2u);
}

}  // namespace
}  // namespace corvane
