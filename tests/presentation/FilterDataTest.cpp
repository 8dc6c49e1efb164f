/*
 * Exercises the filter data each list frame keeps: its default masks and selectors, how mask
 * setters trim bits, how selectors are copied between filters without the changed byte, how a
 * switched frame merges a given filter, and the titles built from an intercom name source. A small
 * Names double stands in for the name tables, so titles can be checked without a document.
 */
#include "presentation/FilterData.h"

#include <gtest/gtest.h>

#include <map>

namespace corvane {
namespace {

// Test name source: intercoms 1 and 2 are named, type codes are "T" plus the number for types 0 to
// 8 except 7, and only the packed assignment 1 << 16 | 5 has an alpha name.
class Names final : public FilterNameSource {
public:
    std::string IntercomName(int intercom) const override {
        const auto it = names.find(intercom);
        return it == names.end() ? "" : it->second;
    }
    bool IsValidFunctionType(int type) const override {
        return type >= 0 && type <= 8 && type != 7;
    }
    std::string FunctionTypeCode(int type) const override { return "T" + std::to_string(type); }
    std::string AssignmentAlpha(int, int assignment) const override {
        return assignment == (1 << 16 | 5) ? "DESK5" : "";
    }
    std::map<int, std::string> names{{1, "North"}, {2, "South"}};
};

TEST(FilterDataTest, NewFiltersShowEverything) {
    const CTrunkFilterData trunks;
    // A new filter selects any intercom and sets every bit its masks allow: 15 for four states, 31
    // for five results, 3 for two service bits.
    EXPECT_EQ(trunks.StateMask(), 15);
    EXPECT_EQ(trunks.ResultMask(), 31);
    EXPECT_EQ(trunks.ServiceMask(), 3);
    EXPECT_EQ(trunks.Intercom(), CVorlinFilterData::kAny);
    const CAlarmFilterData alarms;
    EXPECT_EQ(alarms.StateMask(), 15);
    EXPECT_EQ(alarms.CategoryMask(), 63);
    EXPECT_EQ(CRequestFilterData().StateMask(), 15);
    EXPECT_EQ(trunks.changed, 0);
}

TEST(FilterDataTest, MaskSettersKeepOnlyTheirBits) {
    CTrunkFilterData trunks;
    trunks.SetResultMask(0xFF);
    // Bits above each mask's width are dropped: 0xFF gives 0x1F here and 0x3 below, and 0x7F loses
    // its 0x40 bit to give 0x3F.
    EXPECT_EQ(trunks.ResultMask(), 0x1F);
    trunks.SetServiceMask(0xFF);
    EXPECT_EQ(trunks.ServiceMask(), 0x3);
    trunks.ShowState(trunkstatemask::kInUse, false);
    // Clearing kInUse from 15 leaves 0xB, so kInUse is the 0x4 bit.
    EXPECT_EQ(trunks.StateMask(), 0xB);
    EXPECT_FALSE(trunks.ShowsState(trunkstatemask::kInUse));
    CAlarmFilterData alarms;
    alarms.SetCategoryMask(0x7F);
    EXPECT_EQ(alarms.CategoryMask(), 0x3F);
}

TEST(FilterDataTest, CopiesTakeSelectorsButNotTheChangedByte) {
    CTrunkFilterData a;
    a.SetIntercom(3);
    a.changed = 1;
    CTrunkFilterData b;
    b.AssignSelectors(a);
    EXPECT_EQ(b.Intercom(), 3);
    EXPECT_EQ(b.changed, 0);
    const auto clone = a.Clone();
    EXPECT_EQ(clone->Kind(), FilterKind::Trunks);
    // Selector 1 of a trunk filter reads the intercom set through SetIntercom.
    EXPECT_EQ(clone->Selector(1), 3);
}

TEST(FilterDataTest, ASwitchedFrameTakesTheGivenSelectorsButKeepsItsMasks) {
    // The tree switches a request frame with intercom 5 and nothing else chosen.
    CRequestFilterData own;
    own.SetTrunk(12);
    own.SetStateMask(requeststatemask::kActive);
    CAlphaFilterData given;
    given.SetIntercom(5);
    given.changed = 1;
    TakeSwitchedFilter(own, given);
    EXPECT_EQ(own.Intercom1(), 5);
    // The given alpha filter has no trunk, so the request frame's trunk 12 is replaced by kAny
    // rather than kept.
    EXPECT_EQ(own.Trunk(), CVorlinFilterData::kAny);
    EXPECT_EQ(own.StateMask(), requeststatemask::kActive);
    // The changed byte comes across from the given filter, unlike with AssignSelectors.
    EXPECT_EQ(own.changed, 1);

    CTrunkFilterData trunks;
    trunks.SetResultMask(testresultmask::kFailure);
    CTrunkFilterData fresh;
    fresh.SetIntercom(3);
    TakeSwitchedFilter(trunks, fresh);
    EXPECT_EQ(trunks.Intercom(), 3);
    // The frame keeps its own result mask even though the given filter is of the same kind with
    // default masks.
    EXPECT_EQ(trunks.ResultMask(), testresultmask::kFailure);
    EXPECT_EQ(trunks.StateMask(), 15);
}

TEST(FilterDataTest, Titles) {
    const Names names;
    CTrunkFilterData trunks;
    EXPECT_EQ(trunks.GetTitle(&names), "Trunks");
    trunks.SetOtherIntercom(2);
    EXPECT_EQ(trunks.GetTitle(&names), "South Trunks");
    trunks.SetIntercom(1);
    // With both intercoms set, the first intercom's name comes before the other's, joined by a
    // slash.
    EXPECT_EQ(trunks.GetTitle(&names), "North/South Trunks");
    EXPECT_EQ(trunks.GetTitle(nullptr), "Trunks");

    CRequestFilterData requests;
    requests.SetIntercom2(2);
    EXPECT_EQ(requests.GetTitle(&names), "South Requests");
    requests.SetIntercom1(1);
    requests.SetFunctionType(3);
    // The function type's code stands between the intercom names and the fixed word.
    EXPECT_EQ(requests.GetTitle(&names), "North/South T3 Requests");
    requests.SetAssignment(1 << 16 | 5);
    requests.SetTrunk(42);
    // An assignment with an alpha name adds "for" and that name, and a trunk adds "on Trunk" and
    // its number.
    EXPECT_EQ(requests.GetTitle(&names), "North/South Requests for DESK5 on Trunk 42");
    // Without the document's names only the fixed word: no trunk either.
    EXPECT_EQ(requests.GetTitle(nullptr), "Requests");

    CAlphaFilterData alphas;
    alphas.SetIntercom(1);
    alphas.SetFunctionType(7);  // not a valid type: no code
    // Type 7 fails IsValidFunctionType in the Names double, so no code is added.
    EXPECT_EQ(alphas.GetTitle(&names), "North Alphas");
    alphas.SetFunctionType(8);
    EXPECT_EQ(alphas.GetTitle(&names), "North T8 Alphas");

    CSummaryFilterData summary;
    summary.SetIntercom(2);
    EXPECT_EQ(summary.GetTitle(&names), "South Trunk Summary");
    EXPECT_EQ(CIcomFilterData().GetTitle(&names), "Intercoms");
    EXPECT_EQ(CAlarmFilterData().GetTitle(&names), "Alarms");
    EXPECT_EQ(CDupTrunkFilterData().GetTitle(nullptr), "Trunk Definition Conflicts");
}

}  // namespace
}  // namespace corvane
