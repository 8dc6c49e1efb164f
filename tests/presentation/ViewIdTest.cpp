/*
 * Checks how a view id packs a view kind, an index and a sub-index into one 32-bit value, how it
 * splits back, how a switch filter is made from it, and when a frame already shows an id. The kind
 * sits above bit 27, the index in the fourteen bits below it and the sub-index in the lowest
 * fourteen bits.
 */
#include "presentation/ViewId.h"

#include <gtest/gtest.h>

#include <climits>

namespace corvane {
namespace {

TEST(ViewId, PacksKindIndexAndSubAsTheTreeItemsCarryThem) {
    const struct {
        ViewKind kind;
        int index;
        int sub;
        uint32_t packed;
    } cases[] = {
        {ViewKind::TrunkSummary, kViewIdAll, kViewIdAll, 0x7FFFFFFF},  // "Quillex"
        {ViewKind::Intercoms, kViewIdAll, kViewIdAll, 0x1FFFFFFF},
        {ViewKind::Requests, kViewIdAll, kViewIdAll, 0x3FFFFFFF},
        {ViewKind::GraphicalUsage, 0, kViewIdAll, 0x80003FFF},  // "Graphical Usage"
        {ViewKind::Alphas, 256, 8, 0x40400008},
        {ViewKind::Trunks, 1, kViewIdAll, 0x20007FFF},
        {ViewKind::GraphicalUsage, 999, kViewIdAll, 0x80F9FFFF},
    };
    // Worked example: Alphas, 256, 8 puts 256 << 14 = 0x400000 plus 8 under the kind's bits; "all"
    // fills its field with 0x3FFF, so Trunks, 1, all ends in 0x7FFF.
    for (const auto& c : cases) {
        const ViewId id = MakeViewId(c.kind, c.index, c.sub);
        EXPECT_EQ(static_cast<uint32_t>(id), c.packed) << std::hex << c.packed;
        const ViewIdParts parts = SplitViewId(id);
        EXPECT_EQ(parts.kind, c.kind);
        EXPECT_EQ(parts.index, c.index);
        EXPECT_EQ(parts.sub, c.sub);
    }
    // GraphicalUsage sets the top bit, so its id is below zero when read as signed.
    EXPECT_LT(MakeViewId(ViewKind::GraphicalUsage, 0, kViewIdAll), 0);
}

TEST(ViewId, AnyOrAValueBeyondFourteenBitsKeepsToItsField) {
    // A filter's "any" names the same item as the tree's "all".
    EXPECT_EQ(MakeViewId(ViewKind::Trunks, INT_MAX, INT_MAX),
              MakeViewId(ViewKind::Trunks, kViewIdAll, kViewIdAll));
    // Each value is cut to fourteen bits: 0x4005 keeps 5 and 0x10002 keeps 2.
    EXPECT_EQ(MakeViewId(ViewKind::Alphas, 0x4005, 0x10002), MakeViewId(ViewKind::Alphas, 5, 2));
    // Top bits that name no kind split to None.
    EXPECT_EQ(SplitViewId(0x0FFFFFFF).kind, ViewKind::None);
    EXPECT_EQ(SplitViewId(static_cast<ViewId>(0x9FFFFFFFu)).kind, ViewKind::None);
}

TEST(ViewId, TheSwitchFilterIsTheKindsOwnWithTheIdsSelectors) {
    const auto trunks = NewViewFilter(ViewKind::Trunks, 5, kViewIdAll);
    EXPECT_EQ(trunks->Kind(), FilterKind::Trunks);
    EXPECT_EQ(trunks->Selector(1), 5);
    EXPECT_EQ(trunks->Selector(2), kViewIdAll);
    EXPECT_EQ(trunks->Selector(3), 15);  // the masks keep their defaults
    // A new switch filter is not marked as changed.
    EXPECT_EQ(trunks->changed, 0);
    // The graphical kind has no filter of its own; its layout index travels in selector 1.
    const auto layout = NewViewFilter(ViewKind::GraphicalUsage, 3, kViewIdAll);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->Selector(1), 3);
}

TEST(ViewId, AFrameShowsAnIdOnlyWithTheSameKindSelectorsAndNoFurtherChoice) {
    const ViewId intercom5Requests = MakeViewId(ViewKind::Requests, 5, kViewIdAll);
    CRequestFilterData requests;
    requests.SetIntercom1(5);
    EXPECT_TRUE(ShowsViewId(ViewKind::Requests, &requests, intercom5Requests));
    requests.ShowState(requeststatemask::kQueued, false);  // a mask is the operator's, not a choice
    EXPECT_TRUE(ShowsViewId(ViewKind::Requests, &requests, intercom5Requests));
    requests.SetTrunk(12);
    // A chosen trunk narrows the view beyond what the id says, so the frame no longer shows that
    // id.
    EXPECT_FALSE(ShowsViewId(ViewKind::Requests, &requests, intercom5Requests));
    requests.SetTrunk(CVorlinFilterData::kAny);
    requests.SetIntercom1(6);
    EXPECT_FALSE(ShowsViewId(ViewKind::Requests, &requests, intercom5Requests));
    // Without a filter, only the kind has to match.
    EXPECT_FALSE(ShowsViewId(ViewKind::Trunks, nullptr, intercom5Requests));
    EXPECT_TRUE(ShowsViewId(ViewKind::Requests, nullptr, intercom5Requests));
}

}  // namespace
}  // namespace corvane
