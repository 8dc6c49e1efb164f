/*
 * Implements UiBridge on Qt. Every posted call goes through Post, which queues a functor on the
 * bridge's own thread while holding postMutex_, and event takes that mutex before dispatch.
 * MessageBox, Ask and ReportDatabaseError use MustNotWait to choose between a blocking box shown
 * by ShowBox and a posted box plus an immediate default answer. Posted boxes are tracked in
 * openBoxes_ through QPointer, so destroyed dialogs read as null. DismissOpenBoxes and EndAllBoxes
 * close boxes without giving them an answer.
 */
#include "ui/QtUiBridge.h"

#include <QApplication>
#include <QLabel>
#include <QThread>
#include <algorithm>

#include "log/LogLevels.h"
#include "platform/StringTable.h"
#include "presentation/BoxLogLine.h"
#include "ui/XMessageBox.h"

namespace corvane {

CQtUiBridge::CQtUiBridge(QObject* parent) : QObject(parent) {}

CQtUiBridge::~CQtUiBridge() {
    if (installed_) {
        // Only a bridge that installed itself clears the global one, so an uninstalled bridge
        // leaves another's in place.
        SetUiBridge(nullptr);
    }
    DismissOpenBoxes();
}

void CQtUiBridge::Install() {
    SetUiBridge(this);
    installed_ = true;
}

void CQtUiBridge::SetBeforeBox(std::function<void()> beforeBox) {
    beforeBox_ = std::move(beforeBox);
}

void CQtUiBridge::SetBoxOwner(QWidget* owner) {
    boxOwner_ = owner;
}

bool CQtUiBridge::MustNotWait() const {
    // thread() is the thread this object lives in. A call from any other thread, or from
    // unattended code, must not block.
    return QThread::currentThread() != thread() || IsUnattended();
}

template <typename Call>
void CQtUiBridge::Post(Call&& call) {
    std::lock_guard lock(postMutex_);
    // The queued connection defers the functor to the bridge's event loop even when Post is called
    // on that same thread.
    QMetaObject::invokeMethod(this, std::forward<Call>(call), Qt::QueuedConnection);
}

bool CQtUiBridge::event(QEvent* event) {
    // Taken and let go at once: the call may post again.
    postMutex_.lock();
    postMutex_.unlock();
    return QObject::event(event);
}

void CQtUiBridge::PostUpdateHint(uint32_t hint) {
    Post([this, hint] { emit UpdateViewsPosted(hint); });
}

void CQtUiBridge::PostCompatibilityChange() {
    Post([this] { emit CompatibilityChangePosted(); });
}

int CQtUiBridge::ShowBox(const std::string& text, const std::string& caption, unsigned style,
                         int timeoutSeconds) {
    if (beforeBox_) {
        beforeBox_();
    }
    XMessageBoxParams params;
    params.timeoutSeconds = timeoutSeconds;
    // Logged before showing, because XMessageBox does not return until the box is answered or its
    // timeout ends it.
    log_.Printf(loglevel::kAlways, "Waiting for an answer: %s", BoxLogLine(text).c_str());
    return XMessageBox(nullptr, text, caption, style, &params);
}

void CQtUiBridge::OpenPostedBox(const std::string& text, const std::string& caption, unsigned style,
                                std::function<void(int)> onAnswer) {
    // Deleted or hidden boxes are pruned first, so a box that has been closed no longer blocks a
    // new one with the same text.
    std::erase_if(openBoxes_, [](const OpenBox& box) {
        return box.dialog.isNull() || !box.dialog->isVisible();
    });
    // Both text and caption must match exactly for a box to count as already open.
    const bool shown = std::any_of(openBoxes_.begin(), openBoxes_.end(), [&](const OpenBox& box) {
        return box.text == text && box.caption == caption;
    });
    if (shown) {
        log_.Printf(loglevel::kNotice, "Box already open, not shown again: %s", text.c_str());
        return;
    }
    if (beforeBox_) {
        beforeBox_();
    }
    // data() is null once the owner widget has been destroyed.
    QWidget* owner = boxOwner_.data();
    // Only a dialog that was actually opened is tracked.
    if (QDialog* box = OpenXMessageBox(owner, text, caption, style, nullptr, std::move(onAnswer))) {
        openBoxes_.push_back({box, text, caption});
    }
}

int CQtUiBridge::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    if (MustNotWait()) {
        log_.Printf(loglevel::kAlways, "Box shown later, answered now with its default: %s",
                    text.c_str());
        // The box still appears later on the bridge's thread, but the caller gets the style's
        // default answer now.
        PostMessageBox(text, caption, style);
        return DefaultAnswer(style);
    }
    return ShowBox(text, caption, style, 0);
}

void CQtUiBridge::PostMessageBox(const std::string& text, const std::string& caption,
                                 unsigned style) {
    // An empty callback means nobody is told the answer.
    PostQuestion(text, caption, style, {});
}

void CQtUiBridge::PostQuestion(const std::string& text, const std::string& caption, unsigned style,
                               std::function<void(int)> onAnswer) {
    // text and caption are captured by value because the caller's strings may be gone when this
    // runs. mutable lets onAnswer be moved on into OpenPostedBox.
    Post([this, text, caption, style, onAnswer = std::move(onAnswer)]() mutable {
        OpenPostedBox(text, caption, style, std::move(onAnswer));
    });
}

int CQtUiBridge::Ask(const TimedQuestion& question) {
    if (MustNotWait()) {
        // Nobody can answer a question whose asker does not wait; it counts as timed out.
        log_.Printf(loglevel::kAlways,
                    "Question answered with its default, nobody waits for it: %s",
                    question.text.c_str());
        // The caller sees the style's default answer with kTimedOutBit set on it.
        return DefaultAnswer(question.style) | answer::kTimedOutBit;
    }
    return ShowBox(question.text, question.caption, question.style, question.timeoutSeconds);
}

void CQtUiBridge::ReportDatabaseError(const std::string& format, const std::string& description) {
    const std::string text = DatabaseErrorText(format, description);
    log_.Printf(loglevel::kAlways, "Database error: %s", text.c_str());
    const std::string& caption = LoadString(ids::kAppCaption);
    if (MustNotWait()) {
        PostMessageBox(text, caption, mb::kOk | mb::kIconStop);
    } else {
        ShowBox(text, caption, mb::kOk | mb::kIconStop, 0);
    }
}

// Uses the same filter as the pruning in OpenPostedBox, but without erasing, since this method is
// const.
std::vector<QDialog*> CQtUiBridge::OpenBoxes() const {
    std::vector<QDialog*> open;
    for (const OpenBox& box : openBoxes_) {
        if (!box.dialog.isNull() && box.dialog->isVisible()) {
            open.push_back(box.dialog.data());
        }
    }
    return open;
}

void CQtUiBridge::DismissOpenBoxes() {
    std::vector<OpenBox> boxes;
    // The list is swapped out first, so it is already empty while the dialogs close, and the loop
    // runs over a local copy.
    boxes.swap(openBoxes_);
    for (OpenBox& box : boxes) {
        if (box.dialog.isNull()) {
            continue;
        }
        log_.Printf(loglevel::kAlways, "Box closed unanswered: %s", box.text.c_str());
        // Every connection to finished is cut, so no answer handler runs for this rejection.
        QObject::disconnect(box.dialog.data(), &QDialog::finished, nullptr, nullptr);
        box.dialog->done(QDialog::Rejected);
    }
}

void CQtUiBridge::EndAllBoxes() {
    DismissOpenBoxes();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog != nullptr && dialog->isVisible() && dialog->isModal()) {
            // Boxes with a label named "message" are logged by that text, and any other modal
            // dialog by its title.
            const auto* message = dialog->findChild<QLabel*>("message");
            const QString text = message != nullptr ? message->text() : dialog->windowTitle();
            log_.Printf(loglevel::kAlways, "Box closed unanswered: %s", text.toUtf8().constData());
            // 0 is the unanswered result the header promises to modal callers.
            dialog->done(0);
        }
    }
}

}  // namespace corvane
