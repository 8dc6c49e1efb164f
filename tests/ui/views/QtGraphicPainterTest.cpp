/*
 * Tests CQtGraphicPainter, which draws GraphicPainter shapes on a QPainter, along with its caption
 * text cache CCaptionStamps and CImageRaster, which writes pixels straight into an image. Tests
 * draw on white opaque canvases and read pixels back. Draw can clip the painter to the whole
 * image. A clip leaves the picture unchanged but makes CImageRaster::For turn the painter down, so
 * the same drawing done clipped and unclipped compares the painter's path with the
 * straight-to-pixels path. The other tests cover text centring and cutting, stamp caching, the
 * painter's state after drawing, and which painters may be written straight.
 */
#include "ui/views/QtGraphicPainter.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "ui/views/ImageRaster.h"

namespace corvane {
namespace {

constexpr ColorRef kInk = Rgb(200, 0, 0);
constexpr ColorRef kFill = Rgb(0, 0, 200);
// Opaque white, as At reads it back.
constexpr QRgb kWhite = 0xFFFFFFFF;

// RGB32 is opaque, one of the image kinds CImageRaster::For accepts.
QImage Canvas(int w = 80, int h = 60, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, format);
    image.fill(Qt::white);
    return image;
}

QRgb Ink() {
    return CQtGraphicPainter::ToQColor(kInk).rgb();
}

// Forcing the alpha byte to full makes pixels compare by colour alone, whatever the image format
// stores there.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

// Draws through a graphic painter on a painter of the image; clipped draws go the painter's
// own way, unclipped ones straight into the pixels where they can.
template <typename F>
void Draw(QImage& image, F draw, bool clipped = false) {
    // Declared first, the stamps outlive both the painter and the graphic painter that uses them.
    CCaptionStamps stamps;
    QPainter painter(&image);
    if (clipped) {
        // Clipping to the whole image hides nothing, so only the path taken changes.
        painter.setClipRect(image.rect());
    }
    // The QPainter ends when Draw returns, so the image holds every pixel before the test reads
    // it.
    CQtGraphicPainter graphic(painter, stamps);
    draw(graphic);
}

// Half-open: {10, 10, 30, 30} covers x and y 10 through 29, so column 30 and row 30 stay white,
// and the same holds in both runs.
TEST(QtGraphicPainter, EllipsesAndFramesStayInsideTheirHalfOpenRectangles) {
    for (bool clipped : {false, true}) {
        QImage image = Canvas();
        Draw(
            image,
            [](GraphicPainter& p) {
                p.Ellipse({10, 10, 30, 30}, kInk, kFill);
                p.Frame({40, 10, 60, 30}, kInk);
            },
            clipped);
        EXPECT_EQ(At(image, 10, 20), Ink()) << clipped;
        EXPECT_EQ(At(image, 29, 20), Ink()) << clipped;
        EXPECT_EQ(At(image, 30, 20), kWhite) << clipped;
        EXPECT_EQ(At(image, 20, 29), Ink()) << clipped;
        EXPECT_EQ(At(image, 20, 30), kWhite) << clipped;
        EXPECT_EQ(At(image, 20, 20), CQtGraphicPainter::ToQColor(kFill).rgb()) << clipped;
        EXPECT_EQ(At(image, 40, 10), Ink()) << clipped;
        EXPECT_EQ(At(image, 59, 29), Ink()) << clipped;
        EXPECT_EQ(At(image, 60, 20), kWhite) << clipped;
        EXPECT_EQ(At(image, 50, 30), kWhite) << clipped;
        // (50, 20) is inside the frame, which draws only its border.
        EXPECT_EQ(At(image, 50, 20), kWhite) << "a frame is not filled";
    }
}

// The 6-unit line is centred on y 20 and must ink exactly 6 rows at x 40. Its round cap of radius
// 3 reaches x 62 on the centre line but not the corner (62, 17).
TEST(QtGraphicPainter, WideLinesAreCentredWithRoundCapsAndThinOnesDotted) {
    QImage image = Canvas();
    Draw(image, [](GraphicPainter& p) {
        p.Line({20, 20}, {60, 20}, 6, kInk, GraphicPainter::LineStyle::Solid);
        p.Line({10, 50}, {70, 50}, 1, kInk, GraphicPainter::LineStyle::Dotted);
    });
    int rows = 0;
    for (int y = 10; y < 30; ++y) {
        rows += At(image, 40, y) == Ink() ? 1 : 0;
    }
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(At(image, 62, 20), Ink()) << "the round cap reaches past the end";
    EXPECT_EQ(At(image, 62, 17), kWhite) << "but is no square";
    EXPECT_EQ(At(image, 66, 20), kWhite);
    // The dotted line inks every second pixel from its start, x 10, so even columns are ink, odd
    // ones white, and row 51 is untouched.
    for (int x = 10; x <= 70; ++x) {
        EXPECT_EQ(At(image, x, 50), x % 2 == 0 ? Ink() : kWhite) << x;
        EXPECT_EQ(At(image, x, 51), kWhite) << x;
    }
}

// The rectangle is 10 units wide, far narrower than the text. The text must still be centred on
// it, drawn in full and backed by the fill colour.
TEST(QtGraphicPainter, TextIsCentredOpaqueAndNotClipped) {
    QImage image = Canvas(200, 60);
    const std::string text = " Northern Exchange ";
    GraphicSize extent;
    Draw(image, [&](GraphicPainter& p) {
        extent = p.TextExtent(text);
        // A rectangle far smaller than the text, centred on (100, 30).
        p.Text({95, 25, 105, 35}, text, kInk, kFill);
    });
    const QFontMetrics metrics{QFont()};
    EXPECT_EQ(extent.cx, metrics.horizontalAdvance(QString::fromStdString(text)));
    EXPECT_EQ(extent.cy, metrics.height());
    // The text box is extent.cx by extent.cy, centred on (100, 30), with integer halving.
    const int left = 100 - extent.cx / 2;
    const int top = 30 - extent.cy / 2;
    const QRgb fill = CQtGraphicPainter::ToQColor(kFill).rgb();
    // Points one pixel in from the corners of the text box hold the background fill, though they
    // lie outside the given rectangle.
    EXPECT_EQ(At(image, left + 1, top + 1), fill) << "the background, outside the rectangle";
    EXPECT_EQ(At(image, left + extent.cx - 2, top + extent.cy - 2), fill);
    EXPECT_EQ(At(image, left - 2, 30), kWhite);
    EXPECT_EQ(At(image, 100, top - 2), kWhite);
    // Any pixel in the box that is not fill is glyph ink; more than 20 shows text was drawn.
    int inked = 0;
    for (int x = left; x < left + extent.cx; ++x) {
        for (int y = top; y < top + extent.cy; ++y) {
            inked += At(image, x, y) != fill ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20) << "the text itself";
}

// Stamps are opaque, so that drawing one is a copy: their text looks as it does drawn over the
// same background in a picture that keeps an alpha channel.
TEST(CaptionStamps, AnOpaqueStampHasThePixelsOfItsTextDrawnWithAlpha) {
    const QFont font;
    const QColor ink = CQtGraphicPainter::ToQColor(kInk);
    const QColor fill = CQtGraphicPainter::ToQColor(kFill);
    // Ratio 2 checks a stamp made for two device pixels a unit, with its logical size taken from
    // deviceIndependentSize.
    for (const qreal ratio : {1.0, 2.0}) {
        for (const std::string text : {" 12 / 3 / 0 ", " Northern Exchange ", " <no trunks> "}) {
            CCaptionStamps stamps;
            const QImage& stamp = stamps.Stamp(text, ink, fill, font, ratio);
            // The stamp carries no alpha channel, so drawing it is a plain copy.
            EXPECT_FALSE(stamp.hasAlphaChannel());
            QImage withAlpha(stamp.size(), QImage::Format_ARGB32_Premultiplied);
            withAlpha.setDevicePixelRatio(ratio);
            withAlpha.fill(fill);
            QPainter painter(&withAlpha);
            painter.setFont(font);
            painter.setPen(ink);
            painter.drawText(QRect(QPoint(0, 0), stamp.deviceIndependentSize().toSize()),
                             Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                             QString::fromStdString(text));
            painter.end();
            // Converting the alpha image to the stamp's format must give the very same pixels.
            EXPECT_EQ(stamp, withAlpha.convertToFormat(stamp.format())) << text << " at " << ratio;
        }
    }
}

// 3000 W's are far wider than kMaxWidth. The extent is cut to kMaxWidth and the background spans
// exactly that width, centred.
TEST(QtGraphicPainter, ATextWiderThanAStampIsCutToItsWidth) {
    QImage image = Canvas(CCaptionStamps::kMaxWidth + 200, 60);
    const int centre = image.width() / 2;
    const std::string text(3000, 'W');
    GraphicSize extent;
    Draw(image, [&](GraphicPainter& p) {
        extent = p.TextExtent(text);
        p.Text({centre - 5, 25, centre + 5, 35}, text, kInk, kFill);
    });
    EXPECT_EQ(extent.cx, CCaptionStamps::kMaxWidth);
    const QRgb fill = CQtGraphicPainter::ToQColor(kFill).rgb();
    // With half = kMaxWidth / 2, fill runs from centre - half to centre + half - 1, and the pixels
    // one beyond either side stay white.
    const int half = CCaptionStamps::kMaxWidth / 2;
    EXPECT_EQ(At(image, centre - half, 30 - extent.cy / 2), fill);
    EXPECT_EQ(At(image, centre + half - 1, 30 + extent.cy / 2 - 1), fill);
    EXPECT_EQ(At(image, centre - half - 1, 30), kWhite);
    EXPECT_EQ(At(image, centre + half, 30), kWhite);
}

// cacheKey identifies the image returned, so an equal key means the same stamp came back without
// being drawn again.
TEST(CaptionStamps, ATextIsDrawnOnceForItsColoursAndWhatIsInUseOutlivesTheBound) {
    CCaptionStamps stamps;
    const QFont font;
    // The background is always white here, so only text and ink vary.
    const auto stamp = [&](const std::string& text, const QColor& ink) {
        return stamps.Stamp(text, ink, Qt::white, font, 1).cacheKey();
    };
    // Equal colours are one stamp whatever lies in the padding bytes of the QColor.
    alignas(QColor) unsigned char zeros[sizeof(QColor)];
    alignas(QColor) unsigned char ones[sizeof(QColor)];
    std::memset(zeros, 0, sizeof(zeros));
    std::memset(ones, 0xFF, sizeof(ones));
    // Placement new builds equal colours over all-zero and all-0xFF bytes, so any padding differs
    // between them. Equal keys show the cache compares colour values, not raw bytes.
    const QColor* inkOnZeros = new (zeros) QColor(200, 0, 0);
    const QColor* inkOnOnes = new (ones) QColor(200, 0, 0);
    EXPECT_EQ(stamp(" North ", *inkOnZeros), stamp(" North ", *inkOnOnes));
    EXPECT_NE(stamp(" North ", Qt::black), stamp(" North ", *inkOnZeros));

    // Far more texts than the cache keeps: the one drawn again and again is never redrawn.
    const qint64 kept = stamp(" North ", Qt::black);
    // 3000 other texts go past the cache's bound. Asking for " North " each round keeps it in use,
    // so it must keep its key throughout.
    for (int i = 0; i < 3000; ++i) {
        stamp(std::to_string(i), Qt::black);
        ASSERT_EQ(stamp(" North ", Qt::black), kept) << i;
    }
}

// The painter's pen, brush and background mode are set before drawing and must be the same once
// the graphic painter has drawn with other colours.
TEST(QtGraphicPainter, ThePaintersOwnStateComesBack) {
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setPen(QPen(Qt::green, 3));
    painter.setBrush(Qt::yellow);
    painter.setBackgroundMode(Qt::TransparentMode);
    {
        CCaptionStamps stamps;
        CQtGraphicPainter graphic(painter, stamps);
        graphic.Ellipse({0, 0, 10, 10}, kInk, kFill);
        graphic.Text({0, 0, 10, 10}, "x", kInk, kFill);
        graphic.Line({0, 0}, {9, 9}, 4, kInk, GraphicPainter::LineStyle::Solid);
    }
    EXPECT_EQ(painter.pen(), QPen(Qt::green, 3));
    EXPECT_EQ(painter.brush().color(), QColor(Qt::yellow));
    EXPECT_EQ(painter.backgroundMode(), Qt::TransparentMode);
}

// The pixels of a one-unit line drawn straight into the image.
QImage RasterLine(QPoint from, QPoint to, bool dotted, QSize size, QPoint origin) {
    // Drawing into a window of the picture: translating by -origin puts the picture's point origin
    // at the image's top-left.
    QImage image = Canvas(size.width(), size.height());
    QPainter painter(&image);
    painter.translate(-origin);
    std::optional<CImageRaster> raster = CImageRaster::For(painter);
    EXPECT_TRUE(raster.has_value());
    // The colour only has to differ from white, as the counts below test.
    raster->Line(from, to, qRgb(200, 0, 0), dotted);
    return image;
}

// The cases cover diagonal, steep, reversed, horizontal and single-point lines, ends far outside
// the image, and dotted lines.
TEST(ImageRaster, ALineHasOnePixelPerStepAndTheSamePixelsHoweverMuchIsDrawn) {
    const struct {
        QPoint from;
        QPoint to;
        bool dotted;
    } lines[] = {{{3, 5}, {97, 41}, false},
                 {{90, 2}, {7, 77}, false},
                 {{50, 50}, {50, 50}, false},
                 {{0, 70}, {99, 70}, false},
                 {{-4000, -1000}, {4100, 1050}, false},
                 {{61, 78}, {48, 1}, false},
                 {{-300, 1040}, {400, -960}, false},
                 {{2, 3}, {95, 60}, true},
                 {{44, 2}, {59, 77}, true},
                 {{3050, -2960}, {-2950, 3041}, true}};
    for (const auto& l : lines) {
        const QImage whole = RasterLine(l.from, l.to, l.dotted, {100, 80}, {0, 0});
        // Steps is the larger of |dx| and |dy|. For (3, 5) to (97, 41), dx is 94 and dy is 36, so
        // steps is 94 and the line has 95 pixels.
        const int steps =
            std::max(std::abs(l.to.x() - l.from.x()), std::abs(l.to.y() - l.from.y()));
        int pixels = 0;
        for (int y = 0; y < 80; ++y) {
            int inRow = 0;
            for (int x = 0; x < 100; ++x) {
                inRow += At(whole, x, y) != kWhite ? 1 : 0;
            }
            pixels += inRow;
        }
        // The counts hold only when both ends are on the image, since parts of the other lines
        // fall outside it.
        if (whole.rect().contains(l.from) && whole.rect().contains(l.to)) {
            // A dotted line inks every second step from its start. For (2, 3) to (95, 60), steps
            // is 93, giving 93 / 2 + 1 = 47 pixels.
            EXPECT_EQ(pixels, l.dotted ? steps / 2 + 1 : steps + 1);
            EXPECT_NE(At(whole, l.from.x(), l.from.y()), kWhite);
            // The end is inked unless the line is dotted and its step count odd, as 93 is.
            EXPECT_EQ(At(whole, l.to.x(), l.to.y()) != kWhite, !l.dotted || steps % 2 == 0);
        }
        // A part of the picture, as a repaint of an exposed strip draws it.
        const QPoint origin(37, 23);
        // A 30 by 20 window at (37, 23) must hold exactly the whole picture's pixels, so drawing
        // only part of a line never shifts which pixels it takes.
        const QImage part = RasterLine(l.from, l.to, l.dotted, {30, 20}, origin);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                ASSERT_EQ(At(part, x, y), At(whole, x + origin.x(), y + origin.y()))
                    << x << "," << y;
            }
        }
    }
}

// On a screen of two device pixels a unit the lines and frames stay one pixel wide, as the
// painter's own cosmetic ones, between ends twice as far apart.
TEST(ImageRaster, AtAWholeDevicePixelRatioTheEndsAreScaled) {
    // Both images are at ratio 2. straight is drawn unclipped, which takes the raster path, and
    // painted is drawn clipped, which takes the painter's path.
    QImage straight = Canvas(160, 120);
    QImage painted = Canvas(160, 120);
    for (QImage* image : {&straight, &painted}) {
        image->setDevicePixelRatio(2);
        Draw(
            *image,
            [](GraphicPainter& p) {
                p.Frame({40, 10, 60, 30}, kInk);
                p.Line({5, 40}, {70, 40}, 1, kInk, GraphicPainter::LineStyle::Solid);
                p.Line({70, 2}, {70, 57}, 1, kInk, GraphicPainter::LineStyle::Solid);
            },
            image == &painted);
    }
    int inked = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            ASSERT_EQ(At(straight, x, y), At(painted, x, y)) << x << "," << y;
            inked += At(straight, x, y) != kWhite ? 1 : 0;
        }
    }
    // More than 300 inked pixels show the frame and lines were really drawn, not two blank images
    // compared.
    EXPECT_GT(inked, 300);
    // A slanted line has one pixel for each of its device steps, its ends included.
    QImage slanted = Canvas(160, 120);
    slanted.setDevicePixelRatio(2);
    Draw(slanted, [](GraphicPainter& p) {
        p.Line({3, 50}, {77, 58}, 1, kInk, GraphicPainter::LineStyle::Solid);
    });
    int pixels = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            pixels += At(slanted, x, y) != kWhite ? 1 : 0;
        }
    }
    // Logical x 3 to 77 is device x 6 to 154, 148 steps, hence 149 pixels one wide.
    EXPECT_EQ(pixels, 2 * (77 - 3) + 1);
    // The ends are at device (6, 100) and (154, 116), twice the logical ones.
    EXPECT_NE(At(slanted, 6, 100), kWhite);
    EXPECT_NE(At(slanted, 154, 116), kWhite);
}

// Only painters in which one unit is one pixel, or two at a whole device ratio, with nothing
// clipped, antialiased or translucent, may be written straight.
TEST(ImageRaster, OnlyPlainPaintersOnOpaqueImagesAreWrittenStraight) {
    QImage image = Canvas();
    QImage indexed(10, 10, QImage::Format_Indexed8);
    indexed.setColorCount(2);
    const struct {
        const char* name;
        std::function<void(QPainter&)> set;
        bool raster;
    } cases[] = {
        {"plain", [](QPainter&) {}, true},
        {"translated", [](QPainter& p) { p.translate(-30, 12); }, true},
        {"half a unit", [](QPainter& p) { p.translate(0.5, 0); }, false},
        {"scaled", [](QPainter& p) { p.scale(2, 2); }, false},
        {"clipped", [](QPainter& p) { p.setClipRect(0, 0, 5, 5); }, false},
        {"antialiased", [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); }, false},
        {"translucent", [](QPainter& p) { p.setOpacity(0.5); }, false},
    };
    // Each case gets a fresh painter, so one case's setting never carries into the next.
    for (const auto& c : cases) {
        QPainter painter(&image);
        c.set(painter);
        EXPECT_EQ(CImageRaster::For(painter).has_value(), c.raster) << c.name;
    }
    // A device ratio of 2 maps each unit to whole pixels and is accepted; 1.5 is not.
    for (const auto& [ratio, raster] : {std::pair(2.0, true), std::pair(1.5, false)}) {
        QImage scaled = Canvas(20, 20);
        scaled.setDevicePixelRatio(ratio);
        QPainter painter(&scaled);
        EXPECT_EQ(CImageRaster::For(painter).has_value(), raster) << ratio;
        painter.scale(2, 2);
        // Any scale the painter adds on top of the device ratio turns it down.
        EXPECT_FALSE(CImageRaster::For(painter).has_value()) << "scaled at " << ratio;
    }
    QImage transparent = Canvas(10, 10, QImage::Format_ARGB32);
    QPainter painter(&transparent);
    // A non-premultiplied ARGB32 image is not written straight.
    EXPECT_FALSE(CImageRaster::For(painter).has_value()) << "not premultiplied";
}

}  // namespace
}  // namespace corvane
