/*
 * Tests the compatibility notification dialog against a fixed table of 255 intercom statuses and
 * against a controller's own statuses. Each test sets states and minutes on the statuses, then
 * opens or refreshes the dialog and checks its rows, message, sort order, timer and closing. The
 * dialog reads statuses through a source callback by index and names through a name callback, and
 * it clears the change flags of the rows it lists. The last two tests drive the one shared dialog
 * through the free show and change functions, and watch it close and delete itself once nothing is
 * left to list.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <array>
#include <memory>

#include "link/AuthStat.h"
#include "link/Quillex.h"
#include "link/RecordingModel.h"
#include "qtsupport/QtWait.h"
#include "settings/AppSettings.h"
#include "ui/CompatibilityStatusDialog.h"

namespace corvane {
namespace {

using testing::ProcessEventsUntil;

// The statuses of the 255 intercoms, named "Icom <number>".
struct Statuses {
    // Indexed 0 to 254. The dialog shows index i as number i + 1, so index 4 is intercom 5.
    std::array<CAuthStat, 255> stats;

    // Hands the dialog a lookup into stats. It captures this, so the Statuses object must outlive
    // the dialog.
    CDlgAuthStatus::AuthStatSource Source() {
        return [this](int index) -> CAuthStat* {
            // Indexes outside 0 to 254 give nullptr rather than reading past the array.
            return index >= 0 && index < 255 ? &stats[static_cast<size_t>(index)] : nullptr;
        };
    }
    static CDlgAuthStatus::NameSource Names() {
        // Index 4 gives "Icom 5", which matches the number column. The controller tests' names use
        // the bare index instead.
        return [](int index) { return "Icom " + std::to_string(index + 1); };
    }
    // minutes goes into the second word value. With kIncompatible it becomes the time left shown
    // in the status text, as the 1500 and 0 cases below show.
    void Set(int index, int state, int minutes = 0) {
        stats[static_cast<size_t>(index)].SetState(state);
        stats[static_cast<size_t>(index)].SetWordValue2(minutes);
    }
};

// Collects one column's text from top to bottom in the tree's present order, so it reflects
// sorting as well as contents.
std::vector<std::string> Column(const CDlgAuthStatus& dialog, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i) {
        texts.push_back(dialog.List()->topLevelItem(i)->text(column).toStdString());
    }
    return texts;
}

TEST(CompatibilityStatusDialog, ListsIncompatibleAndIsolatedIntercomsAndClearsTheirFlags) {
    Statuses s;
    // 1500 minutes is 1440 + 60, which the status column is expected to show as 1 day, 1 hour.
    s.Set(4, CAuthStat::kIncompatible, 1500);
    s.Set(9, CAuthStat::kIsolated);
    // State 1 gets no row, as the expected Rows show.
    s.Set(20, 1);
    // A null parent makes the dialog top-level. s must outlive it because the source captures s.
    CDlgAuthStatus dialog(s.Source(), Statuses::Names(), nullptr);
    dialog.Open();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Compatibility Notification");
    EXPECT_EQ(dialog.TemplateId(), 180);
    ASSERT_EQ(dialog.List()->columnCount(), 3);
    EXPECT_EQ(dialog.List()->headerItem()->text(0), "Intercom");
    EXPECT_EQ(dialog.List()->headerItem()->text(1), "Alpha");
    EXPECT_EQ(dialog.List()->headerItem()->text(2), "Status");
    // Each row holds the index, the shown number (index + 1), the name and the status text, in
    // number order.
    EXPECT_EQ(dialog.Rows(),
              (std::vector<CompatibilityStatusRow>{
                  {4, "5", "Icom 5", "Incompatible (becomes Isolated in 1 day, 1 hour)"},
                  {9, "10", "Icom 10", "Isolated"}}));
    // Newly isolated comes first.
    EXPECT_TRUE(dialog.MessageText().startsWith(
        "Intercom #10 (Icom 10) seems to be incompatible with the Quillex and has been isolated "
        "from the system"))
        << dialog.MessageText().toStdString();
    // Line breaks must be plain \n, with a blank line between paragraphs.
    EXPECT_FALSE(dialog.MessageText().contains('\r'));
    EXPECT_TRUE(dialog.MessageText().contains("\n\n"));
    // Listing an intercom clears its change flags, so the next refresh does not treat it as news.
    for (int index : {4, 9}) {
        EXPECT_EQ(s.stats[static_cast<size_t>(index)].ChangeFlags(), 0) << index;
    }
    // Not listed, so its flags stay for whoever reads them.
    EXPECT_NE(s.stats[20].ChangeFlags(), 0);
    // A running 60000 ms timer refreshes the dialog once a minute.
    ASSERT_NE(dialog.RefreshTimer(), nullptr);
    EXPECT_TRUE(dialog.RefreshTimer()->isActive());
    EXPECT_EQ(dialog.RefreshTimer()->interval(), 60000);

    // Lets the dialog lay out and paint before it is grabbed. The image goes to the directory the
    // build defines as CORVANE_SCREENSHOT_DIR.
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        dialog.grab().save(QString("%1/compatibility-status.png").arg(CORVANE_SCREENSHOT_DIR)));

    // Nothing new since: the intercom still incompatible is the one talked about.
    ASSERT_TRUE(dialog.SelectIntercom(9));
    // Index 9 is selected first so the test can check that the refresh keeps the selection. With
    // every listed flag already cleared there is no newly isolated intercom, so the message turns
    // to the one still incompatible: index 4, with 1500 minutes left, reads as at least 1 more
    // day.
    dialog.Refresh();
    EXPECT_TRUE(dialog.MessageText().startsWith(
        "Intercom #5 (Icom 5) continues to exhibit behaviour that indicates it may not be "
        "compatible with the Quillex."))
        << dialog.MessageText().toStdString();
    EXPECT_TRUE(dialog.MessageText().contains("for at least 1 more day."));
    EXPECT_EQ(dialog.SelectedIntercom(), 9);
}

TEST(CompatibilityStatusDialog, AnIntercomIsolatedSinceTheLastRefreshGivesTheIsolatedMessage) {
    Statuses s;
    // Zero minutes left reads as less than 1 minute, in both the message and the status column.
    s.Set(0, CAuthStat::kIncompatible, 0);
    CDlgAuthStatus dialog(s.Source(), Statuses::Names(), nullptr);
    dialog.Open();
    EXPECT_TRUE(dialog.MessageText().startsWith(
        "There seems to be a communication problem with Intercom #1 (Icom 1)"));
    EXPECT_TRUE(dialog.MessageText().contains(
        "The Quillex will continue to try to communicate with this intercom for less than 1 "
        "minute."));
    EXPECT_EQ(Column(dialog, 2),
              std::vector<std::string>{"Incompatible (becomes Isolated in less than 1 minute)"});

    // The change between refreshes makes index 0 news again, now as isolated, so the isolated
    // message replaces the communication one.
    s.Set(0, CAuthStat::kIsolated);
    dialog.Refresh();
    EXPECT_TRUE(dialog.MessageText().startsWith(
        "Intercom #1 (Icom 1) seems to be incompatible with the Quillex and has been isolated"))
        << dialog.MessageText().toStdString();
    EXPECT_EQ(Column(dialog, 2), std::vector<std::string>{"Isolated"});
}

TEST(CompatibilityStatusDialog, SortsTheNumberColumnAsNumbersAndTheOthersAsText) {
    Statuses s;
    // The numbers are 2, 11 and 101. Sorted as text they would come out 101, 11, 2; sorted as
    // numbers, 2, 11, 101.
    s.Set(1, CAuthStat::kIsolated);
    s.Set(10, CAuthStat::kIncompatible, 5);
    s.Set(100, CAuthStat::kIsolated);
    CDlgAuthStatus dialog(s.Source(), Statuses::Names(), nullptr);
    dialog.Open();
    // Opened sorted by number, as numbers.
    EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"2", "11", "101"}));
    // The Alpha column sorts as text, so "Icom 101" < "Icom 11" < "Icom 2".
    dialog.List()->SetSortColumn(1);
    EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"101", "11", "2"}));
    // Ascending, "Incompatible ..." comes before "Isolated". The second choice flips the order, so
    // number 11, the only incompatible intercom, ends last.
    dialog.List()->SetSortColumn(2);
    dialog.List()->SetSortColumn(2);  // the same column again: descending
    EXPECT_EQ(Column(dialog, 0)[2], "11");
    // Refresh rebuilds the rows but keeps the chosen column and direction.
    dialog.Refresh();  // the rows read again stay in that order
    EXPECT_EQ(Column(dialog, 0)[2], "11");
}

TEST(CompatibilityStatusDialog, ClosesOnceEveryIntercomIsCompatibleAgain) {
    Statuses s;
    s.Set(3, CAuthStat::kIsolated);
    CDlgAuthStatus dialog(s.Source(), Statuses::Names(), nullptr);
    dialog.Open();
    ASSERT_TRUE(dialog.isVisible());
    // State 0 drops the last row. The dialog then closes as rejected and stops its timer; the wait
    // lets the close come through the event loop if it is queued.
    s.Set(3, 0);
    dialog.Refresh();
    EXPECT_TRUE(dialog.Rows().empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.RefreshTimer()->isActive());
}

TEST(CompatibilityStatusDialog, ShowingKeepsOneDialogOnTheControllersStatuses) {
    // The controller is built on a recording model and shared settings, and is stopped at the end
    // of the test.
    testing::RecordingModel model;
    SharedSettings settings;
    CQuillex controller(model, settings);
    ASSERT_NE(controller.GetAuthStat(7), nullptr);
    controller.GetAuthStat(7)->SetState(CAuthStat::kIsolated);
    // These names use the bare index, so index 7 is "Matrix 7" while its number column reads 8.
    const auto names = [](int index) { return "Matrix " + std::to_string(index); };

    // Opens the shared dialog. OpenCompatibilityStatus returns it, and the QPointer turns null
    // once the dialog is deleted.
    ShowCompatibilityStatus(nullptr, &controller, names);
    QPointer<CDlgAuthStatus> first = OpenCompatibilityStatus();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->Rows(),
              (std::vector<CompatibilityStatusRow>{{7, "8", "Matrix 7", "Isolated"}}));

    // A second showing refreshes the open one.
    controller.GetAuthStat(8)->SetState(CAuthStat::kIsolated);
    // The first showing listed index 7 and so cleared its flags; only index 8, isolated since
    // then, is news. The call reuses and refreshes the open dialog rather than making a second
    // one.
    ShowCompatibilityStatus(nullptr, &controller, names);
    EXPECT_EQ(OpenCompatibilityStatus(), first.data());
    EXPECT_EQ(first->Rows().size(), 2u);
    // Only the one isolated since the last look is news.
    EXPECT_TRUE(first->MessageText().startsWith("Intercom #9 (Matrix 8) seems"))
        << first->MessageText().toStdString();

    // Once nothing is left it closes, and is gone.
    controller.GetAuthStat(7)->SetState(0);
    controller.GetAuthStat(8)->SetState(0);
    // With both intercoms back to state 0, the refresh empties the list. The dialog closes and
    // deletes itself, so the pointer goes null and no shared dialog remains.
    first->Refresh();
    ASSERT_TRUE(ProcessEventsUntil([&] { return first.isNull(); }));
    EXPECT_EQ(OpenCompatibilityStatus(), nullptr);

    // Without a controller there is nothing to list.
    ShowCompatibilityStatus(nullptr, nullptr);
    // With no controller there are no statuses to list, so no dialog stays open.
    ASSERT_TRUE(ProcessEventsUntil([&] { return OpenCompatibilityStatus() == nullptr; }));
    controller.Stop();
}

TEST(CompatibilityStatusDialog, AChangeRefreshesTheOpenDialogAtOnceAndChoosingItBringsItForward) {
    testing::RecordingModel model;
    SharedSettings settings;
    CQuillex controller(model, settings);
    const auto names = [](int index) { return "Matrix " + std::to_string(index); };
    // News without a state opens nothing; with one it opens the dialog.
    OnCompatibilityStatusChanged(nullptr, &controller, names, false);
    EXPECT_EQ(OpenCompatibilityStatus(), nullptr);
    controller.GetAuthStat(2)->SetState(CAuthStat::kIsolated);
    OnCompatibilityStatusChanged(nullptr, &controller, names, true);
    QPointer<CDlgAuthStatus> dialog = OpenCompatibilityStatus();
    ASSERT_NE(dialog, nullptr);

    // Another window in front; choosing the command again puts the dialog before it.
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation can arrive later through the window system, hence the wait until the other window
    // is really active.
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == &other; }));
    ShowCompatibilityStatus(nullptr, &controller, names);
    // Showing again while the dialog is open raises and activates that dialog rather than opening
    // another.
    EXPECT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == dialog; }));

    // Every intercom compatible again: the news itself closes it, no timer needed.
    controller.GetAuthStat(2)->SetState(0);
    // Passing false still refreshes the open dialog, and the empty list is what closes it.
    OnCompatibilityStatusChanged(nullptr, &controller, names, false);
    EXPECT_TRUE(ProcessEventsUntil([&] { return dialog.isNull(); }));
    controller.Stop();
}

}  // namespace
}  // namespace corvane
