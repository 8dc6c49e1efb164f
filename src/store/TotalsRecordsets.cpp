/*
 * Reads the counts shown on screen from count queries. CLookupTotalsRS runs a grouped or per-state
 * count described by a Texts record and spreads the rows into totals_ by the lookup table's index.
 * Four of its subclasses cover alarm states, request states, trunk states and test results.
 * CTrunkServiceRS counts trunks by their OOS column, and CSummaryStatusRS sums the TrunkSummary
 * columns. Each BuildQuery puts an optional filter into the filtered SQL's %s and reopens the
 * recordset. The read methods requery and re-read, and they log a failure instead of throwing,
 * leaving zeros or partial counts.
 */
#include "store/TotalsRecordsets.h"

#include <algorithm>

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "model/StoredStates.h"
#include "store/DaoException.h"

namespace corvane {
namespace {

// An empty filter keeps the plain SQL; otherwise the first %s is replaced. For example, the filter
// FromIntercomIndex = 0 turns the summary SQL's WHERE %s into WHERE FromIntercomIndex = 0. Each
// filtered text holds exactly one %s.
std::string WithFilter(const char* sql, const char* sqlWithFilter, const std::string& filter) {
    if (filter.empty()) {
        return sql;
    }
    std::string out = sqlWithFilter;
    const size_t at = out.find("%s");
    out.replace(at, 2, filter);
    return out;
}

// The counts are a display aid: a failed read leaves them as the caller says and the next
// repaint reads again. Level 2, since a file that stays unreadable fails every repaint.
void LogUnread(const CDaoRecordset& rs, const std::string& counts, const CDaoException& e) {
    rs.GetDatabase().Log().Printf(loglevel::kFailure, "Counts %s not read: %s", counts.c_str(),
                                  e.Description().c_str());
}

}  // namespace

CLookupTotalsRS::CLookupTotalsRS(CDaoDatabase& db, const Texts& texts)
    : CDaoRecordset(db), texts_(texts), totals_(static_cast<size_t>(texts.count), 0) {
    m_nDefaultType = DaoOpenType::Dynaset;
}

void CLookupTotalsRS::DoFieldExchange(CDaoFieldExchange& fx) {
    fx.Bind(texts_.indexColumn, m_Index);
    fx.Bind(texts_.nameColumn, m_Name);
    fx.Bind("[Count]", m_Count);
}

// The recordset is closed and reopened because the filter changes the SQL text. Exceptions from
// Open are not caught here and reach the caller.
void CLookupTotalsRS::BuildQuery(const std::string& filter) {
    const std::string sql = WithFilter(texts_.sql, texts_.sqlWithFilter, filter);
    if (IsOpen()) {
        Close();
    }
    Open(DaoOpenType::Dynaset, sql);
}

void CLookupTotalsRS::ReadTotals() {
    try {
        Requery();
    } catch (const CDaoException& e) {
        LogUnread(*this, GetDefaultSQL(), e);
        // A failed requery zeroes every total, so the screen shows no counts rather than those of
        // an earlier read.
        std::fill(totals_.begin(), totals_.end(), 0);
        grandTotal_ = 0;
        return;
    }
    CountTotals();
}

void CLookupTotalsRS::CountTotals() {
    // Reset first, so that a state missing from the result, such as one with no rows in the
    // inner-joined queries, reads 0.
    std::fill(totals_.begin(), totals_.end(), 0);
    grandTotal_ = 0;
    try {
        if (IsBOF() && IsEOF()) {
            return;
        }
        MoveFirst();
        while (!IsEOF()) {
            // A row whose name is null or equals texts_.emptyName counts 0, both in its slot and
            // in the grand total. For test results emptyName is the stored text of
            // TestResult::None, so trunks without a result are left out.
            const bool unnamed = m_Name.IsNull() || m_Name.Value() == texts_.emptyName;
            const long count = unnamed ? 0 : static_cast<long>(m_Count.Value());
            if (texts_.grandTotal) {
                grandTotal_ += count;
            }
            const int index = m_Index.Value();
            // A null index, or one outside 0 to count - 1, is skipped. With count 4, a row of
            // index 4 adds only to the grand total.
            if (!m_Index.IsNull() && index >= 0 && index < texts_.count) {
                totals_[static_cast<size_t>(index)] = count;
            }
            MoveNext();
        }
    } catch (const CDaoException& e) {
        LogUnread(*this, GetDefaultSQL(), e);  // what was counted stays
    }
}

long CLookupTotalsRS::GetTotal(int index) const {
    // An index out of range returns 0 instead of reading past totals_.
    return index >= 0 && index < texts_.count ? totals_[static_cast<size_t>(index)] : 0;
}

namespace {

// The fields in order are a name, the index column, the name column, the plain SQL, the filtered
// SQL, the number of slots, the name that counts as empty and whether to keep a grand total. The
// inner join lists only states that have alarms.
const CLookupTotalsRS::Texts kAlarmStateTotals = {
    "[AlarmStateTotals]",
    "[StateIndex]",
    "[State]",
    "SELECT AlarmStates.StateIndex AS [StateIndex], Alarms.State AS [State], COUNT (*) AS "
    "[Count] FROM Alarms, AlarmStates WHERE AlarmStates.State = Alarms.State GROUP BY "
    "AlarmStates.StateIndex, Alarms.State ORDER BY AlarmStates.StateIndex ",
    "SELECT AlarmStates.StateIndex AS [StateIndex], Alarms.State AS [State], COUNT (*) AS "
    "[Count] FROM Alarms, AlarmStates WHERE AlarmStates.State = Alarms.State AND %s GROUP BY "
    "AlarmStates.StateIndex, Alarms.State ORDER BY AlarmStates.StateIndex ",
    static_cast<int>(kAlarmStateCount),
    "",
    true};

// Same shape as the alarm totals, joining Requests to RequestStates. States without requests do
// not appear and stay 0.
const CLookupTotalsRS::Texts kRequestStateTotals = {
    "[RequestStateTotals]",
    "[StateIndex]",
    "[State]",
    "SELECT RequestStates.StateIndex AS [StateIndex], Requests.State AS [State], COUNT (*) AS "
    "[Count] FROM Requests, RequestStates WHERE RequestStates.State = Requests.State GROUP BY "
    "RequestStates.StateIndex, Requests.State ORDER BY RequestStates.StateIndex ",
    "SELECT RequestStates.StateIndex AS [StateIndex], Requests.State AS [State], COUNT (*) AS "
    "[Count] FROM Requests, RequestStates WHERE RequestStates.State = Requests.State AND %s "
    "GROUP BY RequestStates.StateIndex, Requests.State ORDER BY RequestStates.StateIndex ",
    static_cast<int>(kRequestStateCount),
    "",
    true};

// The trunks have no index on their state (it would slow every state the write-back stores):
// counted once per state, they are scanned a few times, which costs less than sorting every
// trunk into the groups of a GROUP BY. A state without trunks counts 0 either way.
const CLookupTotalsRS::Texts kTrunkStateTotals = {
    "[TrunkStateTotals]",
    "[StateIndex]",
    "[State]",
    "SELECT TrunkStates.StateIndex AS [StateIndex], TrunkStates.State AS [State], (SELECT "
    "COUNT (*) FROM Trunks WHERE TrunkStates.State = Trunks.State) AS [Count] FROM TrunkStates "
    "ORDER BY TrunkStates.StateIndex ",
    "SELECT TrunkStates.StateIndex AS [StateIndex], TrunkStates.State AS [State], (SELECT "
    "COUNT (*) FROM Trunks WHERE TrunkStates.State = Trunks.State AND %s) AS [Count] FROM "
    "TrunkStates ORDER BY TrunkStates.StateIndex ",
    static_cast<int>(kTrunkStateCount),
    "",
    true};

// No grand total is kept for test results, and trunks whose result is the None text count 0.
const CLookupTotalsRS::Texts kTrunkResultTotals = {
    "[TrunkResultTotals]",
    "[ResultIndex]",
    "[TestResult]",
    "SELECT TestResults.ResultIndex AS [ResultIndex], Trunks.TestResult AS [TestResult], COUNT "
    "(*) AS [Count] FROM Trunks, TestResults WHERE TestResults.TestResult = Trunks.TestResult "
    "GROUP BY TestResults.ResultIndex, Trunks.TestResult ORDER BY TestResults.ResultIndex ",
    "SELECT TestResults.ResultIndex AS [ResultIndex], Trunks.TestResult AS [TestResult], COUNT "
    "(*) AS [Count] FROM Trunks, TestResults WHERE TestResults.TestResult = Trunks.TestResult "
    "AND %s GROUP BY TestResults.ResultIndex, Trunks.TestResult ORDER BY "
    "TestResults.ResultIndex ",
    static_cast<int>(kTestResultCount),
    StoredText(TestResult::None).c_str(),
    false};

// Returns a single row holding one count, which TakeCount reads.
constexpr const char* kServiceSql =
    "SELECT COUNT (*) AS [Count] FROM Trunks WHERE Trunks.OOS = -1 ";
constexpr const char* kServiceSqlWithFilter =
    "SELECT COUNT (*) AS [Count] FROM Trunks WHERE Trunks.OOS = -1 AND %s ";

// COUNT(*) gives the number of matching rows. The SUM columns come back null when no row matches,
// and Sum reads a null as 0.
constexpr const char* kSummarySql =
    "SELECT COUNT (*) AS [IntercomCount], SUM (NumTrunks) AS [TotalTrunks], SUM (NumAllocated) "
    "AS [TotalAllocated], SUM (NumInUse) AS [TotalInUse], SUM (NumMaint) AS [TotalMaint], SUM "
    "(NumOOS) AS [TotalOOS] FROM TrunkSummary ";
constexpr const char* kSummarySqlWithFilter =
    "SELECT COUNT (*) AS [IntercomCount], SUM (NumTrunks) AS [TotalTrunks], SUM (NumAllocated) "
    "AS [TotalAllocated], SUM (NumInUse) AS [TotalInUse], SUM (NumMaint) AS [TotalMaint], SUM "
    "(NumOOS) AS [TotalOOS] FROM TrunkSummary WHERE %s ";

}  // namespace

CAlarmStatusRS::CAlarmStatusRS(CDaoDatabase& db) : CLookupTotalsRS(db, kAlarmStateTotals) {
    // Each subclass opens its unfiltered query at construction, so it is ready for ReadTotals
    // straight away.
    BuildQuery({});
}

CRequestStatusRS::CRequestStatusRS(CDaoDatabase& db) : CLookupTotalsRS(db, kRequestStateTotals) {
    BuildQuery({});
}

CTrunkStatusRS::CTrunkStatusRS(CDaoDatabase& db) : CLookupTotalsRS(db, kTrunkStateTotals) {
    BuildQuery({});
}

CTrunkResultsRS::CTrunkResultsRS(CDaoDatabase& db) : CLookupTotalsRS(db, kTrunkResultTotals) {
    BuildQuery({});
}

CTrunkServiceRS::CTrunkServiceRS(CDaoDatabase& db) : CDaoRecordset(db) {
    m_nDefaultType = DaoOpenType::Dynaset;
    BuildQuery({});
}

void CTrunkServiceRS::DoFieldExchange(CDaoFieldExchange& fx) {
    fx.Bind("[Count]", m_Count);
}

void CTrunkServiceRS::BuildQuery(const std::string& filter) {
    const std::string sql = WithFilter(kServiceSql, kServiceSqlWithFilter, filter);
    if (IsOpen()) {
        Close();
    }
    Open(DaoOpenType::Dynaset, sql);
}

void CTrunkServiceRS::ReadCount() {
    // Zeroed before the requery, so a failure anywhere leaves 0 rather than an earlier count.
    count_ = 0;
    try {
        Requery();
    } catch (const CDaoException& e) {
        LogUnread(*this, GetDefaultSQL(), e);  // the count stays 0
        return;
    }
    TakeCount();
}

void CTrunkServiceRS::TakeCount() {
    count_ = 0;
    try {
        if (!(IsBOF() && IsEOF())) {
            MoveFirst();
            count_ = IsEOF() ? 0 : static_cast<long>(m_Count.Value());
        }
    } catch (const CDaoException& e) {
        LogUnread(*this, GetDefaultSQL(), e);  // the count stays 0
    }
}

CSummaryStatusRS::CSummaryStatusRS(CDaoDatabase& db) : CDaoRecordset(db) {
    m_nDefaultType = DaoOpenType::Dynaset;
    // By default only the rows whose FromIntercomIndex is 0 are summed.
    BuildQuery("FromIntercomIndex = 0");
}

void CSummaryStatusRS::DoFieldExchange(CDaoFieldExchange& fx) {
    fx.Bind("[IntercomCount]", m_IntercomCount);
    fx.Bind("[TotalTrunks]", m_TotalTrunks);
    fx.Bind("[TotalAllocated]", m_TotalAllocated);
    fx.Bind("[TotalInUse]", m_TotalInUse);
    fx.Bind("[TotalMaint]", m_TotalMaint);
    fx.Bind("[TotalOOS]", m_TotalOOS);
}

void CSummaryStatusRS::BuildQuery(const std::string& filter) {
    try {
        const std::string sql = WithFilter(kSummarySql, kSummarySqlWithFilter, filter);
        if (IsOpen()) {
            Close();
        }
        Open(DaoOpenType::Dynaset, sql);
        if (!(IsBOF() && IsEOF())) {
            MoveFirst();
        }
    } catch (const CDaoException& e) {
        // Unlike the lookup totals, an open failure here is caught and reported. The recordset is
        // left closed, which makes every getter return 0.
        Close();
        ReportDaoException(e, "Error\nDescription: %s");
    }
}

void CSummaryStatusRS::Refresh() {
    try {
        // Moving to the first row again after the requery lets Sum read the single result row.
        Requery();
        if (!(IsBOF() && IsEOF())) {
            MoveFirst();
        }
    } catch (const CDaoException& e) {
        LogUnread(*this, GetDefaultSQL(), e);
    }
}

long CSummaryStatusRS::Sum(const DaoInt32& field) const {
    // Returns 0 when the recordset is closed, has no current row, or the sum is null because no
    // row matched.
    if (!IsOpen() || IsBOF() || IsEOF() || field.IsNull()) {
        return 0;
    }
    return static_cast<long>(field.Value());
}

long CSummaryStatusRS::GetIntercomCount() const {
    return Sum(m_IntercomCount);
}
long CSummaryStatusRS::GetTotalTrunks() const {
    return Sum(m_TotalTrunks);
}
long CSummaryStatusRS::GetTotalAllocated() const {
    return Sum(m_TotalAllocated);
}
long CSummaryStatusRS::GetTotalInUse() const {
    return Sum(m_TotalInUse);
}
long CSummaryStatusRS::GetTotalMaint() const {
    return Sum(m_TotalMaint);
}
long CSummaryStatusRS::GetTotalOOS() const {
    return Sum(m_TotalOOS);
}

}  // namespace corvane
