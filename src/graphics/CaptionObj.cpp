/*
 * Captions for intercom boxes and trunk sets. Each caption keeps its text framed by one blank on
 * each side, sits in a rectangle placed from its owner, and takes its visibility and id from that
 * owner. Any new text marks the rectangle for remeasuring, and the next DrawBox resizes it around
 * its current centre to the painter's text extent, so the true size is known only after a draw.
 * The two caption kinds differ in their owner type, their colours and where SetOwner first places
 * them.
 */
#include "graphics/CaptionObj.h"

#include "graphics/IcomObj.h"
#include "graphics/TrunkSetFigures.h"
#include "graphics/TrunkSetObj.h"
#include "platform/Format.h"

namespace corvane {
namespace {

constexpr const char* kBlanks = " \t\n\v\f\r";

// The trimmed text with one blank before and one after.
std::string Framed(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    // Empty or all-blank text still gets the two framing blanks, so the caption keeps a box.
    if (first == std::string::npos) {
        return "  ";
    }
    const size_t last = text.find_last_not_of(kBlanks);
    // Once first is found, last is found too and last >= first; for "\tAB " first is 1 and last is
    // 2, giving " AB ".
    return " " + text.substr(first, last - first + 1) + " ";
}

// The size SetOwner places a caption with; TakeText has set the remeasure flag, so the first
// DrawBox replaces it with the measured text.
constexpr GraphicSize kPlacement{CCaptionObj::kPlacementSize, CCaptionObj::kPlacementSize};

}  // namespace

// The framed forms are compared, so "A " and " A" both match a stored " A "; true only when the
// stored text changed.
bool CCaptionObj::SetText(const std::string& text) {
    std::string framed = Framed(text);
    if (framed == text_) {
        return false;
    }
    text_ = std::move(framed);
    remeasure_ = true;
    return true;
}

// Unlike SetText, it marks the caption for remeasuring even when the text is the same.
void CCaptionObj::TakeText(const std::string& text) {
    text_ = Framed(text);
    remeasure_ = true;
}

void CCaptionObj::CentreOnOwner() {
    // Keeps the current width and height; without an owner the rectangle stays where it is.
    if (const CGraphicObj* owner = Owner()) {
        rect_ = CentredRect(owner->GetRect().Centre(), {rect_.Width(), rect_.Height()});
    }
}

bool CCaptionObj::IsVisible(const GraphicOptions& options) const {
    const CGraphicObj* owner = Owner();
    // A hidden owner hides the caption whatever its own flag says.
    return visible_ && (owner == nullptr || owner->IsVisible(options));
}

int32_t CCaptionObj::GetId() const {
    const CGraphicObj* owner = Owner();
    // A caption answers with its owner's id, so FindById on a caption list finds it by the owner's
    // key; without an owner it is 0.
    return owner == nullptr ? 0 : owner->GetId();
}

void CCaptionObj::DrawBox(GraphicPainter& painter, ColorRef border, ColorRef text,
                          ColorRef background) {
    if (remeasure_) {
        // Measuring needs the painter, so it waits for a draw; the new rectangle keeps the old
        // centre.
        remeasure_ = false;
        rect_ = CentredRect(rect_.Centre(), painter.TextExtent(text_));
    }
    painter.Text(rect_, text_, text, background);
    painter.Frame(rect_, border);
}

HitCode CCaptionObj::HitAs(HitCode code, GraphicPoint point, const GraphicOptions& options) const {
    // The caller chooses the code a hit reports.
    return IsVisible(options) && rect_.Contains(point) ? code : HitCode::Nothing;
}

void CIcomCaption::Draw(GraphicPainter& painter, const GraphicDrawContext& context) {
    if (!IsVisible(context.options)) {
        return;
    }
    const ColorSettings& c = context.colors;
    // A selected caption ignores whether the intercom is online.
    if (selected_) {
        DrawBox(painter, c.Get(DisplayColor::SelectedIntercomCaptionBorder),
                c.Get(DisplayColor::SelectedIntercomCaptionText),
                c.Get(DisplayColor::SelectedIntercomCaptionBackground));
        return;
    }
    // With no owner the caption counts as offline and gets the disconnected background.
    const bool online = owner_ != nullptr && owner_->IsOnline();
    DrawBox(painter, c.Get(DisplayColor::IntercomCaptionBorder),
            c.Get(DisplayColor::IntercomCaptionText),
            c.Get(online ? DisplayColor::IntercomCaptionBackground
                         : DisplayColor::DisconnectedIntercomCaptionBackground));
}

const CGraphicObj* CIcomCaption::Owner() const {
    return owner_;
}

void CIcomCaption::SetOwner(CIcomObj* owner, const std::string& text) {
    owner_ = owner;
    TakeText(text);
    if (owner_ != nullptr) {
        const GraphicRect& box = owner_->GetRect();
        // The centre lies half a box height below the box's bottom edge.
        const int64_t centreY = int64_t{box.bottom} + box.Height() / 2;
        rect_ = CentredRect({box.Centre().x, ClampCoordinate(centreY)}, kPlacement);
    }
}

void CTrunkSetCaption::Draw(GraphicPainter& painter, const GraphicDrawContext& context) {
    if (!IsVisible(context.options)) {
        return;
    }
    const ColorSettings& c = context.colors;
    if (selected_) {
        DrawBox(painter, c.Get(DisplayColor::SelectedTrunkCaptionBorder),
                c.Get(DisplayColor::SelectedTrunkCaptionText),
                c.Get(DisplayColor::SelectedTrunkCaptionBackground));
    } else {
        DrawBox(painter, c.Get(DisplayColor::TrunkCaptionBorder),
                c.Get(DisplayColor::TrunkCaptionText), c.Get(DisplayColor::TrunkCaptionBackground));
    }
}

const CGraphicObj* CTrunkSetCaption::Owner() const {
    return owner_;
}

void CTrunkSetCaption::SetOwner(CTrunkSetObj* owner, const std::string& text) {
    owner_ = owner;
    TakeText(text);
    if (owner_ != nullptr) {
        // A trunk set's caption starts centred on the set's own rectangle.
        rect_ = CentredRect(owner_->GetRect().Centre(), kPlacement);
    }
}

// The text shows the idle, allocated and unavailable counts, such as "3 / 1 / 0"; false when there
// is no owner or the text did not change.
bool CTrunkSetCaption::UpdateText() {
    if (owner_ == nullptr) {
        return false;
    }
    const TrunkSetFigures figures = FiguresOf(owner_->Counts());
    if (figures.Total() == 0) {
        return SetText("<no trunks>");
    }
    return SetText(StrFormat("%d / %d / %d", figures.idle, figures.allocated, figures.unavailable));
}

}  // namespace corvane
