/*
 * Drives the preferences sheet, its pages and the log settings dialog through a recording UI
 * bridge that notes the text of each message box. SheetFixture builds a PrefContext over fresh
 * shared settings and an empty profile, sets the analyzer, and resets the statics the sheet keeps
 * between openings (the last page and the alarm kind), so no test inherits state from another.
 * Edits reach the profile and settings only on accept or Apply. Leaving a page, accepting or
 * applying runs the page's checks first, and a refusal shows up as a recorded box. TargetFixture
 * adds a recording document, a sleep that returns at once and a host resolver that returns its
 * input.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWhatsThis>
#include <filesystem>
#include <fstream>
#include <map>

#include "fakes/RecordingPreferenceTarget.h"
#include "fakes/RecordingUiBridge.h"
#include "fakes/TempDir.h"
#include "log/DiagLogFile.h"
#include "log/DiagLogSource.h"
#include "platform/ProfileStore.h"
#include "qtsupport/FixedSizeBox.h"
#include "qtsupport/HelpRequests.h"
#include "settings/AppSettings.h"
#include "ui/LogSettingsDialog.h"
#include "ui/PrefSpinEdit.h"
#include "ui/VorlinDialog.h"
#include "ui/preferences/AlarmSetupPage.h"
#include "ui/preferences/ArchivePage.h"
#include "ui/preferences/ConfigPage.h"
#include "ui/preferences/LayoutOptsPage.h"
#include "ui/preferences/PrefSheet.h"
#include "ui/preferences/TestParmsPage.h"

namespace corvane {
namespace {

// The template ids of pages, as the pages give them.
constexpr uint32_t kAlarmSetupTemplate = 176;
// Used below in popup help ids: 177 | 0x8000 is 32945, and shifting that left by 16 gives
// 0x80B10000 before the control id is added.
constexpr uint32_t kConfigurationTemplate = 177;

// context is initialised from settings and profile, so both must stay declared before it.
struct SheetFixture {
    testing::RecordingUiBridge ui;
    SharedSettings settings;
    CProfileStore profile;
    PrefContext context{settings, profile, nullptr};
    explicit SheetFixture(const std::string& analyzer = "None", int lastPage = 0) {
        profile.Load("");
        settings.Modify([&](AppSettings& s) { s.AudioAnalyzer = analyzer; });
        // A sleep that returns at once keeps the pages' waits from slowing the tests.
        context.sleep = [](std::chrono::milliseconds) {};
        // s_nLastPage and s_nAlarmKind outlive any sheet. Resetting them gives every test the same
        // opening page and alarm kind, whatever ran before.
        CPrefSheet::s_nLastPage = lastPage;
        CAlarmSetupPage::s_nAlarmKind = 0;
    }
};

// Sets the text of the spin edit's inner line edit directly, without key events, so nothing is
// checked until the sheet leaves the page or applies it.
void Type(CPrefSpinEdit* edit, const QString& text) {
    edit->findChild<QLineEdit*>()->setText(text);
}

TEST(PrefSheet, PagesFollowTheInstrumentAndOpenOnTheLastPage) {
    // With no analyzer, only pages 0 to 3 and page 7 are shown, and the remembered last page, 7,
    // is the one opened.
    SheetFixture f("None", 7);
    CPrefSheet sheet(f.context, nullptr);
    EXPECT_EQ(sheet.ShownPages(), (std::vector<int>{0, 1, 2, 3, 7}));
    EXPECT_EQ(sheet.ActivePage()->PageIndex(), 7);

    // Changing page stores the new index in s_nLastPage at once. Choosing an analyzer on the
    // configuration page, before any apply, adds pages 4 to 6 without moving the active page, and
    // choosing None takes them away again.
    ASSERT_TRUE(sheet.SetActivePage(0));
    EXPECT_EQ(CPrefSheet::s_nLastPage, 0);
    sheet.ConfigPage()->AnalyzerList()->setCurrentText("Tonexa");
    EXPECT_EQ(sheet.ShownPages(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(sheet.ActivePage()->PageIndex(), 0);
    sheet.ConfigPage()->AnalyzerList()->setCurrentText("None");
    EXPECT_EQ(sheet.ShownPages(), (std::vector<int>{0, 1, 2, 3, 7}));
}

TEST(PrefSheet, OkWritesTheProfileAndCancelWritesNothing) {
    // Runs once accepting and once cancelling. Only accept writes AutoEnableAllowChanges to the
    // profile, as 0 (read with a default of 1), and clears it in the shared settings; after reject
    // both keep their starting state.
    for (bool ok : {true, false}) {
        SheetFixture f;
        CPrefSheet sheet(f.context, nullptr);
        ASSERT_TRUE(sheet.SetActivePage(prefpage::kGraphicalLayouts));
        auto boxes = sheet.Page(prefpage::kGraphicalLayouts)->findChildren<QCheckBox*>();
        for (QCheckBox* box : boxes) {
            // Controls are matched by their dialog control id, not by text or object name.
            if (CVorlinDialog::ControlId(box) == CLayoutOptsPage::kRequireAllowChanges) {
                box->click();
            }
        }
        if (ok) {
            sheet.accept();
        } else {
            sheet.reject();
        }
        EXPECT_EQ(f.profile.HasEntry("Settings\\Graphical Layouts", "AutoEnableAllowChanges"), ok);
        EXPECT_EQ(f.settings.Snapshot().AutoEnableAllowChanges, !ok);
        if (ok) {
            EXPECT_EQ(
                f.profile.GetProfileInt("Settings\\Graphical Layouts", "AutoEnableAllowChanges", 1),
                0);
        }
    }
}

TEST(PrefSheet, OutOfRangeInputIsRefusedWithTheSystemsMessage) {
    SheetFixture f;
    CPrefSheet sheet(f.context, nullptr);
    ASSERT_TRUE(sheet.SetActivePage(prefpage::kRequestArchives));
    auto* page = static_cast<CArchivePage*>(sheet.Page(prefpage::kRequestArchives));
    // 61 is one above the task period's range of 1 to 60. The sheet refuses to leave the page, and
    // accept refuses as well and stores nothing; each refusal records a box, two in all.
    Type(page->TaskPeriodEdit(), "61");
    EXPECT_FALSE(sheet.SetActivePage(prefpage::kAlarmArchives));
    EXPECT_EQ(sheet.ActivePage(), page);
    sheet.accept();
    EXPECT_FALSE(f.profile.HasEntry("Settings\\Request Archive", "RequestArchiveTaskPeriod"));
    ASSERT_EQ(f.ui.Boxes().size(), 2u);
    EXPECT_EQ(f.ui.Boxes()[0].text, "Please enter an integer between 1 and 60.");
    // Once a value inside the range is typed, accept stores it.
    Type(page->TaskPeriodEdit(), "60");
    sheet.accept();
    EXPECT_EQ(f.profile.GetProfileInt("Settings\\Request Archive", "RequestArchiveTaskPeriod", 0),
              60);
}

// Leaving a page with a value out of range: the page stays in front while its box is shown,
// and the tab asked for never shows behind it.
TEST(PrefSheet, ARefusedPageStaysInFrontWhileItsBoxIsShown) {
    SheetFixture f;
    CPrefSheet sheet(f.context, nullptr);
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(prefpage::kRequestArchives));
    QCoreApplication::processEvents();
    auto* page = static_cast<CArchivePage*>(sheet.Page(prefpage::kRequestArchives));
    CVorlinPage* other = sheet.Page(prefpage::kAlarmSetup);
    Type(page->TaskPeriodEdit(), "0");
    bool inFront = false;
    bool otherHidden = false;
    // whileShown runs while the recorded box is up, so it sees the sheet as the operator would:
    // the refused page still current and visible, and the clicked tab's page hidden. The grab is
    // saved at that moment.
    f.ui.whileShown = [&](size_t) {
        inFront = sheet.Tabs()->currentWidget() == page && page->isVisible();
        otherHidden = !other->isVisible();
        // What the box stands over.
        EXPECT_TRUE(sheet.grab().save(
            QString("%1/pref-archive-refused-under-its-box.png").arg(CORVANE_SCREENSHOT_DIR)));
    };
    QTabBar* tabs = sheet.Tabs()->tabBar();
    const int tab = sheet.Tabs()->indexOf(other);
    // A real click goes through the tab bar, so the tab widget itself must stay on the refused
    // page, not just SetActivePage.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    ASSERT_EQ(f.ui.Boxes().size(), 1u);
    EXPECT_TRUE(inFront);
    EXPECT_TRUE(otherHidden);
    EXPECT_EQ(sheet.ActivePage(), page);
    EXPECT_EQ(sheet.Tabs()->currentWidget(), page);

    // With the hook removed and a valid 5 typed, the same click moves to the other page.
    f.ui.whileShown = nullptr;
    Type(page->TaskPeriodEdit(), "5");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    EXPECT_EQ(sheet.ActivePage(), other);
    EXPECT_EQ(sheet.Tabs()->currentWidget(), other);
}

// Serial and network connections show other rows under "Connection:", which stays where it is.
TEST(ConfigPage, TheConnectionListKeepsItsPlaceForEitherConnection) {
    SheetFixture f;
    CPrefSheet sheet(f.context, nullptr);
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(prefpage::kConfiguration));
    QCoreApplication::processEvents();
    QComboBox* connection = sheet.ConfigPage()->ConnectionList();
    std::vector<QRect> places;
    // Serial, then network, then serial again: the combo's rectangle in sheet coordinates must be
    // the same each time, so switching back does not move it either.
    for (const int type : {0, 1, 0}) {
        connection->setCurrentIndex(type);
        const QString name = QString("%1/pref-configuration-%2.png")
                                 .arg(CORVANE_SCREENSHOT_DIR, type == 0 ? "serial" : "network");
        QCoreApplication::processEvents();
        EXPECT_TRUE(sheet.grab().save(name));
        places.push_back(QRect(connection->mapTo(&sheet, QPoint(0, 0)), connection->size()));
    }
    EXPECT_EQ(places[1], places[0]);
    EXPECT_EQ(places[2], places[0]);
}

TEST(PrefSheet, IsAFixedSizeBoxAsTheLogSettingsAre) {
    SheetFixture f("Tonexa");
    CPrefSheet sheet(f.context, nullptr);
    // The sheet and the log settings dialog go through the same helper, so both are held to one
    // notion of a fixed-size box.
    EXPECT_TRUE(testing::ShowsAsAFixedSizeBox(sheet));
    CDiagLogFile file;
    CDlgDiagLog log(file, nullptr);
    EXPECT_TRUE(testing::ShowsAsAFixedSizeBox(log));
}

TEST(PrefSheet, TestParametersFollowTheUnappliedAnalyzer) {
    SheetFixture f("Tonexa");
    CPrefSheet sheet(f.context, nullptr);
    ASSERT_TRUE(sheet.SetActivePage(0));
    // The analyzer is changed before any apply. The test parameters page already follows it,
    // showing child 2 and a group titled after it, and its trunk loss range of 0 to 30 refuses 31
    // when the page is left.
    sheet.ConfigPage()->AnalyzerList()->setCurrentText("RT-2M");
    ASSERT_TRUE(sheet.SetActivePage(prefpage::kTestParameters));
    auto* page = static_cast<CTestParmsPage*>(sheet.Page(prefpage::kTestParameters));
    EXPECT_EQ(page->ShownChild(), 2);
    EXPECT_EQ(page->SettingsGroup()->title(), "RT-2M Settings");
    Type(page->TrunkLossEdit(), "31");
    EXPECT_FALSE(sheet.SetActivePage(prefpage::kTestSchedule));
    EXPECT_EQ(f.ui.Boxes().back().text, "Please enter an integer between 0 and 30.");
}

TEST(PrefSheet, AlarmKindsWithoutAnAnalyzer) {
    SheetFixture f;
    CPrefSheet sheet(f.context, nullptr);
    ASSERT_TRUE(sheet.SetActivePage(prefpage::kAlarmSetup));
    auto* page = static_cast<CAlarmSetupPage*>(sheet.Page(prefpage::kAlarmSetup));
    QStringList kinds;
    for (int i = 0; i < page->KindList()->count(); ++i) {
        kinds << page->KindList()->itemText(i);
    }
    EXPECT_EQ(kinds,
              (QStringList{"Quillex Events", "Intercom Events", "Trunk Request Busy Events"}));
    // Edited values of two kinds survive switching between them.
    page->EmailTo()->setText("a@example.org");
    // Recipients are kept per kind: text typed for one kind survives switching to another kind and
    // back. Accept stores each kind's text at its own index; list entry 1 goes to EmailTO[2], so
    // list positions and stored indexes differ.
    page->KindList()->setCurrentIndex(1);
    page->EmailTo()->setText("b@example.org");
    page->KindList()->setCurrentIndex(0);
    EXPECT_EQ(page->EmailTo()->text(), "a@example.org");
    sheet.accept();
    const AppSettings s = f.settings.Snapshot();
    EXPECT_EQ(s.EmailTO[0], "a@example.org");
    EXPECT_EQ(s.EmailTO[2], "b@example.org");
}

TEST(PrefSheet, ShiftF1OnAPageControlAsksForItsPopupId) {
    SheetFixture f;
    std::vector<uint32_t> seen;
    // The handler is static, so it is cleared again before seen goes out of scope.
    CVorlinDialog::SetHelpHandler([&](uint32_t id, unsigned) { seen.push_back(id); });
    CPrefSheet sheet(f.context, nullptr);
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(0));
    QLineEdit* host = nullptr;
    for (QLineEdit* e : sheet.ConfigPage()->findChildren<QLineEdit*>()) {
        if (CVorlinDialog::ControlId(e) == CConfigPage::kEmailHost) {
            host = e;
        }
    }
    ASSERT_NE(host, nullptr);
    host->setFocus();
    // Shift+F1 sent to the sheet while the host edit has focus asks for that control's popup id,
    // ((177 | 0x8000) << 16) + kEmailHost.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
    QApplication::sendEvent(&sheet, &press);
    CVorlinDialog::SetHelpHandler(nullptr);
    EXPECT_EQ(seen, std::vector<uint32_t>{((kConfigurationTemplate | 0x8000u) << 16) +
                                          CConfigPage::kEmailHost});
}

using testing::HelpRequests;

TEST(PrefSheet, F1AloneGivesThePagesContextHelp) {
    SheetFixture f;
    HelpRequests help;
    CPrefSheet sheet(f.context, nullptr);
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(prefpage::kAlarmSetup));
    // F1 with no modifier asks for the page's own help: the alarm setup template with 0x20000 set,
    // 176 + 131072 = 131248, and command 1.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&sheet, &press);
    EXPECT_EQ(help.seen,
              (std::vector<std::pair<uint32_t, unsigned>>{{kAlarmSetupTemplate | 0x20000u, 1u}}));
}

// Shift+F1 on the tab bar asks for the help of the current tab, wherever it stands in the
// bar; the bar's centre is over another tab.
TEST(PrefSheet, ShiftF1OnTheTabBarAsksForTheCurrentTabsHelp) {
    SheetFixture f;
    HelpRequests help;
    CPrefSheet sheet(f.context, nullptr);
    sheet.show();
    QCoreApplication::processEvents();
    QTabBar* bar = sheet.Tabs()->tabBar();
    ASSERT_GE(bar->count(), 5);
    for (int page : {prefpage::kConfiguration, prefpage::kGraphicalLayouts}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(sheet.SetActivePage(page));
        // Makes sure the bar's centre is not over the current tab. Otherwise a request taken by
        // position would pass by chance.
        ASSERT_NE(bar->tabAt(bar->rect().center()), bar->currentIndex());
        bar->setFocus();
        help.seen.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
        QApplication::sendEvent(bar, &press);
        const auto* current = static_cast<CVorlinPage*>(sheet.Tabs()->currentWidget());
        // The id is the current page's HelpId with 0x20000 set, and the command is 8, where F1
        // alone gives 1.
        EXPECT_EQ(help.seen, (std::vector<std::pair<uint32_t, unsigned>>{
                                 {static_cast<uint32_t>(current->HelpId()) | 0x20000u, 8u}}));
    }
}

TEST(PrefSheet, ContextHelpModeEndsAfterOneClick) {
    SheetFixture f;
    HelpRequests help;
    CPrefSheet sheet(f.context, nullptr);
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(0));
    QCoreApplication::processEvents();
    QLineEdit* host = nullptr;
    for (QLineEdit* e : sheet.ConfigPage()->findChildren<QLineEdit*>()) {
        if (CVorlinDialog::ControlId(e) == CConfigPage::kEmailHost) {
            host = e;
        }
    }
    ASSERT_NE(host, nullptr);
    // Entering What's This mode also sets the static s_bHelpMode. One WhatsThis event at the
    // host's centre must report the control's popup id with command 8 and end both modes.
    QWhatsThis::enterWhatsThisMode();
    ASSERT_TRUE(CVorlinDialog::s_bHelpMode);
    QHelpEvent click(QEvent::WhatsThis, host->mapTo(&sheet, host->rect().center()), QPoint());
    QApplication::sendEvent(&sheet, &click);
    EXPECT_EQ(help.seen,
              (std::vector<std::pair<uint32_t, unsigned>>{
                  {((kConfigurationTemplate | 0x8000u) << 16) + CConfigPage::kEmailHost, 8u}}));
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_FALSE(CVorlinDialog::s_bHelpMode);
}

TEST(PrefSheet, OpensWideEnoughForEveryTab) {
    SheetFixture f("Tonexa");
    CPrefSheet sheet(f.context, nullptr);
    sheet.show();
    QCoreApplication::processEvents();
    const QTabBar* bar = sheet.Tabs()->tabBar();
    // With an analyzer all 8 tabs are shown. Each tab's rectangle must lie wholly inside the bar,
    // so no tab is cut off or scrolled out of sight.
    ASSERT_EQ(bar->count(), 8);
    for (int tab = 0; tab < bar->count(); ++tab) {
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(tab))) << tab;
    }
}

// A sheet whose pages reach a recording document.
struct TargetFixture : SheetFixture {
    testing::RecordingTarget target;
    PrefContext withTarget{settings, profile, &target};
    // Sleeping returns at once and a host resolves to itself, so apply neither waits nor reaches
    // the network.
    TargetFixture() {
        withTarget.sleep = [](std::chrono::milliseconds) {};
        withTarget.resolveHost = [](const std::string& host) { return host; };
    }
};

TEST(ConfigPage, TheApplysWaitsShowTheWaitCursorAndAModalNote) {
    TargetFixture f;
    f.settings.Modify([](AppSettings& s) {
        s.QuillexConnectionType = 1;
        s.QuillexMainIPAddress = "10.0.0.1";
    });
    int polls = 0;
    bool waitCursor = false;
    bool noteShown = false;
    // The document reports itself disconnected only on the third poll. That poll also looks at the
    // cursor and the modal widget, so it sees what the operator sees while apply waits.
    f.target.disconnected = [&] {
        if (++polls < 3) {
            return false;
        }
        waitCursor = QApplication::overrideCursor() != nullptr &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        const auto* note = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        noteShown = note != nullptr && note->isVisible();
        return true;
    };
    CPrefSheet sheet(f.withTarget, nullptr);
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(0));
    sheet.ConfigPage()->MainEdit()->setText("10.0.0.2");
    // Changing the main address of a network connection makes apply ask the document to disconnect
    // first and poll until it has. When apply ends, neither the cursor override nor the note is
    // left.
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(polls, 3);
    EXPECT_TRUE(waitCursor);
    EXPECT_TRUE(noteShown);
    // All of it ends with the apply.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(sheet.findChildren<QProgressDialog*>().isEmpty());
    EXPECT_EQ(f.target.calls.front(), "RequestDisconnect");
}

TEST(ConfigPage, AHostThatDoesNotResolveStaysInTheEdit) {
    TargetFixture f;
    f.settings.Modify([](AppSettings& s) { s.QuillexConnectionType = 1; });
    // With a resolver that finds no address, apply fails, the typed host stays in the edit, and
    // one box is recorded.
    f.withTarget.resolveHost = [](const std::string&) { return std::string(); };
    CPrefSheet sheet(f.withTarget, nullptr);
    ASSERT_TRUE(sheet.SetActivePage(0));
    sheet.ConfigPage()->MainEdit()->setText("quillex.example.invalid");
    EXPECT_FALSE(sheet.Apply());
    EXPECT_EQ(sheet.ConfigPage()->MainEdit()->text(), "quillex.example.invalid");
    ASSERT_EQ(f.ui.Boxes().size(), 1u);
}

TEST(ConfigPage, PortCombosOfferTheMachinesSerialDevices) {
    testing::TempDir dev;
    // The fake device folder holds files with several serial-style names, tty0 and ttyprintk,
    // which are not offered, and a by-id link to ttyUSB0.
    std::filesystem::create_directories(dev.Path() / "serial/by-id");
    for (const char* name : {"ttyUSB0", "ttyS10", "ttyS0", "ttyACM1", "tty0", "ttyprintk"}) {
        std::ofstream(dev.Path() / name) << "";
    }
    std::filesystem::create_symlink("../../ttyUSB0",
                                    dev.Path() / "serial/by-id/usb-FTDI_Quillex-if00-port0");
    SheetFixture f;
    f.context.deviceFolder = dev.Path().string();
    CPrefSheet sheet(f.context, nullptr);
    QStringList items;
    for (int i = 0; i < sheet.ConfigPage()->SerialPortCombo()->count(); ++i) {
        items << sheet.ConfigPage()->SerialPortCombo()->itemText(i);
    }
    const QString root = QString::fromStdString(dev.Path().string());
    // The by-id link comes first, then ttyS0, ttyS10, ttyUSB0 and ttyACM1. The link does not hide
    // its target, and the tester port combo gets as many entries.
    EXPECT_EQ(items,
              (QStringList{root + "/serial/by-id/usb-FTDI_Quillex-if00-port0", root + "/ttyS0",
                           root + "/ttyS10", root + "/ttyUSB0", root + "/ttyACM1"}));
    EXPECT_EQ(sheet.ConfigPage()->TesterPortCombo()->count(), items.size());
    // The stored setting is shown as it is, and any path may be typed.
    EXPECT_EQ(sheet.ConfigPage()->SerialPortCombo()->currentText(), "COM1");
    EXPECT_TRUE(sheet.ConfigPage()->SerialPortCombo()->isEditable());
}

TEST(AlarmSetupPage, RecipientsMailCannotBeSentToAreRefusedOnApply) {
    SheetFixture f;
    CPrefSheet sheet(f.context, nullptr);
    ASSERT_TRUE(sheet.SetActivePage(prefpage::kAlarmSetup));
    auto* page = static_cast<CAlarmSetupPage*>(sheet.Page(prefpage::kAlarmSetup));
    page->KindList()->setCurrentIndex(1);  // Intercom Events
    page->EmailTo()->setText("x> <y@z");
    page->KindList()->setCurrentIndex(0);
    // The bad recipients belong to a kind no longer shown. Accept refuses and records one box
    // naming the kind and the text, switches the list back to that kind, and stores nothing.
    sheet.accept();
    ASSERT_EQ(f.ui.Boxes().size(), 1u);
    EXPECT_EQ(f.ui.Boxes()[0].text.rfind("The e-mail recipients of the Intercom Events cannot be "
                                         "used:\n\nx> <y@z\n\n",
                                         0),
              0u)
        << f.ui.Boxes()[0].text;
    // The page shows the kind with the list, and nothing was stored.
    EXPECT_EQ(page->KindList()->currentData().toInt(), 2);
    EXPECT_EQ(page->EmailTo()->text(), "x> <y@z");
    EXPECT_EQ(f.settings.Snapshot().EmailTO[2], "");

    // A named address and a bare one, separated by ';', are accepted and stored exactly as typed.
    page->EmailTo()->setText("Desk <desk@example.org>; ops@example.org");
    sheet.accept();
    EXPECT_EQ(f.settings.Snapshot().EmailTO[2], "Desk <desk@example.org>; ops@example.org");
}

TEST(PrefSheet, Screenshots) {
    SheetFixture f("Tonexa");
    CPrefSheet sheet(f.context, nullptr);
    // A fixed size keeps the images comparable. Each shown page is saved under its caption, with
    // spaces turned into dashes.
    sheet.resize(560, 520);
    sheet.show();
    for (int index : sheet.ShownPages()) {
        ASSERT_TRUE(sheet.SetActivePage(index));
        QCoreApplication::processEvents();
        const QString name = QString("%1/pref-%2.png")
                                 .arg(CORVANE_SCREENSHOT_DIR)
                                 .arg(QString(PrefPage(index).caption).replace(' ', '-'));
        EXPECT_TRUE(sheet.grab().save(name)) << name.toStdString();
    }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(LogSettingsDialog, LevelsChangeForThisRunAndDefaultNeedsARow) {
    testing::RecordingUiBridge ui;
    // The source, created at level 2, shows up in the dialog's list under its name.
    CDiagLogSource source("PrefTestSource", "Preference dialog test", 2);
    CDiagLogFile file;
    CDlgDiagLog dialog(file, nullptr);
    QTreeWidget* list = dialog.SourceList();
    int row = -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == "PrefTestSource") {
            row = i;
        }
    }
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->topLevelItem(row)->text(1), "2");
    dialog.OnDefault();  // no row selected: only a beep
    EXPECT_EQ(list->topLevelItem(row)->text(1), "2");
    list->topLevelItem(row)->setSelected(true);
    EXPECT_EQ(dialog.SelectedRow(), row);
    EXPECT_TRUE(dialog.DefaultButton()->isEnabled());
    // Moving the spin changes the row's level at once. Accept gives the source level 7 for this
    // run only and writes nothing to Profile().
    dialog.LevelSpin()->setValue(7);
    EXPECT_EQ(list->topLevelItem(row)->text(1), "7");
    dialog.grab().save(QString("%1/log-settings.png").arg(CORVANE_SCREENSHOT_DIR));
    dialog.accept();
    EXPECT_EQ(source.Level(), 7);
    EXPECT_FALSE(Profile().HasEntry(CDiagLogSource::kLevelSection, "PrefTestSource"));

    CDlgDiagLog again(file, nullptr);
    // All to Default takes the source back to the level it was created with, and with the remember
    // box ticked, accept also writes that 2 to Profile().
    again.AllToDefaultButton()->click();
    again.RememberBox()->setChecked(true);
    again.accept();
    EXPECT_EQ(source.Level(), 2);
    EXPECT_EQ(Profile().GetProfileInt(CDiagLogSource::kLevelSection, "PrefTestSource", -1), 2);
}

TEST(LogSettingsDialog, TheAmpersandsOfTheLabelsAreMnemonicsOfTheirEdits) {
    testing::RecordingUiBridge ui;
    CDiagLogFile file;
    CDlgDiagLog dialog(file, nullptr);
    std::map<QString, QWidget*> buddies;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Maps each label's text, '&' included, to its buddy, the widget Qt focuses when that
        // mnemonic is pressed.
        buddies[label->text()] = label->buddy();
    }
    EXPECT_EQ(buddies["Number of Days to &Keep"], dialog.DaysEdit());
    EXPECT_EQ(buddies["Max. File &Size (kB)"], dialog.SizeEdit());
}

TEST(LogSettingsDialog, RefusedWithoutALogFolder) {
    testing::RecordingUiBridge ui;
    CDiagLogFile file;
    // A new CDiagLogFile has no log folder, so the dialog is refused with one recorded box instead
    // of opening.
    ShowDiagLogDialog(nullptr, file);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "Diagnostic logging is disabled, as a directory to store the log files has not been "
              "specified.");
}

}  // namespace
}  // namespace corvane
