/*
 * Lays out a child window of the MDI area: the navigation tree on the left and, to its right, a
 * vertical splitter with a form pane above a lower pane (a list, a graphical scroll view or a
 * blank placeholder), plus two info status bars under them. SetViewKind swaps the panes for a view
 * kind, keeps each kind's pane sizes in static storage that every frame shares, owns the list
 * recordset and hands a switched filter to the form. The info bars' visibility is kept per kind in
 * the profile, and their texts come from the list. Commands reach the frame first and then its
 * outer splitter.
 */
#include "ui/views/ChildFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

#include "document/VorlinDoc.h"
#include "graphics/GraphicLayouts.h"
#include "platform/Format.h"
#include "platform/ProfileStore.h"
#include "presentation/BarState.h"
#include "presentation/FilterData.h"
#include "store/VorlinDatabase.h"
#include "ui/AppResources.h"
#include "ui/VorlinStatusBar.h"
#include "ui/views/AllTreeView.h"
#include "ui/views/GraphicalFormView.h"
#include "ui/views/ViewPanes.h"
#include "ui/views/VorlinFormView.h"
#include "ui/views/VorlinListView.h"
#include "ui/views/VorlinScrollView.h"
#include "ui/views/VorlinSplitterWnd.h"
#include "ui/views/VorlinView.h"

namespace corvane {
namespace {

constexpr const char* kPreferences = "Preferences";
// Pane ids run on from kFirstInfoPane per bar: bar 0 gets 201 to 205, bar 1 gets 206 to 210.
constexpr int kInfoPanesPerBar = 5;
constexpr int kFirstInfoPane = 201;

// Cleared when the first child frame is activated; until then the first frame's pane sizes
// become the defaults of new panes.
bool& FirstFrame() {
    // One flag for all frames; showEvent clears it the first time any frame is shown.
    static bool first = true;
    return first;
}

// A pane size once known is never 0 x 0, which means "not known yet"; a form may be 0 high.
QSize StoredSize(int width, int height) {
    // Example: StoredSize(0, 300) gives 1 x 300 and StoredSize(0, 0) gives 1 x 0, so even an empty
    // form's size is not null.
    return QSize(std::max(width, 1), std::max(height, 0));
}

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen this is an invalid size whose width and height are -1.
    return screen != nullptr ? screen->size() : QSize();
}

}  // namespace

// One slot per view kind, indexed by ViewKindNumber and shared by every frame, so a new frame of a
// kind opens with the sizes the last one left.
std::array<CChildFrame::PaneSizes, 9>& CChildFrame::KindPaneSizes() {
    static std::array<PaneSizes, 9> sizes;
    return sizes;
}

// Used by ReplaceView when a kind has no size of its own yet.
CChildFrame::PaneSizes& CChildFrame::DefaultPaneSizes() {
    static PaneSizes sizes;
    return sizes;
}

CChildFrame::CChildFrame(const ViewContext& context, QWidget* parent)
    : QMdiSubWindow(parent), context_(context) {
    // Qt deletes the frame once it has closed, which runs the destructor's teardown of panes and
    // recordset.
    setAttribute(Qt::WA_DeleteOnClose);
    CreateClient();
    // The tree's initial update selects "All Requests", which gives the frame its first kind.
    static_cast<CAllTreeView*>(tree_)->OnInitialUpdate();
}

CChildFrame::CChildFrame(const ViewContext& context, ViewKind kind, const CVorlinFilterData* filter,
                         QWidget* parent)
    : QMdiSubWindow(parent), context_(context) {
    setAttribute(Qt::WA_DeleteOnClose);
    CreateClient();
    // The tree is built without opening the request view, so the requested kind and filter are the
    // first view the frame shows.
    static_cast<CAllTreeView*>(tree_)->OnInitialUpdate(false);
    SetViewKind(kind, filter);
}

CChildFrame::~CChildFrame() {
    // The panes go before the recordset they show.
    delete widget();
    recordset_.reset();
}

CChildFrame* CChildFrame::Of(const QWidget* widget) {
    // Starts at the widget itself and climbs the parents, so any pane or control inside a frame
    // finds it; null when none is a frame.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFrame*>(const_cast<QWidget*>(w))) {
            return frame;
        }
    }
    return nullptr;
}

void CChildFrame::CreateClient() {
    // Ctrl+F4 is the main frame's "Close Window", which keeps the last child window open.
    if (QMenu* menu = systemMenu()) {
        for (QAction* action : menu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            // removeAll returns how many copies it dropped, so only actions that carried Ctrl+F4
            // get their shortcuts rewritten.
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4)) > 0) {
                action->setShortcuts(keys);
            }
        }
    }
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    outer_ = new CVorlinSplitterWnd(Qt::Horizontal, client);
    tree_ = new CAllTreeView(context_, *this, outer_);
    outer_->addWidget(tree_);
    inner_ = new CVorlinSplitterWnd(Qt::Vertical, outer_);
    outer_->addWidget(inner_);
    // Blank views hold both places of the inner splitter until SetViewKind puts real panes there.
    inner_->addWidget(new CVorlinView(inner_));
    inner_->addWidget(new CVorlinView(inner_));
    // Stretch goes to index 1, so when the frame resizes the tree keeps its width and the form its
    // height.
    outer_->setStretchFactor(1, 1);
    inner_->setStretchFactor(1, 1);
    const int treeWidth =
        context_.profile.GetProfileInt(kPreferences, "TreeViewWidth", kDefaultTreeWidth);
    const int formHeight =
        context_.profile.GetProfileInt(kPreferences, "DefaultFormHeight", kDefaultFormHeight);
    // The tree and form start at the profile's sizes; the second pane gets the rest of the room.
    outer_->setSizes({treeWidth, 1000});
    inner_->setSizes({formHeight, 1000});
    layout->addWidget(outer_, 1);

    for (int i = 0; i < 2; ++i) {
        // The two bars get the ids kInfoBar1 and kInfoBar1 + 1, which are also the commands that
        // toggle them.
        auto* bar = new CVorlinStatusBar(cmd::kInfoBar1 + i, client);
        bar->setSizeGripEnabled(false);
        // The room the main bar's size grip takes keeps the last pane clear of the edge.
        bar->setContentsMargins(
            0, 0, bar->style()->pixelMetric(QStyle::PM_SizeGripSize, nullptr, bar), 0);
        // Pane 0 has id 0; panes 1 to 5 carry the info ids. Each info pane is set up from a sample
        // text and then emptied.
        std::vector<int> ids = {0};
        for (int p = 0; p < kInfoPanesPerBar; ++p) {
            ids.push_back(kFirstInfoPane + i * kInfoPanesPerBar + p);
        }
        bar->SetIndicators(ids);
        for (int p = 1; p <= kInfoPanesPerBar; ++p) {
            bar->SetPaneInfoFromText(p, ids[p], CVorlinStatusBar::kNormal,
                                     QStringLiteral("Status Bar Text"));
            bar->SetPaneText(p, QString());
        }
        // The list's kind of help: its form's template id, the low half of its help id.
        bar->SetListHelpKind([this] {
            // Example: a help id of 0x12345678 gives the kind 0x5678; with no list the kind is 0.
            return list_ != nullptr ? static_cast<int>(list_->GetHelpId() & 0xFFFF) : 0;
        });
        // Bars start hidden; ReloadInfoBars shows the ones saved as visible.
        bar->hide();
        layout->addWidget(bar);
        infoBars_[i] = bar;
    }
    setWidget(client);

    // Slot 0 stays null only until a frame reaches this point, because StoredSize never yields a
    // null size, so the profile is read once per run.
    if (KindPaneSizes()[0].form.isNull()) {
        // The first frame: the form heights of every kind from the profile.
        for (int k = 0; k < 9; ++k) {
            const ViewKind kind = static_cast<ViewKind>(k);
            const int height = context_.profile.GetProfileInt(
                kPreferences, TraitsOf(kind).formHeightKey,
                kind == ViewKind::GraphicalUsage ? 0 : kDefaultFormHeight);
            KindPaneSizes()[k].form = StoredSize(0, height);
        }
        DefaultPaneSizes().form = StoredSize(0, formHeight);
    }
}

void CChildFrame::StorePaneSizes() {
    const QList<int> heights = inner_->sizes();
    // A frame not shown yet has no sizes of its own to keep.
    if (heights.size() != 2 || !inner_->isVisible()) {
        return;
    }
    const int width = inner_->width();
    // Indexed by kind_, so callers must store before kind_ changes.
    PaneSizes& sizes = KindPaneSizes()[static_cast<size_t>(ViewKindNumber(kind_))];
    if (form_ != nullptr) {
        sizes.form = StoredSize(width, heights[0]);
    }
    // Placeholders are not counted: only a real list or graphical view leaves a lower size worth
    // keeping.
    const bool lower = list_ != nullptr || graphical_ != nullptr;
    if (lower) {
        sizes.list = StoredSize(width, heights[1]);
    }
    // Only while FirstFrame is set do these sizes also become the defaults for kinds that have
    // none.
    if (FirstFrame() && (form_ != nullptr || lower)) {
        DefaultPaneSizes() = {StoredSize(width, heights[0]), StoredSize(width, heights[1])};
    }
}

void CChildFrame::SetViewKind(ViewKind kind, const CVorlinFilterData* filter) {
    // Saves the outgoing kind's sizes first, while kind_ still names it.
    StorePaneSizes();
    kind_ = kind;
    PaneSizes& sizes = KindPaneSizes()[static_cast<size_t>(ViewKindNumber(kind))];
    const PaneSizes& defaults = DefaultPaneSizes();
    bool replaced = false;
    const auto replaceForm = [&](CVorlinFormView* form) {
        // A null form leaves a blank view in the upper place; ReplaceView gets the kind's stored
        // size and the default size.
        inner_->ReplaceView(0, form != nullptr ? static_cast<QWidget*>(form) : new CVorlinView,
                            sizes.form, defaults.form);
        form_ = form;
    };
    // The list or the graphical view, or a placeholder.
    const auto replaceLower = [&](QWidget* pane) {
        // Both pointers are cleared before the old pane is replaced, then at most one is set again
        // from the new pane's type; a placeholder sets neither.
        list_ = nullptr;
        graphical_ = nullptr;
        inner_->ReplaceView(1, pane != nullptr ? pane : new CVorlinView, sizes.list, defaults.list);
        list_ = qobject_cast<CVorlinListView*>(pane);
        graphical_ = qobject_cast<CVorlinScrollView*>(pane);
        if (list_ != nullptr) {
            // The list pushes new counts to the info bars through this signal.
            connect(list_, &CVorlinListView::InfoTextsChanged, this, &CChildFrame::UpdateInfoBars);
        }
    };
    // A list kind reuses the form, list and recordset already of that kind; replaced records
    // whether any pane is new.
    if (IsListViewKind(kind)) {
        if (form_ == nullptr || form_->Kind() != kind) {
            replaceForm(CreateFormView(kind, context_, nullptr));
            replaced = true;
        }
        if (list_ == nullptr || list_->Kind() != kind) {
            replaceLower(CreateListView(kind, context_, nullptr));
            replaced = true;
        }
        if (recordset_ == nullptr || recordsetKind_ != kind) {
            CVorlinDatabase* db = context_.doc.Database();
            // No recordset while the database is closed or missing.
            recordset_ =
                db != nullptr && db->IsOpen() ? CreateListRecordset(kind, db->Database()) : nullptr;
            recordsetKind_ = kind;
        }
    } else if (kind == ViewKind::GraphicalUsage) {
        replaceForm(new CGraphicalFormView(context_, nullptr));
        replaceLower(new CVorlinScrollView(context_, nullptr));
        recordset_.reset();
        recordsetKind_ = ViewKind::None;
        const int given = filter != nullptr ? filter->Selector(1) : 0;
        // Selector 1 names the layout; out of range falls back to 0. Example: with 3 names, 5 or
        // -1 gives 0, 2 gives 2.
        const int layoutIndex = given >= 0 && given < context_.layouts.NameCount() ? given : 0;
        graphical_->SetLayoutIndex(layoutIndex);
        setWindowTitle(CVorlinScrollView::FrameTitle(context_.layouts, layoutIndex));
        replaced = true;
    } else {
        replaceForm(nullptr);
        replaceLower(nullptr);
        recordset_.reset();
        recordsetKind_ = ViewKind::None;
        replaced = true;
    }

    setWindowIcon(context_.resources.Icon(TraitsOf(kind).frameIcon));
    ReloadInfoBars();

    // The order matters: the list gets its recordset and the form its list before the filter is
    // applied and the panes are initialised.
    if (form_ != nullptr && list_ != nullptr) {
        list_->SetRecordset(recordset_.get());
        form_->SetListView(list_);
        form_->SetTreeView(dynamic_cast<IViewHintReceiver*>(tree_));
        CVorlinFilterData* own = form_->GetFilterData();
        if (filter != nullptr && own != nullptr) {
            // The form's own filter is cloned and merged with the given one, so the form's filter
            // is not edited in place.
            const std::unique_ptr<CVorlinFilterData> given = own->Clone();
            TakeSwitchedFilter(*given, *filter);
            // changed is 0 when the panes are new (their initial update follows) and 1 when the
            // same panes must react to the filter.
            given->changed = replaced ? 0 : 1;
            form_->ApplyFilter(given.get());
        }
        // Same panes: only the title is refreshed; new panes run their initial updates, form
        // before list.
        if (!replaced) {
            form_->UpdateFrameTitle();
        } else {
            form_->OnInitialUpdate();
            form_->repaint();
            list_->OnInitialUpdate();
        }
        UpdateInfoBars();
    } else if (form_ != nullptr && graphical_ != nullptr) {
        form_->SetTreeView(dynamic_cast<IViewHintReceiver*>(tree_));
        form_->OnInitialUpdate();
        form_->repaint();
        inner_->repaint();
        graphical_->OnInitialUpdate();
        UpdateInfoBars();
    } else {
        setWindowTitle(QString());
    }
    if (kind == ViewKind::Alarms) {
        // The views hear that the unseen alarm is cleared before the document clears its count.
        context_.doc.UpdateAllViews(nullptr, hint::kUnseenAlarmCleared, {});
        context_.doc.ClearUnseenAlarms();
    }
    if (filter != nullptr) {
        // Only a switch with a filter moves the tree's selection; the tree does not switch the
        // frame back.
        if (auto* tree = dynamic_cast<INavigationTree*>(tree_)) {
            tree->SelectViewItem(kind, filter);
        }
    }
    emit KindChanged(kind);
}

void CChildFrame::SwitchViewKindLater(ViewKind kind, std::unique_ptr<CVorlinFilterData> filter) {
    // The filter is held by a shared pointer because the queued lambda must be copyable; it lives
    // until the call runs.
    std::shared_ptr<CVorlinFilterData> shared(std::move(filter));
    QMetaObject::invokeMethod(
        this, [this, kind, shared] { SetViewKind(kind, shared.get()); }, Qt::QueuedConnection);
}

QString CChildFrame::BarStatePrefix() const {
    // The prefix differs per kind, so each kind keeps its own bar state in the profile.
    return QString::fromStdString(StrFormat(kBarStateFormat, ViewKindNumber(kind_)));
}

void CChildFrame::ReloadInfoBars() {
    // Every bar is hidden first; without a form they stay hidden.
    for (CVorlinStatusBar* bar : infoBars_) {
        bar->hide();
    }
    if (form_ == nullptr) {
        return;
    }
    const std::string prefix = BarStatePrefix().toStdString();
    const std::string summary = prefix + "-Summary";
    const QSize screen = ScreenSize();
    CProfileStore& profile = context_.profile;
    CProfileStore::Batch batch(profile);
    const std::pair<const char*, int> screenKeys[] = {{"ScreenCX", screen.width()},
                                                      {"ScreenCY", screen.height()}};
    // Each screen size value is written back with what was stored, defaulting to the current
    // screen, so the summary always holds both.
    for (const auto& [key, def] : screenKeys) {
        profile.WriteProfileInt(summary, key, profile.GetProfileInt(summary, key, def));
    }
    int offered = 0;
    for (int i = 0; i < 2; ++i) {
        const std::string section = StrFormat("%s-Bar%d", prefix.c_str(), i);
        // A missing BarID defaults to the bar's command id and is written back.
        const int id = profile.GetProfileInt(section, "BarID", cmd::kInfoBar1 + i);
        profile.WriteProfileInt(section, "BarID", id);
        // Bars counts how many of the two bars this kind's form enables.
        offered += form_->IsInfoBarEnabled(id) ? 1 : 0;
    }
    profile.WriteProfileInt(summary, "Bars", offered);
    batch.Close();
    // Kind None keeps both bars hidden after its profile entries are written.
    if (kind_ == ViewKind::None) {
        return;
    }
    for (const BarInfo& bar : LoadBarState(profile, prefix)) {
        for (CVorlinStatusBar* info : infoBars_) {
            // A bar is shown only when a saved entry names its id and the form enables that bar.
            if (info->BarId() == bar.id && form_->IsInfoBarEnabled(bar.id)) {
                info->setVisible(bar.visible);
            }
        }
    }
}

void CChildFrame::UpdateInfoBars() {
    for (int i = 0; i < 2; ++i) {
        for (int p = 1; p <= kInfoPanesPerBar; ++p) {
            const QString text =
                list_ != nullptr ? list_->GetInfoText(i * kInfoPanesPerBar + p) : QString();
            // A pane grows to its longest count, so the bar does not jitter from tick to tick.
            infoBars_[i]->SetPaneTextSized(p, text, true);
            infoBars_[i]->setEnabled(list_ != nullptr);
        }
    }
}

void CChildFrame::ToggleInfoBar(int barId) {
    // Any id other than kInfoBar1 toggles the second bar.
    CVorlinStatusBar* bar = infoBars_[barId == cmd::kInfoBar1 ? 0 : 1];
    bar->setVisible(bar->isHidden());
    // A list may count only for the bars shown: a bar shown again asks for its texts.
    UpdateInfoBars();
    // Kind None has no bar state to keep.
    if (kind_ != ViewKind::None) {
        SaveBarState();
    }
}

void CChildFrame::SaveBarState() {
    const QSize screen = ScreenSize();
    std::vector<BarInfo> bars;
    for (const CVorlinStatusBar* bar : infoBars_) {
        // Each bar is saved with its id and whether it is shown, together with the screen size.
        bars.push_back({bar->BarId(), !bar->isHidden()});
    }
    corvane::SaveBarState(context_.profile, BarStatePrefix().toStdString(), bars, screen.width(),
                          screen.height());
}

bool CChildFrame::CanClose() const {
    const QMdiArea* area = mdiArea();
    // False outside an MDI area and for the last child window, so one frame always stays open.
    return area != nullptr && area->subWindowList().size() > 1;
}

bool CChildFrame::OnCommand(int id) {
    switch (id) {
        case cmd::kCloseWindow:
            if (CanClose()) {
                close();
            }
            return true;
        case cmd::kInfoBar1:
        case cmd::kInfoBar2:
            ToggleInfoBar(id);
            return true;
        case cmd::kNextPane:
        case cmd::kPrevPane:
            ActivateNextPane(id == cmd::kNextPane);
            return true;
        default:
            return false;
    }
}

std::optional<CommandUi> CChildFrame::OnUpdateCommand(int id) const {
    switch (id) {
        case cmd::kCloseWindow:
            return CommandUi{CanClose(), false};
        case cmd::kInfoBar1:
        case cmd::kInfoBar2: {
            const CVorlinStatusBar* bar = infoBars_[id == cmd::kInfoBar1 ? 0 : 1];
            return CommandUi{form_ != nullptr && form_->IsInfoBarEnabled(id), !bar->isHidden()};
        }
        case cmd::kNextPane:
        case cmd::kPrevPane:
            return CommandUi{true, false};
        default:
            return std::nullopt;
    }
}

bool CChildFrame::RouteCommand(int id) {
    // The frame's own commands come first; any other goes to the outer splitter and its panes.
    return OnCommand(id) || outer_->RouteCommand(id);
}

std::optional<CommandUi> CChildFrame::RouteCommandUpdate(int id) const {
    if (auto ui = OnUpdateCommand(id)) {
        return ui;
    }
    return outer_->RouteCommandUpdate(id);
}

void CChildFrame::ActivateNextPane(bool forward) {
    std::vector<QWidget*> panes;
    // Cycle order is tree, form, list, graphical view, over the visible ones only.
    for (QWidget* pane : {tree_, static_cast<QWidget*>(form_), static_cast<QWidget*>(list_),
                          static_cast<QWidget*>(graphical_)}) {
        if (pane != nullptr && pane->isVisible()) {
            panes.push_back(pane);
        }
    }
    if (panes.empty()) {
        return;
    }
    // With focus in no pane, at is the last, so forward goes to the first pane and backward to the
    // one before the last.
    size_t at = panes.size() - 1;
    for (size_t i = 0; i < panes.size(); ++i) {
        if (panes[i]->isAncestorOf(focusWidget()) || panes[i] == focusWidget()) {
            at = i;
            break;
        }
    }
    // Example: three panes with focus in pane 1; backward gives (1 + 3 - 1) % 3 = 0, the tree.
    const size_t next = forward ? (at + 1) % panes.size() : (at + panes.size() - 1) % panes.size();
    panes[next]->setFocus(Qt::TabFocusReason);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // Every close, from the menu or the system menu, is refused for the last child window.
    if (!CanClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::showEvent(QShowEvent* event) {
    QMdiSubWindow::showEvent(event);
    // Only the first frame ever shown is maximized; clearing the flag also ends the first frame's
    // sizes becoming the defaults.
    if (FirstFrame()) {
        FirstFrame() = false;
        showMaximized();
    }
}

}  // namespace corvane
