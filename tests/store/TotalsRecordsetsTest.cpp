/*
 * Tests the recordsets that count alarms, requests, trunks and test results per state, count
 * trunks out of service, and sum the TrunkSummary table, all over the list database that AddAll
 * fills. ReadTotals and ReadCount query again and then count; CountTotals and TakeCount count what
 * the last query already read; BuildQuery sets a filter and runs the query again at once. On a bad
 * filter, the group recordsets throw CDaoException and log on their next read, while
 * CSummaryStatusRS shows one database error and logs on Refresh. A LogCapture on the "Dbase" log
 * counts those "not read" lines.
 */
#include "ListTestDatabase.h"
#include "fakes/LogCapture.h"
#include "log/LogLevels.h"
#include "store/DaoException.h"
#include "store/TotalsRecordsets.h"

namespace corvane::testing {
namespace {

class TotalsRecordsetsTest : public ListDatabaseTest {
protected:
    void SetUp() override {
        ListDatabaseTest::SetUp();
        // Every total expected below depends on the rows AddAll inserts.
        AddAll();
    }

    LogCapture log{"Dbase", loglevel::kFailure};
};

TEST_F(TotalsRecordsetsTest, AlarmsPerState) {
    CAlarmStatusRS rs(Db());
    rs.ReadTotals();
    EXPECT_EQ(rs.GetActive(), 3);
    EXPECT_EQ(rs.GetResolved(), 2);
    EXPECT_EQ(rs.GetStale(), 1);
    EXPECT_EQ(rs.GetUnresolved(), 1);
    EXPECT_EQ(rs.GetGrandTotal(), 7);

    // The filter is an SQL condition used as written.
    rs.BuildQuery("(Alarms.Acknowledged = 0)");
    rs.ReadTotals();
    EXPECT_EQ(rs.GetActive(), 3);
    EXPECT_EQ(rs.GetResolved(), 1);
    EXPECT_EQ(rs.GetUnresolved(), 0);  // a state without rows keeps 0
    EXPECT_EQ(rs.GetGrandTotal(), 5);
}

TEST_F(TotalsRecordsetsTest, RequestsAndTrunksPerState) {
    CRequestStatusRS requests(Db());
    requests.ReadTotals();
    EXPECT_EQ(requests.GetAllocated(), 0);
    EXPECT_EQ(requests.GetQueued(), 1);
    EXPECT_EQ(requests.GetActive(), 1);
    EXPECT_EQ(requests.GetFinished(), 1);
    EXPECT_EQ(requests.GetIncomplete(), 0);
    EXPECT_EQ(requests.GetGrandTotal(), 3);

    CTrunkStatusRS trunks(Db());
    trunks.ReadTotals();
    EXPECT_EQ(trunks.GetIdle(), 2);
    EXPECT_EQ(trunks.GetAllocated(), 0);
    EXPECT_EQ(trunks.GetInUse(), 1);
    EXPECT_EQ(trunks.GetMaintenance(), 1);
    EXPECT_EQ(trunks.GetGrandTotal(), 4);
    // Valid indexes are 0 to 3, one for each state; 4 and -1 give 0.
    EXPECT_EQ(trunks.GetTotal(4), 0);
    EXPECT_EQ(trunks.GetTotal(-1), 0);
}

// A trunk counts under the state its text names in any letter case, and under none when no
// state has its text; a state without trunks counts 0, and a filter counts only its trunks.
TEST_F(TotalsRecordsetsTest, TrunksPerStateInAnyCaseAndWithAFilter) {
    // Trunk 1 goes from idle to "maint" and still counts as Maint, and trunk 3 goes from idle to
    // "Broken". The unfiltered case is therefore idle 0, maint 2, in use 1, and a grand total of
    // 3, not 4: a trunk whose text names no state is left out of the grand total as well.
    Exec("UPDATE Trunks SET State = 'maint' WHERE TrunkIndex = 1");
    Exec("UPDATE Trunks SET State = 'Broken' WHERE TrunkIndex = 3");
    struct Case {
        std::string filter;
        std::vector<long> totals;  // idle, allocated, in use, maintenance, then all
    };
    const Case cases[] = {
        {"", {0, 0, 1, 2, 3}},
        {"(Trunks.OOS = -1)", {0, 0, 1, 1, 2}},
        {"(Trunks.End1IntercomIndex = 1)", {0, 0, 1, 1, 2}},
        {"(Trunks.State = 'IMPOSSIBLE_STATE')", {0, 0, 0, 0, 0}},
    };
    CTrunkStatusRS rs(Db());
    // Each case sets its own filter on the one recordset, the first of them the empty one.
    for (const Case& c : cases) {
        // Labels any failure inside the loop with its filter.
        SCOPED_TRACE(c.filter);
        rs.BuildQuery(c.filter);
        rs.CountTotals();
        EXPECT_EQ((std::vector<long>{rs.GetIdle(), rs.GetAllocated(), rs.GetInUse(),
                                     rs.GetMaintenance(), rs.GetGrandTotal()}),
                  c.totals);
    }
}

TEST_F(TotalsRecordsetsTest, TestResultsCountUntestedAsZeroAndHaveNoGrandTotal) {
    // Trunk 3 gets the one-space "untested" text, which trunk 2 already has.
    Exec("UPDATE Trunks SET TestResult = ' ' WHERE TrunkIndex = 3");
    CTrunkResultsRS rs(Db());
    rs.ReadTotals();
    // Index 6 is the " " row of the TestResults lookup, yet it counts 0 although trunks 2 and 3
    // hold " ". Pass (index 0) and Testing (index 4) have one trunk each.
    const long expected[7] = {1, 0, 0, 0, 1, 0, 0};  // trunks 2 and 3 are " "
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(rs.GetTotal(i), expected[i]) << i;
    }
    EXPECT_EQ(rs.GetGrandTotal(), 0);
}

TEST_F(TotalsRecordsetsTest, FilterMatchingNothingGivesZeros) {
    CAlarmStatusRS alarms(Db());
    alarms.BuildQuery("(Alarms.DeviceType = 'Nothing')");
    alarms.ReadTotals();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(alarms.GetTotal(i), 0);
    }
    EXPECT_EQ(alarms.GetGrandTotal(), 0);

    CTrunkServiceRS service(Db());
    service.BuildQuery("(Trunks.State = 'IMPOSSIBLE_STATE')");
    service.ReadCount();
    EXPECT_EQ(service.GetCount(), 0);
}

TEST_F(TotalsRecordsetsTest, TrunksOutOfService) {
    CTrunkServiceRS rs(Db());
    rs.ReadCount();
    // Two trunks are out of service in the AddAll data.
    EXPECT_EQ(rs.GetCount(), 2);
    rs.BuildQuery("(Trunks.End1IntercomIndex = 5 OR Trunks.End2IntercomIndex = 5)");
    rs.ReadCount();
    EXPECT_EQ(rs.GetCount(), 1);
}

TEST_F(TotalsRecordsetsTest, TotalsFollowTheTableOnReread) {
    CTrunkServiceRS rs(Db());
    rs.ReadCount();
    Exec("UPDATE Trunks SET OOS = -1");
    // ReadCount queries again, so it sees all four trunks now out of service.
    rs.ReadCount();
    EXPECT_EQ(rs.GetCount(), 4);
}

TEST_F(TotalsRecordsetsTest, CountingTakesWhatTheQueryReadWithoutReadingAgain) {
    CTrunkStatusRS states(Db());
    CTrunkServiceRS service(Db());
    Exec("UPDATE Trunks SET State = 'Maint', OOS = -1");
    // Built before the change: the counts of the rows read then.
    states.CountTotals();
    service.TakeCount();
    EXPECT_EQ(states.GetIdle(), 2);
    EXPECT_EQ(states.GetMaintenance(), 1);
    EXPECT_EQ(service.GetCount(), 2);
    states.BuildQuery("(Trunks.End1IntercomIndex = 5 OR Trunks.End2IntercomIndex = 5)");
    service.BuildQuery("(Trunks.End1IntercomIndex = 5 OR Trunks.End2IntercomIndex = 5)");
    // After BuildQuery the query has run again on the updated table, so each trunk that matches is
    // both Maint and out of service, and the three counts agree.
    states.CountTotals();
    service.TakeCount();
    EXPECT_EQ(states.GetMaintenance(), states.GetGrandTotal());
    EXPECT_EQ(service.GetCount(), states.GetGrandTotal());
    EXPECT_GT(states.GetGrandTotal(), 0);
}

TEST_F(TotalsRecordsetsTest, SummaryStartsWithTheTotalsOfEveryIntercom) {
    CSummaryStatusRS rs(Db());
    // No read call is made: the totals are already there once the recordset has been constructed.
    EXPECT_EQ(rs.GetIntercomCount(), 3);
    EXPECT_EQ(rs.GetTotalTrunks(), 8);
    EXPECT_EQ(rs.GetTotalAllocated(), 1);
    EXPECT_EQ(rs.GetTotalInUse(), 2);
    EXPECT_EQ(rs.GetTotalMaint(), 1);
    EXPECT_EQ(rs.GetTotalOOS(), 3);

    rs.BuildQuery("(FromIntercomIndex = 1)");
    // BuildQuery reads again at once; two summary rows have FromIntercomIndex 1.
    EXPECT_EQ(rs.GetIntercomCount(), 2);
    EXPECT_EQ(rs.GetTotalTrunks(), 3);
    Exec("UPDATE TrunkSummary SET NumTrunks = 10 WHERE FromIntercomIndex = 1");
    // Refresh keeps the filter and reads again, so two rows at 10 each sum to 20.
    rs.Refresh();
    EXPECT_EQ(rs.GetTotalTrunks(), 20);

    rs.BuildQuery("(FromIntercomIndex = 77)");
    EXPECT_EQ(rs.GetIntercomCount(), 0);
    EXPECT_EQ(rs.GetTotalTrunks(), 0);  // SUM of no rows is null
}

TEST_F(TotalsRecordsetsTest, SummaryReportsABadQueryAndStaysClosed) {
    CSummaryStatusRS rs(Db());
    // The query fails on the unknown column; the error is shown once and the recordset stays
    // closed.
    rs.BuildQuery("(NoSuchColumn = 1)");
    EXPECT_FALSE(rs.IsOpen());
    ASSERT_EQ(ui.DatabaseErrors().size(), 1u);
    // rfind at position 0 checks that the message starts with this text.
    EXPECT_EQ(ui.DatabaseErrors()[0].rfind("Error\nDescription: %s|", 0), 0u)
        << ui.DatabaseErrors()[0];
    rs.Refresh();  // logged, not shown
    EXPECT_EQ(rs.GetTotalTrunks(), 0);
    EXPECT_EQ(log.Count("Counts [TrunkSummaryTotals] not read: "), 1u) << log.Text();
}

TEST_F(TotalsRecordsetsTest, GroupTotalsLetABadQueryThroughAndKeepZeros) {
    CAlarmStatusRS rs(Db());
    rs.ReadTotals();
    // Unlike the summary, a group recordset lets the exception out of BuildQuery and is left
    // closed.
    EXPECT_THROW(rs.BuildQuery("(NoSuchColumn = 1)"), CDaoException);
    rs.ReadTotals();  // closed: the requery fails, the totals are zeros
    EXPECT_EQ(rs.GetActive(), 0);
    EXPECT_EQ(rs.GetGrandTotal(), 0);

    CTrunkServiceRS service(Db());
    EXPECT_THROW(service.BuildQuery("(NoSuchColumn = 1)"), CDaoException);
    service.ReadCount();
    EXPECT_EQ(service.GetCount(), 0);
    // Nothing reaches the user interface here; each failed read is logged once, under its query's
    // name.
    EXPECT_TRUE(ui.DatabaseErrors().empty());
    EXPECT_EQ(log.Count("Counts [AlarmStateTotals] not read: "), 1u) << log.Text();
    EXPECT_EQ(log.Count("Counts [TrunkOOSTotals] not read: "), 1u) << log.Text();
}

}  // namespace
}  // namespace corvane::testing
