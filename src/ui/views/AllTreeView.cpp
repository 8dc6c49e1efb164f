/*
 * Shows the navigation tree of one child frame. A root item holds an Intercoms item and all views,
 * an alarms item shows unseen alarms by its icon, and a graphical-usage item holds the saved
 * layouts in text order. A user's selection switches frame_ to the item's view, while selections
 * the code makes set programmatic_ so the frame stays as it is. Document hints keep the tree in
 * step: filter changes select the matching item, layout hints add, remove or rename layout items,
 * and intercom hints read the intercom names again. A rename passes the typed text from the
 * delegate through pendingLabel_ to a queued RenameSavedView. The width goes to the profile once
 * resizing has stopped for kWidthSaveDelayMs.
 */
#include "ui/views/AllTreeView.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "document/VorlinDoc.h"
#include "graphics/GraphicLayouts.h"
#include "graphics/LayoutNames.h"
#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "platform/Format.h"
#include "platform/ProfileStore.h"
#include "platform/StringTable.h"
#include "platform/UiBridge.h"
#include "presentation/DocumentNames.h"
#include "presentation/HelpService.h"
#include "presentation/NavigationItems.h"
#include "settings/AppSettings.h"
#include "store/DaoException.h"
#include "store/IntercomNamesRecordset.h"
#include "store/VorlinDatabase.h"
#include "ui/AppResources.h"
#include "ui/VorlinDialog.h"
#include "ui/views/VorlinFormView.h"

namespace corvane {
namespace {

constexpr const char* kPreferences = "Preferences";
constexpr const char* kWidthKey = "TreeViewWidth";
// Each resize restarts the single-shot timer, so only the width reached 300 ms after the last
// resize is written.
constexpr int kWidthSaveDelayMs = 300;
// Room between an item's icon and its text, and after the text, for the hit test.
constexpr int kLabelPadding = 8;

// The log source is made on first use and shared by every tree.
const CDiagLogSource& TreeLog() {
    static const CDiagLogSource log("Navigation Tree", "Navigation Tree", loglevel::kAlways);
    return log;
}

// Why a rename of the layout named old to the typed name changed nothing.
std::string RenameRefusal(const std::string& old, const std::string& typed,
                          const LayoutRenameResult& result) {
    // The typed name is trimmed the way a stored name is, so the message names what would have
    // been used.
    const std::string name = TrimLayoutName(typed);
    std::string why;
    // Failed carries its own error text; otherwise the name problem picks the reason.
    if (result.outcome == LayoutRename::Failed) {
        why = result.error;
    } else if (result.problem == LayoutNameProblem::BadName) {
        why =
            "a layout's name holds no \"/\", \"\\\" or control character, does not begin "
            "with \".\" and fits a file name";
    } else if (result.problem == LayoutNameProblem::Clash) {
        why = StrFormat("another layout has the name \"%s\"", name.c_str());
    } else {
        why = StrFormat("\"%s\" cannot name a layout", name.c_str());
    }
    // For example: Layout "view1" not renamed: another layout has the name "Hall".
    return StrFormat("Layout \"%s\" not renamed: %s.", old.c_str(), why.c_str());
}

// Rows at least the tree's item height; the text of a label edit goes to the tree, never
// straight into the item.
class CTreeItemDelegate final : public QStyledItemDelegate {
public:
    CTreeItemDelegate(QObject* parent, std::function<void(const QString&)> onLabel)
        : QStyledItemDelegate(parent), onLabel_(std::move(onLabel)) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), CAllTreeView::kItemHeight));
        return size;
    }
    // The model is never written here; the typed text goes to the callback, and the item's text
    // changes only after a successful rename.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        if (const auto* edit = qobject_cast<const QLineEdit*>(editor)) {
            onLabel_(edit->text());
        }
    }

private:
    std::function<void(const QString&)> onLabel_;
};

}  // namespace

CAllTreeView::CAllTreeView(const ViewContext& context, CChildFrame& frame, QWidget* parent)
    : CVorlinTreeCtrl(parent), context_(context), frame_(frame) {
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    // Icons are indexed by a navigation item's image number; IconOf returns an empty icon for a
    // number outside this list.
    for (const QPixmap& image : context_.resources.ImageList()) {
        icons_.emplace_back(image);
    }
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Labels are edited only through Rename.
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The button face behind the items, and the selection shown even without the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    colours.setColor(QPalette::Text, Qt::black);
    // The inactive highlight copies the active one, so the selection looks the same without the
    // focus.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    }
    setPalette(colours);

    auto* delegate =
        new CTreeItemDelegate(this, [this](const QString& text) { pendingLabel_ = text; });
    setItemDelegate(delegate);
    // closeEditor comes whether or not the edit was committed. On a cancel, pendingLabel_ stays
    // empty after StartRename's clear, and RenameSavedView ignores the empty name.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, &CAllTreeView::OnLabelEditClosed);
    connect(this, &QTreeWidget::currentItemChanged, this, &CAllTreeView::OnCurrentItemChanged);

    widthTimer_.setSingleShot(true);
    widthTimer_.setInterval(kWidthSaveDelayMs);
    connect(&widthTimer_, &QTimer::timeout, this, &CAllTreeView::SaveWidth);
    // The tree gets the document's view hints until the destructor unsubscribes it.
    context_.doc.Views().Subscribe(this);
}

CAllTreeView::~CAllTreeView() {
    // The items go after this part of the tree: their going must not switch the frame.
    disconnect(this, nullptr, this, nullptr);
    itemDelegate()->disconnect(this);
    context_.doc.Views().Unsubscribe(this);
    // A save that is still waiting runs now, so the last resize is not lost.
    if (widthTimer_.isActive()) {
        SaveWidth();
    }
}

ViewId CAllTreeView::IdOf(const QTreeWidgetItem* item) {
    // A search for an id asks this of thousands of items.
    if (item != nullptr && item->type() == CNavigationTreeItem::kType) {
        return static_cast<const CNavigationTreeItem*>(item)->Id();
    }
    // Other items keep their id under kIdRole; a null item gives 0.
    return item != nullptr ? item->data(0, kIdRole).toInt() : 0;
}

QTreeWidgetItem* CAllTreeView::MakeItem(const NavigationItem& item) const {
    auto* made = new CNavigationTreeItem(QString::fromStdString(item.text), item.id, item.image,
                                         IconOf(item.image));
    const ViewIdParts parts = SplitViewId(item.id);
    // Layout items with an index other than 0 become editable; index 0 stays read-only.
    if (parts.kind == ViewKind::GraphicalUsage && parts.index != 0) {
        made->setFlags(made->flags() | Qt::ItemIsEditable);
    }
    if (!item.children.empty()) {
        QList<QTreeWidgetItem*> children;
        // Children are built depth first and handed to the parent in one call.
        children.reserve(static_cast<qsizetype>(item.children.size()));
        for (const NavigationItem& child : item.children) {
            children.push_back(MakeItem(child));
        }
        made->addChildren(children);
    }
    return made;
}

QTreeWidgetItem* CAllTreeView::AddItem(QTreeWidgetItem* parent, const NavigationItem& item,
                                       int at) {
    QTreeWidgetItem* added = MakeItem(item);
    if (parent == nullptr) {
        addTopLevelItem(added);
    } else {
        // A negative position appends the item after the last child.
        parent->insertChild(at < 0 ? parent->childCount() : at, added);
    }
    return added;
}

QTreeWidgetItem* CAllTreeView::AddSortedItem(QTreeWidgetItem* parent, const NavigationItem& item) {
    // The children are in text order; a search by halves keeps thousands of layouts quick.
    int low = 0;
    int high = parent->childCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        // Equal texts move low past the middle, so an item goes after its equals. For example,
        // children "A" and "C" with "B" inserted: middle 1 ("C") sets high to 1, middle 0 ("A")
        // sets low to 1, and "B" goes in at 1.
        if (TreeTextLess(item.text, parent->child(middle)->text(0).toStdString())) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return AddItem(parent, item, low);
}

bool CAllTreeView::IsOnLabel(const QTreeWidgetItem* item, const QPoint& viewportPos) const {
    if (item == nullptr) {
        return false;
    }
    // The icon and the text, not the row's room beyond them.
    QRect label = visualItemRect(item);
    // The width is the icon plus two paddings plus the text's advance. With a 16-pixel icon and 60
    // pixels of text, that is 16 + 16 + 60 = 92 pixels from the item's left edge.
    label.setWidth(iconSize().width() + kLabelPadding * 2 +
                   QFontMetrics(item->font(0)).horizontalAdvance(item->text(0)));
    return label.contains(viewportPos);
}

QIcon CAllTreeView::IconOf(int image) const {
    return image >= 0 && static_cast<size_t>(image) < icons_.size()
               ? icons_[static_cast<size_t>(image)]
               : QIcon();
}

void CAllTreeView::SetImage(QTreeWidgetItem* item, int image) {
    item->setData(0, kImageRole, image);
    item->setIcon(0, IconOf(image));
}

void CAllTreeView::OnInitialUpdate(bool openSelected) {
    // A second call changes nothing.
    if (initialised_) {
        return;
    }
    // Building the tree and selecting the first item must not switch the frame unless openSelected
    // asks for it.
    programmatic_ = true;
    root_ = AddItem(nullptr, treeitem::Quillex());
    alarms_ = AddItem(nullptr, treeitem::Alarms(context_.doc.UnseenAlarms()));
    graphical_ = AddItem(nullptr, treeitem::GraphicalUsage());
    // The thousands of intercom and layout items go in below the three out of the tree, which
    // then takes them in one insertion instead of one each.
    const QList<QTreeWidgetItem*> top = invisibleRootItem()->takeChildren();
    const CGraphicLayouts& layouts = context_.layouts;
    // Layout names are read from index 1; entries with empty names get no item.
    for (int i = 1; i < layouts.NameCount(); ++i) {
        if (!layouts.Name(i).empty()) {
            AddSortedItem(graphical_, treeitem::Layout(i, layouts.Name(i)));
        }
    }
    // SyncIntercoms puts the Intercoms item first under root_, and only when the database can be
    // read.
    SyncIntercoms();
    for (const NavigationItem& item : treeitem::AllViews()) {
        AddItem(root_, item);
    }
    addTopLevelItems(top);
    root_->setExpanded(true);
    graphical_->setExpanded(true);
    initialised_ = true;
    // openSelected decides whether selecting the Requests item for all switches the frame.
    programmatic_ = !openSelected;
    setCurrentItem(FindItem(root_, MakeViewId(ViewKind::Requests, kViewIdAll, kViewIdAll)));
    programmatic_ = false;
}

QTreeWidgetItem* CAllTreeView::FindItem(QTreeWidgetItem* start, ViewId id) const {
    const FindCallback hasId = [id](const CVorlinTreeCtrl&, QTreeWidgetItem* item,
                                    const QVariant&) { return IdOf(item) == id; };
    // Searches start's subtree, then the subtree of each later sibling at that level, and stops at
    // the last sibling without climbing higher. Started at root_, it covers every top-level item
    // after root_ as well.
    for (QTreeWidgetItem* item = start; item != nullptr;) {
        if (QTreeWidgetItem* found = FindItem(item, hasId, {}, kDepthFirst | kFirstMatch)) {
            return found;
        }
        QTreeWidgetItem* parent = item->parent();
        item = parent != nullptr ? parent->child(parent->indexOfChild(item) + 1)
                                 : topLevelItem(indexOfTopLevelItem(item) + 1);
    }
    return nullptr;
}

void CAllTreeView::SetBold(QTreeWidgetItem* item, bool bold) {
    // Bold marks the current item.
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
}

void CAllTreeView::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (previous != nullptr) {
        SetBold(previous, false);
    }
    if (current == nullptr) {
        return;
    }
    SetBold(current, true);
    // Only selections the user makes switch the frame.
    if (!programmatic_) {
        SwitchFrameTo(IdOf(current));
    }
}

void CAllTreeView::SwitchFrameTo(ViewId id) {
    const ViewIdParts parts = SplitViewId(id);
    // An id whose kind is None switches nothing.
    if (parts.kind == ViewKind::None) {
        return;
    }
    // The filter is built from the id's parts and lives only for this call; SetViewKind gets a raw
    // pointer to it.
    const std::unique_ptr<CVorlinFilterData> filter =
        NewViewFilter(parts.kind, parts.index, parts.sub);
    frame_.SetViewKind(parts.kind, filter.get());
}

void CAllTreeView::SelectViewItem(ViewKind kind, const CVorlinFilterData* filter) {
    // Nothing happens without a filter, before the tree is built, or when AutoSynchronizeTreeView
    // is off.
    if (filter == nullptr || root_ == nullptr ||
        !context_.settings.Snapshot().AutoSynchronizeTreeView) {
        return;
    }
    QTreeWidgetItem* item =
        FindItem(root_, MakeViewId(kind, filter->Selector(1), filter->Selector(2)));
    if (item == nullptr) {
        // Falls back to the item with the same kind and first selector and "all" as the second.
        // For example, a missing (kind, 5, 7) selects (kind, 5, all).
        item = FindItem(root_, MakeViewId(kind, filter->Selector(1), kViewIdAll));
    }
    if (item != nullptr) {
        // The flag is saved and restored, so this selection does not switch the frame back and a
        // caller's flag survives.
        const bool was = std::exchange(programmatic_, true);
        setCurrentItem(item);
        scrollToItem(item);
        programmatic_ = was;
    }
}

void CAllTreeView::OnUpdate(IViewHintReceiver* sender, ViewUpdateHint hint,
                            const HintPayload& payload) {
    // Hints before initialisation, and hints the tree sent itself, are ignored.
    if (!initialised_ || sender == this) {
        return;
    }
    if (hint & hint::kFilterChanged) {
        // Filters reach only the panes of one frame; another frame's is not this tree's.
        const auto* widget = dynamic_cast<const QWidget*>(sender);
        // A sender that is not a widget is taken as this tree's frame.
        if (widget == nullptr || CChildFrame::Of(widget) == &frame_) {
            SelectViewItem(frame_.Kind(), dynamic_cast<const CVorlinFilterData*>(payload.object));
        }
    }
    if (hint & (hint::kLayoutAdded | hint::kLayoutDeleted | hint::kLayoutRenamed)) {
        OnLayoutHint(hint, payload.layoutIndex);
        viewport()->update();
        // Layout hints return here, so intercom and alarm bits in the same hint are not handled.
        return;
    }
    if (hint & hint::kNewUnseenAlarm) {
        SetImage(alarms_, treeimage::kUnseenAlarms);
    }
    if (hint & hint::kUnseenAlarmCleared) {
        SetImage(alarms_, treeimage::kAlarms);
    }
    if (hint & (hint::kIntercomsAdded | hint::kIntercomsEdited)) {
        SyncIntercoms();
    }
}

QTreeWidgetItem* CAllTreeView::FindLayoutItem(int index) const {
    // The search starts at the first layout and runs across its siblings, so it covers only the
    // layout items.
    return FindItem(graphical_->child(0), MakeViewId(ViewKind::GraphicalUsage, index, kViewIdAll));
}

void CAllTreeView::OnLayoutHint(ViewUpdateHint hint, int index) {
    QTreeWidgetItem* item = FindLayoutItem(index);
    const QString name = QString::fromStdString(context_.layouts.Name(index));
    // When the added layout already has an item, the code falls through to the text check below,
    // as a rename does.
    if (hint & hint::kLayoutAdded) {
        if (item == nullptr) {
            if (!name.isEmpty()) {
                AddSortedItem(graphical_, treeitem::Layout(index, name.toStdString()));
            }
            return;
        }
    } else if (hint & hint::kLayoutDeleted) {
        if (item != nullptr) {
            DeleteLayoutItem(item);
        }
        return;
    } else if (item == nullptr || index == 0) {
        return;
    }
    if (item->text(0) != name) {
        item->setText(0, name);
        // The item's place is kept in text order after its text changes.
        graphical_->sortChildren(0, Qt::AscendingOrder);
    }
}

void CAllTreeView::DeleteLayoutItem(QTreeWidgetItem* item) {
    // programmatic_ is false here, so selecting graphical_ also switches the frame to its view.
    if (item == currentItem()) {
        // The layout is gone: the frame shows the default one instead.
        setCurrentItem(graphical_);
    }
    delete item;
}

void CAllTreeView::SyncIntercoms() {
    CVorlinDatabase* db = context_.doc.Database();
    // Without an open database, the intercom items stay as they are.
    if (db == nullptr || !db->IsOpen()) {
        return;
    }
    std::optional<std::vector<TreeIntercom>> rows;
    try {
        const CDocumentNames names(context_.doc);
        CIntercomNamesRS intercoms(db->Database());
        intercoms.Open();
        // ShowNamelessIntercoms decides whether intercoms without a name are listed.
        rows =
            ReadTreeIntercoms(intercoms, context_.settings.Snapshot().ShowNamelessIntercoms, names);
    } catch (const CDaoException& e) {
        ReportDaoException(e, "Error, reading intercom names\nDescription: %s");
        return;
    }
    if (!rows) {
        return;
    }
    if (intercoms_ == nullptr) {
        // The Intercoms item is made on the first successful read and goes in as root_'s first
        // child.
        intercoms_ = AddItem(root_, treeitem::Intercoms(), 0);
    }
    std::map<ViewId, QTreeWidgetItem*> stale;
    // Collects the direct children of Intercoms by id. The callback returns false so that every
    // child is visited.
    FindItem(
        intercoms_,
        [&stale](const CVorlinTreeCtrl&, QTreeWidgetItem* item, const QVariant&) {
            stale[IdOf(item)] = item;
            return false;
        },
        {}, kSkipStart | kFirstLevel);
    bool renamed = false;
    for (const TreeIntercom& row : *rows) {
        // Each row is matched by its trunk summary id: new ones are inserted in order and known
        // ones are renamed. What is left in stale afterwards has no row.
        const auto it = stale.find(MakeViewId(ViewKind::TrunkSummary, row.number, kViewIdAll));
        const QString text = QString::fromStdString(row.text);
        if (it == stale.end()) {
            AddSortedItem(intercoms_, treeitem::Intercom(row.number, row.text));
            continue;
        }
        if (it->second->text(0) != text) {
            it->second->setText(0, text);
            // Renamed items are sorted once after the loop rather than each time.
            renamed = true;
        }
        stale.erase(it);
    }
    // An intercom leaving the tree does not take the frame away from what it shows; the
    // selection moves up to "Intercoms".
    const bool was = std::exchange(programmatic_, true);
    for (const auto& [id, item] : stale) {
        // If the current item is the stale one or lies below it, Intercoms becomes current before
        // the delete.
        for (const QTreeWidgetItem* at = currentItem(); at != nullptr; at = at->parent()) {
            if (at == item) {
                setCurrentItem(intercoms_);
                break;
            }
        }
        delete item;
    }
    programmatic_ = was;
    if (renamed) {
        intercoms_->sortChildren(0, Qt::AscendingOrder);
    }
}

int CAllTreeView::SelectedLayoutIndex() const {
    const ViewIdParts parts = SplitViewId(IdOf(currentItem()));
    // Gives -1 when the current item is not a graphical-usage item.
    return parts.kind == ViewKind::GraphicalUsage ? parts.index : -1;
}

bool CAllTreeView::IsSavedLayoutSelected() const {
    const int index = SelectedLayoutIndex();
    // Saved layouts have the indices 1 to NameCount() - 1.
    return index >= 1 && index < context_.layouts.NameCount();
}

void CAllTreeView::AddSavedView() {
    // Needs file operations allowed and a built tree.
    if (!context_.settings.Snapshot().AllowFileOperations || graphical_ == nullptr) {
        return;
    }
    const std::optional<int> index = AddSavedLayout(context_.layouts);
    if (!index) {
        // HasRoomForLayout picks which reason is logged.
        TreeLog().Printf(loglevel::kNotice,
                         context_.layouts.HasRoomForLayout()
                             ? "No new layout: every name from view1 to view999 is taken"
                             : "No new layout: there are as many layouts as can be listed");
        return;
    }
    QTreeWidgetItem* item =
        AddSortedItem(graphical_, treeitem::Layout(*index, context_.layouts.Name(*index)));
    graphical_->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
    // Other views learn the new layout's index.
    context_.doc.UpdateAllViews(this, hint::kLayoutAdded, {nullptr, *index});
}

void CAllTreeView::DeleteSavedView() {
    const AppSettings settings = context_.settings.Snapshot();
    if (!settings.AllowFileOperations || !IsSavedLayoutSelected()) {
        return;
    }
    QTreeWidgetItem* item = currentItem();
    const int index = SelectedLayoutIndex();
    const std::string name = item->text(0).toStdString();
    // The question is asked only when ConfirmFileDeletes is set, and any answer other than yes
    // keeps the layout.
    if (settings.ConfirmFileDeletes &&
        Ui().MessageBox(StrFormat(LoadString(ids::kConfirmDeleteLayout).c_str(), name.c_str()),
                        LoadString(ids::kAppCaption),
                        mb::kYesNo | mb::kIconExclamation) != answer::kYes) {
        return;
    }
    std::string error;
    // If deleting the layout fails, the failure is logged and the tree and layouts stay as they
    // were.
    if (!DeleteSavedLayout(context_.layouts, index, error)) {
        TreeLog().Printf(loglevel::kAlways, "Layout %s not deleted: %s", name.c_str(),
                         error.c_str());
        return;
    }
    // The views of the layout go before it does.
    DeleteLayoutItem(item);
    context_.layouts.DeleteGraphicLayout(index);
    context_.doc.UpdateAllViews(this, hint::kLayoutDeleted, {nullptr, index});
}

void CAllTreeView::StartRename() {
    if (!context_.settings.Snapshot().AllowEditOperations || !IsSavedLayoutSelected()) {
        return;
    }
    QTreeWidgetItem* item = currentItem();
    // The item is shown plain during the edit; RenameSavedView makes it bold again.
    SetBold(item, false);
    // Cleared so that a cancelled edit leaves an empty name.
    pendingLabel_.clear();
    // The id is kept rather than the item, which is looked up again after the edit.
    editedId_ = IdOf(item);
    editItem(item);
}

void CAllTreeView::OnLabelEditClosed() {
    // The typed text is taken and pendingLabel_ is emptied for the next edit.
    const QString typed = std::exchange(pendingLabel_, QString());
    const ViewId id = editedId_;
    // After the editor has gone: the rename may sort the items under it.
    QMetaObject::invokeMethod(
        this, [this, id, typed] { RenameSavedView(FindItem(root_, id), typed); },
        Qt::QueuedConnection);
}

void CAllTreeView::RenameSavedView(QTreeWidgetItem* item, const QString& typed) {
    if (item == nullptr) {
        return;
    }
    // The item is bold again only if it is still current.
    SetBold(item, item == currentItem());
    const ViewIdParts parts = SplitViewId(IdOf(item));
    // A blank name, or an item that is not a layout, is ignored without a message.
    if (parts.kind != ViewKind::GraphicalUsage || TrimLayoutName(typed.toStdString()).empty()) {
        return;
    }
    // The old name is kept for the refusal message.
    const std::string old = context_.layouts.Name(parts.index);
    const LayoutRenameResult result =
        RenameSavedLayout(context_.layouts, parts.index, typed.toStdString());
    switch (result.outcome) {
        case LayoutRename::Renamed:
            // The text comes from the stored name after the rename rather than from the typed
            // text.
            item->setText(0, QString::fromStdString(context_.layouts.Name(parts.index)));
            graphical_->sortChildren(0, Qt::AscendingOrder);
            scrollToItem(item);
            context_.doc.UpdateAllViews(this, hint::kLayoutRenamed, {nullptr, parts.index});
            break;
        case LayoutRename::Refused:
        case LayoutRename::Failed: {
            // The operator typed the name: the status bar says why it was not taken.
            const std::string why = RenameRefusal(old, typed.toStdString(), result);
            TreeLog().Printf(loglevel::kAlways, "%s", why.c_str());
            // The reason goes to the status bar as a status tip event sent to this tree.
            QStatusTipEvent tip(QString::fromStdString(why));
            QCoreApplication::sendEvent(this, &tip);
            break;
        }
        case LayoutRename::Unchanged:
            break;
    }
}

// Returns true for the three layout commands, which it handles, and false otherwise.
bool CAllTreeView::OnCommand(int id) {
    switch (id) {
        case cmd::kNewLayout:
            AddSavedView();
            return true;
        case cmd::kDeleteLayout:
            DeleteSavedView();
            return true;
        case cmd::kRenameLayout:
            StartRename();
            return true;
        default:
            return false;
    }
}

// Enables each layout command by the settings and the selection; other ids give nullopt.
std::optional<CommandUi> CAllTreeView::OnUpdateCommand(int id) const {
    const AppSettings settings = context_.settings.Snapshot();
    switch (id) {
        case cmd::kNewLayout:
            return CommandUi{settings.AllowFileOperations, false};
        case cmd::kDeleteLayout:
            return CommandUi{settings.AllowFileOperations && IsSavedLayoutSelected(), false};
        case cmd::kRenameLayout:
            return CommandUi{settings.AllowEditOperations && IsSavedLayoutSelected(), false};
        default:
            return std::nullopt;
    }
}

uint32_t CAllTreeView::HelpHitAt(const QPoint& viewportPos) const {
    const QTreeWidgetItem* item = itemAt(viewportPos);
    // Away from a label, the tree's general help context is used.
    return IsOnLabel(item, viewportPos) ? TreeItemHelpId(IdOf(item)) : kTreeHelpContext;
}

void CAllTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (event->button() == Qt::RightButton) {
        // A new frame shows the item's view; this frame and its selection stay as they are.
        if (IsOnLabel(item, pos) && context_.openFilteredView) {
            const ViewIdParts parts = SplitViewId(IdOf(item));
            context_.openFilteredView(parts.kind, parts.index, parts.sub);
        }
        event->accept();
        return;
    }
    // Clicking the current item switches the frame again only for a list view the frame is not
    // already showing.
    if (event->button() == Qt::LeftButton && item != nullptr && item == currentItem() &&
        visualItemRect(item).contains(pos)) {
        // The selected item opens its list view again once the frame shows something else.
        const ViewId id = IdOf(item);
        CVorlinFormView* form = frame_.FormView();
        if (IsListViewKind(SplitViewId(id).kind) &&
            !ShowsViewId(frame_.Kind(), form != nullptr ? form->GetFilterData() : nullptr, id)) {
            SwitchFrameTo(id);
        }
        event->accept();
        return;
    }
    CVorlinTreeCtrl::mousePressEvent(event);
}

void CAllTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (event->button() == Qt::LeftButton && item != nullptr &&
        visualItemRect(item).contains(pos)) {
        // The press before went to the selection rule, not to the control.
        item->setExpanded(!item->isExpanded());
    }
    // A second right click is not a second new frame.
    event->accept();
}

void CAllTreeView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (event->modifiers() & Qt::ShiftModifier) {
            // Shift+F1 asks for popup help at a point just inside the current item's label: its
            // top-left corner plus (8, 1).
            const QRect rect = visualItemRect(currentItem());
            CVorlinDialog::RequestHelp(HelpHitAt(rect.topLeft() + QPoint(kLabelPadding, 1)),
                                       help::kContextPopup);
        } else {
            CVorlinDialog::RequestHelp(kTreeHelpContext, help::kContext);
        }
        return;
    }
    // Insert, Delete and F2 act only while a graphical-usage item is current; the called functions
    // check the layout further.
    if (SelectedLayoutIndex() >= 0) {
        switch (event->key()) {
            case Qt::Key_Insert:
                AddSavedView();
                return;
            case Qt::Key_Delete:
                DeleteSavedView();
                return;
            case Qt::Key_F2:
                StartRename();
                return;
            default:
                break;
        }
    }
    CVorlinTreeCtrl::keyPressEvent(event);
}

void CAllTreeView::resizeEvent(QResizeEvent* event) {
    CVorlinTreeCtrl::resizeEvent(event);
    // Only a visible tree with a width above zero restarts the timer.
    if (isVisible() && width() > 0) {
        widthTimer_.start();
    }
}

void CAllTreeView::SaveWidth() {
    widthTimer_.stop();
    // Writes only a width that differs from the stored one; a missing entry reads as -1, so the
    // first save writes.
    if (width() > 0 && context_.profile.GetProfileInt(kPreferences, kWidthKey, -1) != width()) {
        context_.profile.WriteProfileInt(kPreferences, kWidthKey, width());
    }
}

bool CAllTreeView::viewportEvent(QEvent* event) {
    // What's This is answered here with popup help for the point under the cursor.
    if (event->type() == QEvent::WhatsThis) {
        const auto* help = static_cast<QHelpEvent*>(event);
        CVorlinDialog::RequestHelp(HelpHitAt(help->pos()), help::kContextPopup);
        return true;
    }
    return CVorlinTreeCtrl::viewportEvent(event);
}

}  // namespace corvane
