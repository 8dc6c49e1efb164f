/*
 * Tests of the store's recordsets, each against a store opened by OpenStore plus a raw connection
 * on the same file that sets rows up and reads back what was stored. Table recordsets are opened
 * on their table and moved by seeks and moves. Dynasets are opened with a filter, a sort, or an
 * SQL query with bound parameters. Writes go through AddNew or Edit, then Update. The checks cover
 * which columns are written, where the cursor ends up, how values are converted to and from the
 * file, what is refused with a CDaoException, and how errors reach the user interface.
 */
#include "StoreFixture.h"
#include "store/DaoException.h"

namespace corvane::testing {
namespace {

class RecordsetTest : public StoreTest {
protected:
    void SetUp() override {
        store_ = OpenStore();
        raw_ = std::make_unique<RawDb>(DbPath());
    }
    CDaoDatabase& Db() { return store_->Database(); }
    RawDb& Raw() { return *raw_; }
    // Inserts each trunk as a separate statement, with State Idle.
    void AddTrunks(std::initializer_list<int> numbers) {
        for (const int n : numbers) {
            Raw().Exec("INSERT INTO Trunks (TrunkIndex, State) VALUES (" + std::to_string(n) +
                       ", 'Idle')");
        }
    }
    // Starts with MoveFirst, so the result does not depend on the current row; keys come in the
    // recordset's order.
    std::vector<int> WalkTrunks(CTrunksRS& rs) {
        std::vector<int> seen;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            seen.push_back(rs.m_TrunkIndex);
        }
        return seen;
    }
    std::unique_ptr<CVorlinDatabase> store_;
    std::unique_ptr<RawDb> raw_;
};

// Only TrunkIndex and Alarms are assigned. Every other column shows what the file gives when it is
// left out: AutoTest -1, Notify -1, OOS 0, TestResult a single space (shown in brackets) and null
// State and TestTime.
TEST_F(RecordsetTest, AddNewWritesOnlyAssignedColumnsSoDefaultsApply) {
    CTrunksRS rs(Db());
    rs.Open();
    rs.AddNew();
    rs.m_TrunkIndex = 12;
    rs.m_Alarms = false;  // assigned: written although it is the member's zero
    rs.Update();
    EXPECT_EQ(
        Raw().Query("SELECT AutoTest, Alarms, Notify, OOS, '[' || TestResult || ']', "
                    "State, TestTime FROM Trunks WHERE TrunkIndex = 12"),
        (std::vector<std::vector<std::string>>{{"-1", "0", "-1", "0", "[ ]", "NULL", "NULL"}}));
}

TEST_F(RecordsetTest, EditWritesOnlyChangedColumns) {
    AddTrunks({1});
    CTrunksRS all(Db());
    all.Open();
    CTrunks2RS state(Db());
    state.Open();
    ASSERT_TRUE(all.Seek(1));
    ASSERT_TRUE(state.Seek(1));
    // Someone else changes the row after both recordsets read it.
    Raw().Exec("UPDATE Trunks SET TestData = 'by another', End1Number = 9 WHERE TrunkIndex = 1");

    // Both recordsets read the row before the raw change. Since only changed columns are written,
    // state writes just State. all writes just CanCascade, because its State equals the "Idle" it
    // read. So "Maint", TestData and End1Number all survive.
    state.Edit();
    state.m_State = "Maint";
    state.Update();
    all.Edit();
    all.m_CanCascade = true;
    all.m_State = all.m_State.Value();  // assigned, but not changed: not written
    all.Update();
    EXPECT_EQ(Raw().Query("SELECT State, TestData, End1Number, CanCascade FROM Trunks"),
              (std::vector<std::vector<std::string>>{{"Maint", "by another", "9", "-1"}}));
}

TEST_F(RecordsetTest, SeekFindsKeysAndMissesLeaveNoCurrentRow) {
    AddTrunks({3, 5, 8});
    CTrunksRS rs(Db());
    rs.Open();
    EXPECT_TRUE(rs.Seek(5));
    EXPECT_EQ(rs.m_TrunkIndex, 5);
    // A missed seek leaves EOF and no current row, so the Edit that follows throws.
    EXPECT_FALSE(rs.Seek(4));
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_THROW(rs.Edit(), CDaoException);
    EXPECT_FALSE(rs.Seek(70000));  // beyond any 16-bit key

    CSummaryRS summary(Db());
    summary.Open();
    summary.AddNew();
    summary.m_FromIntercomIndex = 2;
    summary.m_ToIntercomIndex = 7;
    summary.m_NumTrunks = 4;
    summary.Update();
    // The summary's key has two parts, in order. (7, 2) misses; a single value seeks by the
    // leading part; three values are more than the key has and throw.
    EXPECT_TRUE(summary.Seek(2, 7));
    EXPECT_EQ(summary.m_NumTrunks, 4);
    EXPECT_FALSE(summary.Seek(7, 2));
    EXPECT_TRUE(summary.Seek(2));  // a leading part of the key
    EXPECT_THROW(summary.Seek(1, 2, 3), CDaoException);
}

// A key sought before is read by its row, which others may have changed since.
TEST_F(RecordsetTest, ASeekAgainFindsTheKeyWhereverItsRowWentMeanwhile) {
    AddTrunks({3, 5, 8});
    CTrunks2RS rs(Db());
    rs.Open();
    for (const int key : {3, 5, 8}) {
        ASSERT_TRUE(rs.Seek(key));
    }
    // 8 gets another key; its row's rowid then goes to a new row that takes the key 3.
    Raw().Exec("UPDATE Trunks SET TrunkIndex = 9 WHERE TrunkIndex = 8");
    Raw().Exec("DELETE FROM Trunks WHERE TrunkIndex = 3");
    Raw().Exec("DELETE FROM Trunks WHERE TrunkIndex = 9");
    Raw().Exec("INSERT INTO Trunks (TrunkIndex, State) VALUES (3, 'Maint')");
    Raw().Exec("INSERT INTO Trunks (TrunkIndex, State) VALUES (8, 'Busy')");
    EXPECT_FALSE(rs.Seek(9));
    ASSERT_TRUE(rs.Seek(3));
    EXPECT_EQ(rs.m_State.Value(), "Maint");
    ASSERT_TRUE(rs.Seek(8));
    EXPECT_EQ(rs.m_State.Value(), "Busy");
    Raw().Exec("DELETE FROM Trunks WHERE TrunkIndex = 5");
    // A key whose row was deleted since an earlier seek misses and leaves EOF.
    EXPECT_FALSE(rs.Seek(5));
    EXPECT_TRUE(rs.IsEOF());
}

TEST_F(RecordsetTest, DeleteThenMoveNextGoesOnWithTheNextRow) {
    AddTrunks({1, 2, 3, 4, 5});
    CTrunksRS rs(Db());
    rs.Open();
    std::vector<int> kept;
    // Trunks 2 and 4 are deleted during the walk. MoveNext after each Delete goes on with 3 and 5,
    // and Edit on the deleted row throws.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        if (rs.m_TrunkIndex % 2 == 0) {
            rs.Delete();
            EXPECT_THROW(rs.Edit(), CDaoException);  // the deleted row is gone
        } else {
            kept.push_back(rs.m_TrunkIndex);
        }
    }
    EXPECT_EQ(kept, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(Raw().One("SELECT group_concat(TrunkIndex) FROM Trunks"), "1,3,5");
    // Deleting every row while walking ends empty.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        rs.Delete();
    }
    // After every row is deleted, MoveFirst on the empty table leaves both BOF and EOF.
    rs.MoveFirst();
    EXPECT_TRUE(rs.IsBOF() && rs.IsEOF());
}

TEST_F(RecordsetTest, TheCursorFollowsTheTableAsOthersChangeIt) {
    AddTrunks({1, 2, 4, 6});
    CTrunksRS rs(Db());
    rs.Open();
    ASSERT_TRUE(rs.Seek(2));
    Raw().Exec("INSERT INTO Trunks (TrunkIndex) VALUES (3)");
    Raw().Exec("DELETE FROM Trunks WHERE TrunkIndex = 4");
    // From trunk 2, the cursor sees the 3 inserted and skips the 4 deleted by the raw connection:
    // next is 3, then 6.
    rs.MoveNext();
    EXPECT_EQ(rs.m_TrunkIndex, 3);
    rs.MoveNext();
    EXPECT_EQ(rs.m_TrunkIndex, 6);
    // Moving the current row's key moves the cursor with it.
    ASSERT_TRUE(rs.Seek(1));
    rs.Edit();
    // Trunk 1 becomes 5 and the cursor moves with it, so MoveNext gives 6, not 2. The walk then
    // reads 2, 3, 5, 6.
    rs.m_TrunkIndex = 5;
    rs.Update();
    rs.MoveNext();
    EXPECT_EQ(rs.m_TrunkIndex, 6);
    EXPECT_EQ(WalkTrunks(rs), (std::vector<int>{2, 3, 5, 6}));
}

TEST_F(RecordsetTest, MovesStopAtBothEnds) {
    AddTrunks({1, 2});
    CTrunksRS rs(Db());
    rs.Open();
    // Open puts the cursor on the first row. One MovePrev reaches BOF, and a second throws;
    // MoveNext from BOF returns to row 1. The same holds at EOF.
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_EQ(rs.m_TrunkIndex, 1);
    rs.MovePrev();
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_THROW(rs.MovePrev(), CDaoException);
    rs.MoveNext();
    EXPECT_EQ(rs.m_TrunkIndex, 1);
    rs.MoveLast();
    EXPECT_EQ(rs.m_TrunkIndex, 2);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_THROW(rs.MoveNext(), CDaoException);
    rs.MovePrev();
    EXPECT_EQ(rs.m_TrunkIndex, 2);
    rs.Move(-1);
    EXPECT_EQ(rs.m_TrunkIndex, 1);
    EXPECT_EQ(rs.GetRecordCount(), 2);
}

TEST_F(RecordsetTest, ValuesAreStoredTheWayTheSystemsSqlExpects) {
    CIntercomsRS rs(Db());
    rs.Open();
    rs.AddNew();
    // The name is cut to the column's 20 characters ("A name far longer th"). Booleans are stored
    // as integers -1 and 0, and -32768, the lowest 16-bit value, is kept as is.
    rs.m_IntercomIndex = 1;
    rs.m_IntercomName = "A name far longer than twenty";
    rs.m_ComState = "";  // empty text is stored as null
    rs.m_Alarms = true;
    rs.m_Notify = false;
    rs.m_CascadeCost = -32768;
    rs.Update();
    EXPECT_EQ(Raw().Query("SELECT IntercomName, ComState, Alarms, Notify, CascadeCost, "
                          "typeof(Alarms) FROM Intercoms"),
              (std::vector<std::vector<std::string>>{
                  {"A name far longer th", "NULL", "-1", "0", "-32768", "integer"}}));
    ASSERT_TRUE(rs.Seek(1));
    EXPECT_EQ(rs.m_IntercomName.Value(), "A name far longer th");
    EXPECT_TRUE(rs.m_ComState.IsNull());
    EXPECT_TRUE(rs.m_Alarms);
}

TEST_F(RecordsetTest, IntegerColumnsRefuseWhatDoesNotFitSixteenBits) {
    // A file whose column is narrower than the member bound to it.
    Raw().Exec(
        "ALTER TABLE Intercoms DROP COLUMN CascadeCost; ALTER TABLE Intercoms ADD COLUMN "
        "CascadeCost SMALLINT");
    CIntercomsRS rs(Db());
    rs.Open();
    rs.AddNew();
    rs.m_IntercomIndex = 1;
    rs.m_CascadeCost = 32768;
    try {
        rs.Update();
        FAIL() << "no overflow";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.Description(), "Numeric field overflow in column CascadeCost (32768).");
    }
    rs.CancelUpdate();
    EXPECT_EQ(Raw().One("SELECT count(*) FROM Intercoms"), "0");

    // A value that some other program stored beyond 16 bits is refused on reading.
    Raw().Exec("INSERT INTO Trunks (TrunkIndex, End1Number) VALUES (1, 70000)");
    CTrunksRS trunks(Db());
    EXPECT_THROW(trunks.Open(), CDaoException);
    Raw().Exec("UPDATE Trunks SET End1Number = 'text' WHERE TrunkIndex = 1");
    EXPECT_THROW(trunks.Open(), CDaoException);
}

TEST_F(RecordsetTest, DatesAreLocalTextAndNullWhenMissing) {
    const WallTime when = LocalWall(2023, 12, 31, 23, 59, 58);
    CRequestsRS rs(Db());
    rs.Open();
    rs.AddNew();
    rs.m_RequestTime = when;
    rs.m_State = "Queued";
    rs.Update();
    // The date is stored as local "YYYY-MM-DD HH:MM:SS" text, and the unassigned ActiveTime as
    // null.
    EXPECT_EQ(Raw().Query("SELECT RequestTime, ActiveTime FROM Requests"),
              (std::vector<std::vector<std::string>>{{"2023-12-31 23:59:58", "NULL"}}));
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(rs.m_RequestTime.Value(), when);
    EXPECT_TRUE(rs.m_ActiveTime.IsNull());
    // Text that is no date makes the read at Requery throw.
    Raw().Exec("UPDATE Requests SET ActiveTime = 'yesterday'");
    EXPECT_THROW(rs.Requery(), CDaoException);
}

TEST_F(RecordsetTest, TheRowJustAddedIsTheLastModifiedAndTheCursorStaysPut) {
    CAlarmsRS rs(Db());
    rs.Open();
    for (const char* state : {"Active", "Resolved"}) {
        rs.AddNew();
        rs.m_State = state;
        rs.Update();
    }
    rs.MoveFirst();
    ASSERT_EQ(rs.m_State.Value(), "Active");
    // Update after AddNew leaves the cursor on the row that was current ("Active"). The
    // last-modified bookmark then leads to the new row, AlarmID 3.
    rs.AddNew();
    rs.m_State = "Stale";
    rs.Update();
    EXPECT_EQ(rs.m_State.Value(), "Active");  // back on the row that was current
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(rs.m_State.Value(), "Stale");
    EXPECT_EQ(rs.m_AlarmID, 3);
    // Numbers of deleted rows are not used again.
    rs.Delete();
    rs.AddNew();
    rs.m_State = "Active";
    rs.Update();
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(rs.m_AlarmID, 4);
}

TEST_F(RecordsetTest, SecondaryKeyWalksByNameWithoutTheNamelessRows) {
    Raw().Exec(
        "INSERT INTO Intercoms (IntercomIndex, IntercomName) VALUES (1, 'delta'), "
        "(2, NULL), (3, 'Alpha'), (4, 'charlie'), (5, 'Bravo')");
    CIntercomsRS rs(Db());
    rs.Open();
    // In name order, case ignored, the rows are Alpha 3, Bravo 5, charlie 4, delta 1; row 2 with a
    // null name is left out. "CHARLIE" finds 4, and the empty index name brings back all 5 rows.
    rs.SetCurrentIndex("SecondaryKey");
    std::vector<int> order;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        order.push_back(rs.m_IntercomIndex);
    }
    EXPECT_EQ(order, (std::vector<int>{3, 5, 4, 1}));
    EXPECT_TRUE(rs.Seek("CHARLIE"));
    EXPECT_EQ(rs.m_IntercomIndex, 4);
    EXPECT_THROW(rs.SetCurrentIndex("NoSuchIndex"), CDaoException);
    rs.SetCurrentIndex("");
    EXPECT_EQ(rs.GetRecordCount(), 5);
}

TEST_F(RecordsetTest, DynasetFiltersSortsRequeriesAndWritesBack) {
    Raw().Exec(
        "INSERT INTO Alarms (State, Notification, NotificationTime) VALUES "
        "('Active', 'Pending', '2024-01-01 10:00:00'), ('Active', 'None', NULL), "
        "('Resolved', 'Pending', '2024-01-01 09:00:00')");
    CAlarmsRS rs(Db());
    // 'PENDING' matches the stored 'Pending', and alarm 2 ('None') is left out. Sorted by time,
    // alarm 3 (09:00) comes before alarm 1 (10:00).
    rs.m_strFilter = "Notification = 'PENDING'";
    rs.m_strSort = "NotificationTime";
    rs.Open(DaoOpenType::Dynaset);
    ASSERT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(rs.m_AlarmID, 3);
    EXPECT_EQ(rs.GetAbsolutePosition(), 0);
    rs.Edit();
    rs.m_Notification = "Sent";
    rs.Update();
    EXPECT_EQ(rs.m_Notification.Value(), "Sent");
    EXPECT_EQ(Raw().One("SELECT Notification FROM Alarms WHERE AlarmID = 3"), "Sent");
    // Alarm 3, now "Sent", stays in the dynaset until the Requery; it leaves the dynaset only
    // then, while the new alarm 4 (2023) comes first.
    rs.MoveNext();
    EXPECT_EQ(rs.m_AlarmID, 1);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    Raw().Exec(
        "INSERT INTO Alarms (State, Notification, NotificationTime) VALUES "
        "('Active', 'Pending', '2023-01-01 00:00:00')");
    rs.Requery();
    ASSERT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(rs.m_AlarmID, 4);
    // Delete, then MoveNext, moves on to alarm 1. The table still holds three alarms: 1, 2 and 3.
    rs.Delete();
    rs.MoveNext();
    EXPECT_EQ(rs.m_AlarmID, 1);
    EXPECT_EQ(Raw().One("SELECT count(*) FROM Alarms"), "3");
}

TEST_F(RecordsetTest, QueryDynasetsReadColumnsAndRefuseWrites) {
    Raw().Exec(
        "INSERT INTO Intercoms (IntercomIndex, IntercomName) VALUES (1, 'North'), "
        "(2, 'South'), (3, 'East')");
    Raw().Exec("INSERT INTO Trunks (TrunkIndex, TestTime) VALUES (1, '2024-02-03 04:05:06')");
    CDaoRecordset rs(Db());
    // The ? is bound to 1, leaving South and East, and the sort by alias 'Icom' DESC puts South
    // first.
    rs.m_strFilter = "IntercomIndex > ?";
    rs.m_strSort = "'Icom' DESC";
    rs.Open(DaoOpenType::Dynaset,
            "SELECT IntercomIndex AS 'Icom #', IntercomName AS 'Icom' FROM Intercoms", {1});
    ASSERT_EQ(rs.GetFieldCount(), 2);
    EXPECT_EQ(rs.GetFieldName(1), "Icom");
    std::vector<std::string> names;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        names.push_back(rs.GetFieldValue(1).AsText());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"South", "East"}));
    rs.MoveFirst();
    // A dynaset opened on a query refuses Edit. Field 2 is beyond its two columns, and Move(5)
    // past the end leaves EOF.
    EXPECT_THROW(rs.Edit(), CDaoException);
    EXPECT_THROW(rs.GetFieldValue(2), CDaoException);
    rs.Move(5);
    EXPECT_TRUE(rs.IsEOF());

    CDaoRecordset dates(Db());
    dates.Open(DaoOpenType::Dynaset, "SELECT TestTime, TrunkIndex FROM Trunks");
    // The TestTime text is read as a date; the integer TrunkIndex is not.
    EXPECT_TRUE(dates.GetFieldValue(0).IsDate());
    WallTime t;
    ASSERT_TRUE(dates.GetFieldValue(0).AsDate(t));
    EXPECT_EQ(t, LocalWall(2024, 2, 3, 4, 5, 6));
    EXPECT_FALSE(dates.GetFieldValue(1).IsDate());
}

TEST_F(RecordsetTest, FailuresCarryTheEnginesMessage) {
    try {
        Db().Execute("SELEC nothing");
        FAIL();
    } catch (const CDaoException& e) {
        EXPECT_NE(e.Description().find("syntax error"), std::string::npos) << e.Description();
        // The recorded error starts with the caption exactly as passed, %s included, followed by
        // "|" and the message.
        ReportDaoException(e, "Error, testing\nDescription: %s");
    }
    ASSERT_EQ(ui.DatabaseErrors().size(), 1u);
    EXPECT_EQ(ui.DatabaseErrors()[0].rfind("Error, testing\nDescription: %s|", 0), 0u);
    CStatesRS states(Db());
    // States is no table, and a Trunks row without TrunkIndex is refused.
    EXPECT_THROW(states.Open(), CDaoException);  // "[States]" is no table
    EXPECT_THROW(Db().Execute("INSERT INTO Trunks (State) VALUES ('x')"), CDaoException);
}

TEST_F(RecordsetTest, RecordsetsOfAClosedDatabaseRefuseWithoutCrashing) {
    AddTrunks({1});
    CTrunksRS rs(Db());
    rs.Open();
    // After the database closes, the recordset reports itself closed, and moves, seeks and a new
    // Open all throw.
    Db().Close();
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_THROW(rs.MoveNext(), CDaoException);
    EXPECT_THROW(rs.Seek(1), CDaoException);
    EXPECT_THROW(rs.Open(), CDaoException);
}

TEST_F(RecordsetTest, TransactionsRollBackWhenLeftUncommitted) {
    {
        // The transaction goes out of scope without Commit, so the added trunk 1 is rolled back.
        CDaoTransaction t(Db());
        CTrunksRS rs(Db());
        rs.Open();
        rs.AddNew();
        rs.m_TrunkIndex = 1;
        rs.Update();
    }
    EXPECT_EQ(Raw().One("SELECT count(*) FROM Trunks"), "0");
    CDaoTransaction t(Db());
    // The ? is bound to 2, and one row is affected; this time the row stays, because of Commit.
    Db().Execute("INSERT INTO Trunks (TrunkIndex) VALUES (?)", {2});
    EXPECT_EQ(Db().GetRecordsAffected(), 1);
    t.Commit();
    EXPECT_EQ(Raw().One("SELECT count(*) FROM Trunks"), "1");
}

TEST_F(RecordsetTest, AnErrorWithoutDescriptionSendsTheOperatorToTheLog) {
    // An empty description is replaced by "No error information available." plus a pointer to the
    // diagnostic log.
    ReportDaoException(CDaoException("", 0), "Error, copying\nDescription: %s");
    ASSERT_EQ(ui.DatabaseErrors().size(), 1u);
    const std::string error = ui.DatabaseErrors()[0];
    EXPECT_EQ(error.rfind("Error, copying\nDescription: %s|No error information available.", 0), 0u)
        << error;
    EXPECT_NE(error.find("diagnostic log"), std::string::npos) << error;
    for (const char* old : {"DAO", "install", "Microsoft"}) {
        EXPECT_EQ(error.find(old), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace corvane::testing
