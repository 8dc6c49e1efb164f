/*
 * Draws the graphical view's shapes and captions on a QPainter. CQtGraphicPainter saves the
 * painter state when built and restores it when destroyed, and it turns antialiasing off. When
 * CImageRaster::For accepts the painter, one-pixel lines, dotted lines and frames are written
 * straight into the image; the rest goes through QPainter with cosmetic pens. Captions are
 * rendered once into opaque images kept by CCaptionStamps and keyed by text and both colors. The
 * older half of the stamps is dropped whenever the count or byte limit would be passed, and a
 * change of font or pixel ratio empties the cache.
 */
#include "ui/views/QtGraphicPainter.h"

#include <algorithm>
#include <vector>

namespace corvane {
namespace {

// The rectangle a one-unit outline runs around so that it stays inside the half-open one.
QRect InsideOutline(const GraphicRect& r) {
    // For example, left 10 and width 5 cover pixels 10 to 14. A QRect of width 4 drawn with a
    // one-pixel pen outlines exactly those pixels.
    return QRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
}

// A one-unit pen draws the same pixels as a cosmetic one, which Qt draws faster.
QPen OneUnitPen(const QColor& color) {
    QPen pen(color, 1);
    pen.setCosmetic(true);
    return pen;
}

}  // namespace

const QImage& CCaptionStamps::Stamp(const std::string& text, QColor textColor, QColor background,
                                    const QFont& font, qreal pixelRatio) {
    // Stamps made with another font or pixel ratio would draw at the wrong size, so all of them
    // are dropped.
    if (font != font_ || pixelRatio != pixelRatio_) {
        font_ = font;
        pixelRatio_ = pixelRatio;
        stamps_.clear();
        bytes_ = 0;
    }
    const QRgb colours[] = {textColor.rgba(), background.rgba()};
    // key_ is reused from call to call. It holds the text bytes followed by the raw bytes of both
    // QRgb values, so the same text in other colors gets a stamp of its own.
    key_.assign(text);
    key_.append(reinterpret_cast<const char*>(colours), sizeof(colours));
    // uses_ counts every call. The hit or new entry records it as lastUse, and DropOlderHalf ranks
    // entries by that value.
    ++uses_;
    auto it = stamps_.find(key_);
    if (it == stamps_.end()) {
        const QFontMetrics metrics(font);
        QString shown = QString::fromStdString(text);
        const int width = Width(metrics, shown);
        // Width is capped at kMaxWidth, so reaching the cap means the text may be longer; it is
        // then elided to fit that width.
        if (width == kMaxWidth) {
            shown = metrics.elidedText(shown, Qt::ElideRight, width);
        }
        // At least 1 x 1, so an empty text still makes a non-null image.
        const QSize size(std::max(width, 1), std::max(metrics.height(), 1));
        // Opaque, in the view's own format: drawing it is a plain copy, not a blend.
        QImage stamp(size * pixelRatio, QImage::Format_RGB32);
        stamp.setDevicePixelRatio(pixelRatio);
        stamp.fill(background);
        QPainter painter(&stamp);
        painter.setFont(font);
        painter.setPen(textColor);
        painter.drawText(QRect(QPoint(0, 0), size),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
        painter.end();
        // Halves are dropped until the new stamp fits both limits or the cache is empty. A single
        // stamp larger than kMaxBytes is still added.
        while (!stamps_.empty() &&
               (stamps_.size() >= kMaxStamps || bytes_ + stamp.sizeInBytes() > kMaxBytes)) {
            DropOlderHalf();
        }
        bytes_ += stamp.sizeInBytes();
        it = stamps_.emplace(key_, Entry{std::move(stamp), 0}).first;
    }
    it->second.lastUse = uses_;
    return it->second.image;
}

int CCaptionStamps::Width(const QFontMetrics& metrics, const QString& text) {
    return std::min(metrics.horizontalAdvance(text), kMaxWidth);
}

void CCaptionStamps::DropOlderHalf() {
    std::vector<uint64_t> uses;
    uses.reserve(stamps_.size());
    for (const auto& [key, entry] : stamps_) {
        uses.push_back(entry.lastUse);
    }
    // The newest of the older half; with one stamp, that one.
    const auto newestDropped =
        uses.begin() + static_cast<std::ptrdiff_t>((uses.size() + 1) / 2 - 1);
    // For example, with five stamps the index is (5 + 1) / 2 - 1 = 2, so the limit is the third
    // smallest lastUse. At least three of the five go, and more when several share that value.
    std::nth_element(uses.begin(), newestDropped, uses.end());
    const uint64_t limit = *newestDropped;
    std::erase_if(stamps_, [&](const auto& stamp) {
        if (stamp.second.lastUse > limit) {
            return false;
        }
        bytes_ -= stamp.second.image.sizeInBytes();
        return true;
    });
}

CQtGraphicPainter::CQtGraphicPainter(QPainter& painter, CCaptionStamps& stamps)
    : painter_(painter), stamps_(stamps), metrics_(painter.font()) {
    painter_.save();
    // This must come before CImageRaster::For, which refuses an antialiased painter.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    raster_ = CImageRaster::For(painter_);
}

CQtGraphicPainter::~CQtGraphicPainter() {
    painter_.restore();
}

QColor CQtGraphicPainter::ToQColor(ColorRef color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

void CQtGraphicPainter::Ellipse(const GraphicRect& rect, ColorRef outline, ColorRef fill) {
    if (rect.Width() < 1 || rect.Height() < 1) {
        return;
    }
    painter_.setPen(OneUnitPen(ToQColor(outline)));
    painter_.setBrush(ToQColor(fill));
    painter_.drawEllipse(InsideOutline(rect));
}

void CQtGraphicPainter::Line(GraphicPoint from, GraphicPoint to, int width, ColorRef color,
                             LineStyle style) {
    const bool dotted = style == LineStyle::Dotted;
    // On the raster path every dotted line is drawn one pixel wide whatever its width, and so is
    // every solid line of width 1 or less.
    if ((dotted || width <= 1) && raster_) {
        raster_->Line({from.x, from.y}, {to.x, to.y}, ToQColor(color).rgb(), dotted);
        return;
    }
    if (dotted) {
        QPen pen = OneUnitPen(ToQColor(color));
        pen.setStyle(Qt::CustomDashLine);
        pen.setCapStyle(Qt::FlatCap);
        // One pixel on, one off. Flat caps keep each dot from growing past its pixel.
        pen.setDashPattern({1, 1});
        painter_.setPen(pen);
    } else if (width <= 1) {
        painter_.setPen(OneUnitPen(ToQColor(color)));
    } else {
        painter_.setPen(QPen(ToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

GraphicSize CQtGraphicPainter::TextExtent(const std::string& text) {
    return {CCaptionStamps::Width(metrics_, QString::fromStdString(text)), metrics_.height()};
}

void CQtGraphicPainter::Text(const GraphicRect& rect, const std::string& text, ColorRef textColor,
                             ColorRef background) {
    const QImage& stamp = stamps_.Stamp(text, ToQColor(textColor), ToQColor(background),
                                        painter_.font(), painter_.device()->devicePixelRatioF());
    const QSize size = stamp.deviceIndependentSize().toSize();
    // Centred on the stamp's logical size. For example, a rect 40 wide and a stamp 30 wide place
    // it at left + 5. A wider stamp overhangs both sides equally.
    painter_.drawImage(QPoint(rect.left + (rect.Width() - size.width()) / 2,
                              rect.top + (rect.Height() - size.height()) / 2),
                       stamp);
}

void CQtGraphicPainter::Frame(const GraphicRect& rect, ColorRef color) {
    if (rect.Width() < 1 || rect.Height() < 1) {
        return;
    }
    if (raster_) {
        // The raster Frame takes the whole rect and draws from left to right() inclusive, which
        // covers the same pixels as InsideOutline.
        raster_->Frame(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                       ToQColor(color).rgb());
        return;
    }
    painter_.setPen(OneUnitPen(ToQColor(color)));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(InsideOutline(rect));
}

}  // namespace corvane
