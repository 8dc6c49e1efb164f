/*
 * Turns a trunk set's figures into at most three strokes between two clamped centres. The widest
 * line takes its colour and width from the first nonzero group among idle, allocated and
 * unavailable. Narrower bands for the remaining groups are that line shifted sideways by half the
 * width difference, so each band lies along one edge of it. The shift is computed in integers by
 * Offset and skipped when the ends coincide.
 */
#include "graphics/TrunkSetStrokes.h"

#include <algorithm>
#include <cmath>

#include "graphics/TrunkSetFigures.h"

namespace corvane {
namespace {

using u128 = unsigned __int128;

int32_t StrokeWidth(uint32_t trunks) {
    return static_cast<int32_t>(std::min<uint32_t>(trunks, kMaxTrunkStrokeWidth));
}

// ⌊√(⌊⌊d²·side²/4⌋ / len²⌋) + 0.5⌋, exact in integers up to the root.
int64_t Offset(uint64_t d2, uint64_t side2, uint64_t len2) {
    // Taken in 128 bits because d² and a squared side can each fill most of 64 bits; the caller
    // must keep len2 nonzero.
    const u128 q = (u128{d2} * side2 / 4) / len2;
    return static_cast<int64_t>(std::floor(std::sqrt(static_cast<long double>(q)) + 0.5L));
}

}  // namespace

TrunkSetStrokeList TrunkSetStrokes(GraphicPoint first, GraphicPoint second,
                                   const TrunkSetCounts& counts) {
    first = {ClampCoordinate(first.x), ClampCoordinate(first.y)};
    second = {ClampCoordinate(second.x), ClampCoordinate(second.y)};
    // The widths are the figures the caption shows, so no trunk is drawn twice.
    const TrunkSetFigures figures = FiguresOf(counts);
    const auto total = static_cast<uint32_t>(figures.Total());
    const auto unavailable = static_cast<uint32_t>(figures.unavailable);
    const uint32_t sum = static_cast<uint32_t>(figures.allocated) + unavailable;

    TrunkSetStrokeList strokes;
    bool bands = false;
    // Idle trunks exist, so the widest line spans every trunk in the idle colour and any allocated
    // or unavailable trunks become bands on it.
    if (total > sum) {
        strokes.Add({first, second, StrokeWidth(total), DisplayColor::TrunksIdle, false});
        bands = sum > 0;
    } else if (sum > unavailable) {
        strokes.Add({first, second, StrokeWidth(sum), DisplayColor::TrunksAllocated, false});
        bands = unavailable > 0;
    } else if (unavailable > 0) {
        strokes.Add(
            {first, second, StrokeWidth(unavailable), DisplayColor::TrunksUnavailable, false});
    } else {
        strokes.Add({first, second, 1, DisplayColor::TrunksUnavailable, true});
    }

    const int64_t dx = int64_t{first.x} - second.x;
    const int64_t dy = int64_t{first.y} - second.y;
    const auto dx2 = static_cast<uint64_t>(dx * dx);
    const auto dy2 = static_cast<uint64_t>(dy * dy);
    const uint64_t len2 = dx2 + dy2;
    // Coinciding ends give no direction to shift across, and Offset would divide by zero.
    if (!bands || len2 == 0) {
        return strokes;
    }
    // oy is never negative, so ox takes the sign that keeps the shift at right angles to the line.
    const int64_t sign = dx * (int64_t{second.y} - first.y) < 0 ? -1 : 1;
    // The figures add up to the total, so no band is wider than the line.
    const auto band = [&](uint32_t width, DisplayColor color) {
        // Example: a horizontal line of total width 10 and a band of width 4 give d = 6, oy =
        // √(36/4) = 3 and ox = 0. The band's centre moves 3 units toward smaller y, and both edges
        // meet 5 units from the centre line.
        const uint64_t d = total - width;
        const uint64_t d2 = d * d;
        const int64_t oy = Offset(d2, dx2, len2);
        const int64_t ox = sign * Offset(d2, dy2, len2);
        strokes.Add({{ClampCoordinate(first.x - ox), ClampCoordinate(first.y - oy)},
                     {ClampCoordinate(second.x - ox), ClampCoordinate(second.y - oy)},
                     StrokeWidth(width),
                     color,
                     false});
    };
    // Skipped when the total equals the sum, since the allocated stroke is then already the widest
    // line, and when nothing is allocated.
    if (total != sum && sum > unavailable) {
        band(sum, DisplayColor::TrunksAllocated);
    }
    if (unavailable > 0) {
        band(unavailable, DisplayColor::TrunksUnavailable);
    }
    return strokes;
}

}  // namespace corvane
