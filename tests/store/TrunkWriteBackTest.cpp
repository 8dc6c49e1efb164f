/*
 * Tests the tick that writes pending changes from the trunk model into the Trunks and Requests
 * tables, using WriteBackFixture's doc, Tick, DefineTrunks, TrunkState and raw connection. Tick
 * returns a ViewUpdateHint bit mask of the views that need refreshing, and 0 when nothing was
 * written. Setters on doc only mark model entries, and the next Tick writes them. The cases cover
 * new, changed and undefined trunks, a database error partway through a pass, setters racing the
 * tick, and trunk usage that turns into a request row and later finishes.
 */
#include <thread>

#include "fakes/TrunkBetween.h"
#include "store/WriteBackFixture.h"

namespace corvane::testing {
namespace {

TEST_F(WriteBackTest, NothingChangedGivesNoHint) {
    EXPECT_EQ(Tick(), 0u);
    DefineTrunks(3);
    // DefineTrunks leaves nothing pending for the next Tick, so this result is 0 as well.
    EXPECT_EQ(Tick(), 0u);
}

TEST_F(WriteBackTest, NewTrunkGetsItsRowAndSwitchesFromTheDefaults) {
    // As the query below shows, trunk 7 runs from intercom 1 number 3 to intercom 2 number 4.
    doc->SetTrunkDefinition(testing::TrunkBetween(7, 1, 3, 2, 4), Numbering::OneBased);
    const ViewUpdateHint hint = Tick();
    // The new trunk also enters the summary counts of its two intercoms.
    EXPECT_EQ(hint, hint::kTrunksNew | hint::kTrunkSortColumns | hint::kSummaryNew);
    // Fixed ends of none stay NULL.
    EXPECT_EQ(
        raw.Query("SELECT End1IntercomIndex, End1Number, End2IntercomIndex, End2Number, "
                  "State, Fixed1IntercomIndex, Fixed2Number FROM Trunks WHERE TrunkIndex = 7"),
        (std::vector<std::vector<std::string>>{{"1", "3", "2", "4", "Idle", "NULL", "NULL"}}));
    EXPECT_TRUE(doc->Trunks()[7].AlarmsEnabled());
    // The trunk's flags mask is 0 once the trunk has been written.
    EXPECT_EQ(doc->Trunks()[7].flags.Mask(), 0);
}

// One case: the AutoUpdateSortOrder setting, the state reported for trunk 2, the hint expected,
// and the State text expected in the row.
struct StateCase {
    bool autoSort;
    int state;
    ViewUpdateHint hint;
    const char* stored;
};

class TrunkStateTest : public WriteBackTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(TrunkStateTest, StateChangeWritesStateWithItsHint) {
    const StateCase c = GetParam();
    // With auto-sort on, a state change also sets kTrunkSortColumns.
    settings.Modify([&](AppSettings& s) { s.AutoUpdateSortOrder = c.autoSort; });
    DefineTrunks(2);
    doc->SetTrunkState(2, c.state, Numbering::OneBased);
    EXPECT_EQ(Tick(), c.hint);
    // States 2, 3 and 0 are stored as "In Use", "Maint" and "Idle"; reporting 0 on an idle trunk
    // changes nothing and gives hint 0.
    EXPECT_EQ(TrunkState(2), c.stored);
    EXPECT_EQ(TrunkState(1), "Idle");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrunkStateTest,
    // A state other than idle is counted in the summary.
    ::testing::Values(
        StateCase{false, 2, hint::kTrunksEdited | hint::kSummaryEdited, "In Use"},
        StateCase{true, 2, hint::kTrunksEdited | hint::kTrunkSortColumns | hint::kSummaryEdited,
                  "In Use"},
        StateCase{false, 3, hint::kTrunksEdited | hint::kSummaryEdited, "Maint"},
        StateCase{false, 0, 0, "Idle"}));

TEST_F(WriteBackTest, AStateAnotherProgramWroteIsWrittenOverByTheNextReport) {
    DefineTrunks(1);
    doc->SetTrunkState(1, 2, Numbering::OneBased);
    Tick();
    ASSERT_EQ(TrunkState(1), "In Use");
    // The model never reads this outside write back, so it still holds "In Use".
    raw.Exec("UPDATE Trunks SET State = 'Maint' WHERE TrunkIndex = 1");
    // Reported away and back before the next tick: the model's state is the one last written.
    doc->SetTrunkState(1, 0, Numbering::OneBased);
    // The state ends where it was last written, yet the pending change still writes it and
    // replaces the outside value.
    doc->SetTrunkState(1, 2, Numbering::OneBased);
    Tick();
    EXPECT_EQ(TrunkState(1), "In Use");
}

TEST_F(WriteBackTest, UndefinedTrunkWithoutRowBecomesAbsent) {
    doc->SetTrunkDefinition(testing::TrunkBetween(5, 1, 1, 2, 1), Numbering::OneBased);
    doc->UndefineTrunk(4);  // 0-based
    // The trunk was defined and undefined before any Tick, so no row was ever made and no
    // added-or-removed bit is set.
    EXPECT_EQ(Tick() & hint::kTrunksAddedRemoved, 0u);
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM Trunks"), "0");
    EXPECT_TRUE(doc->Trunks()[5].IsAbsent());
    EXPECT_TRUE(doc->Trunks()[5].flags.IsUnset());
}

TEST_F(WriteBackTest, UndefinedTrunkWithRowLosesIt) {
    DefineTrunks(2);
    doc->UndefineTrunk(1);
    // Removing a trunk's row is reported through kTrunksNew.
    EXPECT_EQ(Tick() & hint::kTrunksNew, hint::kTrunksNew);
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM Trunks"), "1");
    EXPECT_TRUE(doc->Trunks()[2].IsAbsent());
}

TEST_F(WriteBackTest, DatabaseErrorMidPassKeepsTheRestForTheNextTick) {
    DefineTrunks(9);
    // An error of the engine's that is no refusal of the row for its values.
    raw.Exec(
        "CREATE TRIGGER Refuse5 BEFORE UPDATE ON Trunks WHEN NEW.TrunkIndex = 5 "
        "BEGIN SELECT json('no json'); END");
    // Trunk 5's update is refused by the trigger, so the pass stops there: trunk 3 is written and
    // trunk 7 stays pending.
    for (int t : {3, 5, 7}) {
        doc->SetTrunkState(t, 2, Numbering::OneBased);
    }
    Tick();
    // The failure is shown once on the user interface.
    EXPECT_EQ(ui.DatabaseErrors().size(), 1u);
    EXPECT_EQ(TrunkState(3), "In Use");  // written before the error, kept
    EXPECT_EQ(TrunkState(7), "Idle");
    EXPECT_TRUE(doc->IsDirty(ModelCollection::Trunks));
    raw.Exec("DROP TRIGGER Refuse5");
    // The summary bit is masked out; what remains must be kTrunksEdited alone, from trunk 7.
    EXPECT_EQ(Tick() & ~hint::kSummaryEdited, hint::kTrunksEdited);
    EXPECT_EQ(TrunkState(7), "In Use");
    EXPECT_EQ(TrunkState(5), "Idle");  // the failing entry is not tried again
}

TEST_F(WriteBackTest, SetterDuringWriteBackIsWrittenNextTick) {
    DefineTrunks(50);
    std::atomic<bool> stop{false};
    // Cycles all 50 trunks through states 0 to 3 while the main thread ticks, then sets every
    // trunk to 3 after stop.
    std::thread poll([&] {
        int state = 0;
        while (!stop.load()) {
            for (int t = 1; t <= 50; ++t) {
                doc->SetTrunkState(t, state, Numbering::OneBased);
            }
            state = (state + 1) % 4;
        }
        for (int t = 1; t <= 50; ++t) {
            doc->SetTrunkState(t, 3, Numbering::OneBased);
        }
    });
    for (int i = 0; i < 20; ++i) {
        Tick();
    }
    stop = true;
    poll.join();
    // After the join, one Tick writes the final values; the 0 that follows shows nothing was left
    // pending.
    Tick();
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM Trunks WHERE State = 'Maint'"), "50");
    EXPECT_EQ(Tick(), 0u);
}

TEST_F(WriteBackTest, TrunkUsageBecomesARequestUntilItEnds) {
    DefineTrunks(3);
    EndpointAddress source;
    source.intercom = 1;
    source.number = 4;
    source.talk = 1;
    EndpointAddress destination;
    destination.intercom = 2;
    destination.functionType = 2;
    destination.number = 8;
    // kNone means no cascade trunk. The source has talk 1, stored as End1Talk -1, and the
    // destination has function type 2, stored as "IF".
    doc->SetTrunkUsage(3, kNone, source, destination, Numbering::OneBased);
    EXPECT_EQ(Tick(), hint::kRequestsNew);
    // No cascade trunk: Trunk2Index stays unwritten.
    EXPECT_EQ(
        raw.Query("SELECT State, Trunk1Index, Trunk2Index, End1Function, End2Function, "
                  "End2Number, End1Talk FROM Requests"),
        (std::vector<std::vector<std::string>>{{"Active", "3", "NULL", "PP", "IF", "8", "-1"}}));
    // The model keeps the RequestID that the insert assigned.
    EXPECT_EQ(std::to_string(doc->Trunks()[3].Usage()[0].requestNumber),
              raw.One("SELECT RequestID FROM Requests"));
    doc->PurgeStaleTrunkUsage(3, Numbering::OneBased);  // the usage was seen in this reply
    doc->PurgeStaleTrunkUsage(3, Numbering::OneBased);  // and not in the next
    EXPECT_EQ(Tick(), hint::kRequestsEdited);
    EXPECT_EQ(raw.One("SELECT State FROM Requests"), "Finished");
    // The model's usage entry is freed along with the request row.
    EXPECT_EQ(doc->Trunks()[3].Usage()[0].state, TrunkUsageRecord::kFree);
}

}  // namespace
}  // namespace corvane::testing
