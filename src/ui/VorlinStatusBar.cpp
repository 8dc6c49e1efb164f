/*
 * CStatusPane is a self-painted pane: an optional sunken frame, an optional icon, then
 * left-aligned text, with its width taken from a content width set by the bar. CVorlinStatusBar
 * keeps panes_ and ids_ in parallel, indexed by indicator position. A first indicator with id 0
 * gets no pane and uses QStatusBar's message area instead. Widths are measured with the bar's
 * font. For What's This help, event accepts every query, and RequestHelpAt hit-tests the panes for
 * an id that it passes to CVorlinDialog::RequestHelp.
 */
#include "ui/VorlinStatusBar.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include "platform/StringTable.h"
#include "presentation/HelpService.h"
#include "ui/VorlinDialog.h"

namespace corvane {
namespace {

constexpr int kMinimumHeight = 22;
constexpr int kIconSize = 16;
constexpr int kMargin = 2;

}  // namespace

CStatusPane::CStatusPane(int id, bool bordered, QWidget* parent)
    : QWidget(parent), id_(id), bordered_(bordered) {}

void CStatusPane::SetText(const QString& text) {
    // Repaints only when the text differs. SetPaneTextSized checks Text() the same way.
    if (text != text_) {
        text_ = text;
        update();
    }
}

void CStatusPane::SetBordered(bool bordered) {
    bordered_ = bordered;
    update();
}

void CStatusPane::SetIcon(const QIcon& icon) {
    icon_ = icon;
    update();
}

void CStatusPane::SetContentWidth(int width) {
    // updateGeometry makes the layout ask sizeHint again for the new width.
    if (width != width_) {
        width_ = width;
        updateGeometry();
        update();
    }
}

QSize CStatusPane::sizeHint() const {
    // For example, a content width of 100 gives a hint 104 wide, at least 18 high or the font's
    // height if that is taller.
    return QSize(width_ + 2 * kMargin, std::max(kMinimumHeight - 4, fontMetrics().height()));
}

void CStatusPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (bordered_) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.frameShape = QFrame::Panel;
        frame.state |= QStyle::State_Sunken;
        frame.lineWidth = 1;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    }
    int x = kMargin;
    if (!icon_.isNull()) {
        icon_.paint(&painter, QRect(x, (height() - kIconSize) / 2, kIconSize, kIconSize));
        // The text starts at x = 2 without an icon, or at 2 + 16 + 4 = 22 with one.
        x += kIconSize + 2 * kMargin;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

CVorlinStatusBar::CVorlinStatusBar(int barId, QWidget* parent) : QStatusBar(parent), barId_(barId) {
    setMinimumHeight(kMinimumHeight);
}

void CVorlinStatusBar::SetIndicators(const std::vector<int>& ids) {
    // Old panes are removed and deleted. The null message slot is skipped.
    for (CStatusPane* pane : panes_) {
        if (pane != nullptr) {
            removeWidget(pane);
            delete pane;
        }
    }
    panes_.clear();
    ids_ = ids;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Only position 0 with id 0 becomes the message slot. An id of 0 at any later position
        // still gets a pane.
        if (i == 0 && ids[i] == 0) {
            panes_.push_back(nullptr);
            continue;
        }
        auto* pane = new CStatusPane(ids[i], true, this);
        addPermanentWidget(pane);
        panes_.push_back(pane);
        // Each pane starts with its id's string as its text and is sized to fit it.
        const QString text = QString::fromStdString(LoadString(ids[i]));
        pane->SetText(text);
        pane->SetContentWidth(TextWidth(text));
    }
}

CStatusPane* CVorlinStatusBar::PaneAt(int index) const {
    return index >= 0 && index < PaneCount() ? panes_[static_cast<size_t>(index)] : nullptr;
}

void CVorlinStatusBar::SetPaneInfoFromText(int index, int id, unsigned style, const QString& text) {
    if (index < 0 || index >= PaneCount()) {
        return;
    }
    // The id is stored even for the message slot, which has no pane. Width and border change only
    // where a pane exists.
    ids_[static_cast<size_t>(index)] = id;
    if (CStatusPane* pane = PaneAt(index)) {
        pane->SetContentWidth(TextWidth(text));
        // A pane is bordered unless the kNoBorders bit is set.
        pane->SetBordered((style & kNoBorders) == 0);
    }
}

void CVorlinStatusBar::SetPaneInfoFromString(int index, int id, unsigned style, int stringId) {
    SetPaneInfoFromText(index, id, style, QString::fromStdString(LoadString(stringId)));
}

bool CVorlinStatusBar::SetPaneTextSized(int index, const QString& text, bool growOnly) {
    CStatusPane* pane = PaneAt(index);
    // Returns false when there is no pane or the text is unchanged, so the caller knows whether
    // anything moved.
    if (pane == nullptr || pane->Text() == text) {
        return false;
    }
    const int width = TextWidth(text);
    // With growOnly the pane never shrinks. For example, at 80 pixels, a 60-pixel text keeps 80,
    // and a 95-pixel text widens it to 95.
    pane->SetContentWidth(growOnly ? std::max(pane->ContentWidth(), width) : width);
    pane->SetText(text);
    return true;
}

void CVorlinStatusBar::SetPaneText(int index, const QString& text) {
    if (CStatusPane* pane = PaneAt(index)) {
        pane->SetText(text);
    } else if (index == 0) {
        showMessage(text);
    }
}

void CVorlinStatusBar::SetPaneWidth(int index, int width) {
    if (CStatusPane* pane = PaneAt(index)) {
        pane->SetContentWidth(width);
    }
}

void CVorlinStatusBar::SetPaneIcon(int index, const QIcon& icon) {
    if (CStatusPane* pane = PaneAt(index)) {
        pane->SetIcon(icon);
    }
}

QString CVorlinStatusBar::PaneText(int index) const {
    if (const CStatusPane* pane = PaneAt(index)) {
        return pane->Text();
    }
    return index == 0 ? currentMessage() : QString();
}

int CVorlinStatusBar::PaneWidth(int index) const {
    const CStatusPane* pane = PaneAt(index);
    return pane != nullptr ? pane->ContentWidth() : 0;
}

int CVorlinStatusBar::PaneId(int index) const {
    return index >= 0 && index < PaneCount() ? ids_[static_cast<size_t>(index)] : 0;
}

const CStatusPane* CVorlinStatusBar::Pane(int index) const {
    return PaneAt(index);
}

int CVorlinStatusBar::TextWidth(const QString& text) const {
    return fontMetrics().horizontalAdvance(text);
}

int CVorlinStatusBar::HelpHitTest(const QPoint& point, int listHelpKind) const {
    // A point over no visible pane gets the bar's own id.
    int hit = barId_;
    for (int i = 0; i < PaneCount(); ++i) {
        const CStatusPane* pane = PaneAt(i);
        if (pane != nullptr && pane->isVisible() && pane->geometry().contains(point)) {
            hit = PaneId(i);
            break;
        }
    }
    // The list help kind goes above the low 16 bits. For example, id 5 with kind 2 gives 5 +
    // 131072 = 131077, and kHelpHitBits is added to any result other than 0.
    hit += listHelpKind * 65536;
    return hit != 0 ? (hit | kHelpHitBits) : 0;
}

bool CVorlinStatusBar::RequestHelpAt(const QPoint& point) const {
    const int id = HelpHitTest(point, listHelpKind_ ? listHelpKind_() : 0);
    // Help mode ends whether or not a help id was found.
    CVorlinDialog::EndHelpMode();
    if (id == 0) {
        return false;
    }
    CVorlinDialog::RequestHelp(static_cast<uint32_t>(id), help::kContext);
    return true;
}

bool CVorlinStatusBar::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::QueryWhatsThis:
            // Every point of the bar has help: help mode shows so over it.
            event->accept();
            return true;
        case QEvent::WhatsThis:
            RequestHelpAt(static_cast<QHelpEvent*>(event)->pos());
            event->accept();
            return true;
        default:
            return QStatusBar::event(event);
    }
}

}  // namespace corvane
