/*
 * Checks the bridge used when nobody is at the window: every box and question is written to the
 * log as one line instead of being shown, and each question returns its default button at once. It
 * also checks that a bridge that goes out of scope is no longer the one Ui() returns.
 */
#include "presentation/UnattendedUiBridge.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/LogCapture.h"
#include "log/DiagLogSource.h"
#include "log/LogLevels.h"

namespace corvane {
namespace {

// Nothing is shown once a signal stops the program: each box is logged on one line and takes
// the default button.
TEST(UnattendedUiBridge, EveryBoxIsLoggedAndTakesItsDefault) {
    // Captures what the "Stopping" source logs so the lines can be searched below.
    testing::LogCapture capture("Stopping", loglevel::kAlways);
    const CDiagLogSource log("Stopping", "Stopping", loglevel::kAlways);
    CUnattendedUiBridge bridge(log);
    struct Case {
        const char* text;
        unsigned style;
        int timeoutSeconds;  // -1: a plain box, not a question
        int answer;
    };
    // The default button decides each answer; a question with a timeout above zero also gets the
    // timed-out bit, while a zero timeout does not.
    const Case cases[] = {
        {"Configure?\r\n\r\n\tIntercom:\tMX01", mb::kYesNo | mb::kIconExclamation, -1,
         answer::kYes},
        {"Save?", mb::kYesNoCancel | mb::kDefButton3, -1, answer::kCancel},
        {"Compact now?", mb::kYesNo | mb::kDefButton2, 30, answer::kNo | answer::kTimedOutBit},
        {"Compact later?", mb::kYesNo, 0, answer::kYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A negative timeout selects a plain box, anything else a question through Ask.
        const int answer = c.timeoutSeconds < 0
                               ? bridge.MessageBox(c.text, "Corvane", c.style)
                               : bridge.Ask({c.text, "Corvane", c.style, c.timeoutSeconds});
        EXPECT_EQ(answer, c.answer);
    }
    bridge.PostMessageBox("Posted\nbox", "Corvane", mb::kOk);
    bridge.ReportDatabaseError("Error, writing trunks\nDescription: %s", "disk I/O error");
    bool answered = false;
    // The callback is never called, so a posted question gets no answer.
    bridge.PostQuestion("Set the\nport?", "Corvane", mb::kYesNo, [&](int) { answered = true; });
    EXPECT_FALSE(answered);
    const std::string text = capture.Text();
    for (const char* line :
         {R"(Not asked, nobody is at the window; answer 6 taken: Configure?    \tIntercom:\tMX01)",
          "answer 2 taken: Save?", "answer 7 taken: Compact now?",
          "Not shown, nobody is at the window: Posted box",
          "Not shown, nobody is at the window: Error, writing trunks Description: disk I/O "
          "error",
          "Not asked, nobody is at the window: Set the port?"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

TEST(UnattendedUiBridge, GoingItLeavesNoBridgeBehind) {
    const CDiagLogSource log;
    const UiBridge* gone = nullptr;
    {
        CUnattendedUiBridge bridge(log);
        SetUiBridge(&bridge);
        gone = &bridge;
    }
    // Once the bridge's scope ends, Ui() must return some other bridge.
    EXPECT_NE(&Ui(), gone);
}

}  // namespace
}  // namespace corvane
