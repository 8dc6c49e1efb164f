/*
 * Produces the trunk list's context menu from a fixed template. Each command or submenu is kept or
 * dropped according to the selection state. Separators are then tidied so that none leads, trails
 * or repeats. The file also tests whether a menu holds a command, picks the default command, and
 * decides for each selected row whether a chosen command applies to it.
 */
#include "presentation/TrunkListMenu.h"

#include <algorithm>
#include <climits>

namespace corvane {
namespace {

using Type = TrunkMenuItem::Type;

TrunkMenuItem Command(int id, const char* text) {
    return {Type::Command, id, text, {}};
}

TrunkMenuItem Separator() {
    return {Type::Separator, 0, {}, {}};
}

// An Auto-testing-style submenu carries id 0 and has exactly two commands, Enable and Disable.
TrunkMenuItem Switches(const char* text, int enable, int disable) {
    return {Type::Submenu, 0, text, {Command(enable, "&Enable"), Command(disable, "&Disable")}};
}

// All state checks look at s.first only. Several removals apply only when exactly one trunk is
// selected, so with a multi-selection both maintenance commands stay.
bool IsRemoved(const TrunkMenuItem& item, const TrunkMenuState& s) {
    const bool one = s.selected == 1;
    const bool inMaintenance = s.first.state == TrunkState::Maintenance;
    const bool pendingOrSkipped =
        s.first.testResult == TestResult::Pending || s.first.testResult == TestResult::Skipped;
    if (item.type == Type::Submenu) {
        // Submenus depend on the analyzer alone; their Enable and Disable children are never
        // checked one by one.
        return !s.analyzer;
    }
    switch (item.id) {
        case trunkcmd::kTestNow:
            return !s.analyzer || !one || (s.outOfServiceSupported && s.first.outOfService != 0);
        case trunkcmd::kQueueForTesting:
        case trunkcmd::kClearTestResults:
            return !s.analyzer;
        case trunkcmd::kClearMaintenance:
            return one && !inMaintenance;
        case trunkcmd::kSetMaintenance:
            return one && inMaintenance;
        case trunkcmd::kCancelPendingTest:
            // With several trunks selected, Cancel stays whenever the analyzer is present. With
            // one trunk, it stays only while that trunk's test is pending or skipped.
            return !s.analyzer || (one && !pendingOrSkipped);
        case trunkcmd::kViewRequests:
            return !one;
        case trunkcmd::kPauseTesting:
            return !s.analyzer || s.testingPaused;
        case trunkcmd::kResumeTesting:
            return !s.analyzer || !s.testingPaused;
        default:
            return false;
    }
}

}  // namespace

const TrunkMenu& TrunkMenuTemplate() {
    // The template is built once, on first call; BuildTrunkMenu copies the items it keeps.
    static const TrunkMenu menu = {
        Command(trunkcmd::kTestNow, "&Test trunk now"),
        Command(trunkcmd::kQueueForTesting, "&Queue for testing"),
        Command(trunkcmd::kCancelPendingTest, "Cancel &pending test"),
        Command(trunkcmd::kClearTestResults, "Clear previous test &results"),
        Separator(),
        Command(trunkcmd::kSetMaintenance, "&Set maintenance mode"),
        Command(trunkcmd::kClearMaintenance, "&Clear maintenance mode"),
        Separator(),
        Command(trunkcmd::kViewRequests, "&View requests for this trunk"),
        Separator(),
        Switches("Auto testing", trunkcmd::kEnableAutoTest, trunkcmd::kDisableAutoTest),
        Switches("Alarms", trunkcmd::kEnableAlarms, trunkcmd::kDisableAlarms),
        Switches("Notifications", trunkcmd::kEnableNotifications, trunkcmd::kDisableNotifications),
        Separator(),
        Command(trunkcmd::kPauseTesting, "Pause testing"),
        Command(trunkcmd::kResumeTesting, "Resume testing"),
    };
    return menu;
}

TrunkMenu BuildTrunkMenu(const TrunkMenuState& state) {
    TrunkMenu menu;
    for (const TrunkMenuItem& item : TrunkMenuTemplate()) {
        // Example: no analyzer and two trunks selected keeps Set and Clear maintenance plus one
        // separator. The later separators are skipped because a separator is already last, and the
        // trailing one is popped below.
        if (item.type == Type::Separator) {
            // Kept only after a command (a submenu counts as one).
            if (!menu.empty() && menu.back().type != Type::Separator) {
                menu.push_back(item);
            }
        } else if (!IsRemoved(item, state)) {
            menu.push_back(item);
        }
    }
    if (!menu.empty() && menu.back().type == Type::Separator) {
        menu.pop_back();
    }
    return menu;
}

bool TrunkMenuHas(const TrunkMenu& menu, int id) {
    return std::any_of(menu.begin(), menu.end(), [id](const TrunkMenuItem& item) {
        // Submenus never match by their own id, since only Command items are compared; the search
        // recurses into their items.
        return (item.type == Type::Command && item.id == id) || TrunkMenuHas(item.items, id);
    });
}

int TrunkMenuDefault(const TrunkMenu& menu) {
    // View requests is the default only when present, which means a single selection; otherwise 0.
    return TrunkMenuHas(menu, trunkcmd::kViewRequests) ? trunkcmd::kViewRequests : 0;
}

bool TrunkCommandActsOn(int command, const SelectedTrunkRow& row) {
    // A row whose trunk is INT_MAX is never acted on.
    if (row.trunk == INT_MAX) {
        return false;
    }
    switch (command) {
        case trunkcmd::kSetMaintenance:
            return row.state != TrunkState::Maintenance;
        case trunkcmd::kClearMaintenance:
            return row.state == TrunkState::Maintenance;
        case trunkcmd::kCancelPendingTest:
            return row.testResult == TestResult::Pending || row.testResult == TestResult::Skipped;
        case trunkcmd::kClearTestResults:
            // Clearing results applies to every row except one still Testing.
            return row.testResult != TestResult::Testing;
        default:
            return true;
    }
}

}  // namespace corvane
