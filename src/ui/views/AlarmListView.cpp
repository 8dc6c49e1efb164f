/*
 * Lists alarms with the query from AlarmListQuery and colours each state cell by its state and
 * acknowledgement. Alarm filters go to both the list recordset and a separate totals recordset,
 * and the totals then feed the info text. The context menu and OnMenuCommand acknowledge alarms or
 * cancel their notifications for each selected row that holds an alarm id. Rows are read through
 * Cell, which maps a query position to the current column.
 */
#include "ui/views/AlarmListView.h"

#include <QMenu>

#include "document/VorlinDoc.h"
#include "presentation/AlarmListRules.h"
#include "presentation/FilterWhereClauses.h"
#include "presentation/ListInfoTexts.h"
#include "presentation/ListMenuRules.h"
#include "ui/AppResources.h"
#include "ui/views/ChildFrame.h"
#include "ui/views/ListTotals.h"

namespace corvane {
namespace {

// Splits a ColorRef into its red, green and blue parts; the QColor is opaque.
QColor ToQColor(ColorRef c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace

CAlarmListView::CAlarmListView(const ViewContext& context, QWidget* parent)
    : CVorlinListView(context, ViewKind::Alarms, parent) {
    const ListQuery& query = AlarmListQuery();
    // Tells the model which query fields hold the alarm's device type and context.
    Model().SetAlarmDeviceFields(query.positions[listpos::kAlarmDeviceType],
                                 query.positions[listpos::kAlarmContext]);
    Model().SetCellColorRule([this](int row,
                                    int column) -> std::optional<CListTableModel::CellColors> {
        // The state field's position is looked up on every call, so the rule follows the current
        // column positions.
        const int state = positions_.Position(ListQueryKind::Alarms, listpos::kAlarmState);
        // Cells outside the state column keep the model's default colours.
        if (Model().FieldOf(column) != state) {
            return std::nullopt;
        }
        // The colours come from the state text, the acknowledged cell, the document's names and
        // the configured colours; nullopt keeps the defaults.
        const auto colors =
            AlarmStateColors(Model().CellText(row, column), Cell(row, listpos::kAlarmAcknowledged),
                             context_.doc.Names(), context_.colors);
        if (!colors) {
            return std::nullopt;
        }
        return CListTableModel::CellColors{ToQColor(colors->background), ToQColor(colors->text)};
    });
    // totals_ may be null, and each use checks it first.
    totals_ = OpenListTotals<CAlarmStatusRS>(context_.doc);
}

CAlarmListView::~CAlarmListView() = default;

bool CAlarmListView::AcceptsRecordset(const CListRecordset& recordset) const {
    return dynamic_cast<const CAlarmListRecordset*>(&recordset) != nullptr;
}

ListQuery CAlarmListView::Query() const {
    return AlarmListQuery();
}

std::string CAlarmListView::Cell(int row, size_t positionItem) const {
    const int field = positions_.Position(ListQueryKind::Alarms, positionItem);
    // A position that is kUnknown gives an empty string instead of reading a column.
    return field == CListColumnPositions::kUnknown
               ? std::string()
               : Model().CellText(row, Model().ColumnOfField(field));
}

void CAlarmListView::ApplyFilter(const CVorlinFilterData& filter) {
    // Filters of any other kind are ignored.
    const auto* alarms = dynamic_cast<const CAlarmFilterData*>(&filter);
    if (alarms == nullptr) {
        return;
    }
    BuildAlarmFilter(GetRecordset(), alarms, context_.doc.Names());
    if (totals_ != nullptr) {
        // The totals query is built from the filter text just set on the list recordset, so the
        // totals count the same rows the list shows.
        totals_->BuildQuery(GetRecordset()->m_strFilter);
    }
}

void CAlarmListView::BeforeGate(ViewUpdateHint hint) {
    // The frame icon changes only when AlarmFrameIcon gives one for this hint and the view sits in
    // a child frame.
    const std::optional<int> icon = AlarmFrameIcon(hint);
    CChildFrame* frame = CChildFrame::Of(this);
    if (icon && frame != nullptr) {
        frame->setWindowIcon(context_.resources.Icon(*icon));
    }
}

void CAlarmListView::ReadTotals() {
    if (totals_ != nullptr) {
        totals_->ReadTotals();
    }
}

QString CAlarmListView::GetInfoText(int number) const {
    std::optional<AlarmTotals> totals;
    if (totals_ != nullptr) {
        // Without totals, AlarmInfoText gets nullopt.
        totals = AlarmTotals{totals_->GetGrandTotal(), totals_->GetActive(), totals_->GetResolved(),
                             totals_->GetStale(), totals_->GetUnresolved()};
    }
    return QString::fromStdString(AlarmInfoText(number, totals));
}

bool CAlarmListView::HasSelectedAlarm() const {
    const int row = FindSelectedRow(0);
    // RowNumber gives INT_MAX when the row has no usable alarm id.
    return row >= 0 && RowNumber(row, listpos::kAlarmId) != INT_MAX;
}

std::unique_ptr<QMenu> CAlarmListView::CreateContextMenu() {
    // Without a selected alarm there is no menu; a null pointer is returned.
    if (!HasSelectedAlarm()) {
        return nullptr;
    }
    auto menu = std::make_unique<QMenu>();
    menu->setDefaultAction(AddMenuCommand(*menu, listmenu::kAcknowledge, tr("&Acknowledge")));
    AddMenuCommand(*menu, listmenu::kCancelNotification, tr("&Cancel notification"));
    menu->addSeparator();
    menu->addAction(tr("Select &All"), this, [this] { selectAll(); });
    return menu;
}

void CAlarmListView::OnMenuCommand(int id) {
    if (id == listmenu::kAcknowledge) {
        Acknowledge();
    } else if (id == listmenu::kCancelNotification) {
        CancelNotifications();
    }
}

void CAlarmListView::Acknowledge() {
    // One time stamp serves every selected row.
    const WallTime now = std::chrono::system_clock::now();
    for (const int row : SelectedRows()) {
        const int alarm = RowNumber(row, listpos::kAlarmId);
        // Rows without an alarm id and rows that NeedsAcknowledge rejects are skipped.
        if (alarm != INT_MAX && NeedsAcknowledge(Cell(row, listpos::kAlarmAcknowledged))) {
            context_.doc.AcknowledgeAlarm(alarm, now);
        }
    }
}

void CAlarmListView::CancelNotifications() {
    const WallTime now = std::chrono::system_clock::now();
    for (const int row : SelectedRows()) {
        const int alarm = RowNumber(row, listpos::kAlarmId);
        // Only rows whose notification cell shows a pending notification are cancelled.
        if (alarm != INT_MAX && HasPendingNotification(Cell(row, listpos::kAlarmNotification))) {
            context_.doc.CancelAlarmNotification(alarm, NotificationState::Cancelled, now);
        }
    }
}

}  // namespace corvane
