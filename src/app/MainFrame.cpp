/*
 * Runs the multiple-document main window: child frames in an MDI area, a status bar with
 * controller, instrument and testing panes, and menus whose routed commands go to the active child
 * frame's panes. A repeating timer polls the document, redraws a pane only when its value changed
 * or on the first pass after SetDocument, then runs the document's supervision tick behind a
 * re-entry guard. Closing is staged. A close during the tick waits until the tick ends. A close
 * while a menu or modal box is open ends that box and retries once its event loop has returned.
 * Only after that is the document asked, and then the child frames are deleted before the document
 * is closed.
 */
#include "app/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "document/FrameDocument.h"
#include "log/LogLevels.h"
#include "platform/StringTable.h"
#include "platform/UiBridge.h"
#include "presentation/BarState.h"
#include "presentation/ViewId.h"
#include "ui/AppResources.h"
#include "ui/VorlinStatusBar.h"
#include "ui/views/ChildFrame.h"
#include "ui/views/CommandTarget.h"
#include "ui/views/ViewContext.h"

namespace corvane {
namespace {

// A box with an event loop of its own inside the tick would deliver further timer events;
// they must not start a second tick.
bool tickRunning = false;

// How long a close waits for a menu's or box's event loop to return.
constexpr int kCloseRetries = 10;
// With 10 retries of 20 ms, a close waits about 200 ms at most after its first zero-delay retry
// before it goes on regardless.
constexpr int kCloseRetryMs = 20;

// Icon ids passed to resources_.Icon; the connected and not-connected pair serves both the
// controller and the instrument pane.
constexpr int kIconConnected = 114;
constexpr int kIconNotConnected = 113;
constexpr int kIconTestingIdle = 115;
constexpr int kIconTestingPaused = 116;
constexpr int kIconTestingInProgress = 117;

}  // namespace

CMainFrame::CMainFrame(const CAppResources& resources, CProfileStore& profile,
                       std::chrono::milliseconds tickInterval)
    : resources_(resources),
      profile_(profile),
      mdiArea_(new QMdiArea(this)),
      statusBar_(new CVorlinStatusBar(kStatusBarId, this)),
      instrumentText_(QString::fromStdString(LoadString(ids::kPaneAudioAnalyzer))) {
    setWindowTitle(QString::fromStdString(LoadString(ids::kAppCaption)));
    setWindowIcon(resources.Icon(CAppResources::kProgramIcon));
    setCentralWidget(mdiArea_);
    setStatusBar(statusBar_);
    // The entries after the first follow the order of kPaneController, kPaneInstrument and
    // kPaneTesting (indices 1, 2, 3).
    statusBar_->SetIndicators({0, ids::kPaneQuillex, ids::kPaneAudioAnalyzer, ids::kPaneTesting});
    // Each of the three panes is widened by kIconRoom (22) so the icon OnTimer sets later fits
    // beside its text.
    for (int pane : {kPaneController, kPaneInstrument, kPaneTesting}) {
        statusBar_->SetPaneWidth(pane, statusBar_->PaneWidth(pane) + kIconRoom);
    }
    CreateMenus();
    // The status bar must exist already, since the saved state may hide it.
    LoadBarState();
    connect(&timer_, &QTimer::timeout, this, &CMainFrame::OnTimer);
    // IsTicking reports this timer, which the application checks to see whether the frame started.
    timer_.start(tickInterval);
    // Installed on the whole application so key events reach this filter whatever widget has the
    // focus; the filter itself checks that the widget belongs to this window.
    qApp->installEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // ShortcutOverride comes before a shortcut fires, so a command disabled here does not trigger
    // through its key.
    if (event->type() == QEvent::ShortcutOverride && isActiveWindow()) {
        // A key of a routed command finds its state as the panes give it now, whatever
        // changed since its menu last opened.
        UpdateRoutedCommands(routed_);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        // The key is consumed only when help was actually accepted; otherwise it passes on as
        // usual.
        if (key->key() == Qt::Key_F1 && (key->modifiers() & Qt::ShiftModifier) != 0 &&
            widget != nullptr && widget->window() == this && RequestHelpUnderCursor()) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::RequestHelpUnderCursor() {
    // Shift+F1 answers for what is under the mouse, as a click in help mode does; the widget
    // there, or the nearest of its parents that has help, answers.
    const QPoint at = QCursor::pos();
    QWidget* under = QApplication::widgetAt(at);
    if (under == nullptr || under->window() != this) {
        return false;
    }
    // The event carries the position both in the widget's coordinates and globally.
    QHelpEvent help(QEvent::WhatsThis, under->mapFromGlobal(at), at);
    // True only when the widget handled the event and accepted it.
    return QApplication::sendEvent(under, &help) && help.isAccepted();
}

void CMainFrame::CreateMenus() {
    // Kept in fileMenu_ and helpMenu_ so FileMenu() and HelpMenu() can hand them to code that adds
    // items.
    fileMenu_ = menuBar()->addMenu(tr("&File"));
    AddRoutedCommand(*fileMenu_, cmd::kLayoutSave, tr("&Save Layout"), QKeySequence::Save);
    AddRoutedCommand(*fileMenu_, cmd::kLayoutSaveAs, tr("Save Layout &As..."));
    fileMenu_->addSeparator();
    // Exit goes through close(), so it takes the staged path of closeEvent.
    fileMenu_->addAction(tr("E&xit"), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    AddRoutedCommand(*edit, cmd::kEditUndo, tr("&Undo Changes"), QKeySequence::Undo);
    edit->addSeparator();
    AddRoutedCommand(*edit, cmd::kEditSelectAll, tr("Select &All"), QKeySequence::SelectAll);
    AddRoutedCommand(*edit, cmd::kAllowChanges, tr("Allow &Changes"), {}, true);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* bar = view->addAction(tr("&Status Bar"));
    bar->setCheckable(true);
    connect(bar, &QAction::toggled, statusBar_, &QWidget::setVisible);
    // The check follows the bar each time the View menu opens, since LoadBarState or other code
    // can hide the bar without this action.
    connect(view, &QMenu::aboutToShow, bar,
            [this, bar] { bar->setChecked(statusBar_->isVisible()); });
    AddRoutedCommand(*view, cmd::kInfoBar1, tr("Info Bar &1"), {}, true);
    AddRoutedCommand(*view, cmd::kInfoBar2, tr("Info Bar &2"), {}, true);

    QMenu* window = menuBar()->addMenu(tr("&Window"));
    window->addAction(tr("&New Window"), this, &CMainFrame::NewWindow);
    AddRoutedCommand(*window, cmd::kCloseWindow, tr("&Close Window"),
                     QKeySequence(Qt::CTRL | Qt::Key_F4));
    window->addSeparator();
    window->addAction(tr("C&ascade"), mdiArea_, &QMdiArea::cascadeSubWindows);
    window->addAction(tr("&Tile"), mdiArea_, &QMdiArea::tileSubWindows);
    AddRoutedCommand(*window, cmd::kNextPane, tr("Ne&xt Pane"), QKeySequence(Qt::Key_F6));
    AddRoutedCommand(*window, cmd::kPrevPane, tr("Pre&vious Pane"),
                     QKeySequence(Qt::SHIFT | Qt::Key_F6));

    // The child windows in turn, as the keys of a multiple-document window go.
    QAction* nextWindow = addAction(tr("Next Window"));
    // These actions belong to the window itself, not to a menu, so their shortcuts work with no
    // visible item.
    nextWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    connect(nextWindow, &QAction::triggered, mdiArea_, &QMdiArea::activateNextSubWindow);
    QAction* previousWindow = addAction(tr("Previous Window"));
    previousWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
    connect(previousWindow, &QAction::triggered, mdiArea_, &QMdiArea::activatePreviousSubWindow);

    helpMenu_ = menuBar()->addMenu(tr("&Help"));
    helpMenu_->addAction(tr("&Release Notes..."), this, &CMainFrame::OnReleaseNotes);
}

QAction* CMainFrame::AddRoutedCommand(QMenu& menu, int id, const QString& text,
                                      const QKeySequence& shortcut, bool checkable) {
    QAction* action = menu.addAction(text);
    // The id in the action's data is what marks an action as routed: UpdateRoutedCommands skips
    // actions without data, such as Exit or Cascade.
    action->setData(id);
    action->setShortcut(shortcut);
    action->setCheckable(checkable);
    // With no active child frame the command does nothing.
    connect(action, &QAction::triggered, this, [this, id] {
        if (CChildFrame* frame = ActiveChildFrame()) {
            frame->RouteCommand(id);
        }
    });
    // The dynamic property gives each menu a single aboutToShow connection. For example, the Edit
    // menu's three routed commands share one connection.
    if (!menu.property("routed").toBool()) {
        menu.setProperty("routed", true);
        connect(&menu, &QMenu::aboutToShow, this,
                [this, &menu] { UpdateRoutedCommands(menu.actions()); });
    }
    // routed_ gathers routed actions from every menu for the refresh on ShortcutOverride.
    routed_.push_back(action);
    return action;
}

void CMainFrame::UpdateRoutedCommands(const QList<QAction*>& actions) {
    const CChildFrame* frame = ActiveChildFrame();
    for (QAction* action : actions) {
        if (!action->data().isValid()) {
            continue;
        }
        // An empty optional, or no active frame, leaves the action disabled and unchecked. For
        // example, Undo with no child frame open is greyed.
        const auto ui = frame != nullptr ? frame->RouteCommandUpdate(action->data().toInt())
                                         : std::optional<CommandUi>();
        action->setEnabled(ui.has_value() && ui->enabled);
        action->setChecked(ui.has_value() && ui->checked);
    }
}

void CMainFrame::SetViewContext(const ViewContext* context) {
    // A null context first deletes the child frames, whose views use the old context.
    if (context == nullptr) {
        CloseChildFrames();
    }
    views_ = context;
    // A first child frame opens only when the area is empty, so setting a context again while
    // frames are open adds none.
    if (views_ != nullptr && mdiArea_->subWindowList().isEmpty()) {
        NewWindow();
    }
}

CChildFrame* CMainFrame::CreateChildFrame() {
    if (views_ == nullptr) {
        return nullptr;
    }
    auto* frame = new CChildFrame(*views_);
    mdiArea_->addSubWindow(frame);
    return frame;
}

CChildFrame* CMainFrame::NewWindow() {
    CChildFrame* frame = CreateChildFrame();
    if (frame == nullptr) {
        return nullptr;
    }
    frame->show();
    return frame;
}

// Null when no subwindow is active or when the active one is not a CChildFrame.
CChildFrame* CMainFrame::ActiveChildFrame() const {
    return qobject_cast<CChildFrame*>(mdiArea_->activeSubWindow());
}

bool CMainFrame::OpenFilteredView(ViewKind kind, int selector1, int selector2) {
    // Both an active child frame and a view context are required; otherwise a box reports the
    // failure and false is returned.
    if (ActiveChildFrame() == nullptr || views_ == nullptr) {
        Ui().MessageBox(LoadString(ids::kCommandFailed), windowTitle().toStdString(),
                        mb::kOk | mb::kIconExclamation);
        return false;
    }
    // Opened on the kind at once: the new frame reads no other kind's rows first.
    const std::unique_ptr<CVorlinFilterData> filter = NewViewFilter(kind, selector1, selector2);
    auto* frame = new CChildFrame(*views_, kind, filter.get());
    mdiArea_->addSubWindow(frame);
    frame->show();
    return true;
}

void CMainFrame::CloseChildFrames() {
    // The views hold recordsets on the document's database: they go before it closes.
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        // subWindowList returns a copy, so deleting while looping does not disturb the iteration.
        delete window;
    }
}

void CMainFrame::SetDocument(IFrameDocument* document) {
    document_ = document;
    // The next tick sets the controller and instrument icons even if the values equal those
    // remembered.
    firstPass_ = true;
}

void CMainFrame::PlaceOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // Example: an available area of 1920x1040 gives 1728x936, placed 96 and 52 pixels in from its
    // left and top.
    const int width = area.width() * 9 / 10;
    const int height = area.height() * 9 / 10;
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2,
                width, height);
}

void CMainFrame::SetPaneTextWithIcon(int index, const QString& text) {
    statusBar_->SetPaneText(index, text);
    statusBar_->SetPaneWidth(index, statusBar_->TextWidth(text) + kIconRoom);
}

void CMainFrame::OnTimer() {
    // Without a ready document neither the panes nor the supervision tick run.
    if (document_ == nullptr || !document_->IsReady()) {
        return;
    }
    if (const auto communicating = document_->IsControllerCommunicating();
        communicating && (firstPass_ || *communicating != communicating_)) {
        communicating_ = *communicating;
        // Set once a value has been shown; IsControllerShownCommunicating is false until then.
        controllerShown_ = true;
        statusBar_->SetPaneIcon(
            kPaneController, resources_.Icon(communicating_ ? kIconConnected : kIconNotConnected));
        emit ControllerPaneChanged(communicating_);
    }
    const QString instrument = QString::fromStdString(document_->GetAnalyzerDisplayName());
    // instrumentText_ starts as the kPaneAudioAnalyzer string. Only a changed name sets the text
    // and resizes the pane.
    if (instrument != instrumentText_) {
        instrumentText_ = instrument;
        SetPaneTextWithIcon(kPaneInstrument, instrument);
    }
    if (const auto connected = document_->IsTesterConnected();
        connected && (firstPass_ || *connected != instrumentConnected_)) {
        instrumentConnected_ = *connected;
        statusBar_->SetPaneIcon(
            kPaneInstrument,
            resources_.Icon(instrumentConnected_ ? kIconConnected : kIconNotConnected));
    }
    // The testing pane is set on every tick, with idle as the default.
    int icon = kIconTestingIdle;
    int text = ids::kTestingIdle;
    switch (document_->GetTestingState()) {
        case TestingState::Paused:
            icon = kIconTestingPaused;
            text = ids::kTestingPaused;
            break;
        case TestingState::InProgress:
            icon = kIconTestingInProgress;
            text = ids::kTestingInProgress;
            break;
        case TestingState::Idle:
            break;
    }
    statusBar_->SetPaneIcon(kPaneTesting, resources_.Icon(icon));
    statusBar_->SetPaneText(kPaneTesting, QString::fromStdString(LoadString(text)));
    firstPass_ = false;

    // A timer event delivered by a nested loop inside the tick refreshes the panes but does not
    // start a second tick.
    if (tickRunning) {
        return;
    }
    tickRunning = true;
    document_->OnSupervisionTick();
    tickRunning = false;
    // A close deferred by closeEvent during the tick runs here, after tickRunning is cleared, so
    // closeEvent goes on.
    if (closePending_) {
        closePending_ = false;
        close();
    }
}

void CMainFrame::OnUpdateViews(quint32 hint) {
    // Without a document the hint is dropped.
    if (document_ != nullptr) {
        document_->UpdateAllViews(hint);
    }
}

void CMainFrame::OnCompatibility() {
    // False when there is no document.
    emit CompatibilityStatusChanged(document_ != nullptr && document_->HasCompatibilityState());
}

QString CMainFrame::ReleaseNotesPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/WHATSNEW.HTM");
}

void CMainFrame::OnReleaseNotes() {
    const QString path = ReleaseNotesPath();
    // A missing file is the desktop's to report.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        // A failure is only logged.
        log_.Printf(loglevel::kAlways, "Could not open the release notes %s",
                    path.toUtf8().constData());
    }
}

void CMainFrame::LoadBarState() {
    for (const BarInfo& bar : corvane::LoadBarState(profile_, kBarStatePrefix)) {
        // Only the status bar's entry is applied; entries for other ids, such as kToolBarId, are
        // ignored.
        if (bar.id == kStatusBarId) {
            statusBar_->setVisible(bar.visible);
        }
    }
}

void CMainFrame::SaveBarState() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, QSize() passes -1 for both width and height.
    const QSize size = screen != nullptr ? screen->size() : QSize();
    // !isHidden() saves the bar's own setting; isVisible() would be false whenever the main window
    // is hidden.
    if (!corvane::SaveBarState(profile_, kBarStatePrefix, {{kStatusBarId, !statusBar_->isHidden()}},
                               size.width(), size.height())) {
        log_.Printf(loglevel::kAlways, "The bar state could not be saved");
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (tickRunning) {
        // Closing the document under a running tick would pull the model from under it.
        log_.Printf(loglevel::kAlways,
                    "Close requested during the supervision tick: closing after it");
        // OnTimer picks this flag up after the tick and calls close() again.
        closePending_ = true;
        event->ignore();
        return;
    }
    // Every attempt emits Closing, including each retry that goes through close().
    emit Closing();
    // When a menu or box had to be ended, this close is dropped and RetryClose calls close() once
    // that box's loop has returned.
    if (CloseAfterNestedLoops()) {
        event->ignore();
        return;
    }
    if (document_ != nullptr) {
        // asking_ lets CloseWithoutAsking end the document's question instead of calling close()
        // inside it.
        asking_ = true;
        const bool allowed = document_->SaveModified();
        asking_ = false;
        if (!allowed) {
            log_.Printf(loglevel::kAlways, "Close refused by the document");
            event->ignore();
            return;
        }
    }
    log_.Printf(loglevel::kAlways, "Main window closing");
    SaveBarState();
    // The timer stops so no tick runs on a document that is closing. The child frames then go
    // before the document, whose database their views use.
    timer_.stop();
    CloseChildFrames();
    views_ = nullptr;
    if (document_ != nullptr) {
        IFrameDocument* document = document_;
        // document_ is cleared before OnCloseDocument, so a tick or a CloseWithoutAsking reached
        // from inside it finds no document.
        document_ = nullptr;
        document->OnCloseDocument();
    }
    event->accept();
    // Emitted only after the close has been accepted.
    emit DocumentClosed();
}

void CMainFrame::CloseWithoutAsking() {
    // unattended_ is never reset, so every later EndNestedLoops ends dialogs without an answer.
    unattended_ = true;
    if (document_ != nullptr) {
        document_->SetUnattendedClose();
    }
    if (asking_) {
        // The close waits on the document's question: once its box has gone the close goes on,
        // asking nothing more.
        log_.Printf(loglevel::kAlways, "Close question open: it is ended unanswered");
        // Ending the box returns control to SaveModified, and closeEvent goes on from there.
        EndNestedLoops();
        return;
    }
    close();
}

bool CMainFrame::EndNestedLoops() {
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* modal = QApplication::activeModalWidget();
    if (popup != nullptr) {
        popup->close();
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // A question without an escape answer refuses to be rejected; nobody answers it on an
        // unattended close, so it ends with no answer.
        if (unattended_) {
            // reject() is virtual and a dialog may refuse it; done(Rejected) sets the result
            // directly.
            dialog->done(QDialog::Rejected);
        } else {
            dialog->reject();
        }
    } else if (modal != nullptr) {
        modal->close();
    }
    // True whenever either one was present, whether or not it actually closed.
    return popup != nullptr || modal != nullptr;
}

bool CMainFrame::CloseAfterNestedLoops() {
    // A view's menu or box runs its own event loop with the view's code waiting under it:
    // closing the child frames there would delete the view from under that code.
    if (!EndNestedLoops()) {
        return false;
    }
    log_.Printf(loglevel::kAlways,
                "Close requested with a menu or box open: closing once it has gone");
    // Read while the box's loop still runs. For example, with the main loop at level 1 and a box
    // at level 2, the value 2 is recorded, and once the box returns the level is 1.
    const int level = QThread::currentThread()->loopLevel();
    // A zero delay lets the ending box's loop finish before the first check.
    QTimer::singleShot(0, this, [this, level] { RetryClose(level, kCloseRetries); });
    return true;
}

void CMainFrame::RetryClose(int loopLevel, int triesLeft) {
    // A popup shown without a loop of its own leaves the level as it was: the close goes on
    // after a few tries all the same.
    if (QThread::currentThread()->loopLevel() < loopLevel || triesLeft <= 0) {
        // close() runs closeEvent again, which may find another box and start the retries over.
        close();
        return;
    }
    QTimer::singleShot(kCloseRetryMs, this,
                       [this, loopLevel, triesLeft] { RetryClose(loopLevel, triesLeft - 1); });
}

}  // namespace corvane
