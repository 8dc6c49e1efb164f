// The main frame's windows as the operator meets them: their titles, the Window menu's pane
// commands and their keys, help over the status bars, and views opened in new windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWhatsThis>
#include <memory>
#include <optional>
#include <set>

#include "MainFrameRig.h"
#include "app/VorlinApp.h"
#include "graphics/GraphicLayout.h"
#include "graphics/IcomObj.h"
#include "graphics/LayoutFile.h"
#include "preferences/PrefContext.h"
#include "presentation/FilterData.h"
#include "presentation/ViewId.h"
#include "qtsupport/HelpRequests.h"
#include "settings/AppSettings.h"
#include "ui/VorlinDialog.h"
#include "ui/VorlinStatusBar.h"
#include "ui/preferences/PrefSheet.h"
#include "ui/views/ChildFrame.h"
#include "ui/views/CommandTarget.h"
#include "ui/views/TrunkFormView.h"
#include "ui/views/VorlinFormView.h"
#include "ui/views/VorlinListView.h"
#include "ui/views/VorlinScrollView.h"

namespace corvane {
namespace {

using testing::HelpRequests;
using testing::LiveDocument;
using testing::RoutedItem;

// The title the desktop shows for a window: Qt's platforms add the application's display
// name, once one is set (the name then differs from the application's own), to every title
// that does not already end with it.
QString DesktopTitle(const QWidget& window) {
    const QString name = QGuiApplication::applicationDisplayName();
    const QString title = window.windowTitle();
    if (name == QCoreApplication::applicationName() || title.endsWith(name)) {
        return title;
    }
    return title + QStringLiteral(" \u2014 ") + name;
}

void SaveScreenshot(QWidget& window, const QString& name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QStringLiteral(CORVANE_SCREENSHOT_DIR "/") + name));
}

// Where the next popup menu opens; it is closed once shown.
std::shared_ptr<std::optional<QRect>> CloseMenuOnceShown() {
    auto seen = std::make_shared<std::optional<QRect>>();
    QTimer::singleShot(0, [seen] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            *seen = menu->geometry();
            menu->close();
        }
    });
    return seen;
}

// Drags the viewport's content from one point to another with the left button.
void Drag(QWidget* viewport, QPoint from, QPoint to) {
    const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

class MainFrameWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(resources_.Load(QApplication::palette()));
        profile_.Load("");
    }
    void TearDown() override {
        if (frame_ != nullptr) {
            frame_->SetViewContext(nullptr);
        }
        if (live_ != nullptr) {
            live_->document.OnCloseDocument();
        }
    }

    // The frame over the live document, shown as start-up shows it, in front with the focus.
    CMainFrame& Start() {
        live_ = std::make_unique<LiveDocument>(resources_, &profile_);
        EXPECT_TRUE(live_->rig.started);
        frame_ = std::make_unique<CMainFrame>(resources_, profile_, std::chrono::hours(1));
        frame_->SetDocument(&live_->document);
        frame_->SetViewContext(&live_->context);
        frame_->resize(1000, 640);
        CVorlinApp::ShowMainWindow(*frame_);
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
        QCoreApplication::processEvents();
        return *frame_;
    }

    // Ticks the live document until the list shows at least that many rows.
    bool TickUntilListRows(const CVorlinListView& list, int rows) {
        return live_->rig.TickUntil([&] {
            QCoreApplication::processEvents();
            return list.model()->rowCount() >= rows;
        });
    }

    CAppResources resources_;
    CProfileStore profile_;
    std::unique_ptr<LiveDocument> live_;
    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(MainFrameWindows, TitlesNameTheProgramOnce) {
    CMainFrame& frame = Start();
    CChildFrame* child = frame.ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    // Only the first child frame of a program opens maximised, and an earlier test of this
    // one may have shown it: this one is maximised, whichever it is.
    child->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(child->isMaximized());
    ASSERT_FALSE(child->windowTitle().isEmpty());
    EXPECT_EQ(DesktopTitle(frame).toStdString(),
              "Corvane - [" + child->windowTitle().toStdString() + "]");
    SaveScreenshot(frame, "main-frame-title.png");

    PrefContext context(live_->rig.settings, profile_, nullptr);
    CPrefSheet sheet(context, &frame);
    sheet.show();
    EXPECT_EQ(DesktopTitle(sheet).toStdString(), "Configuration");
}

// Window > Next Pane and Previous Pane, and F6 and Shift+F6 typed as the window system types
// them: the tree, the form's first control, the list, and round again.
TEST_F(MainFrameWindows, NextAndPreviousPaneAreCommandsWithTheirKeys) {
    CMainFrame& frame = Start();
    CChildFrame* child = frame.ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    child->SetViewKind(ViewKind::Trunks, nullptr);
    QCoreApplication::processEvents();
    QAction* next = RoutedItem(frame, "&Window", cmd::kNextPane);
    QAction* prev = RoutedItem(frame, "&Window", cmd::kPrevPane);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(prev, nullptr);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(prev->isEnabled());

    QWidget* tree = child->TreeView();
    QWidget* list = child->ListView();
    tree->setFocus();
    next->trigger();
    EXPECT_EQ(CVorlinDialog::ControlId(QApplication::focusWidget()), CTrunkFormView::kIntercomBox);
    next->trigger();
    EXPECT_EQ(QApplication::focusWidget(), list);
    prev->trigger();
    prev->trigger();
    EXPECT_EQ(QApplication::focusWidget(), tree);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(CVorlinDialog::ControlId(QApplication::focusWidget()), CTrunkFormView::kIntercomBox);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(CVorlinDialog::ControlId(QApplication::focusWidget()), CTrunkFormView::kIntercomBox);
}

// Help over the main status bar and a child frame's info bar: a click in help mode, or
// Shift+F1 with the pointer over the bar, gives the pane's help; elsewhere Shift+F1 stays the
// focused pane's.
TEST_F(MainFrameWindows, HelpOverAStatusBarPaneIsThatPanes) {
    CMainFrame& frame = Start();
    CChildFrame* child = frame.ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    child->SetViewKind(ViewKind::Trunks, nullptr);
    if (child->InfoBar(0).isHidden()) {
        ASSERT_TRUE(child->RouteCommand(cmd::kInfoBar1));
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(child->InfoBar(0).isVisible());
    CVorlinListView* list = child->ListView();
    ASSERT_NE(list, nullptr);
    const uint32_t trunks = list->GetHelpId() & 0xFFFF;  // 0xC0, the trunk form's template

    const CStatusPane* quillex = frame.StatusBar().Pane(CMainFrame::kPaneController);
    const CStatusPane* trunkCount = child->InfoBar(0).Pane(1);
    struct Case {
        const char* name;
        const QWidget* under;  // none: the pointer over the list
        uint32_t id;
        unsigned command;
    };
    const Case cases[] = {
        {"the Quillex pane", quillex, 0x50000000u | 212u, 1u},
        {"the first info pane", trunkCount, 0x50000000u | ((trunks << 16) + 201u), 1u},
        {"the list", nullptr, 0u, 8u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = c.under != nullptr
                              ? c.under->mapToGlobal(c.under->rect().center())
                              : list->viewport()->mapToGlobal(
                                    list->viewport()->rect().bottomLeft() + QPoint(5, -5));
        if (c.under != nullptr) {
            HelpRequests help;
            QWhatsThis::enterWhatsThisMode();
            QHelpEvent click(QEvent::WhatsThis, c.under->rect().center(), at);
            QApplication::sendEvent(const_cast<QWidget*>(c.under), &click);
            EXPECT_EQ(help.seen, (std::vector<std::pair<uint32_t, unsigned>>{{c.id, c.command}}));
            EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        }
        HelpRequests help;
        list->setFocus();
        QCursor::setPos(at);
        QTest::keyClick(list, Qt::Key_F1, Qt::ShiftModifier);
        ASSERT_EQ(help.seen.size(), 1u);
        if (c.under != nullptr) {
            EXPECT_EQ(help.seen[0], std::make_pair(c.id, c.command));
        } else {
            // The list's own: the popup help of its current cell.
            EXPECT_EQ(help.seen[0].second, c.command);
        }
    }
}

// A view opened in a new window from the tree reads only its own kind's rows: no request
// list is built on the way, to be thrown away.
TEST_F(MainFrameWindows, AViewOpenedInANewWindowBuildsNoOtherList) {
    CMainFrame& frame = Start();
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 1);
    EXPECT_FALSE(profile_.HasEntry("Preferences", "RequestListColumnWidths"));
    ASSERT_TRUE(frame.OpenFilteredView(ViewKind::Trunks, kViewIdAll, kViewIdAll));
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 2);
    CChildFrame* opened = frame.ActiveChildFrame();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Kind(), ViewKind::Trunks);
    ASSERT_NE(opened->ListView(), nullptr);
    EXPECT_EQ(opened->ListView()->Kind(), ViewKind::Trunks);
    // A request list that had been built and replaced would have saved its columns.
    EXPECT_FALSE(profile_.HasEntry("Preferences", "RequestListColumnWidths"));
    SaveScreenshot(frame, "new-window-on-trunks.png");
}

// Ctrl+S, Ctrl+Z and Ctrl+A act on the view as it is when they are pressed, whatever their
// menu showed when it last opened: the File and Edit menus opened over a list leave the layout
// commands disabled there, and a layout changed afterwards is saved, undone and selected by
// their keys.
TEST_F(MainFrameWindows, TheLayoutKeysFollowTheViewNotTheLastMenu) {
    CMainFrame& frame = Start();
    CChildFrame* child = frame.ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->ListView(), nullptr);
    child->ListView()->setFocus();
    for (const auto& [menu, id] :
         {std::pair{"&File", cmd::kLayoutSave}, std::pair{"&Edit", cmd::kEditUndo},
          std::pair{"&Edit", cmd::kEditSelectAll}}) {
        QAction* item = RoutedItem(frame, menu, id);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled()) << id;
    }

    const auto filter = NewFilterOf(ViewKind::Alphas);
    filter->SetSelector(1, 0);
    child->SetViewKind(ViewKind::GraphicalUsage, filter.get());
    QCoreApplication::processEvents();
    CVorlinScrollView* view = child->GraphicalView();
    ASSERT_NE(view, nullptr);
    CGraphicLayout* layout = live_->layouts.GetGraphicLayout(0);
    ASSERT_NE(layout, nullptr);
    layout->AddIntercom(1, {60, 60}, "North");
    view->setFocus();
    Drag(view->viewport(), {60, 60}, {160, 120});
    ASSERT_TRUE(layout->IsModified());
    ASSERT_TRUE(child->windowTitle().endsWith(" *"));
    const GraphicRect moved = layout->FindIntercom(1)->GetRect();
    EXPECT_EQ(moved, (GraphicRect{144, 104, 176, 136}));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(layout->IsModified());
    EXPECT_FALSE(child->windowTitle().endsWith(" *"));
    CGraphicLayout read;
    ASSERT_EQ(LoadLayoutFile(read, "../views", "default").status, LayoutLoadStatus::Loaded);
    ASSERT_NE(read.FindIntercom(1), nullptr);
    EXPECT_EQ(read.FindIntercom(1)->GetRect(), moved);

    Drag(view->viewport(), {160, 120}, {260, 220});
    ASSERT_NE(layout->FindIntercom(1)->GetRect(), moved);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(layout->FindIntercom(1), nullptr);
    EXPECT_EQ(layout->FindIntercom(1)->GetRect(), moved);

    layout->ClearSelection();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(layout->FindIntercom(1)->IsSelected());
}

// The keys of a multiple-document window: Ctrl+F4 closes the active child window (never the
// last), Ctrl+F6 and Ctrl+Shift+F6 go round them, Shift+F10 opens a list's menu at its
// current row as the Menu key does; and no two items of a menu share their mnemonic.
TEST_F(MainFrameWindows, TheKeysOfChildWindowsAndListMenus) {
    CMainFrame& frame = Start();
    CChildFrame* first = frame.ActiveChildFrame();
    ASSERT_NE(first, nullptr);
    CChildFrame* second = frame.NewWindow();
    ASSERT_NE(second, nullptr);
    frame.MdiArea().setActiveSubWindow(second);
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.ActiveChildFrame(), second);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(frame.ActiveChildFrame(), first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(frame.ActiveChildFrame(), second);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 1);
    EXPECT_EQ(frame.ActiveChildFrame(), first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 1);

    first->SetViewKind(ViewKind::Intercoms, nullptr);
    QCoreApplication::processEvents();
    CVorlinListView* list = first->ListView();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(TickUntilListRows(*list, 4));
    list->setFocus();
    list->setCurrentIndex(list->model()->index(3, 1));
    const QRect row = list->visualRect(list->currentIndex());
    const QPoint rowBottom = list->viewport()->mapToGlobal(QPoint(row.left(), row.bottom()));
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)},
          std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()}}) {
        SCOPED_TRACE(key);
        const auto seen = CloseMenuOnceShown();
        if (key == Qt::Key_Menu) {
            // The window system's Menu key comes as a keyboard context menu event.
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
            QApplication::sendEvent(list, &menuKey);
        } else {
            QTest::keyClick(list, key, modifiers);
        }
        ASSERT_TRUE(seen->has_value());
        EXPECT_EQ((*seen)->topLeft(), rowBottom);
    }

    for (QAction* top : frame.menuBar()->actions()) {
        ASSERT_NE(top->menu(), nullptr);
        std::set<QChar> mnemonics;
        for (QAction* item : top->menu()->actions()) {
            const QString text = item->text();
            const qsizetype at = text.indexOf('&');
            if (at >= 0 && at + 1 < text.size()) {
                EXPECT_TRUE(mnemonics.insert(text.at(at + 1).toLower()).second)
                    << top->text().toStdString() << ": " << text.toStdString();
            }
        }
    }
}

// Shift+F1 answers for what is under the mouse, as a click in help mode does, whichever pane
// has the focus: the tree's item, the form's control, the list's cell under the pointer.
TEST_F(MainFrameWindows, ShiftF1AnswersForWhatIsUnderTheMouse) {
    CMainFrame& frame = Start();
    CChildFrame* child = frame.ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    child->SetViewKind(ViewKind::Trunks, nullptr);
    QCoreApplication::processEvents();
    CVorlinListView* list = child->ListView();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(TickUntilListRows(*list, 3));
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));

    QWidget* intercomBox = nullptr;
    for (QWidget* w : child->FormView()->findChildren<QWidget*>()) {
        if (CVorlinDialog::ControlId(w) == CTrunkFormView::kIntercomBox) {
            intercomBox = w;
        }
    }
    ASSERT_NE(intercomBox, nullptr);
    const QRect cell = list->visualRect(list->model()->index(2, 3));
    auto* tree = static_cast<QTreeWidget*>(child->TreeView());
    const QRect item = tree->visualItemRect(tree->currentItem());
    struct Case {
        const char* name;
        QPoint at;
        uint32_t id;  // 0: one of the tree's
    };
    const Case cases[] = {
        {"the form's intercom box", intercomBox->mapToGlobal(intercomBox->rect().center()),
         0x80C003F2u},
        {"a cell of the list", list->viewport()->mapToGlobal(cell.center()), 0x80C00003u},
        {"the tree's current item", tree->viewport()->mapToGlobal(item.center()), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpRequests help;
        QCursor::setPos(c.at);
        QTest::keyClick(list, Qt::Key_F1, Qt::ShiftModifier);
        ASSERT_EQ(help.seen.size(), 1u);
        EXPECT_EQ(help.seen[0].second, 8u);
        if (c.id != 0) {
            EXPECT_EQ(help.seen[0].first, c.id);
        } else {
            EXPECT_EQ(help.seen[0].first & 0xFFFF0000u, 0x80C60000u);
        }
    }
}

}  // namespace
}  // namespace corvane
