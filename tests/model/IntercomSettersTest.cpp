/*
 * Checks the intercom setters of CVorlinModel and AddAlpha. A given intercom number is converted
 * by its numbering and refused outside the entries it may reach. Each accepted call sets only the
 * row flag of its entry and marks Intercoms dirty, even when it repeats the same value. Further
 * tests cover the controller port limit, the '?' kept in front of a leading list marker, and the
 * number conversion of alphas sent to the alpha queue.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/ModelTestSupport.h"

namespace corvane {
namespace {

using testing::DocTest;

// Intercom numbers as given, with the entry they must reach; 0 means refused.
using enum Numbering;

// `entry` is the Intercoms() index that `given` must reach under `numbering`.
struct GivenNumber {
    int given;
    Numbering numbering;
    int entry;
};
// Zero-based numbers gain one (0 reaches 1, 255 reaches 256), and one-based numbers stay as given.
// Anything landing outside 1..256 is refused, and so is kNone.
constexpr GivenNumber kIntercomNumbering[] = {
    {0, ZeroBased, 1},   {255, ZeroBased, 256}, {1, OneBased, 1},      {256, OneBased, 256},
    {256, ZeroBased, 0}, {-1, ZeroBased, 0},    {kNone, ZeroBased, 0}, {INT_MIN, ZeroBased, 0},
    {0, OneBased, 0},    {257, OneBased, 0},    {-5, OneBased, 0},     {kNone, OneBased, 0},
};

// `set` calls one setter with a fixed value, and `stored` reads that value back from the reached
// entry.
struct IntercomSetter {
    const char* name;
    std::function<bool(CVorlinModel&, int, Numbering)> set;
    // Whether the value of `set` is stored in the intercom.
    std::function<bool(const CVorlinModel&, int)> stored;
};

// ControllerPort is checked only against kNone because port 4 is converted by the same numbering
// as the intercom. AlphaName stores through AddAlpha with type 7 and number 0, which sets the
// intercom's name.
const IntercomSetter kIntercomSetters[] = {
    {"ControllerPort",
     [](CVorlinModel& d, int i, Numbering n) { return d.SetIntercomControllerPort(i, 4, n); },
     [](const CVorlinModel& d, int i) { return d.Intercoms()[i].ControllerPort() != kNone; }},
    {"BaudRate",
     [](CVorlinModel& d, int i, Numbering n) { return d.SetIntercomBaudRate(i, 9600, n); },
     [](const CVorlinModel& d, int i) { return d.Intercoms()[i].BaudRate() == 9600; }},
    {"CascadeCost",
     [](CVorlinModel& d, int i, Numbering n) { return d.SetIntercomCascadeCost(i, 7, n); },
     [](const CVorlinModel& d, int i) { return d.Intercoms()[i].CascadeCost() == 7; }},
    {"CommStatus",
     [](CVorlinModel& d, int i, Numbering n) { return d.SetIntercomCommStatus(i, "OK", n); },
     [](const CVorlinModel& d, int i) { return d.GetIntercomTexts(i).commStatus == "OK"; }},
    {"ConnType",
     [](CVorlinModel& d, int i, Numbering n) { return d.SetIntercomConnType(i, "Network", n); },
     [](const CVorlinModel& d, int i) { return d.GetIntercomTexts(i).connType == "Network"; }},
    {"IPAddress1",
     [](CVorlinModel& d, int i, Numbering n) { return d.SetIntercomIPAddress1(i, "10.0.0.1", n); },
     [](const CVorlinModel& d, int i) { return d.GetIntercomTexts(i).ipAddress1 == "10.0.0.1"; }},
    {"IPAddress2",
     [](CVorlinModel& d, int i, Numbering n) { return d.SetIntercomIPAddress2(i, "10.0.0.2", n); },
     [](const CVorlinModel& d, int i) { return d.GetIntercomTexts(i).ipAddress2 == "10.0.0.2"; }},
    {"AlphaName",
     [](CVorlinModel& d, int i, Numbering n) {
         return d.AddAlpha(i, 7, 0, "North", alphaop::kStore, n);
     },
     [](const CVorlinModel& d, int i) { return d.GetIntercomTexts(i).name == "North"; }},
};

class IntercomSettersTest : public DocTest {};

TEST_F(IntercomSettersTest, NumberingRangeAndMarks) {
    for (const IntercomSetter& setter : kIntercomSetters) {
        for (const GivenNumber& n : kIntercomNumbering) {
            // Every setter must refuse every number whose entry is 0, for both numberings.
            if (n.entry == 0) {
                EXPECT_FALSE(setter.set(*doc, n.given, n.numbering)) << setter.name << n.given;
            }
        }
    }
    // After all the refused calls, the fixture's Untouched check must still hold.
    EXPECT_TRUE(Untouched());

    for (const IntercomSetter& setter : kIntercomSetters) {
        SCOPED_TRACE(setter.name);
        for (const GivenNumber& n : kIntercomNumbering) {
            if (n.entry == 0) {
                continue;
            }
            SCOPED_TRACE(n.given);
            auto& icom = doc->Intercoms()[n.entry];
            // Several given numbers reach the same entry (0 zero-based and 1 one-based both reach
            // 1). Resetting the flags lets the mask reflect only this call.
            icom.flags.SetUnset();  // as the constructor left it
            EXPECT_TRUE(setter.set(*doc, n.given, n.numbering));
            EXPECT_TRUE(setter.stored(*doc, n.entry));
            EXPECT_EQ(icom.flags.Mask(), intercombit::kRow);
            EXPECT_TRUE(doc->TakeDirty(ModelCollection::Intercoms));
            // An intercom setter marks only the Intercoms collection.
            EXPECT_FALSE(doc->IsDirty(ModelCollection::Trunks));

            // The same value again still marks: these setters do not compare.
            icom.flags.Clear(intercombit::kRow);
            EXPECT_TRUE(setter.set(*doc, n.given, n.numbering));
            EXPECT_EQ(icom.flags.Mask(), intercombit::kRow);
            EXPECT_TRUE(doc->TakeDirty(ModelCollection::Intercoms));
        }
    }
    // No given number reaches entry 0, so it keeps its unset flags.
    EXPECT_TRUE(doc->Intercoms()[0].flags.IsUnset());
}

// The port is converted by the same numbering as the intercom. Zero-based 31 becomes 32 and is
// stored as 0, while 30 becomes 31 and is kept. Every call is accepted, whatever the port.
TEST_F(IntercomSettersTest, ControllerPortOf32OrMoreIsStoredAsZero) {
    struct Case {
        int port;
        Numbering numbering;
        int stored;
    } cases[] = {
        {31, ZeroBased, 0}, {30, ZeroBased, 31}, {0, ZeroBased, 1}, {kNone, ZeroBased, 0},
        {-1, ZeroBased, 0}, {31, OneBased, 31},  {32, OneBased, 0}, {-1, OneBased, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(doc->SetIntercomControllerPort(5, c.port, c.numbering));
        // Intercom 5 reaches entry 5 one-based and entry 6 zero-based.
        EXPECT_EQ(doc->Intercoms()[c.numbering == OneBased ? 5 : 6].ControllerPort(), c.stored)
            << c.port << " " << (c.numbering == OneBased);
    }
}

// A name or alpha from the controller that begins with the list cell marker would be
// converted, as if the list had marked it, by every list that shows it.
TEST_F(IntercomSettersTest, TextsThatWouldBeginWithTheListMarkerAreKeptWithAQuestionMark) {
    const struct {
        std::string given;
        std::string kept;
    } cases[] = {
        {"\x01tAB", "?tAB"},    {"\x01", "?"},          {"\x01\x01c-1", "?\x01c-1"},
        {"A\x01tB", "A\x01tB"}, {"\x02tAB", "\x02tAB"}, {"North", "North"},
    };
    // Only a \x01 in the first position turns into '?', and only that one character. A \x01 later
    // in the text, or a leading \x02, stays as given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        ASSERT_TRUE(doc->AddAlpha(2, 7, 0, c.given, alphaop::kStore, OneBased));
        EXPECT_EQ(doc->GetIntercomTexts(2).name, c.kept);
        // Type 0 sends the text to the alpha queue instead of the name, and the same replacement
        // must hold there.
        ASSERT_TRUE(doc->AddAlpha(2, 0, 5, c.given, alphaop::kStore, OneBased));
        auto lock = doc->LockAlphas();
        ASSERT_EQ(doc->AlphaQueue().size(), 1u);
        EXPECT_EQ(doc->AlphaQueue().front().text, c.kept);
        doc->AlphaQueue().clear();
    }
}

TEST_F(IntercomSettersTest, AlphasQueueWithConvertedNumbers) {
    struct Case {
        int intercom, type, number, operation;
        Numbering numbering;
        bool accepted;
        // Field order is intercom, function type, number, text, operation.
        CAlpha queued;  // when accepted
    } cases[] = {
        {0, 0, 0, alphaop::kStore, ZeroBased, true, {1, 0, 1, "A", alphaop::kStore}},
        {9, 8, 1023, alphaop::kDelete, ZeroBased, true, {10, 8, 1024, "A", alphaop::kDelete}},
        {3, 6, 0, alphaop::kDeleteFrom, OneBased, true, {3, 6, 0, "A", alphaop::kDeleteFrom}},
        {0, 0, 1024, alphaop::kStore, ZeroBased, false, {}},  // number 1025
        {0, 9, 1, alphaop::kStore, ZeroBased, false, {}},
        {0, -1, 1, alphaop::kStore, ZeroBased, false, {}},
        {0, 0, -2, alphaop::kStore, ZeroBased, false, {}},
        {0, 0, -1, alphaop::kStore, OneBased, false, {}},
        {256, 0, 1, alphaop::kStore, ZeroBased, false, {}},
        {-1, 0, 1, alphaop::kStore, ZeroBased, false, {}},
        {1, 0, 1, 3, OneBased, false, {}},
        {1, 0, 1, -1, OneBased, false, {}},
    };
    for (const Case& c : cases) {
        // Packs the three numbers into one trace value; 9, 8 and 1023 show as 981023.
        SCOPED_TRACE(c.intercom * 100000 + c.type * 10000 + c.number);
        // Zero-based intercom 9 and number 1023 are queued as 10 and 1024, while the type stays 8.
        // One-based number 0 is accepted with kDeleteFrom. Zero-based 1024 would become 1025 and
        // is refused, as are types outside 0..8 and operations 3 and -1.
        const bool ok = doc->AddAlpha(c.intercom, c.type, c.number, "A", c.operation, c.numbering);
        EXPECT_EQ(ok, c.accepted);
        auto lock = doc->LockAlphas();
        // A refused alpha leaves the queue empty and the Alphas collection clean.
        if (!c.accepted) {
            EXPECT_TRUE(doc->AlphaQueue().empty());
            EXPECT_FALSE(doc->IsDirty(ModelCollection::Alphas));
            continue;
        }
        ASSERT_EQ(doc->AlphaQueue().size(), 1u);
        const CAlpha& a = doc->AlphaQueue().front();
        EXPECT_EQ(a.intercom, c.queued.intercom);
        EXPECT_EQ(a.functionType, c.queued.functionType);
        EXPECT_EQ(a.number, c.queued.number);
        EXPECT_EQ(a.text, "A");
        EXPECT_EQ(a.operation, c.queued.operation);
        EXPECT_TRUE(doc->TakeDirty(ModelCollection::Alphas));
        doc->AlphaQueue().clear();
    }
    // The alphas go to their queue and never mark an intercom.
    EXPECT_TRUE(Untouched());
}

}  // namespace
}  // namespace corvane
