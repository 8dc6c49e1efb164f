/*
 * Tests the alarm list and alarm form views against the Alarms table of a rig built on a fake
 * network. The fixture makes the rig raise an intercom communication alarm, then opens an alarms
 * frame and keeps its list and form views. Each test acts through the document, the list's context
 * menu or the form's controls. It then advances the rig with Tick and compares what the list model
 * shows with counts and values queried from the table. Shaded recomputes the list's alternate-line
 * shading, so colour expectations follow the current setting rather than fixed values.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "ViewTestSupport.h"
#include "document/VorlinDoc.h"
#include "platform/Clock.h"
#include "presentation/LineShading.h"
#include "settings/AppSettings.h"
#include "ui/views/AlarmFormView.h"
#include "ui/views/AlarmListView.h"

namespace corvane {
namespace {

using testing::BuildFakeNetwork;
using testing::ColumnTitled;
using testing::ControlOf;
using testing::QueryColumn;
using testing::QueryCount;
using testing::RowOfNumber;
using testing::SelectRowsOfNumbers;
using testing::SplitFields;
using testing::ViewsRig;

// The clause is appended as is, so it must be empty or start with a space: " WHERE State =
// 'Active'" gives "SELECT COUNT(*) FROM Alarms WHERE State = 'Active'".
long Count(ViewsRig& rig, const std::string& where) {
    return QueryCount(rig, "SELECT COUNT(*) FROM Alarms" + where);
}

std::string Value(ViewsRig& rig, const std::string& column, int alarm) {
    const auto values = QueryColumn(
        rig, "SELECT " + column + " FROM Alarms WHERE AlarmID = " + std::to_string(alarm));
    return values.empty() ? "<none>" : values[0];
}

// Model roles return QColor while ColorSettings holds ColorRef, so expectations convert through
// the three channels.
QColor ToQColor(ColorRef c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// A cell's background as the list shades its row.
QColor Shaded(ViewsRig& rig, ColorRef color, int row) {
    // The AlternateLineShading setting is read at call time. A row IsShadedRow selects gets
    // ShadeColor with the configured offsets; any other row keeps the colour unchanged.
    const bool shaded = IsShadedRow(row, rig.supervision.settings.Snapshot().AlternateLineShading);
    return ToQColor(
        shaded ? ShadeColor(color, rig.colors.Get(DisplayColor::AlternateLineShadingOffsets))
               : color);
}

class AlarmViews : public ::testing::Test {
protected:
    void SetUp() override {
        // A matrix stops answering its controller.
        rig.supervision.model.SetCommStatus(3, 0x05);
        // The alarm must be in the table before the frame opens, so the list loads it when it is
        // created. A false result from TickUntil stops SetUp, and the test with it.
        ASSERT_TRUE(rig.supervision.TickUntil(
            [&] { return Count(rig, " WHERE DeviceType = 'Intercom'") >= 1; }));
        // The first intercom alarm's id is kept so tests can find its row by number.
        intercomAlarm = std::stoi(
            QueryColumn(rig, "SELECT AlarmID FROM Alarms WHERE DeviceType = 'Intercom'")[0]);
        frame = rig.OpenFrame(ViewKind::Alarms);
        // dynamic_cast yields null if the frame's panes are of another class, and the asserts
        // below stop before any test dereferences them.
        list = dynamic_cast<CAlarmListView*>(frame->ListView());
        form = dynamic_cast<CAlarmFormView*>(frame->FormView());
        ASSERT_NE(list, nullptr);
        ASSERT_NE(form, nullptr);
    }

    // Raises a controller alarm through the document and writes it.
    int RaiseControllerAlarm() {
        // The row count taken before, and the single Tick after AddAlarm, check that one Tick
        // writes exactly one new row. The highest AlarmID is then taken as the new alarm's id.
        const long before = Count(rig, "");
        EXPECT_TRUE(rig.doc->AddAlarm(devicetype::kQuillex, 1, alarmcat::kCommunication, 0,
                                      "Lost contact with Quillex", "", 0));
        rig.Tick();
        EXPECT_EQ(Count(rig, ""), before + 1);
        return std::stoi(QueryColumn(rig, "SELECT MAX(AlarmID) FROM Alarms")[0]);
    }

    // Built when the fixture is constructed, so the fake network exists before SetUp changes its
    // status.
    ViewsRig rig{BuildFakeNetwork(40, 400)};
    int intercomAlarm = 0;
    CChildFrame* frame = nullptr;
    CAlarmListView* list = nullptr;
    CAlarmFormView* form = nullptr;
};

TEST_F(AlarmViews, ShowTheAlarmsWithTheirDevicesAndColouredStates) {
    const CListTableModel& model = list->Model();
    ASSERT_EQ(model.rowCount(), Count(rig, ""));
    const char* const titles[] = {"ID",          "State",       "Ack?",       "Notification",
                                  "Device Type", "Device Info", "Alarm Type", "Description",
                                  "T Active",    "T Resolved",  "T Ack",      "T Notify"};
    ASSERT_EQ(model.columnCount(), 12);
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
    }
    // RowOfNumber is negative when no row holds the number, and the assert stops the test before
    // any CellText call uses that row.
    const int row = RowOfNumber(model, intercomAlarm);
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.CellText(row, 1), "Active");
    // A freshly raised alarm is unacknowledged ("-"), has no notification and has no resolved time
    // yet.
    EXPECT_EQ(model.CellText(row, 2), "-");
    EXPECT_EQ(model.CellText(row, 3), "None");
    EXPECT_EQ(model.CellText(row, 4), "Intercom");
    EXPECT_EQ(model.CellText(row, 5), "M003");
    EXPECT_EQ(model.CellText(row, 6), "Communication");
    EXPECT_EQ(model.CellText(row, 7), "Lost contact with intercom");
    EXPECT_FALSE(model.CellText(row, 8).empty());
    EXPECT_EQ(model.CellText(row, 9), "");

    // The busy alarms of the queued requests name the request and its two alphas.
    const auto busy = QueryColumn(rig,
                                  "SELECT AlarmID || '|' || DeviceInstance FROM Alarms "
                                  "WHERE DeviceType = 'Request' ORDER BY AlarmID");
    ASSERT_FALSE(busy.empty());
    // Each busy value reads "id|instance". SplitFields separates the two: the first part finds the
    // row, the second is the instance the device text must name.
    const int busyRow = RowOfNumber(model, std::stoi(SplitFields(busy[0])[0]));
    ASSERT_GE(busyRow, 0);
    const std::string device = model.CellText(busyRow, 5);
    // rfind with position 0 only matches at the start, so this is a prefix test. Instance 12, for
    // example, must give text beginning "#12 (", and the next line requires a closing ')'.
    EXPECT_EQ(device.rfind("#" + SplitFields(busy[0])[1] + " (", 0), 0u) << device;
    EXPECT_EQ(device.back(), ')');

    // Only the state cell has the alarm colours; every cell is shaded after.
    const ColorSettings& colors = rig.colors;
    // An intercom alarm and a request alarm, both active: the state cell's background is the
    // active colour passed through the row's shading, while its text colour is unshaded.
    for (const int r : {row, busyRow}) {
        EXPECT_EQ(model.data(model.index(r, 1), Qt::BackgroundRole).value<QColor>(),
                  Shaded(rig, colors.Get(DisplayColor::AlarmActiveBackground), r));
        EXPECT_EQ(model.data(model.index(r, 1), Qt::ForegroundRole).value<QColor>(),
                  ToQColor(colors.Get(DisplayColor::AlarmActiveText)));
        // An invalid foreground on other cells leaves their colour to the view's default.
        EXPECT_FALSE(model.data(model.index(r, 7), Qt::ForegroundRole).isValid());
    }

    // Info panes 1 to 5 give the total and the per-state counts, each followed by its word.
    EXPECT_EQ(list->GetInfoText(1).toStdString(), std::to_string(Count(rig, "")) + " Alarms");
    EXPECT_EQ(list->GetInfoText(2).toStdString(),
              std::to_string(Count(rig, " WHERE State = 'Active'")) + " Active");
    EXPECT_EQ(list->GetInfoText(3).toStdString(),
              std::to_string(Count(rig, " WHERE State = 'Resolved'")) + " Resolved");
    EXPECT_EQ(list->GetInfoText(4), "0 Stale");
    EXPECT_EQ(list->GetInfoText(5).toStdString(),
              std::to_string(Count(rig, " WHERE State = 'Unresolved'")) + " Unresolved");
    EXPECT_EQ(frame->windowTitle(), "Alarms");
    rig.Screenshot("view-alarms.png");
}

TEST_F(AlarmViews, AcknowledgingAMixedSelectionChangesOnlyTheUnacknowledgedAlarms) {
    const int controller = RaiseControllerAlarm();
    // Acknowledging two hours earlier means that a second acknowledgement, which would store a
    // current time, shows up as a changed AcknowledgedTime.
    const WallTime earlier = std::chrono::system_clock::now() - std::chrono::hours(2);
    rig.doc->AcknowledgeAlarm(intercomAlarm, earlier);
    rig.Tick();
    const std::string acknowledgedAt = Value(rig, "AcknowledgedTime", intercomAlarm);
    ASSERT_NE(acknowledgedAt, "");
    const CListTableModel& model = list->Model();
    const int row = RowOfNumber(model, intercomAlarm);
    EXPECT_EQ(model.CellText(row, 2), "Y");
    // An acknowledged alarm's state cell has the acknowledged colours.
    const ColorSettings& colors = rig.colors;
    EXPECT_EQ(model.data(model.index(row, 1), Qt::ForegroundRole).value<QColor>(),
              ToQColor(colors.Get(DisplayColor::AcknowledgedAlarmActiveText)));

    // The selection mixes an acknowledged alarm and an unacknowledged one.
    SelectRowsOfNumbers(*list, model, {intercomAlarm, controller});
    const std::unique_ptr<QMenu> menu = list->CreateContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->defaultAction(), nullptr);
    EXPECT_EQ(menu->defaultAction()->text(), "&Acknowledge");
    menu->defaultAction()->trigger();
    {
        // The queue is read under the alarms lock. One entry shows the already acknowledged alarm
        // was skipped before anything was written.
        const auto lock = rig.doc->LockAlarms();
        EXPECT_EQ(rig.doc->AlarmQueue().size(), 1u);  // the controller alarm's only
    }
    rig.Tick();
    // An acknowledged alarm stores -1 in Acknowledged, while the filter tests below select
    // unacknowledged alarms with Acknowledged = 0.
    EXPECT_EQ(Value(rig, "Acknowledged", controller), "-1");
    EXPECT_NE(Value(rig, "AcknowledgedTime", controller), "");
    EXPECT_EQ(Value(rig, "AcknowledgedTime", intercomAlarm), acknowledgedAt);
    EXPECT_EQ(model.CellText(RowOfNumber(model, controller), 2), "Y");
    // The model update that follows the write keeps both rows selected.
    EXPECT_EQ(list->SelectedCount(), 2);
}

TEST_F(AlarmViews, CancellingNotificationsChangesOnlyThePendingOnes) {
    // Notifications are enabled for Quillex alarms with a long delay, so the alarm raised next is
    // still Pending when the menu acts.
    rig.supervision.settings.Modify([](AppSettings& s) {
        s.GenerateNotification[setupkind::kQuillex] = true;
        s.SuppressNotificationForResolvedAlarms[setupkind::kQuillex] = true;
        s.NotificationDelayTime[setupkind::kQuillex] = 3600;
    });
    const int pending = RaiseControllerAlarm();
    ASSERT_EQ(Value(rig, "Notification", pending), "Pending");
    const CListTableModel& model = list->Model();
    // The selection mixes an alarm without a notification and one with a pending notification.
    SelectRowsOfNumbers(*list, model, {intercomAlarm, pending});
    const std::unique_ptr<QMenu> menu = list->CreateContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), "&Cancel notification");
    menu->actions()[1]->trigger();
    rig.Tick();
    EXPECT_EQ(Value(rig, "Notification", pending), "Cancelled");
    // The alarm that had no notification keeps "None" and an empty time; cancelling does not mark
    // it.
    EXPECT_EQ(Value(rig, "Notification", intercomAlarm), "None");
    EXPECT_EQ(Value(rig, "NotificationTime", intercomAlarm), "");
    EXPECT_EQ(model.CellText(RowOfNumber(model, pending), 3), "Cancelled");
}

TEST_F(AlarmViews, ARightClickWithNothingSelectedShowsNoMenu) {
    list->clearSelection();
    // With nothing selected, CreateContextMenu returns null instead of an empty menu.
    EXPECT_EQ(list->CreateContextMenu(), nullptr);
    list->selectRow(0);
    const std::unique_ptr<QMenu> menu = list->CreateContextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (const QAction* a : menu->actions()) {
        texts << a->text();
    }
    // The empty text is a separator.
    EXPECT_EQ(texts, QStringList({"&Acknowledge", "&Cancel notification", "", "Select &All"}));
}

TEST_F(AlarmViews, ANewAlarmMarksTheFrameIconUntilTheAlarmsAreSeen) {
    // Cache keys identify the two resource icons, so the frame icon is compared by identity rather
    // than by pixels.
    const qint64 alarms = rig.resources.Icon(110).cacheKey();
    const qint64 unseen = rig.resources.Icon(109).cacheKey();
    EXPECT_EQ(frame->windowIcon().cacheKey(), alarms);
    const long rows = list->Model().rowCount();
    RaiseControllerAlarm();
    EXPECT_EQ(frame->windowIcon().cacheKey(), unseen);
    EXPECT_EQ(list->Model().rowCount(), rows + 1);
    // Opening the alarms again clears the indication in every alarm frame.
    rig.OpenFrame(ViewKind::Alarms);
    EXPECT_EQ(frame->windowIcon().cacheKey(), alarms);
}

TEST_F(AlarmViews, WithoutAnAnalyzerTheTestAlarmsAreHidden) {
    // The rig configures no analyzer.
    auto* analyzer = ControlOf<QCheckBox>(form, CAlarmFormView::kAnalyzerAlarms);
    auto* failures = ControlOf<QCheckBox>(form, CAlarmFormView::kTrunkFailures);
    auto* trunk = ControlOf<QComboBox>(form, CAlarmFormView::kTrunk);
    auto* label = ControlOf<QLabel>(form, CAlarmFormView::kTrunkLabel);
    ASSERT_TRUE(analyzer && failures && trunk && label);
    EXPECT_EQ(analyzer->text(), " Show Audio Analyzer alarms");
    for (const QWidget* w : {static_cast<QWidget*>(analyzer), static_cast<QWidget*>(failures),
                             static_cast<QWidget*>(trunk), static_cast<QWidget*>(label)}) {
        EXPECT_FALSE(w->isVisible());
    }
    // The form's filter shows whether the analyzer and trunk-failure categories are included even
    // though their boxes are hidden.
    const auto* filter = dynamic_cast<const CAlarmFilterData*>(form->GetFilterData());
    EXPECT_FALSE(filter->ShowsCategory(alarmcategorymask::kAudioAnalyzer));
    EXPECT_FALSE(filter->ShowsCategory(alarmcategorymask::kTrunkTestFailure));

    // A trunk chosen while the trunk alarms are hidden changes the selector only.
    int resets = 0;
    // Counting modelReset tells which filter changes reload the list.
    QObject::connect(&list->Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    ASSERT_GT(trunk->count(), 1);
    // While trunk alarms are hidden, choosing a trunk only stores it in the filter; resets stays
    // 0.
    trunk->setCurrentIndex(1);
    EXPECT_EQ(filter->Trunk(), trunk->itemData(1).toInt());
    EXPECT_EQ(resets, 0);
    // The intercom box reaches the list: only that intercom's communication alarms.
    auto* intercom = ControlOf<QComboBox>(form, CAlarmFormView::kIntercom);
    // The combo holds intercom numbers as item data. Choosing 4 causes one reset and leaves every
    // non-intercom alarm plus intercom 4's own.
    intercom->setCurrentIndex(intercom->findData(4));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(list->Model().rowCount(),
              Count(rig, " WHERE DeviceType <> 'Intercom' OR DeviceInstance = 4"));
}

TEST_F(AlarmViews, AConfiguredAnalyzerShowsTheTestAlarmsAgain) {
    // A name the document knows for an analyzer, so the configured setting matches a real
    // analyzer.
    const std::string analyzerName = rig.doc->Names().analyzerNames[analyzer::kRT2M];
    rig.supervision.settings.Modify([&](AppSettings& s) { s.AudioAnalyzer = analyzerName; });
    int resets = 0;
    QObject::connect(&list->Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    // What the configuration page sends when it is applied.
    rig.doc->UpdateAllViews(hint::kConfigurationApplied);
    auto* analyzer = ControlOf<QCheckBox>(form, CAlarmFormView::kAnalyzerAlarms);
    EXPECT_EQ(analyzer->text().toStdString(), " Show " + analyzerName + " alarms");
    EXPECT_TRUE(analyzer->isVisible());
    // Once shown, the analyzer and trunk-failure boxes start checked, and the filter reloads the
    // list exactly once, with every alarm in the table.
    EXPECT_TRUE(analyzer->isChecked());
    EXPECT_TRUE(ControlOf<QCheckBox>(form, CAlarmFormView::kTrunkFailures)->isChecked());
    EXPECT_TRUE(ControlOf<QComboBox>(form, CAlarmFormView::kTrunk)->isVisible());
    EXPECT_EQ(form->GetFilterData()->Selector(4), 63);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(list->Model().rowCount(), Count(rig, ""));
}

TEST_F(AlarmViews, UncheckingTheLastStateShowsTheActiveAlarmsAgain) {
    std::vector<QCheckBox*> others;
    // Unchecks each state other than Active, one click each.
    for (const int id : {CAlarmFormView::kResolvedAlarms, CAlarmFormView::kStaleAlarms,
                         CAlarmFormView::kUnresolvedAlarms}) {
        others.push_back(ControlOf<QCheckBox>(form, id));
        ASSERT_NE(others.back(), nullptr);
        others.back()->click();
    }
    auto* active = ControlOf<QCheckBox>(form, CAlarmFormView::kActiveAlarms);
    // Clicking Active would leave no state chosen. The form keeps it checked, and the list holds
    // just the active alarms.
    active->click();
    EXPECT_TRUE(active->isChecked());
    EXPECT_EQ(list->Model().rowCount(), Count(rig, " WHERE State = 'Active'"));
    auto* acknowledged = ControlOf<QCheckBox>(form, CAlarmFormView::kAcknowledgedAlarms);
    // Acknowledging the intercom alarm gives the acknowledged box something to hide.
    rig.doc->AcknowledgeAlarm(intercomAlarm, std::chrono::system_clock::now());
    rig.Tick();
    // With acknowledged alarms hidden, the rows are the active ones still unacknowledged.
    acknowledged->click();
    EXPECT_EQ(list->Model().rowCount(), Count(rig, " WHERE State = 'Active' AND Acknowledged = 0"));
    // Restores every box, so the list again holds the whole table.
    acknowledged->click();
    for (QCheckBox* box : others) {
        box->click();
    }
    EXPECT_EQ(list->Model().rowCount(), Count(rig, ""));
}

}  // namespace
}  // namespace corvane
