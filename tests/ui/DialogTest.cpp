/*
 * Tests the help handling of the program's dialogs, the About box, and the fixed-size look shared
 * by its boxes. TwoControls builds a shown dialog of template 157 holding a control of id 1001 and
 * a control with no id. It sends F1 or what's-this events to that dialog while a HelpRequests
 * object records each request as an id and a number. The About and box tests check texts, and
 * check that boxes keep a fixed size, including a message box built under a tiny application font.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "platform/FileVersionInfo.h"
#include "qtsupport/FixedSizeBox.h"
#include "qtsupport/HelpRequests.h"
#include "ui/AboutDlg.h"
#include "ui/AppResources.h"
#include "ui/ControllerVersionDialog.h"
#include "ui/HelpDialog.h"
#include "ui/XMessageBox.h"

namespace corvane {
namespace {

using testing::HelpRequests;

// A dialog with one control of id 1001 and one without an id.
template <typename Dialog>
struct TwoControls {
    // Built first, so the two line edits can be parented to it. The dialog owns them and deletes
    // them.
    Dialog dialog{157, nullptr};
    QLineEdit* named = new QLineEdit(&dialog);
    QLineEdit* plain = new QLineEdit(&dialog);
    TwoControls() {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(named);
        layout->addWidget(plain);
        // Only named gets a control id. Requests on plain show what a control without one gives.
        CVorlinDialog::SetControlId(named, 1001);
        dialog.show();
        // Shows the dialog and processes events, so geometry and focus are real before keys or
        // clicks are sent.
        QCoreApplication::processEvents();
    }
    void F1(QWidget* focus, Qt::KeyboardModifiers modifiers) {
        focus->setFocus();
        // The key goes to the dialog itself, with focus on the chosen control, so the dialog
        // decides which control the help is for.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, modifiers);
        QApplication::sendEvent(&dialog, &press);
    }
};

// Template id 157 with 0x8000 set goes in the high 16 bits, and control id 1001 in the low bits:
// (157 | 0x8000) << 16 is 0x809D0000, and adding 1001 gives 0x809D03E9.
constexpr uint32_t kPopup1001 = ((157u | 0x8000u) << 16) + 1001u;

TEST(VorlinDialog, HelpRequests) {
    struct Case {
        bool helpDialog;
        bool onNamed;
        bool shift;
        std::vector<std::pair<uint32_t, unsigned>> expected;
    };
    // In both dialogs, only Shift+F1 on the control with an id asks for its popup. A help dialog
    // also answers plain F1 on that control with its own value, 157 | 0x20000.
    const Case cases[] = {
        {false, true, true, {{kPopup1001, 8}}},
        {false, true, false, {}},
        {false, false, true, {}},
        {true, true, true, {{kPopup1001, 8}}},
        {true, true, false, {{157u | 0x20000u, 1}}},
        {true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.helpDialog << c.onNamed << c.shift);
        // Created before the dialog in each pass, so it sees every request the dialog makes.
        HelpRequests requests;
        if (c.helpDialog) {
            TwoControls<CHelpDialog> d;
            d.F1(c.onNamed ? d.named : d.plain, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        } else {
            TwoControls<CVorlinDialog> d;
            d.F1(c.onNamed ? d.named : d.plain, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        }
        EXPECT_EQ(requests.seen, c.expected);
    }
}

TEST(VorlinDialog, AClickInHelpModeAsksForTheControlAndEndsTheMode) {
    HelpRequests requests;
    TwoControls<CVorlinDialog> d;
    QEvent enter(QEvent::EnterWhatsThisMode);
    QApplication::sendEvent(&d.dialog, &enter);
    // s_bHelpMode is static and shared by every dialog. These tests check that a click clears it
    // again.
    EXPECT_TRUE(CVorlinDialog::s_bHelpMode);
    // A what's-this event at named's center stands for the click made in help mode.
    QHelpEvent click(QEvent::WhatsThis, d.named->geometry().center(), QPoint());
    QApplication::sendEvent(&d.dialog, &click);
    EXPECT_EQ(requests.seen, (std::vector<std::pair<uint32_t, unsigned>>{{kPopup1001, 8}}));
    EXPECT_FALSE(CVorlinDialog::s_bHelpMode);
}

TEST(VorlinDialog, ContextHelpModeEndsAfterTheClickItAnswered) {
    HelpRequests requests;
    TwoControls<CVorlinDialog> d;
    // Entering Qt's own what's-this mode also sets the dialog's flag.
    QWhatsThis::enterWhatsThisMode();
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    EXPECT_TRUE(CVorlinDialog::s_bHelpMode);
    QHelpEvent click(QEvent::WhatsThis, d.named->geometry().center(), QPoint());
    QApplication::sendEvent(&d.dialog, &click);
    EXPECT_EQ(requests.seen, (std::vector<std::pair<uint32_t, unsigned>>{{kPopup1001, 8}}));
    // The next click is the operator's again.
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_FALSE(CVorlinDialog::s_bHelpMode);
}

TEST(HelpDialog, HelpHitTest) {
    TwoControls<CHelpDialog> d;
    // A point on plain gives the dialog-wide value 157 | 0x20000 = 0x2009D, which is also the
    // dialog's help context.
    EXPECT_EQ(d.dialog.HelpHitTest(d.named->geometry().center()), kPopup1001);
    EXPECT_EQ(d.dialog.HelpHitTest(d.plain->geometry().center()), 157u | 0x20000u);
    EXPECT_EQ(d.dialog.GetHelpContext(), 0x2009Du);
}

TEST(AboutDlg, ShowsTheCompiledInNameAndVersion) {
    CAppResources resources;
    // Resources are loaded from the application palette before the About box reads them.
    resources.Load(QApplication::palette());
    CAboutDlg about(resources, nullptr);
    EXPECT_EQ(about.windowTitle(), "About Corvane");
    EXPECT_EQ(about.LineText(CAboutDlg::kProductLine),
              QString::fromStdString("Corvane " + CFileVersionInfo().GetProductVersion()));
    EXPECT_EQ(about.LineText(CAboutDlg::kLegalLine),
              QString::fromUtf8("Copyright \u00A9 2013 Qelvo"));
    EXPECT_EQ(about.LineText(CAboutDlg::kBuildDateLine), "Build Date: Jun 12 2013");
    EXPECT_EQ(about.TemplateId(), 150);
}

// The program's boxes keep their size and offer no minimise or maximise button.
TEST(FixedSizeBoxes, KeepTheirSizeWithoutMinimiseOrMaximise) {
    CAppResources resources;
    ASSERT_TRUE(resources.Load(QApplication::palette()));
    CAboutDlg about(resources, nullptr);
    EXPECT_TRUE(testing::ShowsAsAFixedSizeBox(about));
    CDlgQXVersion version(CDlgQXVersion::kTemplateId, nullptr);
    EXPECT_TRUE(testing::ShowsAsAFixedSizeBox(version));
    // Both styles must keep a fixed size and a height of at least 70.
    for (const unsigned style : {mb::kOk, mb::kYesNo}) {
        XMessageBoxModel model("Compact the database?", "Corvane", style, {}, nullptr, "corvane");
        CXMessageBoxDialog box(model, nullptr);
        EXPECT_TRUE(testing::ShowsAsAFixedSizeBox(box)) << style;
        EXPECT_GE(box.height(), 70) << style;
        // The box without an escape answer keeps its close button greyed.
        EXPECT_EQ((box.windowFlags() & Qt::WindowCloseButtonHint) != 0, style == mb::kOk);
    }
    // However small its font, a message box is 70 high at least.
    const QFont font = QApplication::font();
    // Sets a 5-pixel font only while the box is built and puts the usual font back right away, so
    // later tests are unaffected.
    QFont small = font;
    small.setPixelSize(5);
    QApplication::setFont(small);
    XMessageBoxModel model("Done.", "Corvane", mb::kOk, {}, nullptr, "corvane");
    CXMessageBoxDialog box(model, nullptr);
    QApplication::setFont(font);
    EXPECT_TRUE(testing::ShowsAsAFixedSizeBox(box));
    EXPECT_GE(box.height(), 70);
}

}  // namespace
}  // namespace corvane
