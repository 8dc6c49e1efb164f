/*
 * Checks the rules that turn a list-menu command on a selected row into a view switch or a request
 * filter: intercom views, alpha assignments, conflict rows, the menu of request ends and filters
 * built from a form. Each rule is a free function that takes plain numbers or a form and returns a
 * view or a filter, so the tests only compare selectors and fields.
 */
#include "presentation/ListMenuRules.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The filters' "any" value, used wherever a selector is left open.
constexpr int kAny = CVorlinFilterData::kAny;

TEST(ListMenuRulesTest, TheViewsOfARowsIntercom) {
    struct Case {
        int command;
        ViewKind kind;
    };
    const Case cases[] = {{listmenu::kViewSummary, ViewKind::TrunkSummary},
                          {listmenu::kViewAlphas, ViewKind::Alphas},
                          {listmenu::kViewRequests, ViewKind::Requests},
                          {listmenu::kViewTrunks, ViewKind::Trunks}};
    for (const Case& c : cases) {
        // Intercom 7 must land in selector 1 of each view's filter while selector 2 stays open.
        const auto view = IntercomViewSwitch(c.command, 7);
        ASSERT_TRUE(view) << c.command;
        EXPECT_EQ(view->kind, c.kind);
        ASSERT_EQ(view->filter->Kind(), *FilterKindOf(c.kind));
        EXPECT_EQ(view->filter->Selector(1), 7);
        EXPECT_EQ(view->filter->Selector(2), kAny);
    }
    // A command outside the four view switches gives no view at all.
    EXPECT_FALSE(IntercomViewSwitch(listmenu::kAcknowledge, 7));
}

TEST(ListMenuRulesTest, AnAlphasAssignment) {
    const auto filter = AssignmentRequestsFilter(4, "IF", 12);
    EXPECT_EQ(filter->Intercom1(), 4);
    EXPECT_EQ(filter->FunctionType(), 2);
    // The assignment packs the function type above bit 15 and the port below it: type 2 and port
    // 12 give 2 << 16 | 12.
    EXPECT_EQ(filter->Assignment(), 2 << 16 | 12);
    EXPECT_EQ(filter->StateMask(), 15);
    // "MX" is the intercom itself, no port.
    const auto names = AssignmentRequestsFilter(4, "MX", 12);
    EXPECT_EQ(names->FunctionType(), kAny);
    EXPECT_EQ(names->Assignment(), kAny);
}

TEST(ListMenuRulesTest, AConflictRowNeedsBothTrunks) {
    const auto filter = ConflictRequestsFilter(17, 240);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->Trunk(), 17);
    EXPECT_EQ(filter->Intercom1(), kAny);
    // Either trunk left open, or zero, gives no filter, so a caller must handle nullptr.
    EXPECT_EQ(ConflictRequestsFilter(17, kAny), nullptr);
    EXPECT_EQ(ConflictRequestsFilter(kAny, 17), nullptr);
    EXPECT_EQ(ConflictRequestsFilter(0, 17), nullptr);
}

TEST(ListMenuRulesTest, TheRequestMenuOffersTheEndsWithAnAlpha) {
    FoundRequest found;
    EXPECT_TRUE(RequestMenuItems(found).empty());
    found.captions[1] = "View requests involving M002:P074";
    auto items = RequestMenuItems(found);
    ASSERT_EQ(items.size(), 1u);
    // The caption in slot 1 becomes the second end's item and carries end 1; empty captions add
    // nothing.
    EXPECT_EQ(items[0].id, listmenu::kViewRequestsEnd2);
    EXPECT_EQ(items[0].end, 1);
    EXPECT_EQ(items[0].caption, "View requests involving M002:P074");
    found.captions[0] = "View requests involving M001:P037";
    items = RequestMenuItems(found);
    ASSERT_EQ(items.size(), 2u);
    // With both captions set, the first end's item comes first.
    EXPECT_EQ(items[0].id, listmenu::kViewRequestsEnd1);
    EXPECT_EQ(items[1].id, listmenu::kViewRequestsEnd2);
}

TEST(ListMenuRulesTest, TheRequestsOfOneEndKeepTheFormsStates) {
    CRequestFilterData form;
    form.SetIntercom2(9);
    form.SetTrunk(300);
    form.SetStateMask(requeststatemask::kQueued | requeststatemask::kActive);
    // The end is intercom 3, function type 1 and port 12, packed as 1 << 16 | 12 in the
    // assignment.
    const CRequestFilterData filter = RequestEndFilter(form, {3, 1, 12});
    EXPECT_EQ(filter.Intercom1(), 3);
    EXPECT_EQ(filter.FunctionType(), 1);
    EXPECT_EQ(filter.Assignment(), 1 << 16 | 12);
    // Selectors the end does not name are reopened rather than copied from the form.
    EXPECT_EQ(filter.Intercom2(), kAny);
    EXPECT_EQ(filter.Trunk(), kAny);
    EXPECT_EQ(filter.StateMask(), requeststatemask::kQueued | requeststatemask::kActive);
    EXPECT_EQ(filter.changed, 1);
    // A request that is gone: its ends are unknown.
    const CRequestFilterData gone = RequestEndFilter(form, {});
    EXPECT_EQ(gone.Intercom1(), kAny);
    EXPECT_EQ(gone.Assignment(), kAny);
}

TEST(ListMenuRulesTest, TheSummaryOfARowsIntercom) {
    CSummaryFilterData form;
    const CSummaryFilterData filter = IntercomSummaryFilter(form, 5);
    EXPECT_EQ(filter.Intercom(), 5);
    EXPECT_EQ(filter.changed, 1);
    // The form passed in keeps its open intercom; only the returned filter is set.
    EXPECT_EQ(form.Intercom(), kAny);
}

}  // namespace
}  // namespace corvane
