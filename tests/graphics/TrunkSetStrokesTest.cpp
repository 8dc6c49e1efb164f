/*
 * Checks TrunkSetStrokes, which turns a trunk set's counts and the two end points of its line into
 * strokes. The first stroke is as wide as the total, and narrower bands follow along its edge
 * toward smaller y. The first test compares whole stroke lists, including empty, damaged and
 * degenerate inputs. The second checks which way the bands move for lines running in four
 * directions.
 */
#include "graphics/TrunkSetStrokes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace corvane {
namespace {

using DC = DisplayColor;

// One expectation: the strokes TrunkSetStrokes must return, in order, for these counts on the line
// between the two points.
struct StrokeCase {
    const char* name;
    GraphicPoint from, to;
    TrunkSetCounts counts;
    std::vector<TrunkSetStroke> strokes;
};

TEST(TrunkSetStrokesTest, WidthsAndBandsFollowTheCounts) {
    const GraphicPoint a{0, 100};
    const GraphicPoint b{200, 100};
    // Each band moves by half the difference between the total width and its own, rounded down.
    // With 10 trunks, the width-5 band moves (10 - 5) / 2 = 2 to y 98, and the width-2 band moves
    // 4 to y 96. A total of zero or below gives one width-1 stroke with its last flag set.
    const StrokeCase cases[] = {
        {"10 trunks, 3 allocated, 2 in maintenance",
         a,
         b,
         {10, 3, 0, 2, 0},
         {{a, b, 10, DC::TrunksIdle, false},
          {{0, 98}, {200, 98}, 5, DC::TrunksAllocated, false},
          {{0, 96}, {200, 96}, 2, DC::TrunksUnavailable, false}}},
        {"all idle", a, b, {7, 0, 0, 0, 0}, {{a, b, 7, DC::TrunksIdle, false}}},
        {"none idle, some unavailable",
         a,
         b,
         {6, 4, 1, 1, 0},
         {{a, b, 6, DC::TrunksAllocated, false},
          {{0, 98}, {200, 98}, 2, DC::TrunksUnavailable, false}}},
        {"all allocated", a, b, {4, 4, 0, 0, 0}, {{a, b, 4, DC::TrunksAllocated, false}}},
        {"all unavailable", a, b, {3, 0, 2, 1, 1}, {{a, b, 3, DC::TrunksUnavailable, false}}},
        {"one trunk in use and out of service, counted once",
         a,
         b,
         {1, 0, 1, 0, 1},
         {{a, b, 1, DC::TrunksUnavailable, false}}},
        {"out of service beyond those in use",
         a,
         b,
         {6, 0, 1, 0, 4},
         {{a, b, 6, DC::TrunksIdle, false}, {{0, 99}, {200, 99}, 4, DC::TrunksUnavailable, false}}},
        {"no trunks", a, b, {0, 0, 0, 0, 0}, {{a, b, 1, DC::TrunksUnavailable, true}}},
        {"idle with only unavailable",
         a,
         b,
         {10, 0, 4, 0, 0},
         {{a, b, 10, DC::TrunksIdle, false},
          {{0, 97}, {200, 97}, 4, DC::TrunksUnavailable, false}}},
        {"one centre draws the widest line only",
         a,
         a,
         {10, 3, 0, 2, 0},
         {{a, a, 10, DC::TrunksIdle, false}}},
        {"damaged counts stay within the widest pen",
         a,
         b,
         {INT32_MAX, 0, 0, 0, 0},
         {{a, b, kMaxTrunkStrokeWidth, DC::TrunksIdle, false}}},
        {"a negative total draws no trunks",
         a,
         b,
         {-1, 0, 0, 0, 0},
         {{a, b, 1, DC::TrunksUnavailable, true}}},
    };
    for (const StrokeCase& c : cases) {
        const TrunkSetStrokeList strokes = TrunkSetStrokes(c.from, c.to, c.counts);
        EXPECT_EQ(std::vector<TrunkSetStroke>(strokes.begin(), strokes.end()), c.strokes) << c.name;
    }
}

// On a diagonal the 4-pixel offset splits into 3 and 3, since 4 divided by the square root of 2 is
// about 2.83, rounded. The sideways part points toward smaller y whichever way the line runs.
TEST(TrunkSetStrokesTest, BandsShiftPerpendicularTowardSmallerY) {
    const TrunkSetCounts counts{10, 0, 0, 2, 0};  // d = 8: half the difference is 4
    const struct {
        GraphicPoint from, to;
        GraphicPoint bandFrom;
    } cases[] = {
        {{0, 0}, {0, 200}, {-4, 0}},     // vertical: sideways
        {{0, 0}, {100, 100}, {3, -3}},   // falling: up and right
        {{0, 100}, {100, 0}, {-3, 97}},  // rising: up and left
        {{100, 0}, {0, 0}, {100, -4}},   // leftward: still up
    };
    for (const auto& c : cases) {
        const TrunkSetStrokeList strokes = TrunkSetStrokes(c.from, c.to, counts);
        ASSERT_EQ(strokes.size(), 2u);
        EXPECT_EQ(strokes[1].from, c.bandFrom) << c.to.x << "," << c.to.y;
        // The band keeps the base line's direction and length; only its start moves.
        EXPECT_EQ(strokes[1].to.x - strokes[1].from.x, c.to.x - c.from.x);
        EXPECT_EQ(strokes[1].to.y - strokes[1].from.y, c.to.y - c.from.y);
    }
}

}  // namespace
}  // namespace corvane
