/*
 * Tests the trunk list view: its columns and cell texts against the fake network, row shading, and
 * the totals on both info bars. It also covers sorting and the column widths and order saved for
 * later frames. Live updates must arrive on a supervision tick without resetting the model or
 * losing the selection. Context-menu commands must reach the document's pending trunk operations
 * and, through write-back, the controller and the cells. Each test builds its own ViewsRig; some
 * pass a custom FakeNetwork and some configure an analyzer so the test columns and second bar
 * appear.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <map>

#include "TrunkViews.h"
#include "ViewTestSupport.h"
#include "document/VorlinDoc.h"
#include "fakes/FakeTrunkStates.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "presentation/LineShading.h"
#include "presentation/TrunkListMenu.h"
#include "qtsupport/QtWait.h"
#include "ui/VorlinStatusBar.h"

namespace corvane {
namespace {

using testing::ClickHeader;
using testing::FakeNetwork;
using testing::FakeRequest;
using testing::FakeTrunk;
using testing::FindTrunk;
using testing::RowOfTrunk;
using testing::SelectTrunks;
using testing::SetAnalyzer;
using testing::TrunkList;
using testing::ViewsRig;

// Port cells show the port's alpha in brackets; callers add 1 to the fake's zero-based end
// numbers.
std::string PortCell(int number) {
    return "[" + CVorlinDoc::GetAlphaDisplayName(0, number) + "]";
}

TEST(TrunkListView, ShowsTheTrunksWithTheirMarkersShadingAndTotals) {
    ViewsRig rig;
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkListView* list = TrunkList(frame);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(testing::TrunkForm(frame), nullptr);
    const CListTableModel& model = list->Model();
    const FakeNetwork network = rig.supervision.model.Network();
    // The default network yields 40 trunks, all listed while every box is checked.
    ASSERT_EQ(model.rowCount(), 40);
    ASSERT_EQ(model.columnCount(), 21);
    const char* titles[] = {
        "Trunk",       "State",   "OOS?",    "Icom 1",      "Alpha",     "Port",
        "Icom 2",      "Alpha",   "Port",    "Test Status", "Test Time", "Test Information",
        "Cascadable?", "Fixed?",  "Alpha 1", "Asgn",        "Alpha 2",   "Asgn",
        "AutoTest?",   "Alarms?", "Notify?"};
    for (int c = 0; c < 21; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]) << c;
    }

    // States are tallied by shown name so the totals below can be checked against the fake.
    std::map<std::string, int> states;
    int outOfService = 0;
    for (size_t t = 0; t < network.trunks.size(); ++t) {
        const FakeTrunk& fake = network.trunks[t];
        const int trunk = static_cast<int>(t) + 1;
        const int row = RowOfTrunk(*list, trunk);
        ASSERT_GE(row, 0) << trunk;
        ++states[testing::TrunkStateName(fake.status)];
        outOfService += fake.outOfService ? 1 : 0;
        EXPECT_EQ(model.CellText(row, 1), testing::TrunkStateName(fake.status)) << trunk;
        EXPECT_EQ(model.CellText(row, 2), fake.outOfService ? "Y" : "-") << trunk;
        EXPECT_EQ(model.CellText(row, 3), network.matrices[fake.end1Intercom].name) << trunk;
        EXPECT_EQ(model.CellText(row, 5), PortCell(fake.end1Number + 1)) << trunk;
        EXPECT_EQ(model.CellText(row, 6), network.matrices[fake.end2Intercom].name) << trunk;
        EXPECT_EQ(model.CellText(row, 8), PortCell(fake.end2Number + 1)) << trunk;
        EXPECT_EQ(model.CellText(row, 12), fake.canCascade ? "Y" : "-") << trunk;
        EXPECT_EQ(model.CellText(row, 13), "-") << trunk;
        // Without fixed ends the fixed alphas and assignments stay empty.
        EXPECT_EQ(model.CellText(row, 14), "") << trunk;
        EXPECT_EQ(model.CellText(row, 15), "") << trunk;
        // AutoTest shows "Y" for every trunk of the default network.
        EXPECT_EQ(model.CellText(row, 18), "Y") << trunk;
    }

    // Rows 2, 3, 6, 7... are shaded with the default mask and offset; the others keep the
    // window's colour.
    const QColor window = list->palette().color(QPalette::Base);
    // Shaded rows take the base colour less 10 per channel, clamped at 0, so a base of 255,255,255
    // gives 245,245,245; unshaded rows return no background at all.
    const QColor shaded = model.data(model.index(2, 4), Qt::BackgroundRole).value<QColor>();
    EXPECT_EQ(shaded, QColor(std::max(window.red() - 10, 0), std::max(window.green() - 10, 0),
                             std::max(window.blue() - 10, 0)));
    EXPECT_FALSE(model.data(model.index(1, 4), Qt::BackgroundRole).isValid());

    EXPECT_EQ(list->GetInfoText(1).toStdString(), "40 Trunks");
    // Pane 2 counts allocated trunks, 3 in-use, 4 in maintenance and 5 out-of-service, all from
    // the tallies above.
    EXPECT_EQ(list->GetInfoText(2).toStdString(), std::to_string(states["Alloc"]) + " Allocated");
    EXPECT_EQ(list->GetInfoText(3).toStdString(), std::to_string(states["In Use"]) + " In Use");
    EXPECT_EQ(list->GetInfoText(4).toStdString(), std::to_string(states["Maint"]) + " Maintenance");
    EXPECT_EQ(list->GetInfoText(5).toStdString(), std::to_string(outOfService) + " Out-of-service");
    // Without an analyzer the second bar, with the test results, is not offered: they are
    // never counted.
    EXPECT_TRUE(frame->InfoBar(1).isHidden());
    // Panes 6 and up, the test results, stay empty without an analyzer.
    EXPECT_EQ(list->GetInfoText(6).toStdString(), "");
    EXPECT_EQ(list->GetInfoText(9).toStdString(), "");
    EXPECT_EQ(list->GetInfoText(10).toStdString(), "");
    EXPECT_EQ(frame->InfoBar(0).PaneText(1), list->GetInfoText(1));
    EXPECT_EQ(frame->InfoBar(0).PaneText(5), list->GetInfoText(5));
    EXPECT_EQ(frame->windowTitle(), "Trunks");
}

// A controller that names a matrix with the list cell marker in front (the bytes 01 74 41 42):
// the name reaches the trunk list as a name, never as a marker, and the list paints.
TEST(TrunkListView, AMatrixNamedWithTheCellMarkerShowsItsName) {
    // Six matrices and 40 trunks, with the first matrix renamed before the rig is built.
    FakeNetwork network = testing::BuildFakeNetwork(6, 40);
    network.matrices[0].name = "\x01tAB";
    ViewsRig rig(network);
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkListView* list = TrunkList(frame);
    ASSERT_NE(list, nullptr);
    const CListTableModel& model = list->Model();
    int shown = 0;
    for (size_t t = 0; t < network.trunks.size(); ++t) {
        const FakeTrunk& trunk = network.trunks[t];
        // Only defined trunks with an end on matrix 0 show that name; end 1 there fills column 3,
        // otherwise end 2 fills column 6.
        if (!trunk.defined || (trunk.end1Intercom != 0 && trunk.end2Intercom != 0)) {
            continue;
        }
        const int row = RowOfTrunk(*list, static_cast<int>(t) + 1);
        ASSERT_GE(row, 0);
        EXPECT_EQ(model.CellText(row, trunk.end1Intercom == 0 ? 3 : 6), "?tAB");
        ++shown;
    }
    EXPECT_GT(shown, 0);
    EXPECT_FALSE(list->grab().isNull());
    rig.Screenshot("view-trunks-marker-name.png");
    // The Intercoms table stores the same text the list shows.
    EXPECT_EQ(
        testing::QueryColumn(rig, "SELECT IntercomName FROM Intercoms WHERE IntercomIndex = 1"),
        std::vector<std::string>{"?tAB"});
}

TEST(TrunkListView, TestColumnsFollowTheAnalyzerAndTheServiceColumnTheController) {
    ViewsRig rig;
    CTrunkListView* list = TrunkList(rig.OpenFrame(ViewKind::Trunks));
    ASSERT_NE(list, nullptr);
    // Without an analyzer every test column is hidden, while out-of-service and the intercom
    // columns show.
    for (const int c : CTrunkListView::kTestColumns) {
        EXPECT_TRUE(list->IsColumnHidden(c)) << c;
    }
    EXPECT_FALSE(list->IsColumnHidden(CTrunkListView::kColumnOutOfService));
    EXPECT_FALSE(list->IsColumnHidden(3));

    SetAnalyzer(rig, "Tonexa");
    rig.doc->UpdateAllViews(hint::kConfigurationApplied);
    // Shown test columns must also get a nonzero width, not just become visible.
    for (const int c : CTrunkListView::kTestColumns) {
        EXPECT_FALSE(list->IsColumnHidden(c)) << c;
        EXPECT_GT(list->columnWidth(c), 0) << c;
    }

    // When the controller no longer reports out-of-service, its column hides and its total pane
    // empties.
    ASSERT_TRUE(testing::SetOutOfServiceReported(rig, false));
    EXPECT_TRUE(list->IsColumnHidden(CTrunkListView::kColumnOutOfService));
    EXPECT_EQ(list->GetInfoText(5).toStdString(), "");
}

TEST(TrunkListView, AStateChangeReachesTheCellOnTheTickOfItsWriteBack) {
    ViewsRig rig;
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkListView* list = TrunkList(frame);
    ASSERT_NE(list, nullptr);
    const FakeNetwork network = rig.supervision.model.Network();
    // FindTrunk returns the one-based number of the first trunk with the given status, 0 for idle
    // and 3 for in use; a result of 0 or less means none.
    const int trunk = FindTrunk(network, 0);
    const int other = FindTrunk(network, 3);
    ASSERT_GT(trunk, 0);
    ASSERT_GT(other, 0);
    // Two selected rows and the current index are recorded so the update can be shown to keep
    // both.
    SelectTrunks(*list, {other, trunk});
    const std::vector<int> selected = list->SelectedRows();
    const QModelIndex current = list->currentIndex();
    const int row = RowOfTrunk(*list, trunk);
    ASSERT_EQ(list->Model().CellText(row, 1), "Idle");
    int resets = 0;
    // Counts model resets; an update that reset the model would lose selection and scroll
    // position.
    QObject::connect(&list->Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });

    // The fake indexes trunks from zero, so trunk N is set as N - 1.
    rig.supervision.model.SetTrunkStatus(trunk - 1, 3);
    // Reads the state straight from the database, so the wait ends on the tick that writes the
    // change back.
    const auto written = [&] {
        CDaoRecordset rs(rig.doc->Database()->Database());
        rs.Open(DaoOpenType::Dynaset,
                "SELECT State FROM Trunks WHERE TrunkIndex = " + std::to_string(trunk));
        return rs.GetFieldValue(0).ToText() == "In Use";
    };
    ASSERT_TRUE(rig.supervision.TickUntil([&] {
        QCoreApplication::processEvents();
        return written();
    }));
    EXPECT_EQ(list->Model().CellText(row, 1), "In Use");
    // The cell changes on that same tick by an in-place update, with no reset.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(list->SelectedRows(), selected);
    EXPECT_EQ(list->currentIndex(), current);
    // The in-use total is the fake's in-use count plus this trunk.
    EXPECT_EQ(list->GetInfoText(3).toStdString(),
              std::to_string(std::count_if(network.trunks.begin(), network.trunks.end(),
                                           [](const FakeTrunk& t) { return t.status == 3; }) +
                             1) +
                  " In Use");
}

TEST(TrunkListView, AHiddenBarsCountsAreReadWhenItShowsAgain) {
    ViewsRig rig;
    // The analyzer is set before the frame opens, so the second bar shows from the start with no
    // test pending.
    SetAnalyzer(rig, "Tonexa");
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkListView* list = TrunkList(frame);
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(frame->InfoBar(0).isHidden());
    EXPECT_EQ(frame->InfoBar(1).PaneText(1).toStdString(), "0 Pending");
    const std::string before = frame->InfoBar(0).PaneText(4).toStdString();
    // The command toggles the first bar; hidden, it stops recounting.
    frame->RouteCommand(cmd::kInfoBar1);
    ASSERT_TRUE(frame->InfoBar(0).isHidden());

    const int idle = FindTrunk(rig.supervision.model.Network(), 0);
    // Status 4 shows as "Maint".
    rig.supervision.model.SetTrunkStatus(idle - 1, 4);
    const int row = RowOfTrunk(*list, idle);
    ASSERT_TRUE(rig.supervision.TickUntil([&] {
        QCoreApplication::processEvents();
        return list->Model().CellText(row, 1) == "Maint";
    }));
    EXPECT_EQ(frame->InfoBar(0).PaneText(4).toStdString(), before);  // not counted meanwhile

    frame->RouteCommand(cmd::kInfoBar1);
    // std::stoi reads the leading number of the old "N Maintenance" text, and the recount on
    // showing adds this trunk.
    const int maintained = std::stoi(before) + 1;
    EXPECT_EQ(frame->InfoBar(0).PaneText(4).toStdString(),
              std::to_string(maintained) + " Maintenance");
}

TEST(TrunkListView, HeaderClickSortsPortsByNumberAndASecondClickReverses) {
    FakeNetwork network = testing::BuildFakeNetwork(6, 40);
    // Port numbers of one, two and three digits, so that an order by text would differ.
    for (size_t t = 0; t < network.trunks.size(); ++t) {
        // (t * 37) % 150 gives 0, 37, 74, 111, 148, 35, ...; as text "111" would sort before "35",
        // as numbers it sorts after.
        network.trunks[t].end1Number = static_cast<uint16_t>((t * 37) % 150);
    }
    ViewsRig rig(network);
    CTrunkListView* list = TrunkList(rig.OpenFrame(ViewKind::Trunks));
    ASSERT_NE(list, nullptr);
    // Maps each shown row back to its trunk's end 1 port, using the trunk number in column 0.
    const auto ports = [&] {
        std::vector<int> out;
        for (int row = 0; row < list->Model().rowCount(); ++row) {
            const int trunk = std::stoi(list->Model().CellText(row, 0));
            out.push_back(network.trunks[static_cast<size_t>(trunk - 1)].end1Number);
        }
        return out;
    };
    // Column 5 is end 1's port; the first click sorts ascending.
    ClickHeader(*list->horizontalHeader(), 5);
    const std::vector<int> ascending = ports();
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    EXPECT_EQ(list->SortColumn(), 5);

    // A second click on the same column reverses the order.
    ClickHeader(*list->horizontalHeader(), 5);
    const std::vector<int> descending = ports();
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    EXPECT_EQ(ascending.size(), descending.size());
    EXPECT_FALSE(list->SortAscending());

    // A trunk list opened now is sorted the same way, from the first rows it reads, with its
    // widths fitted to them and its filter as the form gives it.
    CTrunkListView* next = TrunkList(rig.OpenFrame(ViewKind::Trunks));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->SortColumn(), 5);
    EXPECT_FALSE(next->SortAscending());
    EXPECT_EQ(next->Model().rowCount(), 40);
    EXPECT_EQ(next->Model().CellText(0, 0), list->Model().CellText(0, 0));
    EXPECT_EQ(next->columnWidth(8), list->columnWidth(8));
    EXPECT_EQ(next->GetRecordset()->m_strFilter, list->GetRecordset()->m_strFilter);
    // Later trunk lists of this program open by trunk number again.
    emit list->horizontalHeader()->sectionClicked(-1);
}

TEST(TrunkListView, ColumnWidthsAndOrderComeBackInTheNextFrame) {
    ViewsRig rig;
    // The Intercoms frame keeps the trunk frame from being the last one, so it can close.
    rig.OpenFrame(ViewKind::Intercoms);  // the last frame may not close
    CChildFrame* first = rig.OpenFrame(ViewKind::Trunks);
    CTrunkListView* list = TrunkList(first);
    ASSERT_NE(list, nullptr);
    list->setColumnWidth(3, 173);
    QHeaderView* header = list->horizontalHeader();
    // Moving logical column 6 to the front shifts logical column 0 to visual position 1, which the
    // next frame must repeat.
    header->moveSection(header->visualIndex(6), 0);
    ASSERT_TRUE(first->close());
    // Closed frames are deleted later; sending the deferred deletes removes it before the next
    // frame opens, leaving one subwindow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(rig.area.subWindowList().size(), 1);

    CTrunkListView* next = TrunkList(rig.OpenFrame(ViewKind::Trunks));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->columnWidth(3), 173);
    EXPECT_EQ(next->horizontalHeader()->visualIndex(6), 0);
    EXPECT_EQ(next->horizontalHeader()->visualIndex(0), 1);
    // The test columns are still hidden, and come back at their widths.
    EXPECT_TRUE(next->IsColumnHidden(9));
}

// Test results arrive on a tick that only repaints the list: "Test Information", fitted to its
// header while no trunk had one, fits its first text then. A width never fitted is not saved.
TEST(TrunkListView, AColumnThatShowedNoTextFitsItsFirstTextOnATick) {
    ViewsRig rig;
    SetAnalyzer(rig, "Tonexa");
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkListView* list = TrunkList(frame);
    ASSERT_NE(list, nullptr);
    constexpr int kInformation = 11;
    constexpr int kTime = 10;
    ASSERT_EQ(list->Model().CellText(0, kInformation), "");
    const int headerWide = list->columnWidth(kInformation);

    const std::string text = "Loss=1.5, AllowedLoss=6.0, RxLevel=-1.5, RxFreq=1004, TxLevel=0.0";
    const int trunk = std::stoi(list->Model().CellText(0, 0));
    uint32_t hint = 0;
    // The call ORs its hint into the variable, here kTrunksEdited, which only repaints the list
    // when passed to UpdateAllViews.
    rig.doc->Database()->CopyTrunkTestResultsToDatabase(trunk, TestResult::Pass, text, hint,
                                                        rig.doc->TrunkTestLog());
    ASSERT_EQ(hint, hint::kTrunksEdited);
    rig.doc->UpdateAllViews(hint);
    ASSERT_EQ(list->Model().CellText(0, kInformation), text);
    // The information column widens to at least the advance of its new text, past its
    // header-fitted width.
    EXPECT_GE(list->columnWidth(kInformation),
              list->fontMetrics().horizontalAdvance(QString::fromStdString(text)));
    EXPECT_GT(list->columnWidth(kInformation), headerWide);
    list->scrollTo(list->Model().index(0, kInformation));
    rig.Screenshot("trunk-list-test-information-fitted.png");

    // The test time column fits its text in the same way.
    EXPECT_GE(list->columnWidth(kTime),
              list->fontMetrics().horizontalAdvance(
                  QString::fromStdString(list->Model().CellText(0, kTime))));

    // No width stands for a column never fitted (the end alphas, empty in this network): the
    // widths saved go as far as the last the operator set, each as it shows.
    constexpr int kCascadable = 12;
    // Column 12 is the last one the operator sets, so the saved widths run from 0 through 12.
    list->horizontalHeader()->resizeSection(kCascadable, 93);
    const int informationWidth = list->columnWidth(kInformation);
    // Clearing the view kind saves the widths to the profile.
    frame->SetViewKind(ViewKind::None, nullptr);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(
        rig.supervision.profile.GetProfileBinary("Preferences", "TrunkListColumnWidths", bytes));
    // Two bytes per column, so 13 columns give 26 bytes.
    ASSERT_EQ(bytes.size(), 2u * (kCascadable + 1));
    const auto saved = [&bytes](int column) {
        // Each width is big-endian: bytes[24] = 0 and bytes[25] = 93 give saved(12) = 93.
        return bytes[2 * column] << 8 | bytes[2 * column + 1];
    };
    for (int c = 0; c <= kCascadable; ++c) {
        // 0xFFFF would be the mark of a column never fitted; none up to the last set column may
        // carry it.
        EXPECT_NE(saved(c), 0xFFFF) << c;
    }
    EXPECT_EQ(saved(kInformation), informationWidth);
    EXPECT_EQ(saved(kCascadable), 93);
}

TEST(TrunkListView, AFilterChangeInOneFrameLeavesTheOtherFrameAlone) {
    ViewsRig rig;
    CChildFrame* first = rig.OpenFrame(ViewKind::Trunks);
    CChildFrame* second = rig.OpenFrame(ViewKind::Trunks);
    CTrunkListView* other = TrunkList(second);
    ASSERT_NE(other, nullptr);
    int resets = 0;
    // A reset in the second frame would show the first frame's filter leaking into it.
    QObject::connect(&other->Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    const testing::ChecksRestored restored(testing::TrunkForm(first));
    auto* idle =
        qobject_cast<QCheckBox*>(testing::TrunkForm(first)->Control(CTrunkFormView::kIdleBox));
    ASSERT_NE(idle, nullptr);
    // Unchecking idle in the first frame leaves only trunks of another status, with the total to
    // match.
    idle->click();
    const FakeNetwork network = rig.supervision.model.Network();
    const auto busy = std::count_if(network.trunks.begin(), network.trunks.end(),
                                    [](const FakeTrunk& t) { return t.status != 0; });
    EXPECT_EQ(TrunkList(first)->Model().rowCount(), busy);
    EXPECT_EQ(TrunkList(first)->GetInfoText(1).toStdString(), std::to_string(busy) + " Trunks");
    EXPECT_EQ(other->Model().rowCount(), 40);
    EXPECT_EQ(other->GetInfoText(1).toStdString(), "40 Trunks");
    EXPECT_EQ(resets, 0);
    idle->click();
    EXPECT_EQ(TrunkList(first)->Model().rowCount(), 40);
}

TEST(TrunkListView, TestNowAsksAboutInUseTrunksAndSilentIntercoms) {
    FakeNetwork network = testing::BuildFakeNetwork(6, 40);
    // Matrix 5's trunks, found with onSilent, are the ones on a silent intercom.
    network.matrices[5].commStatus = 0x05;  // not communicating
    ViewsRig rig(network);
    SetAnalyzer(rig, "Tonexa");
    CTrunkListView* list = TrunkList(rig.OpenFrame(ViewKind::Trunks));
    ASSERT_NE(list, nullptr);
    const auto onSilent = [&](const FakeTrunk& t) {
        return t.end1Intercom == 5 || t.end2Intercom == 5;
    };
    int inUse = -1, silent = -1, idle = -1;
    // The else-if chain takes the first trunk of each kind: in use on a communicating intercom,
    // idle on the silent one, and idle, in service and communicating.
    for (size_t t = 0; t < network.trunks.size(); ++t) {
        const FakeTrunk& fake = network.trunks[t];
        const int number = static_cast<int>(t) + 1;
        if (fake.status == 3 && !onSilent(fake) && inUse < 0) {
            inUse = number;
        } else if (fake.status == 0 && onSilent(fake) && silent < 0) {
            silent = number;
        } else if (fake.status == 0 && !onSilent(fake) && !fake.outOfService && idle < 0) {
            idle = number;
        }
    }
    ASSERT_GT(inUse, 0);
    ASSERT_GT(silent, 0);
    ASSERT_GT(idle, 0);
    struct Case {
        const char* name;
        int trunk;
        bool warn;
        std::vector<int> answers;
        // Each question is a message box with this string id; the answers queued into the fake UI
        // answer them in order.
        std::vector<int> questions;  // string ids asked
        bool queued;
    };
    const Case cases[] = {
        {"in use, cancelled", inUse, true, {answer::kCancel}, {ids::kWarnTestInUseTrunk}, false},
        {"in use, confirmed", inUse, true, {answer::kOk}, {ids::kWarnTestInUseTrunk}, true},
        {"in use, warning off", inUse, false, {}, {}, true},
        {"silent intercom, cancelled",
         silent,
         true,
         {answer::kCancel},
         {ids::kWarnTestNotCommunicating},
         false},
        {"silent intercom, confirmed",
         silent,
         true,
         {answer::kOk},
         {ids::kWarnTestNotCommunicating},
         true},
        {"idle and communicating", idle, true, {}, {}, true},
    };
    for (const Case& c : cases) {
        // Each case sets its warning option, clears the trunk's pending ops and resets the test
        // position so earlier cases leave nothing behind.
        rig.supervision.settings.Modify(
            [&](AppSettings& s) { s.WarnBeforeTestingInUseTrunks = c.warn; });
        TrunkPendingOps& ops = rig.doc->TrunkAt(c.trunk)->PendingOps();
        ops = {};
        rig.doc->SetTrunkTestPosition(0);
        for (const int a : c.answers) {
            rig.supervision.ui.QueueAnswer(a);
        }
        const size_t before = rig.supervision.ui.Boxes().size();
        SelectTrunks(*list, {c.trunk});
        list->OnMenuCommand(trunkcmd::kTestNow);

        const auto boxes = rig.supervision.ui.Boxes();
        ASSERT_EQ(boxes.size() - before, c.questions.size()) << c.name;
        for (size_t i = 0; i < c.questions.size(); ++i) {
            const auto& box = boxes[before + i];
            // The box text is the string-table entry with the trunk number inserted; Cancel, the
            // second button, is the default.
            EXPECT_EQ(box.text, InsertArgs(LoadString(c.questions[i]), {std::to_string(c.trunk)}))
                << c.name;
            EXPECT_EQ(box.caption, "Corvane");
            EXPECT_EQ(box.style, mb::kOkCancel | mb::kIconExclamation | mb::kDefButton2);
        }
        // Only a queued test sets both flags and moves the test position to the trunk's zero-based
        // index.
        EXPECT_EQ(ops.testWanted, c.queued ? 1 : 0) << c.name;
        EXPECT_EQ(ops.manualTest, c.queued ? 1 : 0) << c.name;
        EXPECT_EQ(rig.doc->TrunkTestPosition(), c.queued ? c.trunk - 1 : 0) << c.name;
        ops = {};
    }
}

TEST(TrunkListView, MaintenanceRequestsReachTheControllerAndTheCell) {
    ViewsRig rig;
    CTrunkListView* list = TrunkList(rig.OpenFrame(ViewKind::Trunks));
    ASSERT_NE(list, nullptr);
    const FakeNetwork network = rig.supervision.model.Network();
    const int idle = FindTrunk(network, 0);
    const int maintained = FindTrunk(network, 4);
    ASSERT_GT(idle, 0);
    ASSERT_GT(maintained, 0);

    // Of a mixed selection only the trunk not in maintenance is asked for.
    SelectTrunks(*list, {idle, maintained});
    list->OnMenuCommand(trunkcmd::kSetMaintenance);
    EXPECT_EQ(rig.doc->TrunkAt(idle)->PendingOps().setMaintenanceRequested, 1);
    // Set maintenance also sets force on the trunk it asks for.
    EXPECT_EQ(rig.doc->TrunkAt(idle)->PendingOps().force, 1);
    EXPECT_EQ(rig.doc->TrunkAt(maintained)->PendingOps().setMaintenanceRequested, 0);
    EXPECT_TRUE(rig.doc->TrunkOperationsPending());

    // Counts controller requests with code 39 whose first two payload bytes hold the zero-based
    // trunk big-endian and whose third byte is the mode; trunk 7 is 0x00, 0x06.
    const auto modeRequests = [&](int trunk, int mode) {
        int n = 0;
        for (const FakeRequest& r : rig.supervision.fake.Requests()) {
            if (r.code == 39 && r.payload.size() >= 3 &&
                ((r.payload[0] << 8) | r.payload[1]) == trunk - 1 && r.payload[2] == mode) {
                ++n;
            }
        }
        return n;
    };
    const int row = RowOfTrunk(*list, idle);
    ASSERT_TRUE(rig.supervision.TickUntil([&] {
        QCoreApplication::processEvents();
        return list->Model().CellText(row, 1) == "Maint";
    }));
    // Setting maintenance may go out as mode 1 or mode 2, so either counts.
    EXPECT_GE(modeRequests(idle, 1) + modeRequests(idle, 2), 1);
    EXPECT_EQ(modeRequests(maintained, 1) + modeRequests(maintained, 2), 0);

    SelectTrunks(*list, {idle});
    list->OnMenuCommand(trunkcmd::kClearMaintenance);
    ASSERT_TRUE(rig.supervision.TickUntil([&] {
        QCoreApplication::processEvents();
        return list->Model().CellText(row, 1) == "Idle";
    }));
    // Clearing sends exactly one mode 0 request for the trunk.
    EXPECT_EQ(modeRequests(idle, 0), 1);
}

TEST(TrunkListView, SwitchesAndPauseReachTheDocument) {
    ViewsRig rig;
    SetAnalyzer(rig, "Tonexa");
    CTrunkListView* list = TrunkList(rig.OpenFrame(ViewKind::Trunks));
    ASSERT_NE(list, nullptr);
    SelectTrunks(*list, {3, 4});
    list->OnMenuCommand(trunkcmd::kDisableAutoTest);
    list->OnMenuCommand(trunkcmd::kDisableAlarms);
    // Both switches apply to each selected trunk and leave trunk 5 alone.
    for (const int trunk : {3, 4}) {
        EXPECT_FALSE(rig.doc->TrunkAt(trunk)->AutoTestEnabled()) << trunk;
        EXPECT_FALSE(rig.doc->TrunkAt(trunk)->AlarmsEnabled()) << trunk;
    }
    EXPECT_TRUE(rig.doc->TrunkAt(5)->AutoTestEnabled());
    // Queuing skips trunks whose automatic testing is off.
    SelectTrunks(*list, {3, 5});
    // Queuing skips trunk 3, whose automatic testing was just turned off, and queues trunk 5.
    list->OnMenuCommand(trunkcmd::kQueueForTesting);
    EXPECT_EQ(rig.doc->TrunkAt(3)->PendingOps().queuedForTesting, 0);
    EXPECT_EQ(rig.doc->TrunkAt(5)->PendingOps().queuedForTesting, 1);
    list->OnMenuCommand(trunkcmd::kCancelPendingTest);  // no result is pending yet
    EXPECT_EQ(rig.doc->TrunkAt(5)->PendingOps().cancelTestRequested, 0);
    list->OnMenuCommand(trunkcmd::kClearTestResults);
    // Clearing results is requested even with no result pending.
    EXPECT_EQ(rig.doc->TrunkAt(5)->PendingOps().clearResultsRequested, 1);

    // The write-back brings the switch into the list.
    ASSERT_TRUE(rig.supervision.TickUntil([&] {
        QCoreApplication::processEvents();
        // Column 19 is Alarms and column 18 AutoTest; both show "-" once the write-back reaches
        // the list.
        return list->Model().CellText(RowOfTrunk(*list, 4), 19) == "-";
    }));
    EXPECT_EQ(list->Model().CellText(RowOfTrunk(*list, 4), 18), "-");

    list->OnMenuCommand(trunkcmd::kPauseTesting);
    EXPECT_TRUE(rig.doc->TestingPaused());
    SelectTrunks(*list, {5});
    std::unique_ptr<QMenu> menu = list->CreateContextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (const QAction* a : menu->actions()) {
        texts << a->text();
    }
    // While testing is paused the menu offers resume in place of pause.
    EXPECT_TRUE(texts.contains("Resume testing"));
    EXPECT_FALSE(texts.contains("Pause testing"));
    list->OnMenuCommand(trunkcmd::kResumeTesting);
    EXPECT_FALSE(rig.doc->TestingPaused());
}

TEST(TrunkListView, ContextMenuFollowsTheSelection) {
    ViewsRig rig;
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkListView* list = TrunkList(frame);
    ASSERT_NE(list, nullptr);
    const auto texts = [](const QMenu& menu) {
        QStringList out;
        for (const QAction* a : menu.actions()) {
            // Separators are shown as "|" so the joined string records where they fall.
            out << (a->isSeparator() ? QString("|") : a->text());
        }
        return out.join(",");
    };
    EXPECT_EQ(list->CreateContextMenu(), nullptr);  // nothing selected

    SelectTrunks(*list, {1, 2});
    std::unique_ptr<QMenu> two = list->CreateContextMenu();
    ASSERT_NE(two, nullptr);
    // A multiple selection gets only the maintenance entries and no default action.
    EXPECT_EQ(texts(*two), "&Set maintenance mode,&Clear maintenance mode");
    EXPECT_EQ(two->defaultAction(), nullptr);

    const int idle = FindTrunk(rig.supervision.model.Network(), 0);
    SelectTrunks(*list, {idle});
    std::unique_ptr<QMenu> one = list->CreateContextMenu();
    ASSERT_NE(one, nullptr);
    // A single idle trunk gets set maintenance, then the requests entry, which is the default
    // action.
    EXPECT_EQ(texts(*one), "&Set maintenance mode,|,&View requests for this trunk");
    ASSERT_NE(one->defaultAction(), nullptr);
    EXPECT_EQ(one->defaultAction()->data().toInt(), trunkcmd::kViewRequests);

    // A double click runs the default: the frame shows the trunk's requests.
    const QRect cell = list->visualRect(list->Model().index(RowOfTrunk(*list, idle), 0));
    // A double click at the cell's centre, sent to the viewport, runs the default action.
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(cell.center()),
                      list->viewport()->mapToGlobal(QPointF(cell.center())), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return frame->Kind() == ViewKind::Requests; }));
    if (CVorlinFormView* form = frame->FormView()) {
        // The Requests form's selector 5 carries the trunk number, when the new frame has a form.
        EXPECT_EQ(form->GetFilterData()->Selector(5), idle);
    }
}

TEST(TrunkListView, SelectAllSelectsEveryTrunk) {
    ViewsRig rig;
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkListView* list = TrunkList(frame);
    ASSERT_NE(list, nullptr);
    // The window must be active and the list focused for Select All to route to the list.
    rig.window.activateWindow();
    list->setFocus();
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list->hasFocus(); }));
    EXPECT_TRUE(frame->RouteCommandUpdate(cmd::kEditSelectAll)->enabled);
    EXPECT_TRUE(frame->RouteCommand(cmd::kEditSelectAll));
    EXPECT_EQ(list->SelectedCount(), 40);
}

TEST(TrunkListView, ScreenshotOfAFullNetwork) {
    // 256 matrices; the list shows 9800 trunks.
    ViewsRig rig(testing::BuildFakeNetwork(256, 10000));
    SetAnalyzer(rig, "Tonexa");
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkListView* list = TrunkList(frame);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Model().rowCount(), 9800);
    // Some trunks tested, as the sequencer records its results.
    const std::pair<TestResult, const char*> results[] = {
        {TestResult::Pass, "Loss 0.4 dB, Pass"},
        {TestResult::Fail, "Loss 7.9 dB exceeds 6.0 dB"},
        {TestResult::Error, "Not communicating with Tonexa"},
        {TestResult::Pending, "Waiting for the test set..."},
        {TestResult::Pass, "Loss 0.2 dB, Pass"},
        {TestResult::Skipped, "Trunk was in use, test still pending..."}};
    uint32_t hint = 0;
    // The hint accumulates over the six calls, one for each of trunks 1 to 6, and is applied once.
    for (size_t i = 0; i < std::size(results); ++i) {
        rig.doc->Database()->CopyTrunkTestResultsToDatabase(static_cast<int>(i) + 1,
                                                            results[i].first, results[i].second,
                                                            hint, rig.doc->TrunkTestLog());
    }
    rig.doc->UpdateAllViews(hint);
    EXPECT_EQ(list->Model().CellText(RowOfTrunk(*list, 2), 9), "Fail");
    // Trunk 2 holds the only failure, so pane 8 counts one.
    EXPECT_EQ(list->GetInfoText(8).toStdString(), "1 Failed");
    EXPECT_FALSE(frame->InfoBar(0).isHidden());
    EXPECT_FALSE(frame->InfoBar(1).isHidden());
    // Panes 1 to 5 on both bars are wide enough for their texts.
    for (int bar = 0; bar < 2; ++bar) {
        for (int pane = 1; pane <= 5; ++pane) {
            const CVorlinStatusBar& info = frame->InfoBar(bar);
            EXPECT_GE(info.PaneWidth(pane), info.TextWidth(info.PaneText(pane))) << bar << pane;
        }
    }
    SelectTrunks(*list, {3});
    rig.Screenshot("view-trunks.png");
    EXPECT_EQ(list->GetInfoText(1).toStdString(), "9800 Trunks");
}

}  // namespace
}  // namespace corvane
