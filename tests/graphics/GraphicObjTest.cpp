/*
 * Tests single graphic objects: an intercom's 32 by 32 box and the 10 by 10 caption hung below it,
 * caption texts trimmed and framed by one blank, and flag setters that report a change. It also
 * covers a trunk set's rectangle, its caption text and the caption's place between the centres of
 * the set's two ends. The last tests check the visibility rules, where hiding an intercom hides
 * what hangs on it while each object keeps its own flag.
 */
#include <gtest/gtest.h>

#include "graphics/CaptionObj.h"
#include "graphics/GraphicLayout.h"
#include "graphics/IcomObj.h"
#include "graphics/TrunkSetObj.h"

namespace corvane {
namespace {

// Default options show everything; GraphicOptions{true} hides empty trunk sets.
const GraphicOptions kShowAll{};

TEST(GraphicObjTest, AnIntercomIsABoxOf32CentredOnItsPoint) {
    CIcomObj intercom;
    CIcomCaption caption;
    intercom.Init(5, 100, 50, &caption, "North");
    EXPECT_EQ(intercom.GetId(), 5);
    // 100 and 50 less 16 give the top left 84, 34; adding 32 gives the bottom right 116, 66.
    EXPECT_EQ(intercom.GetRect(), (GraphicRect{84, 34, 116, 66}));
    EXPECT_EQ(intercom.GetSize(), (GraphicSize{32, 32}));
    EXPECT_EQ(intercom.Caption(), &caption);
    EXPECT_EQ(caption.GetOwner(), &intercom);
    EXPECT_EQ(caption.GetId(), 5);
    // 10 by 10, its centre half a box height below the box.
    EXPECT_EQ(caption.GetRect(), (GraphicRect{95, 77, 105, 87}));
    EXPECT_EQ(caption.GetText(), " North ");
    EXPECT_TRUE(caption.NeedsMeasuring());
    EXPECT_TRUE(intercom.VisibleFlag());
    EXPECT_FALSE(intercom.IsSelected());
}

TEST(GraphicObjTest, CaptionTextsAreTrimmedAndFramedByOneBlank) {
    const struct {
        const char* in;
        const char* stored;
    } cases[] = {
        {"North", " North "},
        {"  North\t ", " North "},
        {"", "  "},
        {"a b", " a b "},
    };
    // SetText reports whether the stored text changed, so the framed text given again trims back
    // to the same text and gives false.
    for (const auto& c : cases) {
        CIcomCaption caption;
        caption.SetOwner(nullptr, "x");
        EXPECT_TRUE(caption.SetText(c.in));
        EXPECT_EQ(caption.GetText(), c.stored);
        EXPECT_FALSE(caption.SetText(c.stored)) << "the same text once framed";
    }
}

TEST(GraphicObjTest, SettingTheSameTextAgainDoesNotAskForMeasuring) {
    CIcomCaption caption;
    caption.SetOwner(nullptr, "North");
    // SetOwner already stored " North ", so " North" trims to the same text and nothing changes.
    EXPECT_FALSE(caption.SetText(" North"));
    EXPECT_TRUE(caption.NeedsMeasuring());  // still from construction
    EXPECT_EQ(caption.GetId(), 0);
}

TEST(GraphicObjTest, FlagSettersSayWhetherTheyChanged) {
    CIcomObj intercom;
    EXPECT_TRUE(intercom.SetOnline(true));
    EXPECT_FALSE(intercom.SetOnline(true));
    EXPECT_TRUE(intercom.SetBaud9600Mark(true));
    EXPECT_FALSE(intercom.SetBaud9600Mark(true));
    EXPECT_TRUE(intercom.SetBaud9600Mark(false));
}

class TrunkSetFixture : public ::testing::Test {
protected:
    CGraphicLayout layout;
    CIcomObj& a = layout.AddIntercom(1, {50, 50}, "North");
    CIcomObj& b = layout.AddIntercom(2, {150, 50}, "South");
    CTrunkSetObj& set = layout.AddTrunkSet(a, b, {10, 3, 0, 2, 0});
};

TEST_F(TrunkSetFixture, ATrunkSetRunsBetweenTheEndCentres) {
    EXPECT_EQ(set.GetId(), 0x0102);
    // The rectangle runs from the centre of a to the centre of b and is not sorted into a box.
    EXPECT_EQ(set.GetRect(), (GraphicRect{50, 50, 150, 50}));
    EXPECT_EQ(set.Line(), (TrunkSetLine{0, 100, -5000, 0, 10000, 10000}));
    EXPECT_EQ(set.FirstEnd(), &a);
    EXPECT_EQ(set.SecondEnd(), &b);
    EXPECT_EQ(*a.TrunkSets().begin(), &set);
    EXPECT_EQ(*b.TrunkSets().begin(), &set);
    ASSERT_NE(set.Caption(), nullptr);
    // The caption is centred on the midpoint 100, 50.
    EXPECT_EQ(set.Caption()->GetRect(), (GraphicRect{95, 45, 105, 55}));
    EXPECT_EQ(set.Caption()->GetText(), " 5 / 3 / 2 ");
    EXPECT_EQ(set.Caption()->GetId(), 0x0102);
}

TEST_F(TrunkSetFixture, CountsGiveTheCaptionItsThreeNumbers) {
    const struct {
        TrunkSetCounts counts;
        const char* text;
    } cases[] = {
        {{10, 3, 0, 2, 0}, " 5 / 3 / 2 "},
        {{0, 0, 0, 0, 0}, " <no trunks> "},
        // Out of service is counted apart from the state: one trunk may be in both counts.
        {{1, 0, 1, 0, 1}, " 0 / 0 / 1 "},
        {{4, 1, 1, 1, 1}, " 1 / 1 / 2 "},
        {{3, 0, 0, 0, 2}, " 1 / 0 / 2 "},  // more out of service than in use: idle ones
        {{3, 2, 0, 0, 3}, " 0 / 0 / 3 "},
        // Damaged counts: no figure goes below 0 or beyond the total.
        {{2, 3, 0, 0, 0}, " 0 / 2 / 0 "},
        {{2, 0, 5, 0, 0}, " 0 / 0 / 2 "},
        {{4, -3, 0, 0, 1}, " 3 / 0 / 1 "},
        {{-1, 0, 0, 0, 0}, " <no trunks> "},
    };
    // One set takes every case in turn, so each check also shows the caption text rebuilt from the
    // new counts.
    for (const auto& c : cases) {
        set.SetTrunkCounts(c.counts);
        EXPECT_EQ(set.Caption()->GetText(), c.text);
    }
}

TEST_F(TrunkSetFixture, SetTrunkCountsSaysWhetherACountChanged) {
    // The counts already stored give false; a change in the last field alone gives true.
    EXPECT_FALSE(set.SetTrunkCounts({10, 3, 0, 2, 0}));
    EXPECT_TRUE(set.SetTrunkCounts({10, 3, 0, 2, 1}));
    EXPECT_EQ(set.Counts(), (TrunkSetCounts{10, 3, 0, 2, 1}));
}

TEST_F(TrunkSetFixture, MovingAnIntercomKeepsItsBoxAndRecentresUnselectedCaptions) {
    // MoveTo places the box by its top left, not its centre.
    a.MoveTo(10, 110);
    EXPECT_EQ(a.GetRect(), (GraphicRect{10, 110, 42, 142}));
    // The end moves to the box's new centre 26, 126; midway to b's centre 150, 50 lies 88, 88, the
    // centre of the caption below.
    EXPECT_EQ(set.GetRect(), (GraphicRect{26, 126, 150, 50}));
    // The caption keeps its size and sits on the new midpoint.
    EXPECT_EQ(set.Caption()->GetRect(), (GraphicRect{83, 83, 93, 93}));

    // Once selected, the caption stays put when an end moves, though the set follows b's new
    // centre 316, 316.
    layout.SelectObject(*set.Caption());
    b.MoveTo(300, 300);
    EXPECT_EQ(set.Caption()->GetRect(), (GraphicRect{83, 83, 93, 93}));
    EXPECT_EQ(set.GetRect(), (GraphicRect{26, 126, 316, 316}));
}

TEST_F(TrunkSetFixture, ATrunkSetIsNotMovedByItself) {
    // A set's place comes only from its ends, so MoveTo leaves it where it was.
    set.MoveTo(500, 500);
    EXPECT_EQ(set.GetRect(), (GraphicRect{50, 50, 150, 50}));
}

TEST_F(TrunkSetFixture, CaptionsMoveByTheirTopLeftCorner) {
    CIcomCaption& caption = *a.Caption();
    caption.MoveTo(200, 300);
    EXPECT_EQ(caption.GetRect(), (GraphicRect{200, 300, 210, 310}));
    EXPECT_EQ(caption.GetTopLeft(), (GraphicPoint{200, 300}));
}

TEST_F(TrunkSetFixture, HidingAnIntercomHidesWhatHangsOnItButNotTheirFlags) {
    // Visibility follows the intercom, while the flags of the set and its caption stay true.
    a.Show(false);
    EXPECT_FALSE(a.IsVisible(kShowAll));
    EXPECT_FALSE(a.Caption()->IsVisible(kShowAll));
    EXPECT_FALSE(set.IsVisible(kShowAll));
    EXPECT_FALSE(set.Caption()->IsVisible(kShowAll));
    EXPECT_TRUE(b.Caption()->IsVisible(kShowAll));
    EXPECT_TRUE(set.VisibleFlag());
    EXPECT_TRUE(set.Caption()->VisibleFlag());

    set.Caption()->Show(false);
    a.Show(true);
    EXPECT_TRUE(set.IsVisible(kShowAll));
    EXPECT_FALSE(set.Caption()->IsVisible(kShowAll)) << "hidden by itself stays hidden";
}

TEST_F(TrunkSetFixture, EmptyTrunkSetsHideOnlyWhenTheSettingSaysSo) {
    // Under this setting a set with nonzero counts is still shown; all-zero counts hide the set
    // and its caption.
    const GraphicOptions hideEmpty{true};
    EXPECT_TRUE(set.IsVisible(hideEmpty));
    set.SetTrunkCounts({});
    EXPECT_TRUE(set.IsVisible(kShowAll));
    EXPECT_FALSE(set.IsVisible(hideEmpty));
    EXPECT_FALSE(set.Caption()->IsVisible(hideEmpty));
}

TEST(GraphicObjTest, ATrunkSetWithoutBothEndsIsNeverVisible) {
    // With no ends the set is never visible, nor is a caption it owns; a caption with no owner is
    // visible.
    CTrunkSetObj set;
    EXPECT_FALSE(set.IsVisible({}));
    CTrunkSetCaption caption;
    caption.SetOwner(&set, "x");
    EXPECT_FALSE(caption.IsVisible({}));
    CTrunkSetCaption orphan;
    EXPECT_TRUE(orphan.IsVisible({}));
}

}  // namespace
}  // namespace corvane
