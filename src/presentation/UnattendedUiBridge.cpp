/*
 * Stands in for the user interface when nobody is at the window. Each message box, question and
 * database error is written to the log at kAlways level instead of being shown. Calls that must
 * return an answer get DefaultAnswer for the style.
 */
#include "presentation/UnattendedUiBridge.h"

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "presentation/BoxLogLine.h"

namespace corvane {

CUnattendedUiBridge::~CUnattendedUiBridge() {
    // The global bridge is cleared only when it is this object, so destroying a bridge that was
    // never installed leaves the current one in place.
    if (&Ui() == this) {
        SetUiBridge(nullptr);
    }
}

int CUnattendedUiBridge::Answer(const std::string& text, unsigned style) const {
    const int answer = DefaultAnswer(style);
    log_.Printf(loglevel::kAlways, "Not asked, nobody is at the window; answer %d taken: %s",
                answer, BoxLogLine(text).c_str());
    return answer;
}

int CUnattendedUiBridge::MessageBox(const std::string& text, const std::string&, unsigned style) {
    return Answer(text, style);
}

void CUnattendedUiBridge::PostMessageBox(const std::string& text, const std::string&, unsigned) {
    log_.Printf(loglevel::kAlways, "Not shown, nobody is at the window: %s",
                BoxLogLine(text).c_str());
}

// The callback is never invoked, so the caller gets no answer.
void CUnattendedUiBridge::PostQuestion(const std::string& text, const std::string&, unsigned,
                                       std::function<void(int)>) {
    log_.Printf(loglevel::kAlways, "Not asked, nobody is at the window: %s",
                BoxLogLine(text).c_str());
}

int CUnattendedUiBridge::Ask(const TimedQuestion& question) {
    const int answer = Answer(question.text, question.style);
    // With a timeout the question reports the default answer as if the timeout had run out.
    return question.timeoutSeconds > 0 ? answer | answer::kTimedOutBit : answer;
}

void CUnattendedUiBridge::ReportDatabaseError(const std::string& format,
                                              const std::string& description) {
    PostMessageBox(DatabaseErrorText(format, description), {}, mb::kOk);
}

}  // namespace corvane
