#include "ui/views/ImageRaster.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// The largest whole device pixel ratio drawn straight.
constexpr int kMaxScale = 8;

// Products of two device coordinates may pass 64 bits.
using Wide = __int128;

// The minor offset of a line at step i, ⌊(2·i·minor + half) / 2·half⌋ where half is the major
// length (at least 1): it never falls as i grows, by at most one a step.
struct MinorOffsets {
    int64_t half;
    int64_t minor;

    // The offset at the step, and what is left over in units of 1 / 2·half.
    int64_t At(int64_t step, int64_t& remainder) const {
        const Wide numerator = 2 * Wide{step} * minor + half;
        remainder = static_cast<int64_t>(numerator % (2 * half));
        return static_cast<int64_t>(numerator / (2 * half));
    }
    // Narrows [first, last] to the steps whose offset lies in [lowest, highest]; since the
    // offset only grows, they are one run. None leaves first past last.
    void Keep(int64_t lowest, int64_t highest, int64_t& first, int64_t& last) const {
        if (first > last) {
            return;
        }
        if (highest < 0 || (minor == 0 && lowest > 0)) {
            first = last + 1;
            return;
        }
        if (minor == 0) {
            return;
        }
        const Wide twoMinor = 2 * Wide{minor};
        if (lowest > 0) {
            // The first step with 2·i·minor + half >= 2·half·lowest.
            const Wide low = (2 * Wide{half} * lowest - half + twoMinor - 1) / twoMinor;
            first = static_cast<int64_t>(std::clamp<Wide>(low, first, Wide{last} + 1));
        }
        // The last step with 2·i·minor + half < 2·half·(highest + 1).
        const Wide high = (2 * Wide{half} * (Wide{highest} + 1) - half - 1) / twoMinor;
        last = static_cast<int64_t>(std::min<Wide>(last, high));
    }
};

}  // namespace

std::optional<CImageRaster> CImageRaster::For(QPainter& painter) {
    auto* image = dynamic_cast<QImage*>(painter.device());
    if (image == nullptr || image->isNull() ||
        (image->format() != QImage::Format_RGB32 &&
         image->format() != QImage::Format_ARGB32_Premultiplied) ||
        painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.testRenderHint(QPainter::Antialiasing)) {
        return std::nullopt;
    }
    // The image's own whole device pixel ratio scales the ends of the lines, which stay one
    // pixel wide as cosmetic ones do; any other scale is the painter's to draw.
    const qreal ratio = image->devicePixelRatio();
    if (ratio != std::floor(ratio) || ratio < 1 || ratio > kMaxScale) {
        return std::nullopt;
    }
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio ||
        t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())) {
        return std::nullopt;
    }
    return CImageRaster(*image, static_cast<int>(ratio),
                        QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy())));
}

CImageRaster::CImageRaster(QImage& image, int scale, QPoint offset)
    : bits_(reinterpret_cast<uint32_t*>(image.bits())),
      stride_(image.bytesPerLine() / 4),
      width_(image.width()),
      height_(image.height()),
      scale_(scale),
      offset_(offset) {}

void CImageRaster::Line(QPoint from, QPoint to, QRgb color, bool dotted) {
    const uint32_t pixel = 0xFF000000u | color;
    // The major axis is walked one pixel a step; the minor one follows the exact line, rounded
    // half up, so that any part of the line can be walked alone.
    const int64_t x0 = scale_ * int64_t{from.x()} + offset_.x();
    const int64_t y0 = scale_ * int64_t{from.y()} + offset_.y();
    const int64_t dx = scale_ * (int64_t{to.x()} - from.x());
    const int64_t dy = scale_ * (int64_t{to.y()} - from.y());
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
    const int64_t minor = xMajor ? std::abs(dy) : std::abs(dx);
    const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t majorStart = xMajor ? x0 : y0;
    const int64_t minorStart = xMajor ? y0 : x0;
    const int64_t majorLimit = xMajor ? width_ : height_;
    const int64_t minorLimit = xMajor ? height_ : width_;
    // The steps whose major coordinate lies in the image.
    int64_t first = 0;
    int64_t last = major;
    if (majorStep > 0) {
        first = std::max<int64_t>(first, -majorStart);
        last = std::min<int64_t>(last, majorLimit - 1 - majorStart);
    } else {
        first = std::max<int64_t>(first, majorStart - (majorLimit - 1));
        last = std::min<int64_t>(last, majorStart);
    }
    const MinorOffsets offsets{std::max<int64_t>(major, 1), minor};
    if (minorStep > 0) {
        offsets.Keep(-minorStart, minorLimit - 1 - minorStart, first, last);
    } else {
        offsets.Keep(minorStart - (minorLimit - 1), minorStart, first, last);
    }
    if (dotted && first % 2 != 0) {
        ++first;
    }
    if (first > last) {
        return;
    }
    // Every pixel of the run lies in the image, so the walk tests none.
    int64_t remainder = 0;
    const int64_t n = minorStart + minorStep * offsets.At(first, remainder);
    const int64_t m = majorStart + majorStep * first;
    int64_t index = xMajor ? n * stride_ + m : m * stride_ + n;
    const int64_t majorDelta = xMajor ? majorStep : majorStep * stride_;
    const int64_t minorDelta = xMajor ? minorStep * stride_ : minorStep;
    const int64_t twoMajor = 2 * offsets.half;
    // A step moves the offset by one at most, since minor <= major.
    const auto step = [&] {
        index += majorDelta;
        remainder += 2 * minor;
        if (remainder >= twoMajor) {
            remainder -= twoMajor;
            index += minorDelta;
        }
    };
    for (int64_t pixels = (last - first) / (dotted ? 2 : 1) + 1; pixels > 0; --pixels) {
        bits_[index] = pixel;
        step();
        if (dotted) {
            step();
        }
    }
}

void CImageRaster::Row(int y, int x0, int x1, QRgb color) {
    if (y < 0 || y >= height_) {
        return;
    }
    const int from = std::max(x0, 0);
    const int to = std::min(x1, width_ - 1);
    if (from <= to) {
        std::fill(bits_ + y * stride_ + from, bits_ + y * stride_ + to + 1, 0xFF000000u | color);
    }
}

void CImageRaster::Column(int x, int y0, int y1, QRgb color) {
    if (x < 0 || x >= width_) {
        return;
    }
    const int from = std::max(y0, 0);
    const int to = std::min(y1, height_ - 1);
    for (int y = from; y <= to; ++y) {
        bits_[y * stride_ + x] = 0xFF000000u | color;
    }
}

void CImageRaster::Frame(const QRect& rect, QRgb color) {
    if (rect.width() < 1 || rect.height() < 1) {
        return;
    }
    // Logical coordinates are bound far inside int, so the device ones are too.
    const QRect r(QPoint(scale_ * rect.left(), scale_ * rect.top()) + offset_,
                  QPoint(scale_ * rect.right(), scale_ * rect.bottom()) + offset_);
    Row(r.top(), r.left(), r.right(), color);
    Row(r.bottom(), r.left(), r.right(), color);
    Column(r.left(), r.top(), r.bottom(), color);
    Column(r.right(), r.top(), r.bottom(), color);
}

}  // namespace corvane
