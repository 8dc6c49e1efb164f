/*
 * Checks how the trunk list's context menu is built from the analyzer's presence, the number of
 * selected rows and the selected row's state, which item becomes its default, and which commands
 * act on a given row. Menus are compared through Shape, a one-line rendering, so each case lists
 * exactly the items left once the builder removes what does not apply.
 */
#include "presentation/TrunkListMenu.h"

#include <gtest/gtest.h>

#include <climits>

namespace corvane {
namespace {

using Type = TrunkMenuItem::Type;

// The menu as one line: command ids, "[" submenu "]" and "|" for separators.
std::string Shape(const TrunkMenu& menu) {
    // Items are joined by single spaces; a submenu shows only its caption.
    std::string out;
    for (const TrunkMenuItem& item : menu) {
        if (!out.empty()) {
            out += ' ';
        }
        switch (item.type) {
            case Type::Command:
                out += std::to_string(item.id);
                break;
            case Type::Separator:
                out += '|';
                break;
            case Type::Submenu:
                out += "[" + item.text + "]";
                break;
        }
    }
    return out;
}

// Every row is trunk 7; only the state, the test result and the out-of-service flag vary.
SelectedTrunkRow Row(TrunkState state, TestResult result, int outOfService = 0) {
    SelectedTrunkRow row;
    row.trunk = 7;
    row.state = state;
    row.testResult = result;
    row.outOfService = outOfService;
    return row;
}

constexpr TrunkState kIdle = TrunkState::Idle, kInUse = TrunkState::InUse,
                     kMaint = TrunkState::Maintenance;
constexpr TestResult kPass = TestResult::Pass, kPending = TestResult::Pending,
                     kTesting = TestResult::Testing, kSkipped = TestResult::Skipped,
                     kNone = TestResult::None;

TEST(TrunkListMenuTest, RemovesWhatDoesNotApply) {
    struct Case {
        const char* name;
        TrunkMenuState state;
        const char* shape;
    };
    // Read through the case names, the state's fields are: analyzer present, selected row count,
    // the controller's out-of-service support, the row, and testing paused.
    const Case cases[] = {
        {"no analyzer, one idle trunk: maintenance and its requests only",
         {false, 1, true, Row(kIdle, kNone), false},
         "32783 | 32784"},
        {"no analyzer, one trunk in maintenance",
         {false, 1, true, Row(kMaint, kNone), false},
         "32782 | 32784"},
        {"no analyzer, two rows: both maintenance commands, no requests",
         {false, 2, true, Row(kIdle, kNone), false},
         "32783 32782"},
        {"analyzer, one idle trunk never tested",
         {true, 1, true, Row(kIdle, kNone), false},
         "32777 32778 32781 | 32783 | 32784 | [Auto testing] [Alarms] [Notifications] | 32862"},
        {"analyzer, a pending trunk, testing paused",
         {true, 1, true, Row(kInUse, kPending), true},
         "32777 32778 32779 32781 | 32783 | 32784 | [Auto testing] [Alarms] [Notifications] | "
         "32863"},
        {"analyzer, a skipped trunk out of service: no test now",
         {true, 1, true, Row(kIdle, kSkipped, 1), false},
         "32778 32779 32781 | 32783 | 32784 | [Auto testing] [Alarms] [Notifications] | 32862"},
        {"out of service without the controller's support: test now stays",
         {true, 1, false, Row(kIdle, kPass, 1), false},
         "32777 32778 32781 | 32783 | 32784 | [Auto testing] [Alarms] [Notifications] | 32862"},
        {"analyzer, two rows: cancel stays, no test now and no requests",
         {true, 2, true, Row(kIdle, kPass), false},
         "32778 32779 32781 | 32783 32782 | [Auto testing] [Alarms] [Notifications] | 32862"},
    };
    // Without an analyzer the submenus and the last command are gone; with two rows the requests
    // item goes and both maintenance commands stay.
    for (const Case& c : cases) {
        EXPECT_EQ(Shape(BuildTrunkMenu(c.state)), c.shape) << c.name;
    }
}

TEST(TrunkListMenuTest, DefaultIsViewRequestsWhenOffered) {
    const TrunkMenu one = BuildTrunkMenu({true, 1, true, Row(kIdle, kNone), false});
    // With one row the default is the view-requests command; with two rows, where that item is not
    // offered, the default is 0.
    EXPECT_EQ(TrunkMenuDefault(one), trunkcmd::kViewRequests);
    const TrunkMenu two = BuildTrunkMenu({true, 2, true, Row(kIdle, kNone), false});
    EXPECT_EQ(TrunkMenuDefault(two), 0);
}

TEST(TrunkListMenuTest, SubmenusCarryTheSwitchesOfTheDocument) {
    const TrunkMenu menu = BuildTrunkMenu({true, 1, true, Row(kIdle, kNone), false});
    // The analyzer's submenus hold the document's own switch commands, and TrunkMenuHas finds them
    // inside the submenus.
    EXPECT_TRUE(TrunkMenuHas(menu, CVorlinDoc::kCmdDisableAutoTest));
    EXPECT_TRUE(TrunkMenuHas(menu, CVorlinDoc::kCmdEnableNotifications));
    const TrunkMenu without = BuildTrunkMenu({false, 1, true, Row(kIdle, kNone), false});
    // Without an analyzer none of those switches can be reached.
    EXPECT_FALSE(TrunkMenuHas(without, CVorlinDoc::kCmdEnableAlarms));
}

TEST(TrunkListMenuTest, CommandsActOnlyOnTheRowsTheyFit) {
    struct Case {
        int command;
        SelectedTrunkRow row;
        bool acts;
    };
    SelectedTrunkRow noNumber = Row(kIdle, kPending);
    // INT_MAX as the trunk number stands for a row without a number, and queueing must not act on
    // it.
    noNumber.trunk = INT_MAX;
    const Case cases[] = {
        {trunkcmd::kSetMaintenance, Row(kIdle, kNone), true},
        {trunkcmd::kSetMaintenance, Row(kMaint, kNone), false},
        {trunkcmd::kClearMaintenance, Row(kMaint, kNone), true},
        {trunkcmd::kClearMaintenance, Row(kInUse, kNone), false},
        {trunkcmd::kCancelPendingTest, Row(kIdle, kPending), true},
        {trunkcmd::kCancelPendingTest, Row(kIdle, kSkipped), true},
        {trunkcmd::kCancelPendingTest, Row(kIdle, kPass), false},
        {trunkcmd::kCancelPendingTest, Row(kIdle, TestResult::Fail), false},
        {trunkcmd::kCancelPendingTest, Row(kIdle, TestResult::Error), false},
        {trunkcmd::kClearTestResults, Row(kIdle, kTesting), false},
        {trunkcmd::kClearTestResults, Row(kIdle, kPass), true},
        {trunkcmd::kQueueForTesting, Row(kMaint, kTesting), true},
        {trunkcmd::kQueueForTesting, noNumber, false},
    };
    for (const Case& c : cases) {
        // The message prints the enums as ints so that a failing case can be told apart.
        EXPECT_EQ(TrunkCommandActsOn(c.command, c.row), c.acts)
            << c.command << " state " << static_cast<int>(c.row.state) << " result "
            << static_cast<int>(c.row.testResult);
    }
}

}  // namespace
}  // namespace corvane
