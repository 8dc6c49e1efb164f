/*
 * Tests the Quillex version dialog: how reported version bytes become the shown text, and how the
 * run function shows the dialog modally for a controller. In the second test a timer stands in for
 * the operator. It finds the modal dialog, reads its text and clicks its button, so the blocking
 * run call can return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "link/Quillex.h"
#include "link/RecordingModel.h"
#include "settings/AppSettings.h"
#include "ui/ControllerVersionDialog.h"

namespace corvane {
namespace {

TEST(ControllerVersionDialog, ShowsTheReportedTextAsUtf8) {
    CDlgQXVersion dialog(CDlgQXVersion::kTemplateId, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Quillex Version");
    EXPECT_EQ(dialog.TemplateId(), 157);
    EXPECT_EQ(dialog.VersionText(), "");
    struct Case {
        std::string reported;
        QString shown;
    };
    const Case cases[] = {
        {"QX-5100 V2.10", "QX-5100 V2.10"},
        {"Rev \xB5"
         "C 3",
         QString::fromUtf8("Rev \xC2\xB5"
                           "C 3")},
        {"", ""},
    };
    for (const Case& c : cases) {
        dialog.SetVersionString(c.reported);
        EXPECT_EQ(dialog.VersionText(), c.shown) << c.reported;
    }
    dialog.SetVersionString("QX-5100 V2.10");
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        dialog.grab().save(QString("%1/controller-version.png").arg(CORVANE_SCREENSHOT_DIR)));
}

TEST(ControllerVersionDialog, RunsForTheControllerAndShowsNothingBeforeItAnswers) {
    testing::RecordingModel model;
    SharedSettings settings;
    CQuillex controller(model, settings);
    QString shown = "unset";
    int runs = 0;
    QTimer timer;
    // Each tick looks for an active modal version dialog and does nothing until one is up. Once
    // found, it records the text and clicks the dialog's first push button to close it.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CDlgQXVersion*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        ++runs;
        shown = dialog->VersionText();
        dialog->findChild<QPushButton*>()->click();
    });
    timer.start(10);
    // Blocks until the timer clicks the button. The recording model has not answered, so the text
    // is still empty.
    RunControllerVersionDialog(nullptr, &controller);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shown, "");

    // Without a controller no dialog opens.
    RunControllerVersionDialog(nullptr, nullptr);
    EXPECT_EQ(runs, 1);
    controller.Stop();
}

}  // namespace
}  // namespace corvane
