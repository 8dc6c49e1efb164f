/*
 * Shows a graphical layout of trunk sets, intercoms and their captions on a scrollable canvas, and
 * loads, saves, reloads and renames that layout through the shared layout store. Once
 * OnInitialUpdate has run, the view reads the database through layout recordsets; until then, or
 * without an open database, a lookup source that finds nothing stands in. Document hints reach
 * OnUpdate, which reloads the layout, repaints, retitles the frame or refreshes objects from the
 * model. Edits report back through TakeEdit, which marks the layout modified and spreads a display
 * hint to the other views. Painting renders each exposed rectangle into an off-screen image in
 * layout coordinates, then copies it to the viewport.
 */
#include "ui/views/VorlinScrollView.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include "document/VorlinDoc.h"
#include "graphics/GraphicLayouts.h"
#include "graphics/LayoutEditing.h"
#include "graphics/LayoutRecordsets.h"
#include "graphics/LayoutSelection.h"
#include "log/LogLevels.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UiBridge.h"
#include "presentation/HelpService.h"
#include "settings/AppSettings.h"
#include "settings/ColorSettings.h"
#include "store/DaoException.h"
#include "store/VorlinDatabase.h"
#include "ui/VorlinDialog.h"
#include "ui/views/ChildFrame.h"
#include "ui/views/QtGraphicPainter.h"

namespace corvane {
namespace {

// Pixels scrolled by one arrow step on either scroll bar.
constexpr int kScrollLine = 16;
constexpr const char* kTitle = "Graphical Trunk Usage";

// Without a database nothing is found.
class CNoModelSource final : public LayoutModelSource {
public:
    // Each lookup reports NotFound, so a layout refresh without a database changes nothing.
    Lookup FindIntercom(int, IntercomRow&, std::string&) override { return Lookup::NotFound; }
    Lookup FindTrunkSummary(int, int, TrunkSetCounts&, std::string&) override {
        return Lookup::NotFound;
    }
    Lookup ListIntercoms(std::vector<IntercomEntry>& intercoms, std::string&) override {
        // Clears the output so the caller never sees entries left from an earlier call.
        intercoms.clear();
        return Lookup::NotFound;
    }
};

}  // namespace

CVorlinScrollView::CVorlinScrollView(const ViewContext& context, QWidget* parent)
    : QAbstractScrollArea(parent), context_(context), model_(new CNoModelSource) {
    const AppSettings settings = Settings();
    // A view starts with changes allowed only when both edit operations and their automatic
    // enabling are on.
    allowChanges_ = settings.AllowEditOperations && settings.AutoEnableAllowChanges;
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Qt does not clear the viewport before painting, so every paint must cover the whole exposed
    // area; Render fills the background first for this reason.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Right clicks are this view's own, press and release.
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    horizontalScrollBar()->setSingleStep(kScrollLine);
    verticalScrollBar()->setSingleStep(kScrollLine);
    // Subscribing here lets this view receive document hints, including the ones it sends itself.
    context_.doc.Views().Subscribe(this);
}

CVorlinScrollView::~CVorlinScrollView() {
    // Set first so the hints that saving sends (SetModified broadcasts a rename) make OnUpdate
    // return at once for this dying view.
    leaving_ = true;
    if (saveAsPending_ || Settings().AutoSaveLayouts) {
        // A pending Save As writes even when autosave is off, because the frame replaced this view
        // to save under the new name.
        WriteLayout(true);
    }
    context_.doc.Views().Unsubscribe(this);
}

void CVorlinScrollView::SetLayoutIndex(int index) {
    layoutIndex_ = index;
    // Saves go back to the same index until Save As points savedIndex_ elsewhere.
    savedIndex_ = index;
}

CGraphicLayout* CVorlinScrollView::Layout() const {
    // An index whose name is empty has no layout, so the view behaves as if none were loaded.
    return context_.layouts.Name(layoutIndex_).empty()
               ? nullptr
               : context_.layouts.FindGraphicLayout(layoutIndex_);
}

AppSettings CVorlinScrollView::Settings() const {
    return context_.settings.Snapshot();
}

GraphicOptions CVorlinScrollView::Options() const {
    return {Settings().AutoHideEmptyTrunkSets};
}

bool CVorlinScrollView::IsEditing() const {
    return allowChanges_ && Settings().AllowEditOperations;
}

QString CVorlinScrollView::FrameTitle(CGraphicLayouts& layouts, int index) {
    QString title = kTitle;
    // Index 0 gets the bare title; others add their name, e.g. " - North", and " *" while
    // modified.
    if (index != 0) {
        title += QString(" - %1").arg(QString::fromStdString(layouts.Name(index)));
    }
    const CGraphicLayout* layout = layouts.FindGraphicLayout(index);
    if (layout != nullptr && layout->IsModified()) {
        title += " *";
    }
    return title;
}

void CVorlinScrollView::OnInitialUpdate() {
    if (initialised_) {
        return;
    }
    CVorlinDatabase* db = context_.doc.Database();
    // When there is no open database, the lookup source that finds nothing stays in place.
    if (db != nullptr && db->IsOpen()) {
        auto recordsets = std::make_unique<CLayoutRecordsets>(db->Database());
        try {
            recordsets->Open();
        } catch (const CDaoException& e) {
            // The error is reported, but the recordsets are still used as the model.
            ReportDaoException(e, "Error, opening recordsets\nDescription: %s");
        }
        model_ = std::move(recordsets);
    }
    LoadLayout(layoutIndex_);
    GrowTotalToExtent();
    // Must come before the OnUpdate call below, which returns early on uninitialised views; that
    // call fills the layout's objects from the model.
    initialised_ = true;
    OnUpdate(nullptr, hint::kSummaryEdited | hint::kIntercomNames, {});
    viewport()->update();
}

void CVorlinScrollView::OnUpdate(IViewHintReceiver* sender, ViewUpdateHint hint,
                                 const HintPayload& payload) {
    // Allow changes goes with edit operations: turned on again, they leave it off.
    if (allowChanges_ && !Settings().AllowEditOperations) {
        // This runs before the initialisation check, so even an uninitialised view drops allowed
        // changes when edit operations are turned off.
        allowChanges_ = false;
    }
    if (!initialised_ || leaving_) {
        return;
    }
    CGraphicLayout* layout = Layout();
    if (layout == nullptr) {
        return;
    }
    // Each branch returns, so only the first matching hint bit in this order is handled.
    if ((hint & hint::kLayoutAdded) && layout->NeedsLoading()) {
        // Another view saved this layout's objects under a new name: what it shows is no
        // longer this layout, which is what its file holds.
        if (LoadLayout(layoutIndex_)) {
            UpdateFrameTitle();
            Refresh();
        }
        return;
    }
    if (hint & hint::kLayoutDisplay) {
        // Refresh sends this hint with this view as sender, so the view does not repaint twice for
        // its own change.
        if (sender != this && payload.layoutIndex == layoutIndex_) {
            viewport()->update();
        }
        return;
    }
    if (hint & hint::kLayoutRenamed) {
        UpdateFrameTitle();
        return;
    }
    if (hint & (hint::kSummaryEdited | hint::kIntercomsEdited | hint::kIntercomNames)) {
        // Data hints re-read objects through the model; only a real change repaints this view and
        // its peers.
        const LayoutRefreshResult result = RefreshLayout(*layout, *model_, hint);
        Report(result.errors);
        if (result.changed) {
            Refresh();
        }
    }
}

void CVorlinScrollView::Report(const std::vector<LayoutModelError>& errors) {
    if (errors.empty()) {
        return;
    }
    // One box for the pass: a broken database would otherwise ask once per object.
    if (errors.size() > 1) {
        log_.Printf(loglevel::kAlways, "%zu lookups failed in one pass; the first is reported",
                    errors.size());
    }
    // Only the first error is shown, using its own message format.
    ReportDaoException(CDaoException(errors.front().description, 0), errors.front().format);
}

void CVorlinScrollView::Refresh() {
    viewport()->update();
    // Other views showing the same layout index repaint on this hint.
    context_.doc.UpdateAllViews(this, hint::kLayoutDisplay, {nullptr, layoutIndex_});
}

void CVorlinScrollView::SetModified(bool modified) {
    CGraphicLayout* layout = Layout();
    if (layout == nullptr || layout->IsModified() == modified) {
        return;
    }
    layout->SetModified(modified);
    // The sender is null so every view, this one included, retitles its frame to add or drop the "
    // *".
    context_.doc.UpdateAllViews(nullptr, hint::kLayoutRenamed, {nullptr, layoutIndex_});
}

void CVorlinScrollView::UpdateFrameTitle() {
    if (CChildFrame* frame = CChildFrame::Of(this)) {
        frame->setWindowTitle(FrameTitle(context_.layouts, layoutIndex_));
    }
}

void CVorlinScrollView::TakeEdit(const LayoutEditResult& result) {
    if (result.modified) {
        SetModified(true);
    }
    Report(result.errors);
    if (result.refresh) {
        GrowTotalToExtent();
        Refresh();
    }
}

bool CVorlinScrollView::LoadLayout(int index) {
    const CGraphicLayout* layout = context_.layouts.GetGraphicLayout(index);
    // A layout already loaded is kept as it is; reloading only happens when it is flagged as
    // needing it.
    if (layout != nullptr && !layout->NeedsLoading()) {
        return true;
    }
    // The pointer state is cleared because loading may replace the objects it refers to.
    pointer_.Reset();
    std::string error;
    switch (context_.layouts.LoadGraphicalLayout(index, error)) {
        case CGraphicLayouts::Opened::Ready:
            return true;
        case CGraphicLayouts::Opened::Created:
            // A newly created layout is editable whenever edit operations are allowed, and starts
            // unmodified.
            allowChanges_ = Settings().AllowEditOperations;
            SetModified(false);
            return true;
        case CGraphicLayouts::Opened::Failed:
            break;
    }
    log_.Printf(loglevel::kAlways, "Layout %d not loaded: %s", index, error.c_str());
    // A layout that did not exist before fails with only a log line; a message box appears only
    // for one that existed.
    if (layout != nullptr) {
        Ui().MessageBox(StrFormat("The layout \"%s\" could not be read.\n%s",
                                  context_.layouts.Name(index).c_str(), error.c_str()),
                        LoadString(ids::kAppCaption), mb::kOk | mb::kIconExclamation);
    }
    return false;
}

void CVorlinScrollView::WriteLayout(bool automatic) {
    std::string error;
    // Writes the objects of layoutIndex_ under savedIndex_, which differ only during Save As.
    const bool written =
        automatic ? context_.layouts.AutoSaveLayout(layoutIndex_, savedIndex_, error)
                  : context_.layouts.SaveGraphicalLayout(layoutIndex_, savedIndex_, error);
    if (written) {
        SetModified(false);
    } else {
        // Failed automatic saves are logged at a lower level than explicit ones.
        log_.Printf(automatic ? loglevel::kNotice : loglevel::kAlways, "Layout not saved: %s",
                    error.c_str());
    }
}

void CVorlinScrollView::SaveLayoutAs() {
    const AppSettings settings = Settings();
    if (!settings.AllowFileOperations || !settings.AllowEditOperations) {
        return;
    }
    CGraphicLayouts& layouts = context_.layouts;
    int index = layouts.FindFreeLayoutName();
    if (index == 0) {
        // When no free name is found (index 0), the next index past the existing names is used.
        index = layouts.NameCount();
    }
    layouts.DeleteGraphicLayout(index);
    pointer_.Reset();
    const int previous = savedIndex_;
    savedIndex_ = index;
    // The tree adds the layout and selects it: the frame replaces this view, whose leaving
    // writes the layout under the new name.
    QPointer<CVorlinScrollView> self(this);
    // QPointers detect whether routing the command destroyed this view or its frame.
    QPointer<CChildFrame> frame(CChildFrame::Of(this));
    saveAsPending_ = true;
    // The tree may make none (every name or index taken): then nothing is renamed.
    const bool added =
        frame != nullptr && frame->RouteCommand(cmd::kNewLayout) && !layouts.Name(index).empty();
    // If the view survived, no replacement happened: the pending flag is cleared, and without a
    // new layout the save target goes back to the previous index.
    if (self != nullptr) {
        saveAsPending_ = false;
        if (!added) {
            savedIndex_ = previous;
        }
    }
    if (added && frame != nullptr) {
        // The rename is only started after a layout was really added.
        frame->RouteCommand(cmd::kRenameLayout);
    }
}

void CVorlinScrollView::UndoChanges() {
    CGraphicLayout* layout = Layout();
    if (!IsEditing() || layout == nullptr) {
        return;
    }
    // Flagging the layout forces LoadLayout to read its file again, throwing away unsaved edits.
    layout->SetNeedsLoading(true);
    if (LoadLayout(layoutIndex_)) {
        Refresh();
    }
}

bool CVorlinScrollView::OnCommand(int id) {
    switch (id) {
        case cmd::kLayoutSave:
            // Each handled id returns true even when a setting blocks the action, so the command
            // is treated as handled.
            if (Settings().AllowEditOperations) {
                WriteLayout(false);
            }
            return true;
        case cmd::kLayoutSaveAs:
            SaveLayoutAs();
            return true;
        case cmd::kAllowChanges:
            if (Settings().AllowEditOperations) {
                allowChanges_ = !allowChanges_;
            }
            return true;
        case cmd::kEditUndo:
            UndoChanges();
            return true;
        case cmd::kEditSelectAll:
            if (CGraphicLayout* layout = Layout(); IsEditing() && layout != nullptr) {
                if (SelectAllObjects(*layout)) {
                    Refresh();
                }
            }
            return true;
        default:
            return false;
    }
}

std::optional<CommandUi> CVorlinScrollView::OnUpdateCommand(int id) const {
    const AppSettings settings = Settings();
    switch (id) {
        case cmd::kLayoutSave:
            return CommandUi{settings.AllowEditOperations, false};
        case cmd::kLayoutSaveAs:
            return CommandUi{settings.AllowFileOperations && settings.AllowEditOperations, false};
        case cmd::kAllowChanges:
            // Only allow changes sets the second value, from IsEditing.
            return CommandUi{settings.AllowEditOperations, IsEditing()};
        case cmd::kEditUndo:
        case cmd::kEditSelectAll:
            return CommandUi{IsEditing(), false};
        default:
            return std::nullopt;
    }
}

void CVorlinScrollView::GrowTotalToExtent() {
    const CGraphicLayout* layout = Layout();
    const GraphicSize extent = layout != nullptr
                                   ? layout->GetExtent()
                                   : GraphicSize{viewport()->width(), viewport()->height()};
    // The total only grows: a total of 800x600 with an extent of 1000x400 becomes 1000x600.
    total_ = total_.expandedTo(QSize(extent.cx, extent.cy));
    UpdateScrollBars();
}

void CVorlinScrollView::UpdateScrollBars() {
    const QSize page = viewport()->size();
    // The range is the total minus the page, never negative: a total width of 1000 with a viewport
    // of 400 gives 0 to 600, page 400.
    horizontalScrollBar()->setRange(0, std::max(0, total_.width() - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setRange(0, std::max(0, total_.height() - page.height()));
    verticalScrollBar()->setPageStep(page.height());
}

QPoint CVorlinScrollView::LogicalPoint(const QPoint& viewportPos) const {
    // Adds the scroll offsets, so viewport (10,10) scrolled by (50,0) is layout point (60,10).
    return viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CVorlinScrollView::Render(QPainter& painter, const QRect& logical) const {
    painter.fillRect(logical,
                     CQtGraphicPainter::ToQColor(context_.colors.Get(DisplayColor::Background)));
    CGraphicLayout* layout = Layout();
    if (layout == nullptr) {
        return;
    }
    painter.setFont(font());
    CQtGraphicPainter objects(painter, stamps_);
    const GraphicDrawContext draw{context_.colors, Options()};
    // Captions are drawn last so they lie over the trunk sets and intercoms.
    for (const CGraphicObjList* list : {&layout->TrunkSets(), &layout->Intercoms(),
                                        &layout->IntercomCaptions(), &layout->TrunkSetCaptions()}) {
        list->DrawAll(objects, draw);
    }
    // The dotted selection band is drawn over every object.
    if (const std::optional<GraphicRect> band = pointer_.Band()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(band->left, band->top, band->Width(), band->Height()));
    }
}

void CVorlinScrollView::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect();
    const qreal ratio = devicePixelRatioF();
    // The buffer holds device pixels: a 200x100 exposed area at ratio 2 needs 400x200, and the
    // buffer is reused while that size holds.
    const QSize pixels = exposed.size() * ratio;
    if (buffer_.size() != pixels) {
        buffer_ = QImage(pixels, QImage::Format_RGB32);
    }
    buffer_.setDevicePixelRatio(ratio);
    {
        QPainter off(&buffer_);
        const QPoint origin = LogicalPoint(exposed.topLeft());
        // The translation lets Render paint in layout coordinates, with the exposed area's logical
        // origin at the buffer's corner.
        off.translate(-origin);
        Render(off, QRect(origin, exposed.size()));
    }
    QPainter screen(viewport());
    screen.drawImage(exposed.topLeft(), buffer_);
}

void CVorlinScrollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes the page, and with it the scroll ranges.
    UpdateScrollBars();
}

void CVorlinScrollView::scrollContentsBy(int, int) {
    // Nothing is shifted; the whole viewport is repainted and Render reads the new scroll values
    // through LogicalPoint.
    viewport()->update();
}

void CVorlinScrollView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        // F1 requests the view's help context; other keys go to the base class, which scrolls.
        CVorlinDialog::RequestHelp(kHelpContext, help::kContext);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace corvane
