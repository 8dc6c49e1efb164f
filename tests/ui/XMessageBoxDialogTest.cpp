/*
 * Drives the extended message box through its model and its dialog. Each test builds an
 * XMessageBoxModel from a style word of mb and xmb flags plus XMessageBoxParams, wraps it in a
 * CXMessageBoxDialog, and checks the layout, countdown, keys, clipboard, help and remembered
 * answers. Where a countdown or disabled period must run out within the test, the dialog's
 * optional third argument, a duration, is passed as 1ms. Answers are remembered in a
 * CProfileStore, so the tests that rely on them load a profile first. The free functions
 * XMessageBox and OpenXMessageBox come last: the first returns the result, the second hands it to
 * a callback.
 */
#include "ui/XMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "platform/ProfileStore.h"
#include "qtsupport/QtWait.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Builds a model of one fixed question and caption with the given style. The timeout is written
// into this copy of params, so the caller's params keep their own timeoutSeconds, and the profile
// pointer is passed on as it stands.
XMessageBoxModel Model(unsigned style, int timeout = 0, CProfileStore* profile = nullptr,
                       XMessageBoxParams params = {}) {
    params.timeoutSeconds = timeout;
    return XMessageBoxModel("Compact the database?", "Corvane", style, params, profile, "corvane");
}

// Sends only a key press, no release, and sends it synchronously, so the target has handled it by
// the time Key returns.
void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

// The message wraps at half the screen's width plus 80, less the icon: a short question stays
// on one line, a text broken by the caller keeps its own lines, and a long one fills the width.
TEST(XMessageBoxDialog, TheMessageWrapsAtHalfTheScreenPlus80) {
    // The text has no line breaks of its own and is long enough to wrap over several lines.
    const QString longText = QStringLiteral(
        "The trunk test of trunk 1234 could not be completed because the maintenance "
        "port of the instrument was taken out of service while the far end was "
        "looped back; the trunk stays in maintenance mode until an operator "
        "returns it to service or the next test finds the port in service again.");
    struct Case {
        const char* name;
        QString text;
        unsigned style;
        int lines;  // 0: as many as the width gives
    };
    // Each case names the image its grab is saved as. The cases are a one-line question, a text
    // whose two line breaks must give exactly three lines, and the long text, which must fill most
    // of the width.
    const Case cases[] = {
        {"xmessagebox-delete-layout.png", "Are you sure you want to delete 'Studio / A'?",
         mb::kYesNo | mb::kIconExclamation, 1},
        {"xmessagebox-in-use-warning.png",
         "Warning, trunk 12 is in use.  Do you want to procede\nwith the test which will cause "
         "the assignments to be\nmoved to another trunk?",
         mb::kOkCancel | mb::kIconExclamation | mb::kDefButton2, 3},
        {"xmessagebox-long-message.png", longText, mb::kOk | mb::kIconInformation, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XMessageBoxModel model(c.text.toStdString(), "Corvane", c.style, {}, nullptr, "corvane");
        CXMessageBoxDialog box(model, nullptr);
        box.show();
        QCoreApplication::processEvents();
        const auto* message = box.findChild<QLabel*>("message");
        ASSERT_NE(message, nullptr);
        // For example, a 1920-pixel screen with a 32-pixel icon metric gives 1920 / 2 + 80 - 32 -
        // 16 = 992 pixels for the label.
        const int room = QGuiApplication::primaryScreen()->geometry().width() / 2 + 80 -
                         box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize) - 16;
        const QFontMetrics metrics = message->fontMetrics();
        EXPECT_LE(message->width(), room);
        if (c.lines > 0) {
            // With a fixed line count, the label's height must equal the height of the text
            // word-wrapped into room, and that height divided by the line spacing must give the
            // count, so one line more or less fails here.
            EXPECT_EQ(
                message->height(),
                metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, c.text).height());
            EXPECT_EQ(message->height() / metrics.lineSpacing(), c.lines);
        } else {
            // The long text has no breaks of its own, so a label under three quarters of room
            // would mean it wrapped early.
            EXPECT_GT(message->width(), room * 3 / 4);
        }
        EXPECT_TRUE(box.grab().save(QString("%1/%2").arg(CORVANE_SCREENSHOT_DIR, c.name)));
    }
}

TEST(XMessageBoxDialog, TheTimeOutPressesTheDefaultButton) {
    // Three seconds with No as the default (kDefButton2). Run out by the 1ms duration, exec
    // returns No with kTimedOutBit set, and afterwards the button's label is back to its plain
    // mnemonic text.
    XMessageBoxModel model = Model(mb::kYesNo | mb::kDefButton2, 3);
    CXMessageBoxDialog box(model, nullptr, 1ms);
    EXPECT_EQ(box.exec(), answer::kNo | answer::kTimedOutBit);
    EXPECT_EQ(box.Button(answer::kNo)->text(), "&No");
}

TEST(XMessageBoxDialog, AClickStopsTheCountdown) {
    XMessageBoxModel model = Model(mb::kYesNo | mb::kDefButton2, 20);
    CXMessageBoxDialog box(model, nullptr, 1ms);
    box.show();
    // While the countdown runs, the default button's label gains a '=', so seeing one proves the
    // count has ticked.
    ASSERT_TRUE(
        testing::ProcessEventsUntil([&] { return box.Button(answer::kNo)->text().contains('='); }));
    // A press anywhere in the box stops the count: the label goes back to '&No', the model reports
    // no timeout running, and a later click gives a plain answer with no timed-out bit.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &click);
    EXPECT_EQ(box.Button(answer::kNo)->text(), "&No");
    EXPECT_FALSE(model.IsTimeoutRunning());
    box.Button(answer::kYes)->click();
    EXPECT_EQ(box.result(), answer::kYes);
}

TEST(XMessageBoxDialog, CtrlCCopiesTheBox) {
    XMessageBoxModel model = Model(mb::kYesNo);
    CXMessageBoxDialog box(model, nullptr);
    box.show();
    QGuiApplication::clipboard()->clear();
    Key(&box, Qt::Key_C, Qt::ControlModifier);
    // The copy frames the caption, the message and the button row with dashed lines, each line
    // ending in CR LF. Buttons are listed without their '&', each followed by three spaces, and
    // the box stays open.
    const std::string dashes = "---------------------------\r\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              dashes + "Corvane\r\n" + dashes + "Compact the database?\r\n" + dashes +
                  "Yes   No   \r\n" + dashes);
    EXPECT_TRUE(box.isVisible());
}

TEST(XMessageBoxDialog, EscapeAsTheButtonSetSays) {
    struct Case {
        unsigned style;
        bool closes;
        int result;
    };
    // Escape closes only when the set has a button to answer for it: OK alone gives kOk, and
    // Yes/No/Cancel gives kCancel. Yes/No and Abort/Retry/Ignore stay open.
    const Case cases[] = {
        {mb::kOk, true, answer::kOk},
        {mb::kYesNoCancel, true, answer::kCancel},
        {mb::kYesNo, false, 0},
        {mb::kAbortRetryIgnore, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        XMessageBoxModel model = Model(c.style);
        CXMessageBoxDialog box(model, nullptr);
        box.show();
        Key(&box, Qt::Key_Escape);
        // close() is tried as well, so a box that ignores Escape must also refuse to be closed as
        // a window; visibility afterwards tells the cases apart.
        box.close();
        EXPECT_EQ(box.isVisible(), !c.closes);
        if (c.closes) {
            EXPECT_EQ(box.result(), c.result);
        }
    }
}

TEST(XMessageBoxDialog, ATickedAnswerIsRemembered) {
    CProfileStore profile;
    profile.Load("");
    XMessageBoxParams params;
    params.identifyingText = "compact";
    // kDontAskAgain adds the check box. The same profile and identifyingText are used again below
    // to read the stored answer back.
    XMessageBoxModel model = Model(mb::kYesNo | xmb::kDontAskAgain, 0, &profile, params);
    CXMessageBoxDialog box(model, nullptr);
    box.show();
    ASSERT_NE(box.CheckBox(), nullptr);
    EXPECT_EQ(box.CheckBox()->text(), "Don't ask me again");
    EXPECT_FALSE(box.CheckBox()->isChecked());
    box.CheckBox()->click();
    box.Button(answer::kNo)->click();
    // The ticked answer comes back as No with 0x1000000 set. A fresh model over the same profile
    // and params returns that same value from RememberedResult, which shows the tick was stored.
    EXPECT_EQ(box.result(), answer::kNo | 0x1000000);
    EXPECT_EQ(Model(mb::kYesNo | xmb::kDontAskAgain, 0, &profile, params).RememberedResult(),
              answer::kNo | 0x1000000);
}

TEST(XMessageBoxDialog, TheDisabledPeriodHoldsTheButtons) {
    XMessageBoxParams params;
    // During the disabled period OK and Escape do nothing, while Help stays usable. Once OK is
    // enabled, the title equals the caption and Escape gives kCancel.
    params.disabledSeconds = 2;
    XMessageBoxModel model = Model(mb::kOkCancel | xmb::kHelp, 0, nullptr, params);
    CXMessageBoxDialog box(model, nullptr, 1ms);
    box.show();
    EXPECT_FALSE(box.Button(answer::kOk)->isEnabled());
    EXPECT_TRUE(box.Button(xid::kHelp)->isEnabled());
    Key(&box, Qt::Key_Escape);
    EXPECT_TRUE(box.isVisible());
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return box.Button(answer::kOk)->isEnabled(); }));
    EXPECT_EQ(box.windowTitle(), "Corvane");
    Key(&box, Qt::Key_Escape);
    EXPECT_EQ(box.result(), answer::kCancel);
}

TEST(XMessageBoxDialog, HelpGoesToTheHelpHandler) {
    std::vector<std::pair<uint32_t, unsigned>> requests;
    // The help handler is static and shared by every box, so it is cleared before requests goes
    // out of scope. A click on Help leaves the box open and calls the handler once, with the
    // params' helpContextId and command 1.
    CXMessageBoxDialog::SetHelpHandler(
        [&](uint32_t id, unsigned command) { requests.emplace_back(id, command); });
    XMessageBoxParams params;
    params.helpContextId = 4711;
    XMessageBoxModel model = Model(mb::kOk | xmb::kHelp, 0, nullptr, params);
    CXMessageBoxDialog box(model, nullptr);
    box.show();
    box.Button(xid::kHelp)->click();
    EXPECT_TRUE(box.isVisible());
    CXMessageBoxDialog::SetHelpHandler(nullptr);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, 4711u);
    EXPECT_EQ(requests[0].second, 1u);
}

TEST(XMessageBoxDialog, ARememberedAnswerShowsNoBox) {
    // Emptying the shared Profile() keeps the answers of earlier tests out of this one.
    Profile().Load("");
    XMessageBoxParams params;
    params.identifyingText = "archive";
    const unsigned style = mb::kYesNo | xmb::kDontShowAgain | xmb::kNoSound;
    // A throwaway model over Profile(), built with the same params and the application name the
    // real call uses, stores Yes as the remembered answer.
    XMessageBoxModel(" ", "", style, params, &Profile(),
                     QCoreApplication::applicationName().toStdString())
        .Press(answer::kYes, true);
    bool boxShown = false;
    // If a box opens anyway, this timer closes it, so the call returns and the test fails instead
    // of hanging.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            boxShown = true;
            modal->close();
        }
    });
    // The remembered answer comes back at once as Yes with 0x4000000 set, a different bit from the
    // 0x1000000 the dialog gives for a ticked answer.
    EXPECT_EQ(XMessageBox(nullptr, "Archive now?", "Corvane", style, &params),
              answer::kYes | 0x4000000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(boxShown);
}

// A box opened without waiting gives its result when it ends, whichever kind of box it is.
TEST(XMessageBoxDialog, AnOpenedBoxGivesItsResultWhenItEnds) {
    Profile().Load("");
    XMessageBoxParams remembered;
    remembered.identifyingText = "compact";
    const unsigned rememberedStyle = mb::kYesNo | xmb::kDontShowAgain | xmb::kNoSound;
    XMessageBoxModel(" ", "", rememberedStyle, remembered, &Profile(),
                     QCoreApplication::applicationName().toStdString())
        .Press(answer::kNo, true);
    struct Case {
        const char* name;
        unsigned style;
        const XMessageBoxParams* params;
        const char* click;  // the button's text; none: no box
        int result;
    };
    // The cases are the extended box answered by '&Yes', a system-modal stop box whose button
    // reads 'OK', and a remembered answer for which no box opens and the callback runs before
    // OpenXMessageBox returns.
    const Case cases[] = {
        {"the extended box", mb::kYesNo | xmb::kNoSound, nullptr, "&Yes", answer::kYes},
        {"the system box", mb::kOk | mb::kIconStop | xmb::kSystemModal | xmb::kNoSound, nullptr,
         "OK", answer::kOk},
        {"a remembered answer", rememberedStyle, &remembered, nullptr, answer::kNo | 0x4000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> results;
        // OpenXMessageBox returns without waiting. The QPointer turns null once the box is
        // deleted, which is how each case sees that its box has ended.
        QPointer<QDialog> box =
            OpenXMessageBox(nullptr, "Compact the database?", "Corvane", c.style, c.params,
                            [&](int r) { results.push_back(r); });
        if (c.click == nullptr) {
            EXPECT_TRUE(box.isNull());
            EXPECT_EQ(results, std::vector<int>{c.result});
            continue;
        }
        ASSERT_FALSE(box.isNull());
        EXPECT_TRUE(box->isVisible());
        // Even the system-modal style opens window-modal here, and the callback has not run before
        // a button is clicked.
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(results.empty());
        QPushButton* button = nullptr;
        // Buttons are found by their visible text, because the two kinds of box label theirs
        // differently.
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            if (b->text() == c.click) {
                button = b;
            }
        }
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(results, std::vector<int>{c.result});
        // Waiting for the deletion keeps one case's box out of the next case.
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return box.isNull(); }));
    }
}

}  // namespace
}  // namespace corvane
