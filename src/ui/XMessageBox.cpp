/*
 * Shows the extended message box in one of two ways: XMessageBox runs it modally and returns its
 * result, while OpenXMessageBox opens it without an event loop and hands the result to a callback.
 * Both build an XMessageBoxModel from the text, caption, style and parameters. When the model asks
 * for the system box, a plain QMessageBox is shown instead; when the model has a remembered
 * answer, no box appears and that answer is the result. Otherwise CXMessageBoxDialog lays out the
 * message row, the button row and an optional check box, and pulls the button texts, enabled
 * states and caption from the model after each change. Button presses, Escape and countdown ticks
 * all go to the model, and whenever it gives back a result, that result ends the dialog.
 */
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ProfileStore.h"
#include "presentation/HelpService.h"
#include "settings/ColorSettings.h"
#include "ui/FixedSizeBox.h"

namespace corvane {
namespace {

// One handler is shared by every box. It is a function-local static, so it exists before its first
// use, and SetHelpHandler can replace it at any time. It stays empty until set, and while it is
// empty the Help button does nothing.
std::function<void(uint32_t, unsigned)>& HelpHandler() {
    static std::function<void(uint32_t, unsigned)> handler;
    return handler;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Builds an opaque QColor from the three channels that RedOf, GreenOf and BlueOf take out of the
// packed value.
QColor ColorOf(uint32_t color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Maps the model's icon to one of the style's standard pixmaps. Any value not listed here falls
// back to the warning pixmap. NewMessageRow calls this only when the icon is not None.
QStyle::StandardPixmap PixmapOf(XIcon icon) {
    switch (icon) {
        case XIcon::Stop:
            return QStyle::SP_MessageBoxCritical;
        case XIcon::Question:
            return QStyle::SP_MessageBoxQuestion;
        case XIcon::Information:
            return QStyle::SP_MessageBoxInformation;
        default:
            return QStyle::SP_MessageBoxWarning;
    }
}

// The plain box for a stop icon with system modal: no countdown, no check box. ids takes the
// result of each of its buttons.
QMessageBox* NewSystemBox(QWidget* owner, const XMessageBoxModel& model,
                          std::map<QAbstractButton*, int>& ids) {
    // The plain box always shows the critical icon, whatever icon the model has.
    auto* box = new QMessageBox(QMessageBox::Critical, Q(model.WindowCaption()), Q(model.Text()),
                                QMessageBox::NoButton, owner);
    for (const XButton& b : model.Buttons()) {
        // Help and Report get no button in the plain box.
        if (b.id == xid::kHelp || b.id == xid::kReport) {
            continue;
        }
        // Every button takes AcceptRole. The result comes from the ids map and not from the role.
        QPushButton* button = box->addButton(Q(b.text), QMessageBox::AcceptRole);
        ids[button] = b.id;
        if (b.id == model.DefaultButtonId()) {
            box->setDefaultButton(button);
        }
        // EscapeResult is optional. An empty one compares unequal to every id, so the box then has
        // no escape button.
        if (model.EscapeResult() == b.id) {
            box->setEscapeButton(button);
        }
    }
    return box;
}

// The result of a system box that has ended: its clicked button's, else Escape's or the
// default's.
int SystemBoxResult(const QMessageBox& box, const std::map<QAbstractButton*, int>& ids,
                    int fallback) {
    // clickedButton is null when the box closed without a click. Null is never a key in the map,
    // so that case, like any button that was not added here, gives the fallback.
    const auto it = ids.find(box.clickedButton());
    return it != ids.end() ? it->second : fallback;
}

// Escape's result when the model has one; otherwise the default button's id.
int FallbackResult(const XMessageBoxModel& model) {
    return model.EscapeResult().value_or(model.DefaultButtonId());
}

int SystemBox(QWidget* owner, const XMessageBoxModel& model) {
    std::map<QAbstractButton*, int> ids;
    // The unique_ptr deletes the box once its result has been read, even though owner is its
    // parent.
    const std::unique_ptr<QMessageBox> box(NewSystemBox(owner, model, ids));
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    return SystemBoxResult(*box, ids, FallbackResult(model));
}

}  // namespace

int XMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned style,
                const XMessageBoxParams* params) {
    // A null params pointer means default-constructed parameters. Profile() is passed so that the
    // model can look up and store remembered answers.
    XMessageBoxModel model(text, caption, style, params != nullptr ? *params : XMessageBoxParams{},
                           &Profile(), QCoreApplication::applicationName().toStdString());
    if (owner == nullptr) {
        owner = QApplication::activeWindow();
    }
    // The system box is checked first, so it is shown even when an answer is remembered.
    if (model.UsesSystemBox()) {
        return SystemBox(owner, model);
    }
    if (const auto remembered = model.RememberedResult()) {
        return *remembered;
    }
    // Beeps unless the style carries kNoSound.
    if ((style & xmb::kNoSound) == 0) {
        QApplication::beep();
    }
    // The dialog only refers to the local model, which lives until exec returns.
    CXMessageBoxDialog dialog(model, owner);
    return dialog.exec();
}

QDialog* OpenXMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                         unsigned style, const XMessageBoxParams* params,
                         std::function<void(int)> onResult) {
    // The model is on the heap because the non-modal dialog outlives this call and takes ownership
    // of it.
    auto model = std::make_unique<XMessageBoxModel>(
        text, caption, style, params != nullptr ? *params : XMessageBoxParams{}, &Profile(),
        QCoreApplication::applicationName().toStdString());
    if (owner == nullptr) {
        owner = QApplication::activeWindow();
    }
    // Wraps onResult so that an empty callback is simply skipped.
    auto finish = [onResult = std::move(onResult)](int result) {
        if (onResult) {
            onResult(result);
        }
    };
    if (model->UsesSystemBox()) {
        // The map is shared so that the lambda's copy keeps it alive after this function has
        // returned.
        auto ids = std::make_shared<std::map<QAbstractButton*, int>>();
        QMessageBox* box = NewSystemBox(owner, *model, *ids);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // With box as the context object, the connection goes away together with the box.
        QObject::connect(box, &QDialog::finished, box,
                         [box, ids, fallback = FallbackResult(*model), finish](int) {
                             finish(SystemBoxResult(*box, *ids, fallback));
                         });
        // open() shows the box window-modal and returns at once. WA_DeleteOnClose deletes it after
        // it ends.
        box->open();
        return box;
    }
    // A remembered answer calls back synchronously, before this function returns null.
    if (const auto remembered = model->RememberedResult()) {
        finish(*remembered);
        return nullptr;
    }
    if ((style & xmb::kNoSound) == 0) {
        QApplication::beep();
    }
    // The dialog takes the model and uses the one-second countdown step.
    auto* box = new CXMessageBoxDialog(std::move(model), owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The int carried by finished is the code passed to done(), which is the model's result.
    QObject::connect(box, &QDialog::finished, box, finish);
    box->open();
    return box;
}

// Applies to every box, including any that are already open.
void CXMessageBoxDialog::SetHelpHandler(std::function<void(uint32_t, unsigned)> handler) {
    HelpHandler() = std::move(handler);
}

// Owns nothing, so the caller must keep model alive for as long as the dialog exists.
CXMessageBoxDialog::CXMessageBoxDialog(XMessageBoxModel& model, QWidget* owner,
                                       std::chrono::milliseconds second)
    : CXMessageBoxDialog(model, nullptr, owner, second) {}

// The reference taken from *model stays valid: std::move only casts, and only the pointer moves
// into ownedModel_, so the object model_ binds to is unchanged.
CXMessageBoxDialog::CXMessageBoxDialog(std::unique_ptr<XMessageBoxModel> model, QWidget* owner)
    : CXMessageBoxDialog(*model, std::move(model), owner, std::chrono::seconds(1)) {}

CXMessageBoxDialog::CXMessageBoxDialog(XMessageBoxModel& model,
                                       std::unique_ptr<XMessageBoxModel>&& owned, QWidget* owner,
                                       std::chrono::milliseconds second)
    : QDialog(owner), ownedModel_(std::move(owned)), model_(model) {
    // The wide style changes the margins, the spacing, the wrap width and the button sizes.
    const bool wide = (model.Params().options & xmb::kWideStyle) != 0;
    SetUpWindow();
    auto* layout = new QVBoxLayout(this);
    // Left and top margins are 24 in the wide style and 8 otherwise; the right margin is always 16
    // and the bottom always 12.
    const int margin = wide ? 24 : 8;
    layout->setContentsMargins(margin, margin, 16, 12);
    layout->setSpacing(wide ? 14 : 10);
    layout->addLayout(NewMessageRow(wide));
    layout->addLayout(NewButtonRow(wide));
    if (!model.CheckBoxText().empty()) {
        checkBox_ = new QCheckBox(Q(model.CheckBoxText()), this);
        // The check box is named by its id, the same way each button is.
        checkBox_->setObjectName(QString::number(xid::kCheckBox));
        checkBox_->setChecked(false);
        // Any click on the check box stops a running countdown, so a time-out cannot end the box
        // while the user is choosing.
        connect(checkBox_, &QCheckBox::clicked, this, [this] { StopTimeout(); });
        layout->addWidget(checkBox_);
    }
    MakeFixedSizeBox(*this);
    // However short the message, the client area is at least 70 high.
    if (const int shortBy = 70 - layout->totalSizeHint().height(); shortBy > 0) {
        // For example, a size hint 52 high adds 18; a hint of 70 or more adds nothing.
        layout->addSpacing(shortBy);
    }

    // Button returns null when the default id is not among the buttons; then no button is made
    // default.
    if (QPushButton* def = Button(model.DefaultButtonId())) {
        def->setDefault(true);
        def->setFocus();
    }
    StartTimers(second);
    // Sets the first texts, enabled states and caption from the model. Until this runs, the
    // buttons show their plain text.
    Refresh();
}

void CXMessageBoxDialog::SetUpWindow() {
    const XMessageBoxParams& params = model_.Params();
    setWindowModality(Qt::ApplicationModal);
    if (model_.Style() & xmb::kTopmost) {
        setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    // Without an escape result the close button is removed, because reject() would do nothing and
    // the window could not be closed that way.
    if (!model_.EscapeResult()) {
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    // kNoColor leaves the style's own palette in place.
    if (params.backgroundColor != XMessageBoxParams::kNoColor) {
        QPalette p = palette();
        p.setColor(QPalette::Window, ColorOf(params.backgroundColor));
        setPalette(p);
        // Without autoFillBackground, the Window colour would not be painted behind the children.
        setAutoFillBackground(true);
    }
}

QHBoxLayout* CXMessageBoxDialog::NewMessageRow(bool wide) {
    const XMessageBoxParams& params = model_.Params();
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    int iconWidth = 0;
    if (model_.Icon() != XIcon::None) {
        auto* icon = new QLabel(this);
        icon->setObjectName("icon");
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(
            style()->standardIcon(PixmapOf(model_.Icon()), nullptr, this).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
        // The icon's column width, the pixmap plus the row's 16 of spacing, is taken off the
        // message's wrap width.
        iconWidth = size + 16;
    }
    auto* message = new QLabel(Q(model_.Text()), this);
    message->setObjectName("message");
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // When there is no primary screen, a width of 1024 is assumed.
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 1024;
    // On a screen 1920 wide: normally 1040, with kNarrowMessage 640, in the wide style 950. The
    // narrow option wins over wide.
    int wrap = screenWidth / 2 + 80;
    if (params.options & xmb::kNarrowMessage) {
        wrap = screenWidth / 3;
    } else if (wide) {
        wrap = screenWidth / 2 - 10;
    }
    // The message takes the size of its text wrapped at that width: left to choose its own
    // width, a label wraps short lines far narrower.
    const QRect textRect = message->fontMetrics().boundingRect(
        QRect(0, 0, std::max(100, wrap - iconWidth), QWIDGETSIZE_MAX),
        Qt::TextWordWrap | Qt::TextExpandTabs, message->text());
    // For example, a wrap of 1040 with a 32-pixel icon gives a 992-wide rectangle. The fixed size
    // stops the layout from re-wrapping the text.
    message->setFixedSize(textRect.size());
    if (params.textColor != XMessageBoxParams::kNoColor) {
        QPalette p = message->palette();
        p.setColor(QPalette::WindowText, ColorOf(params.textColor));
        message->setPalette(p);
    }
    top->addWidget(message, 1);
    return top;
}

QHBoxLayout* CXMessageBoxDialog::NewButtonRow(bool wide) {
    // unitX and unitY are the dialog font's average character width and line height, never below
    // 1. The sizes below are given in quarters of unitX and eighths of unitY.
    const QFontMetrics metrics = fontMetrics();
    const int unitX = std::max(1, metrics.averageCharWidth());
    const int unitY = std::max(1, metrics.height());
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // The wide style also right-justifies the buttons.
    const bool rightJustified =
        (model_.Params().options & (xmb::kRightJustifyButtons | xmb::kWideStyle));
    // There is always a leading stretch. A trailing one is added only when the buttons are not
    // right-justified, so they are centred or pushed to the right.
    row->addStretch(1);
    // With unitX 7: 38*7/4 = 66 normally, and 44*7/4 = 77 in the wide style.
    const int minimum = (38 + (wide ? 6 : 0)) * unitX / 4;
    // With unitY 16: 12*16/8+6 = 30 normally, and 13*16/8+6 = 32 in the wide style.
    const int height = (12 + (wide ? 1 : 0)) * unitY / 8 + 6;
    // Only when a time-out is set, each button is widened by 13 quarter-characters (22 for unitX
    // 7).
    const int countdownRoom = model_.TimeoutSeconds() > 0 ? 13 * unitX / 4 : 0;
    for (const XButton& b : model_.Buttons()) {
        auto* button = new QPushButton(Q(b.text), this);
        button->setObjectName(QString::number(b.id));
        // With autoDefault off, Enter presses only the default button set from the model, not
        // whichever button has focus.
        button->setAutoDefault(false);
        // The text is measured without its ampersands, plus 20 of padding, and then the countdown
        // room is added.
        button->setMinimumWidth(
            std::max(
                minimum,
                metrics.horizontalAdvance(Q(XMessageBoxModel::WithoutAmpersands(b.text))) + 20) +
            countdownRoom);
        button->setMinimumHeight(height);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { OnButton(id); });
        buttons_[b.id] = button;
        row->addWidget(button);
    }
    if (!rightJustified) {
        row->addStretch(1);
    }
    return row;
}

void CXMessageBoxDialog::StartTimers(std::chrono::milliseconds second) {
    timeoutTimer_.setInterval(second);
    disabledTimer_.setInterval(second);
    connect(&timeoutTimer_, &QTimer::timeout, this, &CXMessageBoxDialog::OnTimeoutTick);
    connect(&disabledTimer_, &QTimer::timeout, this, &CXMessageBoxDialog::OnDisabledTick);
    // The countdown timer starts only if the model's countdown is already running. The disabled
    // timer starts only while disabled seconds remain.
    if (model_.IsTimeoutRunning()) {
        timeoutTimer_.start();
    }
    if (model_.DisabledSeconds() > 0) {
        disabledTimer_.start();
    }
}

void CXMessageBoxDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const XMessageBoxParams& params = model_.Params();
    // A position of (0, 0) leaves the placement to the window system. The move comes after the
    // show so that it is not overridden.
    if (params.x != 0 || params.y != 0) {
        move(params.x, params.y);
    }
    if (model_.Style() & (xmb::kSetForeground | xmb::kTopmost)) {
        raise();
        activateWindow();
    }
}

QPushButton* CXMessageBoxDialog::Button(int id) const {
    // Null for an id that has no button.
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

bool CXMessageBoxDialog::Checked() const {
    // False when there is no check box.
    return checkBox_ != nullptr && checkBox_->isChecked();
}

void CXMessageBoxDialog::Refresh() {
    // Called after every change made to the model here, so the window follows the model's button
    // texts, enabled states and caption.
    for (const auto& [id, button] : buttons_) {
        button->setText(Q(model_.ButtonText(id)));
        button->setEnabled(model_.IsButtonEnabled(id));
    }
    setWindowTitle(Q(model_.WindowCaption()));
}

void CXMessageBoxDialog::StopTimeout() {
    // Does nothing once the countdown has stopped, so repeated calls are harmless.
    if (model_.IsTimeoutRunning()) {
        model_.StopTimeout();
        timeoutTimer_.stop();
        Refresh();
    }
}

void CXMessageBoxDialog::OnButton(int id) {
    // Every press stops the countdown, including Help.
    StopTimeout();
    // Help never ends the box. A non-zero context goes to the handler with kContext; a zero
    // context goes with kPartialKey.
    if (id == xid::kHelp) {
        const uint32_t context = model_.Params().helpContextId;
        if (HelpHandler()) {
            HelpHandler()(context, context != 0 ? help::kContext : help::kPartialKey);
        }
        return;
    }
    // When the model gives no result, the box stays open.
    if (const auto result = model_.Press(id, Checked())) {
        done(*result);
    }
}

void CXMessageBoxDialog::OnTimeoutTick() {
    // The check state is passed so that a time-out result can carry the check-box bit. The refresh
    // shows the new countdown on each tick.
    const auto result = model_.OnTimeoutTick(Checked());
    Refresh();
    if (result) {
        timeoutTimer_.stop();
        done(*result);
    }
}

void CXMessageBoxDialog::OnDisabledTick() {
    // Stops the timer once the model reports that the disabled time is over. It refreshes on every
    // tick so that buttons become enabled as soon as they are allowed.
    if (model_.OnDisabledTick()) {
        disabledTimer_.stop();
    }
    Refresh();
}

// Escape and closing the window both arrive here. With no escape result, the box stays open.
void CXMessageBoxDialog::reject() {
    if (const auto result = model_.Escape()) {
        done(*result);
    }
}

void CXMessageBoxDialog::keyPressEvent(QKeyEvent* event) {
    // The copy shortcut puts the model's clipboard text on the clipboard and is not passed on.
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(Q(model_.ClipboardText()));
        return;
    }
    QDialog::keyPressEvent(event);
}

void CXMessageBoxDialog::mousePressEvent(QMouseEvent* event) {
    // A left click on the dialog itself, rather than on one of its controls, also stops the
    // countdown.
    if (event->button() == Qt::LeftButton) {
        StopTimeout();
    }
    QDialog::mousePressEvent(event);
}

}  // namespace corvane
