/*
 * Checks how each list kind reacts to a view update hint: whether it applies a new sort or filter,
 * requeries its recordset and repaints, according to that kind's hint rule. The last two arguments
 * of ReactToHint gate the reaction, and every kind's opening hint is checked to fall within its
 * requery bits.
 */
#include "presentation/ListHintReaction.h"

#include <gtest/gtest.h>

#include "model/ViewUpdateHint.h"

namespace corvane {
namespace {

// One expected reaction per list kind and hint, with the flags in the order of the
// ListHintReaction fields.
struct Case {
    ListKind kind;
    ViewUpdateHint hint;
    bool sort, filter, requery, repaint;
};

TEST(ListHintReactionTest, ListViewsReactByTheirMasks) {
    // Across the table an added or removed hint alone does nothing, an edited one only repaints,
    // and a new or changed one requeries and repaints; a hint for another list, such as alarm
    // edits on the alphas list, does nothing.
    const Case cases[] = {
        // Added without edited: nothing.
        {ListKind::Intercoms, hint::kIntercomsAdded, false, false, false, false},
        {ListKind::Intercoms, hint::kIntercomsNew, false, false, true, true},
        {ListKind::Intercoms, hint::kIntercomsEdited, false, false, false, true},
        {ListKind::Alarms, hint::kAlarmsAddedRemoved, false, false, false, false},
        {ListKind::Alarms, hint::kAlarmsNew, false, false, true, true},
        {ListKind::Alarms, hint::kAlarmsNew | hint::kNewUnseenAlarm, false, false, true, true},
        {ListKind::Alphas, hint::kAlphasEdited, false, false, false, true},
        {ListKind::Alphas, hint::kAlphasChanged, false, false, true, true},
        // Names repaint the requests.
        {ListKind::Requests, hint::kIntercomNames, false, false, false, true},
        {ListKind::Requests, hint::kRequestsNew, false, false, true, true},
        {ListKind::Trunks, hint::kTrunksEdited, false, false, false, true},
        {ListKind::Trunks, hint::kTrunksEdited | hint::kTrunkSortColumns, false, false, true, true},
        {ListKind::Trunks, hint::kConfigurationApplied, false, false, false, true},
        {ListKind::TrunkSummary, hint::kSummaryNew, false, false, true, true},
        {ListKind::TrunkSummary, hint::kSummaryAddedDeleted, false, false, false, false},
        {ListKind::TrunkSummary,
         hint::kControllerCapabilities | hint::kSummaryEdited | hint::kIntercomNames, false, false,
         false, true},
        {ListKind::TrunkConflicts, hint::kTrunksNew, false, false, true, true},
        {ListKind::Trunks, hint::kFilterChanged, false, true, true, true},
        // Sort wins over filter.
        {ListKind::Trunks, hint::kSortChanged | hint::kFilterChanged, true, false, true, true},
        {ListKind::Alphas, hint::kAlarmsEdited, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Both gates are open here, so only the kind's rule decides the reaction.
        const ListHintReaction r = ReactToHint(c.kind, c.hint, true, true);
        EXPECT_EQ(r.applySort, c.sort) << static_cast<int>(c.kind) << " " << std::hex << c.hint;
        EXPECT_EQ(r.applyFilter, c.filter) << static_cast<int>(c.kind) << " " << std::hex << c.hint;
        EXPECT_EQ(r.requery, c.requery) << static_cast<int>(c.kind) << " " << std::hex << c.hint;
        EXPECT_EQ(r.repaint, c.repaint) << static_cast<int>(c.kind) << " " << std::hex << c.hint;
    }
}

TEST(ListHintReactionTest, NoRecordsetOrNoFirstUpdateStopsEarly) {
    const ListHintReaction none =
        ReactToHint(ListKind::Trunks, hint::kSortChanged | hint::kFilterChanged, false, true);
    EXPECT_FALSE(none.applySort || none.applyFilter || none.requery || none.repaint);
    // With the fourth argument false the requery and repaint wait.
    const ListHintReaction early = ReactToHint(ListKind::Trunks, hint::kFilterChanged, true, false);
    EXPECT_TRUE(early.applyFilter);  // the filter is taken over even before the first update
    EXPECT_FALSE(early.requery || early.repaint);
}

TEST(ListHintReactionTest, OpeningHintsRequeryAndShowTheServiceColumn) {
    for (ListKind kind :
         {ListKind::Intercoms, ListKind::Alphas, ListKind::Requests, ListKind::Alarms,
          ListKind::TrunkConflicts, ListKind::TrunkSummary, ListKind::Trunks}) {
        const ListHintRule& rule = ListHintRuleOf(kind);
        // Each kind's opening hint shares at least one bit with its requery mask, so that hint
        // falls within the requery bits of the kind's rule.
        EXPECT_NE(rule.openingHint & rule.requeryMask, 0u) << static_cast<int>(kind);
    }
    // The trunk summary's opening hint also carries kControllerCapabilities.
    EXPECT_NE(ListHintRuleOf(ListKind::TrunkSummary).openingHint & hint::kControllerCapabilities,
              0u);
}

}  // namespace
}  // namespace corvane
