#include <functional>
#include <memory>

#include "ListTestDatabase.h"
#include "store/DaoException.h"
#include "store/ListQueries.h"

namespace corvane::testing {
namespace {

using Texts = std::vector<std::string>;

// A list recordset opened by its query: it keeps the keys and order of its last requery and
// reads a row's values by its key.
class ListKeysetTest : public ListDatabaseTest {
protected:
    void SetUp() override {
        ListDatabaseTest::SetUp();
        AddAll();
    }
    void Open(CListRecordset& rs, const ListQuery& query) {
        ASSERT_TRUE(OpenListQuery(rs, query, 720, positions, setup)) << Errors();
    }
    static std::string Cell(const CDaoRecordset& rs, long row, int field) {
        const DaoValue v = rs.GetRowValue(row, field);
        return v.IsNull() ? "NULL" : v.ToText();
    }
    // Every cell of every row, as the list reads them.
    static std::vector<Texts> Cells(const CDaoRecordset& rs) {
        std::vector<Texts> rows;
        for (long r = 0; r < static_cast<long>(rs.GetRecordCount()); ++r) {
            Texts row;
            for (int f = 0; f < rs.GetFieldCount(); ++f) {
                row.push_back(Cell(rs, r, f));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    static Texts ColumnOf(const CListRecordset& rs, int field) {
        Texts out;
        for (long r = 0; r < static_cast<long>(rs.GetRecordCount()); ++r) {
            out.push_back(Cell(rs, r, field));
        }
        return out;
    }
    CListColumnPositions positions;
    ListControlSetup setup;
};

TEST_F(ListKeysetTest, AnEditedRowShowsItsNewValuesAfterARefreshInTheOldOrder) {
    CTrunkListRecordset rs(Db());
    Open(rs, TrunkListQuery());
    rs.m_strSort = ListSortText(rs, "2", true);  // by state
    rs.Requery();
    ASSERT_TRUE(rs.IsKeyset());
    const Texts order = ColumnOf(rs, 0);
    const Texts states = ColumnOf(rs, 1);

    Exec("UPDATE Trunks SET State = 'Maint' WHERE TrunkIndex = " + order[0]);
    Exec("DELETE FROM Trunks WHERE TrunkIndex = " + order[1]);
    // Values read before stay until the list asks for new ones.
    EXPECT_EQ(ColumnOf(rs, 1), states);
    rs.RefreshRowValues();
    EXPECT_EQ(ColumnOf(rs, 0)[0], order[0]);
    EXPECT_EQ(Cell(rs, 0, 1), "Maint");
    // A row gone since the requery keeps its place and reads as null; the key stays.
    EXPECT_EQ(Cell(rs, 1, 0), "NULL");
    EXPECT_EQ(rs.GetRowKey(1).ToText(), order[1]);
    EXPECT_EQ(rs.GetRecordCount(), 4);

    rs.Requery();
    EXPECT_EQ(rs.GetRecordCount(), 3);
    EXPECT_EQ(ColumnOf(rs, 1).back(), "Maint");
}

TEST_F(ListKeysetTest, ReadingARowLeavesTheCurrentRowWhereItIs) {
    CRequestListRecordset rs(Db());
    Open(rs, RequestListQuery());
    rs.MoveFirst();
    rs.MoveNext();
    const std::string second = rs.GetFieldValue(0).ToText();
    EXPECT_EQ(Cell(rs, 0, 0), ColumnOf(rs, 0)[0]);
    Cell(rs, 2, 3);
    EXPECT_EQ(rs.GetAbsolutePosition(), 1);
    EXPECT_EQ(rs.GetFieldValue(0).ToText(), second);
}

TEST_F(ListKeysetTest, KeysOfEachKind) {
    CAlphaListRecordset alphas(Db());
    Open(alphas, AlphaListQuery());
    EXPECT_EQ(alphas.GetRowKey(0).ToText(), Cell(alphas, 0, 5));  // AsgnKey, the hidden column

    // The summary's key tells rows apart only within one intercom's rows.
    CSummaryListRecordset summary(Db());
    Open(summary, SummaryListQuery());
    summary.m_strFilter = "(FromIntercomIndex = 1)";
    summary.Requery();
    EXPECT_EQ(ColumnOf(summary, 2), (Texts{"2", "1"}));  // intercom 0 also has a row to 5

    // Trunk conflicts have no key: their rows are read whole at each requery.
    CDupTrunkListRecordset conflicts(Db());
    Open(conflicts, DupTrunkListQuery());
    EXPECT_FALSE(conflicts.IsKeyset());
    EXPECT_TRUE(conflicts.GetRowKey(0).IsNull() || conflicts.GetRecordCount() == 0);
}

// The values of the first rows, kept as the requery reads the keys, are those a read by the
// key gives: before and after a refresh, and where a key repeats (the summary without its
// filter, whose rows are then all read by their key).
TEST_F(ListKeysetTest, RowsReadWithTheirKeysShowWhatTheirKeyReads) {
    struct Case {
        std::function<std::unique_ptr<CListRecordset>()> make;
        ListQuery query;
        std::string sort;  // the shown column to sort by, or none
        std::string filter;
    };
    const Case cases[] = {
        {[this] { return std::make_unique<CTrunkListRecordset>(Db()); }, TrunkListQuery(), "2", ""},
        {[this] { return std::make_unique<CTrunkListRecordset>(Db()); }, TrunkListQuery(), "",
         "(Trunks.OOS = -1)"},
        {[this] { return std::make_unique<CAlarmListRecordset>(Db()); }, AlarmListQuery(), "", ""},
        {[this] { return std::make_unique<CSummaryListRecordset>(Db()); }, SummaryListQuery(), "",
         ""},
        {[this] { return std::make_unique<CSummaryListRecordset>(Db()); }, SummaryListQuery(), "",
         "(FromIntercomIndex = 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.sql.substr(0, 40) + " / " + c.filter);
        const std::unique_ptr<CListRecordset> kept = c.make();
        const std::unique_ptr<CListRecordset> read = c.make();
        kept->SetRowsReadWithKeys(2);
        for (CListRecordset* rs : {kept.get(), read.get()}) {
            Open(*rs, c.query);
            rs->m_strFilter = c.filter;
            if (!c.sort.empty()) {
                rs->m_strSort = ListSortText(*rs, c.sort, true);
            }
            rs->Requery();
        }
        ASSERT_GT(read->GetRecordCount(), 1);
        EXPECT_EQ(Cells(*kept), Cells(*read));

        Exec("UPDATE Trunks SET State = 'Alloc'");
        Exec("UPDATE Alarms SET State = 'Stale'");
        Exec("UPDATE TrunkSummary SET NumTrunks = NumTrunks + 10");
        kept->RefreshRowValues();
        read->RefreshRowValues();
        EXPECT_EQ(Cells(*kept), Cells(*read));
    }
}

// A keyset reads its keys by its key column alone where the column's name is its own, and by
// its whole query where another column has that name too: either way its rows, their order and
// their values are those of the query run whole, in any sort and with any filter.
TEST_F(ListKeysetTest, RowsOrderAndValuesAreThoseOfTheWholeQuery) {
    struct Case {
        std::function<std::unique_ptr<CDaoRecordset>()> open;  // an open keyset
        std::string sql;
        std::string sort;
        std::string filter;
    };
    const auto list = [this](std::unique_ptr<CListRecordset> rs, const ListQuery& query) {
        Open(*rs, query);
        return std::unique_ptr<CDaoRecordset>(std::move(rs));
    };
    // The key is the second of two columns of one name.
    const std::string namesRepeat = "SELECT State AS 'TRUNK', TrunkIndex AS 'Trunk' FROM Trunks";
    const Case cases[] = {
        {[&] { return list(std::make_unique<CTrunkListRecordset>(Db()), TrunkListQuery()); },
         TrunkListQuery().sql, "2 ASC, Trunks.TrunkIndex", ""},
        {[&] { return list(std::make_unique<CTrunkListRecordset>(Db()), TrunkListQuery()); },
         TrunkListQuery().sql, "22 DESC, Trunks.TrunkIndex", "(Trunks.OOS = 0)"},
        {[&] { return list(std::make_unique<CRequestListRecordset>(Db()), RequestListQuery()); },
         RequestListQuery().sql, "2 DESC, Requests.RequestID", ""},
        {[&] { return list(std::make_unique<CAlphaListRecordset>(Db()), AlphaListQuery()); },
         AlphaListQuery().sql, "5 ASC, AsgnKey", ""},
        {[&] { return list(std::make_unique<CAlarmListRecordset>(Db()), AlarmListQuery()); },
         AlarmListQuery().sql, "2 ASC, Alarms.AlarmID", "(State <> 'Stale')"},
        {[&] { return list(std::make_unique<CSummaryListRecordset>(Db()), SummaryListQuery()); },
         SummaryListQuery().sql, "3 DESC, TrunkSummary.ToIntercomIndex", "(FromIntercomIndex = 0)"},
        {[&] {
             auto rs = std::make_unique<CDaoRecordset>(Db());
             rs->SetRowKey(1, "TrunkIndex", false);
             rs->Open(DaoOpenType::Dynaset, namesRepeat);
             return rs;
         },
         namesRepeat, "1 DESC, TrunkIndex", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.substr(0, 40) + " / " + c.sort + " / " + c.filter);
        const std::unique_ptr<CDaoRecordset> keyset = c.open();
        keyset->SetRowsReadWithKeys(2);
        keyset->m_strFilter = c.filter;
        keyset->m_strSort = c.sort;
        keyset->Requery();
        CDaoRecordset whole(Db());
        whole.m_strFilter = c.filter;
        whole.m_strSort = c.sort;
        whole.Open(DaoOpenType::Dynaset, c.sql);
        const std::vector<Texts> expected = Rows(whole);
        ASSERT_GT(expected.size(), 1u);
        ASSERT_TRUE(keyset->IsKeyset());
        EXPECT_EQ(Cells(*keyset), expected);
    }
}

TEST_F(ListKeysetTest, RowsOutsideTheListAreRefused) {
    CAlarmListRecordset rs(Db());
    Open(rs, AlarmListQuery());
    EXPECT_THROW(rs.GetRowValue(rs.GetRecordCount(), 0), CDaoException);
    EXPECT_THROW(rs.GetRowValue(-1, 0), CDaoException);
    EXPECT_THROW(rs.GetRowValue(0, rs.GetFieldCount()), CDaoException);
    rs.Close();
    EXPECT_THROW(rs.GetRowValue(0, 0), CDaoException);
}

}  // namespace
}  // namespace corvane::testing
