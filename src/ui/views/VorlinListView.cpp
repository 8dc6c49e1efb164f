/*
 * Implements the table view that each list kind derives from. It shows a CListRecordset through
 * CListTableModel and reacts to document hints: it applies sort or filter payloads, requeries
 * while keeping the selection by row key, and refreshes the info texts. Column widths and order
 * are loaded from the profile and saved to it per kind. Columns are fitted to the rows on screen,
 * and a column that showed no text is fitted again once it does. The sort column and order are
 * shared by all lists of a kind. Subclasses supply the query, filter, menu and totals.
 */
#include "ui/views/VorlinListView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <array>

#include "document/VorlinDoc.h"
#include "model/ListRowKeys.h"
#include "presentation/ColumnAutoSize.h"
#include "presentation/FilterData.h"
#include "presentation/HelpService.h"
#include "presentation/ListColumnLayout.h"
#include "presentation/SortData.h"
#include "settings/AppSettings.h"
#include "store/DaoException.h"
#include "ui/VorlinDialog.h"
#include "ui/VorlinHeaderCtrl.h"
#include "ui/WaitCursor.h"
#include "ui/views/ChildFrame.h"
#include "ui/views/ListAccessible.h"
#include "ui/views/VorlinFormView.h"

namespace corvane {
namespace {

constexpr const char* kErrorFormat = "Error\nDescription: %s";
// Pixels added to each fitted width beyond what its contents measure.
constexpr int kExtraWidth = 20;
// The rows a fit to contents measures: those on screen and a few more.
constexpr int kFitRows = 100;

// Gives Qt's accessibility layer a CListAccessible for each CVorlinListView; for any other object
// it returns nullptr.
QAccessibleInterface* ListAccessibleFactory(const QString&, QObject* object) {
    auto* list = qobject_cast<CVorlinListView*>(object);
    return list != nullptr ? new CListAccessible(list) : nullptr;
}

// The top-left index of the first range, or an invalid index for an empty selection.
QModelIndex FirstOf(const QItemSelection& selection) {
    return selection.isEmpty() ? QModelIndex() : QModelIndex(selection.first().topLeft());
}

}  // namespace

// One sort state per view kind, kept for the whole process in nine slots indexed by
// ViewKindNumber. OnSectionClicked writes it and OnInitialUpdate reads it, so a new list of a kind
// opens sorted as the last one was.
CVorlinListView::KindState& CVorlinListView::SharedState(ViewKind kind) {
    static std::array<KindState, 9> states;
    return states[static_cast<size_t>(ViewKindNumber(kind))];
}

CVorlinListView::CVorlinListView(const ViewContext& context, ViewKind kind, QWidget* parent)
    : QTableView(parent),
      context_(context),
      names_(context.doc),
      kind_(kind),
      model_(new CListTableModel(names_, this)) {
    // The factory is installed once per process, when the first list is built.
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(&ListAccessibleFactory);
        return true;
    }();
    setHorizontalHeader(new CVorlinHeaderCtrl(this));
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setResizeContentsPrecision(kFitRows);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header, &QHeaderView::sectionClicked, this, &CVorlinListView::OnSectionClicked);
    // The divider's double click follows the list's own sizing rule.
    disconnect(header, SIGNAL(sectionHandleDoubleClicked(int)), this,
               SLOT(resizeColumnToContents(int)));
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this,
            &CVorlinListView::OnHandleDoubleClicked);
    // Another top row: the rows a screen reader knows are others, and a column that showed
    // no text may show some now.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        CListAccessible::Notify(*this, QAccessible::ObjectReorder, {});
        FitColumnsFittedToHeaderOnly();
    });
    // A width the operator chose is the column's own, to be kept.
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        // sizing_ is raised around every resize this class makes itself, so only the operator's
        // drags mark a width as the column's own. The range check covers resizes before
        // LoadColumnLayout sizes the vectors.
        if (!sizing_ && column >= 0 && column < static_cast<int>(fittedToHeaderOnly_.size())) {
            fittedToHeaderOnly_[column] = false;
            ownWidths_[column] = true;
        }
    });

    const AppSettings settings = context_.settings.Snapshot();
    model_->SetShading(settings.AlternateLineShading,
                       context_.colors.Get(DisplayColor::AlternateLineShadingOffsets),
                       palette().color(QPalette::Base));
    // The destructor undoes this subscription.
    context_.doc.Views().Subscribe(this);
}

CVorlinListView::~CVorlinListView() {
    // The layout is saved while the header still holds the widths and order the operator left.
    context_.doc.Views().Unsubscribe(this);
    SaveColumnLayout();
}

// nullptr, or a recordset the subclass rejects, is ignored, and the previous recordset is kept.
void CVorlinListView::SetRecordset(CListRecordset* recordset) {
    if (recordset != nullptr && AcceptsRecordset(*recordset)) {
        recordset_ = recordset;
    }
}

uint32_t CVorlinListView::GetHelpId() const {
    return static_cast<uint32_t>(TraitsOf(kind_).helpId);
}

QString CVorlinListView::GetInfoText(int) const {
    return {};
}

void CVorlinListView::OnInitialUpdate() {
    // Runs once, and only after a recordset was set. Updates stay off until the layout and the
    // opening hint are applied, so the list is not painted half set up.
    if (initialised_ || recordset_ == nullptr) {
        return;
    }
    const CWaitCursor wait;
    setUpdatesEnabled(false);
    const KindState& shared = SharedState(kind_);
    // The rows are read once: by the opener, or, when the kind's lists are sorted, by the
    // sort's requery, the opener then reading no rows (it only learns the columns).
    const std::string filter = recordset_->m_strFilter;
    if (shared.sortColumn >= 0) {
        // "0 = 1" matches no row. The real filter is put back right after the open.
        recordset_->m_strFilter = "0 = 1";
    }
    ListControlSetup setup;
    // The rows the columns are fitted to come with the keys.
    recordset_->SetRowsReadWithKeys(kFitRows);
    const bool opened = OpenListQuery(*recordset_, Query(), viewport()->width(), positions_, setup);
    recordset_->m_strFilter = filter;
    model_->SetRecordset(opened ? recordset_ : nullptr,
                         opened ? setup.columns : std::vector<ListColumnSetup>{});
    initialised_ = true;
    opening_ = true;
    // rowsRead_ holds the sort and filter the rows were last read under. While opening, OnUpdate
    // skips a requery when they still match.
    rowsRead_ = {recordset_->m_strSort, recordset_->m_strFilter};
    ascending_ = shared.ascending;
    // SetSortColumn sends a sort hint through OnUpdate. The sort text is applied there, and since
    // rowsRead_ is empty the rows are read once and rowsRead_ is set; the opening hint below then
    // finds them current. initialised_ is already true for that call.
    if (shared.sortColumn >= 0 && opened) {
        rowsRead_ = {};  // read with another filter
        SetSortColumn(shared.sortColumn);
    }
    // This must come before the opening hint: ShowColumn acts only once hiddenWidths_ has one
    // entry per column, which this load sets up.
    LoadColumnLayout();
    OnUpdate(nullptr, ListHintRuleOf(*ListKindOf(kind_)).openingHint, {});
    opening_ = false;
    setUpdatesEnabled(true);
}

void CVorlinListView::OnUpdate(IViewHintReceiver*, ViewUpdateHint hint,
                               const HintPayload& payload) {
    BeforeGate(hint);
    const ListHintReaction reaction =
        ReactToHint(*ListKindOf(kind_), hint, recordset_ != nullptr, initialised_);
    try {
        // A reaction asking for both a sort and a filter applies only the sort, and a payload of
        // another type is ignored. A DAO error is reported and the repaint below still runs.
        if (reaction.applySort) {
            if (const auto* sort = dynamic_cast<const CVorlinSortData*>(payload.object)) {
                ApplySort(*sort);
            }
        } else if (reaction.applyFilter) {
            if (const auto* filter = dynamic_cast<const CVorlinFilterData*>(payload.object)) {
                ApplyFilter(*filter);
            }
        }
    } catch (const CDaoException& e) {
        ReportDaoException(e, kErrorFormat);
    }
    if (!reaction.repaint) {
        return;
    }
    // While the view opens, the rows already read in this order and filter are current.
    const bool current = opening_ && recordset_->m_strSort == rowsRead_.first &&
                         recordset_->m_strFilter == rowsRead_.second;
    // A requery also resets the rows; without one the model only refreshes the rows it has.
    if (reaction.requery && !current) {
        RequeryKeepingSelection();
        rowsRead_ = {recordset_->m_strSort, recordset_->m_strFilter};
    }
    ApplyColumnEffects(hint);
    if (!reaction.requery) {
        model_->RefreshRows();
    }
    // New rows or values, or a column shown again, may show text where there was none.
    FitColumnsFittedToHeaderOnly();
    viewport()->update();
    // The totals are marked stale before the info texts are announced, so the bars read fresh
    // values.
    ReadTotals();
    emit InfoTextsChanged();
}

void CVorlinListView::UpdateWithForm(IViewHintReceiver* sender, ViewUpdateHint hint,
                                     const HintPayload& payload) {
    OnUpdate(sender, hint, payload);
    // A form that sent the hint also gets its frame title updated.
    if (auto* form = dynamic_cast<CVorlinFormView*>(sender)) {
        form->UpdateFrameTitle();
    }
}

// Maps a view column to its query field and passes the position one-based to ListSortText (field 0
// gives "1").
std::string CVorlinListView::SortText(int column, bool ascending) const {
    const auto query = ListQueryKindOf(kind_);
    const int field = positions_.SortColumn(*query, model_->FieldOf(column));
    return ListSortText(*recordset_, std::to_string(field + 1), ascending);
}

// Only stores the sort text in the recordset; the rows are reread when the hint's reaction asks
// for a requery. A column out of range is ignored.
void CVorlinListView::ApplySort(const CVorlinSortData& sort) {
    if (recordset_ != nullptr && sort.column >= 0 && sort.column < model_->columnCount()) {
        recordset_->m_strSort = SortText(sort.column, sort.ascending);
    }
}

// Clicking the sorted column flips the order, and another column starts ascending. For example,
// sorted by column 3 ascending, a click on 3 gives descending, then a click on 5 gives ascending.
// While no column is sorted the order is left as set, which lets OnInitialUpdate restore the
// shared order. A negative column removes the indicator and sends no hint.
void CVorlinListView::SetSortColumn(int column) {
    QHeaderView* header = horizontalHeader();
    if (sortColumn_ >= 0) {
        ascending_ = column == sortColumn_ ? !ascending_ : true;
    }
    if (column < 0) {
        sortColumn_ = -1;
        ascending_ = true;
        header->setSortIndicatorShown(false);
        return;
    }
    sortColumn_ = column;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    const CVorlinSortData sort(ascending_, sortColumn_);
    UpdateWithForm(this, hint::kSortChanged, {&sort, 0});
}

void CVorlinListView::OnSectionClicked(int column) {
    SetSortColumn(column);
    // Written after the click, so the kind's next list opens with this column and order.
    SharedState(kind_) = {sortColumn_, ascending_};
}

void CVorlinListView::RequeryKeepingSelection() {
    // A list whose query did not open stays empty: its error was reported once at the open.
    if (recordset_ == nullptr || !recordset_->IsOpen()) {
        return;
    }
    // Rows are matched by key, not by index, as the requery may move them.
    const bool keep = KeepsSelectionOnRequery();
    std::set<long long> keys;
    std::optional<long long> focused;
    if (keep) {
        for (const int row : SelectedRows()) {
            if (const auto key = model_->RowKey(row)) {
                keys.insert(*key);
            }
        }
        if (currentIndex().isValid()) {
            focused = model_->RowKey(currentIndex().row());
        }
    }
    // The scroll position is restored before reselecting, so the view does not jump when the
    // focused row is still visible.
    const int scroll = verticalScrollBar()->value();
    try {
        recordset_->Requery();
    } catch (const CDaoException& e) {
        ReportDaoException(e, kErrorFormat);
    }
    model_->ResetRows();
    verticalScrollBar()->setValue(scroll);
    if (keys.empty() && !focused) {
        return;
    }
    QItemSelection selection;
    QModelIndex focus;
    const int columns = model_->columnCount();
    for (int row = 0; row < model_->rowCount(); ++row) {
        const auto key = model_->RowKey(row);
        if (!key) {
            continue;
        }
        // Erasing the key means each key selects only the first row that carries it.
        if (keys.erase(*key) > 0) {
            selection.select(model_->index(row, 0), model_->index(row, columns - 1));
        }
        if (focused && *key == *focused) {
            focus = model_->index(row, 0);
        }
    }
    // ClearAndSelect replaces whatever selection the reset left. The current index then moves
    // without touching the selection, and it is scrolled to only if it is off screen.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (focus.isValid()) {
        selectionModel()->setCurrentIndex(focus, QItemSelectionModel::NoUpdate);
        scrollTo(focus, QAbstractItemView::EnsureVisible);
    }
}

// Overlapping selection ranges can name a row twice, so the rows are sorted and duplicates
// removed. The result is empty without a selection model.
std::vector<int> CVorlinListView::SelectedRows() const {
    std::vector<int> rows;
    if (selectionModel() == nullptr) {
        return rows;
    }
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The first selected row at or after from, or -1 if there is none.
int CVorlinListView::FindSelectedRow(int from) const {
    for (const int row : SelectedRows()) {
        if (row >= from) {
            return row;
        }
    }
    return -1;
}

int CVorlinListView::SelectedCount() const {
    return static_cast<int>(SelectedRows().size());
}

std::string CVorlinListView::CellText(int row, int column) const {
    return model_->CellText(row, column);
}

bool CVorlinListView::IsColumnHidden(int column) const {
    // hiddenWidths_ holds -1 for a shown column and, for a hidden one, the width it had when
    // hidden.
    return column >= 0 && column < static_cast<int>(hiddenWidths_.size()) &&
           hiddenWidths_[column] >= 0;
}

// The second argument hides (true) or shows (false). A column out of range, or a call before
// LoadColumnLayout sized hiddenWidths_, is ignored. Hiding an already hidden column keeps its
// first width.
void CVorlinListView::ShowColumn(int column, bool hide) {
    const int columns = model_->columnCount();
    if (column < 0 || column >= columns || static_cast<int>(hiddenWidths_.size()) != columns) {
        return;
    }
    QHeaderView* header = horizontalHeader();
    const QScopedValueRollback sizing(sizing_, true);
    if (hide && !IsColumnHidden(column)) {
        hiddenWidths_[column] = columnWidth(column);
        header->hideSection(column);
    } else if (!hide && IsColumnHidden(column)) {
        // To show a column, the current screen order (visual to logical) and the hidden flags go
        // to OrderWithColumnShown with the saved order. The column returns at its former width,
        // and the sections are then moved left to right so that visual position v holds order[v].
        std::vector<bool> hidden(columns);
        std::vector<int> screen(columns);
        for (int c = 0; c < columns; ++c) {
            hidden[c] = IsColumnHidden(c);
            screen[c] = header->logicalIndex(c);
        }
        const std::vector<int> order = OrderWithColumnShown(screen, savedOrder_, hidden, column);
        header->showSection(column);
        setColumnWidth(column, hiddenWidths_[column]);
        hiddenWidths_[column] = -1;
        for (int v = 0; v < columns; ++v) {
            header->moveSection(header->visualIndex(order[v]), v);
        }
    }
}

void CVorlinListView::LoadColumnLayout() {
    // Every section is shown first, and a saved width becomes the column's own. Columns without a
    // saved width are fitted to the rows on screen; those whose rows show no text yet are marked
    // fittedToHeaderOnly_, to be fitted again once text appears. The saved order is then applied
    // left to right.
    const int columns = model_->columnCount();
    const ViewKindTraits& traits = TraitsOf(kind_);
    const ListColumnLayout layout = LoadListColumnLayout(context_.profile, traits.columnWidthsKey,
                                                         traits.columnOrderKey, columns);
    QHeaderView* header = horizontalHeader();
    const QScopedValueRollback sizing(sizing_, true);
    hiddenWidths_.assign(columns, -1);
    fittedToHeaderOnly_.assign(columns, false);
    ownWidths_.assign(columns, false);
    std::vector<int> unsaved;
    for (int c = 0; c < columns; ++c) {
        header->showSection(c);
        if (layout.widths[c] != ListColumnLayout::kNoWidth) {
            setColumnWidth(c, layout.widths[c]);
            ownWidths_[c] = true;
        } else {
            unsaved.push_back(c);
            fittedToHeaderOnly_[c] = !RowsShowText(c);
        }
    }
    FitColumns(unsaved);
    savedOrder_ = layout.order;
    for (int v = 0; v < columns; ++v) {
        header->moveSection(header->visualIndex(savedOrder_[v]), v);
    }
}

void CVorlinListView::FitColumns(const std::vector<int>& columns) {
    // The sort arrow is hidden during the fit, so the header is measured without it, and then
    // restored. Each width gets kExtraWidth on top: contents measuring 80 give 100.
    QHeaderView* header = horizontalHeader();
    const bool arrow = header->isSortIndicatorShown();
    const QScopedValueRollback sizing(sizing_, true);
    header->setSortIndicatorShown(false);
    for (const int c : columns) {
        resizeColumnToContents(c);
        setColumnWidth(c, columnWidth(c) + kExtraWidth);
    }
    header->setSortIndicatorShown(arrow);
}

// A column is refitted at most once, since its flag is cleared as it is fitted. Hidden columns
// wait until they are shown.
void CVorlinListView::FitColumnsFittedToHeaderOnly() {
    std::vector<int> columns;
    for (int c = 0; c < static_cast<int>(fittedToHeaderOnly_.size()); ++c) {
        if (fittedToHeaderOnly_[c] && !IsColumnHidden(c) && RowsShowText(c)) {
            columns.push_back(c);
            fittedToHeaderOnly_[c] = false;
        }
    }
    FitColumns(columns);
}

bool CVorlinListView::RowsShowText(int column) const {
    // The rows on screen: a column whose cells stay empty is asked again at each requery,
    // which then reads no row the paint does not read too.
    const int first = std::max(rowAt(0), 0);
    // rowAt gives -1 where no row is. With 30 rows in a viewport that fits 40, bottom is -1 and
    // end is min(30, 0 + 100) = 30.
    const int bottom = rowAt(viewport()->height() - 1);
    const int end = bottom >= 0 ? bottom + 1 : std::min(model_->rowCount(), first + kFitRows);
    for (int row = first; row < end; ++row) {
        if (!model_->CellText(row, column).empty()) {
            return true;
        }
    }
    return false;
}

void CVorlinListView::SaveColumnLayout() {
    const int columns = model_->columnCount();
    // Nothing is saved with no columns, or before LoadColumnLayout has sized the vectors.
    if (columns == 0 || static_cast<int>(hiddenWidths_.size()) != columns) {
        return;
    }
    // The widths end before the first column never fitted to text, which the next list fits
    // again; a later column with a width of its own (the operator's, or one loaded) takes them
    // on as far as it, each column at the width it shows.
    const auto notFitted = std::find(fittedToHeaderOnly_.begin(), fittedToHeaderOnly_.end(), true);
    int end = static_cast<int>(notFitted - fittedToHeaderOnly_.begin());
    // Example: 6 columns, only column 2 fitted to its header alone, and column 4 with a width of
    // its own. end starts at 2; the loop finds 4 and end becomes 5, so columns 0 to 4 are saved
    // and column 5 is fitted again next time. If no column is flagged, end is the column count and
    // the loop does nothing.
    for (int c = columns - 1; c > end; --c) {
        if (ownWidths_[c]) {
            end = c + 1;
            break;
        }
    }
    ListColumnLayout layout;
    std::vector<bool> hidden(columns);
    std::vector<int> shown;
    for (int c = 0; c < columns; ++c) {
        hidden[c] = IsColumnHidden(c);
        if (c < end) {
            // A hidden column saves the width it had when it was hidden.
            layout.widths.push_back(hidden[c] ? hiddenWidths_[c] : columnWidth(c));
        }
    }
    const QHeaderView* header = horizontalHeader();
    for (int v = 0; v < columns; ++v) {
        const int c = header->logicalIndex(v);
        if (!hidden[c]) {
            shown.push_back(c);
        }
    }
    // MergeColumnOrder gets the former saved order, the visual order of the shown columns and the
    // hidden flags. Its result is also kept in savedOrder_ for later ShowColumn calls.
    savedOrder_ = layout.order = MergeColumnOrder(savedOrder_, shown, hidden);
    const ViewKindTraits& traits = TraitsOf(kind_);
    SaveListColumnLayout(context_.profile, traits.columnWidthsKey, traits.columnOrderKey, layout);
}

void CVorlinListView::OnHandleDoubleClicked(int column) {
    // Shift, Ctrl and Alt are passed to AutoSizeColumnWidth separately to choose its rule. The
    // header text is measured on at most 127 characters, plus the width of three spaces.
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    const QHeaderView* header = horizontalHeader();
    const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    ColumnMeasures m;
    m.contents = sizeHintForColumn(column);
    m.contentsAndHeader = std::max(m.contents, header->sectionSizeHint(column));
    m.headerText = header->fontMetrics().horizontalAdvance(title.left(127)) +
                   header->fontMetrics().horizontalAdvance(QStringLiteral("   "));
    m.lastColumn = header->visualIndex(column) == model_->columnCount() - 1;
    m.lastColumnFits = header->length() <= viewport()->width();
    setColumnWidth(column, AutoSizeColumnWidth(m, keys & Qt::ShiftModifier,
                                               keys & Qt::ControlModifier, keys & Qt::AltModifier));
}

// Each action carries its id as data and calls OnMenuCommand with that id when triggered; the menu
// itself stays the caller's.
QAction* CVorlinListView::AddMenuCommand(QMenu& menu, int id, const QString& text) {
    QAction* action = menu.addAction(text);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnMenuCommand(id); });
    return action;
}

void CVorlinListView::SwitchFrame(ViewKind kind, std::unique_ptr<CVorlinFilterData> filter) {
    // Without a frame nothing happens; otherwise the switch is handed to the frame's
    // SwitchViewKindLater.
    if (CChildFrame* frame = CChildFrame::Of(this)) {
        frame->SwitchViewKindLater(kind, std::move(filter));
    }
}

int CVorlinListView::RowNumber(int row, size_t positionItem) const {
    // INT_MAX when the item has no position in the kind's query; otherwise the cell text as
    // ParseListKey reads it.
    const int column = positions_.Position(*ListQueryKindOf(kind_), positionItem);
    return column == CListColumnPositions::kUnknown
               ? INT_MAX
               : ParseListKey(model_->CellText(row, model_->ColumnOfField(column)));
}

bool CVorlinListView::OnCommand(int id) {
    // Select all is taken only while the list has focus; false leaves the command to others.
    if (id == cmd::kEditSelectAll && hasFocus()) {
        selectAll();
        return true;
    }
    return false;
}

std::optional<CommandUi> CVorlinListView::OnUpdateCommand(int id) const {
    if (id == cmd::kEditSelectAll && hasFocus()) {
        // Enabled only when extended selection is the mode.
        return CommandUi{selectionMode() == QAbstractItemView::ExtendedSelection, false};
    }
    return std::nullopt;
}

std::unique_ptr<QMenu> CVorlinListView::CreateContextMenu() {
    // The base list offers no menu.
    return nullptr;
}

void CVorlinListView::OnContextMenu(const QPoint& globalPos, bool doubleClick) {
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    if (menu == nullptr) {
        return;
    }
    // A double click runs the menu's default command without showing the menu; a menu without a
    // default does nothing. The menu is destroyed on return either way.
    if (doubleClick) {
        if (QAction* command = menu->defaultAction()) {
            command->trigger();
        }
        return;
    }
    menu->exec(globalPos);
}

void CVorlinListView::contextMenuEvent(QContextMenuEvent* event) {
    // A keyboard request opens the menu at the current row rather than at the pointer.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        OpenContextMenuAtCurrentRow();
        return;
    }
    OnContextMenu(event->globalPos(), false);
}

void CVorlinListView::OpenContextMenuAtCurrentRow() {
    const QRect cell = visualRect(currentIndex());
    // Bottom-left of the current cell, or the viewport's top-left when there is no current cell.
    const QPoint at = cell.isValid() ? QPoint(cell.left(), cell.bottom()) : QPoint(0, 0);
    OnContextMenu(viewport()->mapToGlobal(at), false);
}

void CVorlinListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // Only a double click on a cell runs the default command.
    if (indexAt(event->pos()).isValid()) {
        OnContextMenu(QCursor::pos(), true);
    }
}

int CVorlinListView::HelpHitAt(const QPoint& viewportPos) const {
    const QModelIndex index = indexAt(viewportPos);
    // Outside any cell the view's own help id is returned. On a cell, the help id's low 16 bits,
    // with bit 15 set, move to the top half and the column is added: help id 0x0123 on column 2
    // gives 0x81230002 when read as unsigned.
    if (!index.isValid()) {
        return static_cast<int>(GetHelpId());
    }
    return static_cast<int>(((GetHelpId() & 0xFFFF) | 0x8000) << 16) + index.column();
}

void CVorlinListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // With accessibility active, QTableView's own handler is skipped, and the focus event goes out
    // through CListAccessible.
    if (!QAccessible::isActive()) {
        QTableView::currentChanged(current, previous);
        return;
    }
    QAbstractItemView::currentChanged(current, previous);  // scrolled to it first
    CListAccessible::Notify(*this, QAccessible::Focus, current);
}

void CVorlinListView::selectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected) {
    // The same applies to selection changes: one add and one remove notification go out, each
    // naming the first index of its range, or an invalid index when the range is empty.
    if (!QAccessible::isActive()) {
        QTableView::selectionChanged(selected, deselected);
        return;
    }
    QAbstractItemView::selectionChanged(selected, deselected);
    CListAccessible::Notify(*this, QAccessible::SelectionAdd, FirstOf(selected));
    CListAccessible::Notify(*this, QAccessible::SelectionRemove, FirstOf(deselected));
}

void CVorlinListView::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 is the Menu key of keyboards without one.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        OpenContextMenuAtCurrentRow();
        return;
    }
    // Shift+F1 asks for pop-up help on the current cell and plain F1 for the view's context help.
    // Any F1 is consumed.
    if (event->key() == Qt::Key_F1) {
        if (event->modifiers() & Qt::ShiftModifier) {
            const QRect cell = visualRect(currentIndex());
            CVorlinDialog::RequestHelp(static_cast<uint32_t>(HelpHitAt(cell.center())),
                                       help::kContextPopup);
        } else {
            CVorlinDialog::RequestHelp(GetHelpId(), help::kContext);
        }
        return;
    }
    QTableView::keyPressEvent(event);
}

bool CVorlinListView::viewportEvent(QEvent* event) {
    // What's This requests on the viewport become pop-up help for the cell under the pointer, and
    // are consumed.
    if (event->type() == QEvent::WhatsThis) {
        const auto* help = static_cast<QHelpEvent*>(event);
        CVorlinDialog::RequestHelp(static_cast<uint32_t>(HelpHitAt(help->pos())),
                                   help::kContextPopup);
        return true;
    }
    return QTableView::viewportEvent(event);
}

}  // namespace corvane
