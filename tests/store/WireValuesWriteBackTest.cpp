// Every value the controller may send reaches the database whole, and a row the database
// refuses for its own values costs that row alone.
#include <functional>
#include <string>
#include <vector>

#include "fakes/LogCapture.h"
#include "log/LogLevels.h"
#include "store/WriteBackFixture.h"

namespace corvane::testing {
namespace {

class WireValuesTest : public WriteBackTest {
protected:
    // An outage would show as a UI database error, an active Outage() or a "refuses writes" line
    // at notice level; none may appear.
    void ExpectNoOutage() {
        EXPECT_TRUE(ui.DatabaseErrors().empty()) << Errors();
        EXPECT_FALSE(store->Outage().IsActive());
        EXPECT_EQ(log.Count("refuses writes"), 0u) << log.Text();
    }

    LogCapture log{"Dbase", loglevel::kNotice};
};

// Numbers as the link hands them over: 0-based, each at the ends of its field on the wire.
TEST_F(WireValuesTest, EveryWireValueAtTheEndsOfItsRangeIsStoredWhole) {
    // report feeds values into the document, query reads the stored result back as one string, and
    // stored is the text expected.
    struct Case {
        const char* what;
        std::function<void(CVorlinDoc&)> report;
        const char* query;
        const char* stored;
    };
    // Fixed end 1 is given the function type 8, which the expected strings show as "IL", and fixed
    // end 2 is set to 0.
    const auto definition = [](int trunk, int fixedIntercom, int fixedNumber) {
        TrunkDefinition d = TrunkBetween(trunk, 255, 1023, 0, 0);
        d.fixed1Intercom = fixedIntercom;
        d.fixed1FunctionType = 8;
        d.fixed1Number = fixedNumber;
        d.fixed2Intercom = 0;
        d.fixed2Number = 0;
        return d;
    };
    const Case cases[] = {
        {"cascade cost, a 16-bit word",
         [](CVorlinDoc& d) {
             // Intercoms 0 to 3 are stored as indexes 1 to 4; 0x8000 and 0xFFFF are stored as
             // 32768 and 65535, so the word is not read as a signed 16-bit value.
             const int costs[] = {0, 0x7FFF, 0x8000, 0xFFFF};
             for (int m = 0; m < 4; ++m) {
                 d.SetIntercomCascadeCost(m, costs[m], Numbering::ZeroBased);
             }
         },
         "SELECT group_concat(CascadeCost) FROM (SELECT CascadeCost FROM Intercoms WHERE "
         "IntercomIndex <= 4 ORDER BY IntercomIndex)",
         "0,32767,32768,65535"},
        {"controller port, a byte",
         [](CVorlinDoc& d) {
             // Ports 30 and 255 for intercoms 9 and 10 are expected to read 31 and 0 in the rows
             // of indexes 10 and 11.
             d.SetIntercomControllerPort(9, 30, Numbering::ZeroBased);
             d.SetIntercomControllerPort(10, 255, Numbering::ZeroBased);
         },
         "SELECT group_concat(SerialPort) FROM (SELECT SerialPort FROM Intercoms WHERE "
         "IntercomIndex IN (10, 11) ORDER BY IntercomIndex)",
         "31,0"},
        {"baud rate",
         [](CVorlinDoc& d) { d.SetIntercomBaudRate(255, 76800, Numbering::ZeroBased); },
         "SELECT IntercomIndex || ':' || BaudRate FROM Intercoms WHERE IntercomIndex = 256",
         "256:76800"},
        {"queued request: source number a 16-bit word, destination number 12 bits",
         [](CVorlinDoc& d) {
             // Source numbers 0x8000 and 0xFFFE become 32769 and 65535, and the 12-bit 0xFFF
             // becomes 4096; ORDER BY End1Number fixes the order of the two requests.
             d.SetQueuedRequest(Port(255, 0, 0x8000, true, true), Port(0, 8, 0xFFF, false, false),
                                Numbering::ZeroBased);
             d.SetQueuedRequest(Port(255, 0, 0xFFFE, true, true), Port(0, 8, 0, false, false),
                                Numbering::ZeroBased);
         },
         "SELECT group_concat(e, ' ') FROM (SELECT End1IntercomIndex || '/' || End1Number || '-' "
         "|| End2IntercomIndex || '/' || End2Function || End2Number AS e FROM Requests WHERE "
         "Trunk1Index IS NULL ORDER BY End1Number)",
         "256/32769-1/IL4096 256/65535-1/IL1"},
        {"trunk definition: intercoms a byte, fixed numbers 12 bits",
         [&](CVorlinDoc& d) {
             // Trunk 9999 is row 10000, and its ends 255/1023 and 0/0 read as 256/1024 and 1/1.
             d.SetTrunkDefinition(definition(9999, 255, 0xFFF), Numbering::ZeroBased);
         },
         "SELECT End1IntercomIndex || '/' || End1Number || '-' || End2IntercomIndex || '/' || "
         "End2Number || ' ' || Fixed1IntercomIndex || '/' || Fixed1Function || Fixed1Number FROM "
         "Trunks WHERE TrunkIndex = 10000",
         "256/1024-1/1 256/IL4096"},
        {"trunk usage: numbers 12 bits",
         [](CVorlinDoc& d) {
             // 0xFFFF as the second trunk leaves Trunk2Index NULL, shown as "-", while trunk 9998
             // becomes Trunk1Index 9999.
             d.SetTrunkUsage(9998, 0xFFFF, Port(255, 0, 0xFFF, true, false),
                             Port(0, 8, 0xFFF, false, false), Numbering::ZeroBased);
         },
         "SELECT End1IntercomIndex || '/' || End1Number || '-' || End2IntercomIndex || '/' || "
         "End2Number || ' ' || ifnull(Trunk2Index, '-') FROM Requests WHERE Trunk1Index = 9999",
         "256/4096-1/4096 -"},
    };
    for (const Case& c : cases) {
        c.report(*doc);
    }
    // Every case is reported before a single Tick, so one write-back pass has to store them all
    // together.
    Tick();
    for (const Case& c : cases) {
        EXPECT_EQ(raw.One(c.query), c.stored) << c.what;
    }
    ExpectNoOutage();
}

// Another program's trigger stands in for any refusal of a row for its own values.
TEST_F(WireValuesTest, ARefusedRowIsLoggedOnceAndStopsNeitherItsPassNorAnyOther) {
    // The triggers abort an update that names intercom 5 "WRONG" and an insert of a request on
    // trunk 5, leaving intercoms 4 and 6 and trunks 4 and 6 free to be written.
    raw.Exec(
        "CREATE TRIGGER RefuseName BEFORE UPDATE ON Intercoms WHEN NEW.IntercomName = 'WRONG' "
        "BEGIN SELECT RAISE(ABORT, 'no such name'); END;"
        "CREATE TRIGGER RefuseUsage BEFORE INSERT ON Requests WHEN NEW.Trunk1Index = 5 "
        "BEGIN SELECT RAISE(ABORT, 'no such trunk'); END;");
    doc->SetIntercomCommStatus(5, "OK", Numbering::OneBased);
    // This first tick writes intercom 5's row with "OK", so the later "Bad" is a change of status
    // arriving together with the refused name.
    Tick();
    // The controller reports the same values again and again.
    for (int tick = 0; tick < 3; ++tick) {
        for (const int m : {4, 5, 6}) {
            doc->AddAlpha(m, kIntercomFunctionType, 0, m == 5 ? "WRONG" : "M" + std::to_string(m),
                          alphaop::kStore, Numbering::OneBased);
        }
        doc->SetIntercomCommStatus(5, "Bad", Numbering::OneBased);
        for (const int t : {4, 5, 6}) {
            doc->SetTrunkUsage(t, kNone, Port(1, 0, t, true, false), Port(2, 0, t, false, false),
                               Numbering::OneBased);
        }
        Tick();
        // Each of the three ticks writes 4 and 6 and refuses only 5, and the log counts after the
        // loop show the refusal is logged once, not once per tick.
        EXPECT_EQ(raw.One("SELECT group_concat(IntercomIndex || IntercomName) FROM Intercoms WHERE "
                          "IntercomName IS NOT NULL"),
                  "4M4,6M6");
        EXPECT_EQ(raw.One("SELECT group_concat(Trunk1Index) FROM Requests"), "4,6");
    }
    EXPECT_EQ(log.Count("no such name"), 1u) << log.Text();
    EXPECT_EQ(log.Count("no such trunk"), 1u) << log.Text();
    // The status noticed with the refused row has its alarm once.
    EXPECT_EQ(raw.Query("SELECT State, Description FROM Alarms WHERE DeviceType = 'Intercom'"),
              (std::vector<std::vector<std::string>>{{"Active", "Lost contact with intercom"}}));
    ExpectNoOutage();

    // Once its values are taken the row is written, with the status the alarm told of.
    doc->AddAlpha(5, kIntercomFunctionType, 0, "M5", alphaop::kStore, Numbering::OneBased);
    Tick();
    // Once the name is accepted the row takes "Bad" too, and the alarm count stays 1, so no second
    // alarm is raised when the row is finally written.
    EXPECT_EQ(raw.One("SELECT IntercomName || ComState FROM Intercoms WHERE IntercomIndex = 5"),
              "M5Bad");
    EXPECT_EQ(raw.One("SELECT count(*) FROM Alarms"), "1");
}

TEST_F(WireValuesTest, ARequestWhoseRowWasRefusedFreesItsRecordWhenItEnds) {
    // Both the queued request and the trunk usage have end 1 on intercom 5, so neither gets a row.
    raw.Exec(
        "CREATE TRIGGER RefuseRequests BEFORE INSERT ON Requests WHEN NEW.End1IntercomIndex = 5 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    doc->SetQueuedRequest(Port(5, 0, 1, true, false), Port(2, 0, 1, false, false),
                          Numbering::OneBased);
    doc->SetTrunkUsage(3, kNone, Port(5, 0, 2, true, false), Port(2, 0, 2, false, false),
                       Numbering::OneBased);
    Tick();
    // Seen in one reply, then no more.
    for (int reply = 0; reply < 2; ++reply) {
        // The first purge sees the record in this reply and the second finds it gone, which ends
        // it; the records must be freed even though no row was ever written.
        doc->PurgeStaleQueuedRequests(5, Numbering::OneBased);
        doc->PurgeStaleTrunkUsage(3, Numbering::OneBased);
    }
    Tick();
    EXPECT_EQ(doc->Intercoms()[5].QueuedRequests()[0].state, QueuedRequestRecord::kFree);
    EXPECT_EQ(doc->Trunks()[3].Usage()[0].state, TrunkUsageRecord::kFree);
    EXPECT_EQ(raw.One("SELECT count(*) FROM Requests"), "0");
    ExpectNoOutage();
}

}  // namespace
}  // namespace corvane::testing
