/*
 * Checks the trunk setters of CVorlinModel on a DocTest document. A trunk number given zero- or
 * one-based must land at the right Trunks() entry or be refused with nothing touched. An accepted
 * change raises its own flag bit and the trunks dirty mark. Later tests follow the counts
 * Counts(from, to) reports as trunks are defined, undefined, marked absent and moved between
 * states.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fakes/TrunkBetween.h"
#include "model/ModelTestSupport.h"

namespace corvane {
namespace {

using testing::DocTest;
using testing::Port;

using enum Numbering;

// Zero-based numbers move up by one and one-based ones stay: zero-based 9998 lands at entry 9999
// and one-based 10000 at 10000. Zero-based 10000 and one-based 10001 would go past 10000, and
// one-based 0 would name entry 0, so these are refused.
struct GivenNumber {
    int given;
    Numbering numbering;
    int entry;  // 0: refused
};
constexpr GivenNumber kTrunkNumbering[] = {
    {0, ZeroBased, 1},     {9998, ZeroBased, 9999}, {2, OneBased, 2},      {10000, OneBased, 10000},
    {10000, ZeroBased, 0}, {-1, ZeroBased, 0},      {kNone, ZeroBased, 0}, {INT_MIN, OneBased, 0},
    {0, OneBased, 0},      {10001, OneBased, 0},    {-7, OneBased, 0},
};

struct TrunkSetter {
    const char* name;
    std::function<bool(CVorlinModel&, int, Numbering)> set;
    uint8_t bit;
};

// An unchanged value raises no bit, so 2 and 1 must differ from a newly constructed trunk's
// values. Out of service is expected to raise the definition bit.
const TrunkSetter kTrunkSetters[] = {
    {"State", [](CVorlinModel& d, int t, Numbering n) { return d.SetTrunkState(t, 2, n); },
     trunkbit::kState},
    {"OutOfService",
     [](CVorlinModel& d, int t, Numbering n) { return d.SetTrunkOutOfService(t, 1, n); },
     trunkbit::kDefinition},
    {"Definition",
     [](CVorlinModel& d, int t, Numbering n) {
         TrunkDefinition def;
         def.trunk = t;
         // Both ends name the first intercom and number, 1 one-based or 0 zero-based. This keeps
         // the definition in range, so it is not read as no definition.
         def.end1Intercom = def.end2Intercom = n == OneBased ? 1 : 0;
         def.end1Number = def.end2Number = n == OneBased ? 1 : 0;
         return d.SetTrunkDefinition(def, n);
     },
     trunkbit::kDefinition},
};

class TrunkSettersTest : public DocTest {};

// Every refusal runs before any accepted call, so Untouched() afterwards shows that no refusal
// left a mark.
TEST_F(TrunkSettersTest, NumberingRangeAndMarks) {
    for (const TrunkSetter& setter : kTrunkSetters) {
        for (const GivenNumber& n : kTrunkNumbering) {
            if (n.entry == 0) {
                EXPECT_FALSE(setter.set(*doc, n.given, n.numbering)) << setter.name << n.given;
            }
        }
    }
    EXPECT_TRUE(Untouched());

    for (const TrunkSetter& setter : kTrunkSetters) {
        SCOPED_TRACE(setter.name);
        for (const GivenNumber& n : kTrunkNumbering) {
            if (n.entry == 0) {
                continue;
            }
            SCOPED_TRACE(n.given);
            auto& trunk = doc->Trunks()[n.entry];
            // The previous setter set these same entries, so the flags are reset for the mask to
            // show only this call's bit. TakeDirty also clears the dirty mark for the next call.
            trunk.flags.SetUnset();  // as the constructor left it
            EXPECT_TRUE(setter.set(*doc, n.given, n.numbering));
            EXPECT_EQ(trunk.flags.Mask(), setter.bit);
            EXPECT_TRUE(doc->TakeDirty(ModelCollection::Trunks));
        }
    }
    EXPECT_TRUE(doc->Trunks()[0].flags.IsUnset());
}

TEST_F(TrunkSettersTest, ValueRangeErrorsTouchNothing) {
    // Each call is just outside what this file accepts elsewhere. UndefineTrunk takes zero-based
    // numbers (9 undefines entry 10), and MarkTrunkAbsent takes one-based ones (30 marks entry
    // 30).
    const std::vector<std::function<bool()>> refused = {
        [&] { return doc->SetTrunkState(5, 4, OneBased); },
        [&] { return doc->SetTrunkState(5, -1, OneBased); },
        [&] { return doc->SetTrunkOutOfService(5, 2, OneBased); },
        [&] { return doc->SetTrunkOutOfService(5, -1, OneBased); },
        [&] {
            auto d = testing::TrunkBetween(5, 1, 1, 2, 2);
            d.fixed1FunctionType = 9;
            return doc->SetTrunkDefinition(d, OneBased);
        },
        [&] {
            auto d = testing::TrunkBetween(5, 1, 1, 2, 2);
            d.fixed2FunctionType = -1;
            return doc->SetTrunkDefinition(d, OneBased);
        },
        [&] { return doc->UndefineTrunk(-1); },
        [&] { return doc->UndefineTrunk(10000); },
        [&] { return doc->MarkTrunkAbsent(0); },
    };
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_FALSE(refused[i]()) << i;
    }
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(inspector.Trunks().empty());
}

TEST_F(TrunkSettersTest, DefinitionStoresConvertedNumbers) {
    TrunkDefinition d;
    d.trunk = 41;
    d.canCascade = true;
    d.useFixed = true;
    d.end1Intercom = 2;
    d.end1Number = 10;
    d.end2Intercom = 6;
    d.end2Number = 20;
    d.fixed1Intercom = 2;
    d.fixed1FunctionType = 8;
    d.fixed1Number = 30;
    d.fixed2Intercom = kNone;
    d.fixed2FunctionType = 3;
    d.fixed2Number = kNone;
    // Zero-based trunk 41 lands at entry 42, and each intercom and number moves up by one (2 to 3,
    // 10 to 11, 30 to 31). Function types are copied as they are.
    ASSERT_TRUE(doc->SetTrunkDefinition(d, ZeroBased));
    const auto& t = doc->Trunks()[42];
    EXPECT_TRUE(t.CanCascade());
    EXPECT_TRUE(t.UseFixed());
    EXPECT_EQ(t.End1Intercom(), 3);
    EXPECT_EQ(t.End1Number(), 11);
    EXPECT_EQ(t.End2Intercom(), 7);
    EXPECT_EQ(t.End2Number(), 21);
    EXPECT_EQ(t.Fixed1Intercom(), 3);
    EXPECT_EQ(t.Fixed1FunctionType(), 8);  // not converted
    EXPECT_EQ(t.Fixed1Number(), 31);
    EXPECT_EQ(t.Fixed2Intercom(), kNone);  // none survives conversion
    EXPECT_EQ(t.Fixed2FunctionType(), 3);
    EXPECT_EQ(t.Fixed2Number(), kNone);
    // Ends are compared as stored: 7 matches, but 6, the value given, does not.
    // GetTrunkEndIntercoms likewise takes the entry index 42, and 10001 or -1 makes it return
    // false.
    EXPECT_TRUE(t.HasEndIntercom(7));
    EXPECT_FALSE(t.HasEndIntercom(6));
    int end1 = 0, end2 = 0;
    EXPECT_TRUE(doc->GetTrunkEndIntercoms(42, end1, end2));
    EXPECT_EQ(end1, 3);
    EXPECT_EQ(end2, 7);
    EXPECT_FALSE(doc->GetTrunkEndIntercoms(10001, end1, end2));
    EXPECT_FALSE(doc->GetTrunkEndIntercoms(-1, end1, end2));
}

TEST_F(TrunkSettersTest, NoDefinitionUndefinesOnlyATrunkThatWasSet) {
    // Zero-based 7 names entry 8, the same entry as one-based 8 below.
    TrunkDefinition none = testing::TrunkBetween(7, kNone, 0, 1, 0);  // 0-based
    ASSERT_TRUE(doc->SetTrunkDefinition(none, ZeroBased));
    EXPECT_TRUE(Untouched());  // an untouched trunk stays untouched

    ASSERT_TRUE(doc->SetTrunkDefinition(testing::TrunkBetween(8, 1, 1, 2, 1), OneBased));
    EXPECT_EQ(Counts(1, 2).numTrunks, 1);
    // Undefining the defined trunk removes it from the counts and hands the given number 7 to the
    // inspector, once. The earlier call on the never-set trunk handed nothing.
    ASSERT_TRUE(doc->SetTrunkDefinition(none, ZeroBased));
    const auto& t = doc->Trunks()[8];
    EXPECT_TRUE(t.IsUndefined());
    EXPECT_EQ(Counts(1, 2).numTrunks, 0);
    EXPECT_EQ(Counts(0, 1).numTrunks, 0);
    EXPECT_EQ(inspector.Trunks(), std::vector<int>{7});

    // Out-of-range ends or numbers, negative ones included, are no definition either.
    for (const TrunkDefinition& d :
         {testing::TrunkBetween(8, 1, 0, 2, 1), testing::TrunkBetween(8, 1, 1, 2, 1025),
          testing::TrunkBetween(8, 0, 1, 2, 1), testing::TrunkBetween(8, -3, 1, 2, 1),
          testing::TrunkBetween(8, 1, 1, 257, 1)}) {
        // Each case starts from a valid definition and changes one intercom or number argument to
        // 0, -3, 257 or 1025.
        ASSERT_TRUE(doc->SetTrunkDefinition(testing::TrunkBetween(8, 1, 1, 2, 1), OneBased));
        ASSERT_TRUE(doc->SetTrunkDefinition(d, OneBased));
        EXPECT_TRUE(t.IsUndefined());
        EXPECT_EQ(Counts(0, 2).numTrunks, 0);
    }
}

TEST_F(TrunkSettersTest, SameStateTwiceMarksOnce) {
    ASSERT_TRUE(doc->SetTrunkState(3, 1, OneBased));
    auto& t = doc->Trunks()[3];
    // Clearing the flags and taking the dirty mark lets the repeat below show that it marks
    // nothing, though it still returns true.
    t.flags.Clear(0xFF);
    ASSERT_TRUE(doc->TakeDirty(ModelCollection::Trunks));
    EXPECT_TRUE(doc->SetTrunkState(3, 1, OneBased));
    EXPECT_FALSE(t.flags.HasChange());
    EXPECT_FALSE(doc->IsDirty(ModelCollection::Trunks));
    EXPECT_TRUE(doc->SetTrunkOutOfService(3, 0, OneBased));  // unchanged too
    EXPECT_FALSE(t.flags.HasChange());
}

TEST_F(TrunkSettersTest, StatesMoveTheCountsOfBothEnds) {
    // Trunk 10 between intercoms 4 and 9 counts alike in the pair in either order and in each
    // end's row with 0.
    ASSERT_TRUE(doc->SetTrunkDefinition(testing::TrunkBetween(10, 4, 1, 9, 1), OneBased));
    // State 0 adds to NumTrunks only.
    for (auto [from, to] : {std::pair{4, 9}, {9, 4}, {0, 4}, {0, 9}}) {
        const auto& c = Counts(from, to);
        EXPECT_EQ(c.numTrunks, 1);
        EXPECT_EQ(c.numAllocated + c.numInUse + c.numMaint + c.numOOS, 0);
        EXPECT_EQ(c.flags.Mask(), kSummaryCountBit);
    }
    EXPECT_EQ(doc->Intercoms()[4].flags.Mask(), intercombit::kSummary);
    EXPECT_EQ(doc->Intercoms()[0].flags.Mask(), intercombit::kSummary);
    EXPECT_TRUE(doc->Intercoms()[5].flags.IsUnset());
    EXPECT_TRUE(doc->IsDirty(ModelCollection::Intercoms));

    ASSERT_TRUE(doc->SetTrunkState(10, 2, OneBased));
    ASSERT_TRUE(doc->SetTrunkOutOfService(10, 1, OneBased));
    for (auto [from, to] : {std::pair{4, 9}, {9, 4}, {0, 4}, {0, 9}}) {
        EXPECT_EQ(Counts(from, to).numInUse, 1);
        EXPECT_EQ(Counts(from, to).numOOS, 1);
    }
    // State 3 moves the trunk from in use to maintenance. The row of intercom 4 with itself never
    // gains the trunk.
    ASSERT_TRUE(doc->SetTrunkState(10, 3, OneBased));
    EXPECT_EQ(Counts(4, 9).numInUse, 0);
    EXPECT_EQ(Counts(0, 9).numMaint, 1);
    EXPECT_EQ(Counts(4, 4).numTrunks, 0);
}

TEST_F(TrunkSettersTest, RedefinitionAndUndefinitionMoveOutOfServiceCounts) {
    ASSERT_TRUE(doc->SetTrunkDefinition(testing::TrunkBetween(10, 4, 1, 9, 1), OneBased));
    ASSERT_TRUE(doc->SetTrunkOutOfService(10, 1, OneBased));
    ASSERT_TRUE(doc->SetTrunkState(10, 1, OneBased));

    // Redefined between other intercoms: the counts follow the trunk.
    ASSERT_TRUE(doc->SetTrunkDefinition(testing::TrunkBetween(10, 4, 1, 12, 1), OneBased));
    // Moving end 2 from 9 to 12 takes the out-of-service and allocated (state 1) counts off the
    // rows with 9 and onto those with 12. The row of 0 and 4 keeps them, since 4 is an end both
    // times.
    EXPECT_EQ(Counts(4, 9).numOOS, 0);
    EXPECT_EQ(Counts(0, 9).numOOS, 0);
    EXPECT_EQ(Counts(0, 9).numAllocated, 0);
    EXPECT_EQ(Counts(4, 12).numOOS, 1);
    EXPECT_EQ(Counts(12, 4).numAllocated, 1);
    EXPECT_EQ(Counts(0, 4).numOOS, 1);

    // Zero-based 9 names entry 10, so every row the trunk counted in returns to zero.
    ASSERT_TRUE(doc->UndefineTrunk(9));
    for (auto [from, to] : {std::pair{4, 12}, {12, 4}, {0, 4}, {0, 12}}) {
        const auto& c = Counts(from, to);
        EXPECT_EQ(c.numTrunks + c.numAllocated + c.numOOS, 0) << from << "-" << to;
    }
    // Out of service again while undefined: no count may go negative or drift.
    ASSERT_TRUE(doc->SetTrunkOutOfService(10, 0, OneBased));
    ASSERT_TRUE(doc->SetTrunkDefinition(testing::TrunkBetween(10, 4, 1, 12, 1), OneBased));
    EXPECT_EQ(Counts(4, 12).numOOS, 0);
    EXPECT_EQ(Counts(4, 12).numTrunks, 1);
}

TEST_F(TrunkSettersTest, UndefineFlagsInspectionEndsUsageAndIdles) {
    ASSERT_TRUE(doc->SetTrunkDefinition(testing::TrunkBetween(20, 1, 1, 2, 1), OneBased));
    ASSERT_TRUE(doc->SetTrunkState(20, 2, OneBased));
    ASSERT_TRUE(doc->SetTrunkUsage(20, kNone, Port(1, 0, 5, true), Port(2, 0, 6), OneBased));
    ASSERT_TRUE(doc->PurgeStaleTrunkUsage(20, OneBased));  // the end of the inspect reply
    auto& t = doc->Trunks()[20];
    t.flags.Clear(0xFF);
    t.Usage()[0].flags.Clear(0xFF);

    // Zero-based 19 names entry 20, and the inspector gets 19 as given. The flags, cleared above,
    // now show definition, state and usage.
    ASSERT_TRUE(doc->UndefineTrunk(19));
    EXPECT_EQ(inspector.Trunks(), std::vector<int>{19});
    EXPECT_TRUE(t.IsUndefined());
    EXPECT_EQ(t.State(), CTrunkData::kIdle);
    EXPECT_EQ(t.Usage()[0].state, TrunkUsageRecord::kEnded);
    EXPECT_EQ(t.Usage()[0].endTime, clock.Now());
    EXPECT_EQ(t.flags.Mask(), trunkbit::kDefinition | trunkbit::kState | trunkbit::kUsage);
    EXPECT_EQ(Counts(0, 1).numInUse, 0);
    EXPECT_EQ(Counts(0, 1).numTrunks, 0);

    // Undefining an undefined trunk again leaves the counts and the ended usage alone.
    const WallTime ended = clock.Now();
    clock.Advance(std::chrono::seconds(5));
    ASSERT_TRUE(doc->UndefineTrunk(19));
    EXPECT_EQ(Counts(0, 1).numTrunks, 0);
    EXPECT_EQ(t.Usage()[0].endTime, ended);
}

TEST_F(TrunkSettersTest, AbsentTrunksLeaveTheCounts) {
    ASSERT_TRUE(doc->SetTrunkDefinition(testing::TrunkBetween(30, 1, 1, 2, 1), OneBased));
    ASSERT_TRUE(doc->SetTrunkOutOfService(30, 1, OneBased));
    // One-based 30 names entry 30. The trunk stays defined but leaves the counts and raises no
    // flag. Its state and out-of-service values are kept and count again once it is defined.
    ASSERT_TRUE(doc->MarkTrunkAbsent(30));
    const auto& t = doc->Trunks()[30];
    EXPECT_TRUE(t.IsAbsent());
    EXPECT_FALSE(t.IsUndefined());
    EXPECT_TRUE(t.flags.IsUnset());
    EXPECT_EQ(Counts(1, 2).numTrunks, 0);
    EXPECT_EQ(Counts(1, 2).numOOS, 0);
    ASSERT_TRUE(doc->SetTrunkState(30, 2, OneBased));  // not counted while absent
    EXPECT_EQ(Counts(1, 2).numInUse, 0);
    ASSERT_TRUE(doc->SetTrunkDefinition(testing::TrunkBetween(30, 1, 1, 2, 1), OneBased));
    EXPECT_FALSE(t.IsAbsent());
    EXPECT_EQ(Counts(1, 2).numTrunks, 1);
    EXPECT_EQ(Counts(1, 2).numInUse, 1);
    EXPECT_EQ(Counts(1, 2).numOOS, 1);
}

}  // namespace
}  // namespace corvane
