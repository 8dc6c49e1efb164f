/*
 * Tests that the trunk-state recordset the store keeps open still returns each row as the file
 * holds it, whatever wrote the row between two seeks. SetUp opens the store and a second, raw
 * connection on the same file, and adds trunks 1 and 2 as Idle. Most reads and writes run in a
 * transaction of their own through the two helpers. The case tables put one kind of write between
 * a kept write or read and the next seek, then compare the state sought with the state the case
 * expects.
 */
#include <chrono>
#include <functional>

#include "StoreFixture.h"
#include "store/DaoException.h"

namespace corvane::testing {
namespace {

// The store's trunk-state recordset keeps the values of the rows it seeks; a seek must still
// find each row as the file holds it.
class KeptRowValuesTest : public StoreTest {
protected:
    void SetUp() override {
        store_ = OpenStore();
        // A separate connection on the same file, used wherever a case needs "another connection"
        // that the store's recordsets do not see writing.
        raw_ = std::make_unique<RawDb>(DbPath());
        // Two rows, so each check can also show that a write to trunk 1 leaves trunk 2 as it was.
        raw_->Exec("INSERT INTO Trunks (TrunkIndex, State) VALUES (1, 'Idle'), (2, 'Idle')");
    }
    CDaoDatabase& Db() { return store_->Database(); }
    RawDb& Raw() { return *raw_; }
    CTrunks2RS& States() { return store_->TrunkStates(); }
    std::string StateOf(CTrunks2RS& rs, int trunk) {
        return rs.Seek(trunk) ? rs.m_State.Value() : "<none>";
    }
    // As the write-back seeks it: in a transaction of its own.
    std::string StateInTransaction(int trunk) {
        CDaoTransaction tx(Db());
        std::string state = StateOf(States(), trunk);
        tx.Commit();
        return state;
    }
    void WriteStateInTransaction(int trunk, const std::string& state) {
        CDaoTransaction tx(Db());
        // ASSERT_TRUE in a void helper only returns from the helper, so a failed seek ends the
        // helper and leaves the transaction uncommitted.
        ASSERT_TRUE(States().Seek(trunk));
        States().Edit();
        States().m_State = state;
        States().Update();
        tx.Commit();
    }

    std::unique_ptr<CVorlinDatabase> store_;
    std::unique_ptr<RawDb> raw_;
};

// One kind of intervening write. write gets the store's kept recordset, the store's connection and
// the raw connection. seen is the state of trunk 1 expected afterwards.
struct OtherWrite {
    const char* what;
    std::function<void(CTrunks2RS& kept, CDaoDatabase&, RawDb&)> write;
    const char* seen;
};

TEST_F(KeptRowValuesTest, ASeekFindsTheRowAsAnyOtherWriteLeftIt) {
    const OtherWrite cases[] = {
        {"another connection's update",
         [](auto&, CDaoDatabase&, RawDb& raw) {
             raw.Exec("UPDATE Trunks SET State = 'Maint' WHERE TrunkIndex = 1");
         },
         "Maint"},
        {"another connection's delete",
         [](auto&, CDaoDatabase&, RawDb& raw) {
             raw.Exec("DELETE FROM Trunks WHERE TrunkIndex = 1");
         },
         "<none>"},
        {"an SQL statement of the same connection",
         [](auto&, CDaoDatabase& db, RawDb&) {
             db.Execute("UPDATE Trunks SET State = 'Maint' WHERE TrunkIndex = 1");
         },
         "Maint"},
        {"another table recordset on the same table",
         [](auto&, CDaoDatabase& db, RawDb&) {
             CTrunksRS rs(db);
             rs.Open();
             ASSERT_TRUE(rs.Seek(1));
             rs.Edit();
             rs.m_State = "Maint";
             rs.Update();
         },
         "Maint"},
        {"a dynaset on the same table",
         [](auto&, CDaoDatabase& db, RawDb&) {
             CTrunksRS rs(db);
             rs.m_strFilter = "TrunkIndex = 1";
             rs.Open(DaoOpenType::Dynaset);
             rs.Edit();
             rs.m_State = "Maint";
             rs.Update();
         },
         "Maint"},
        {"a write of its own, rolled back",
         [](CTrunks2RS& kept, CDaoDatabase& db, RawDb&) {
             // The transaction is never committed, so it rolls back at the end of the lambda. The
             // next seek must then give the committed "Alloc", not the "Maint" this recordset
             // wrote itself.
             CDaoTransaction tx(db);
             ASSERT_TRUE(kept.Seek(1));
             kept.Edit();
             kept.m_State = "Maint";
             kept.Update();
         },
         "Alloc"},
    };
    for (const OtherWrite& c : cases) {
        SCOPED_TRACE(c.what);
        // INSERT OR REPLACE puts both rows back as Idle, including trunk 1 after the delete case
        // removed it.
        Raw().Exec(
            "INSERT OR REPLACE INTO Trunks (TrunkIndex, State) VALUES (1, 'Idle'), (2, 'Idle')");
        ASSERT_EQ(StateInTransaction(1), "Idle");
        // Reading and then writing trunk 1 gives the recordset values of its own for that row
        // before the other write runs.
        WriteStateInTransaction(1, "Alloc");
        ASSERT_EQ(StateInTransaction(1), "Alloc");
        c.write(States(), Db(), Raw());
        EXPECT_EQ(StateInTransaction(1), c.seen);
        // No case touches trunk 2, so it must still read Idle.
        EXPECT_EQ(StateInTransaction(2), "Idle");
    }
}

TEST_F(KeptRowValuesTest, TransactionStatementsOfSqlEndWhatWasKept) {
    // Each leaves trunk 1 in the file as "Idle", while the recordset last wrote "Alloc" or
    // last read "Idle" before another connection wrote "Maint".
    const OtherWrite cases[] = {
        {"ROLLBACK",
         [](CTrunks2RS& kept, CDaoDatabase& db, RawDb&) {
             db.BeginTrans();
             ASSERT_TRUE(kept.Seek(1));
             kept.Edit();
             kept.m_State = "Alloc";
             kept.Update();
             // The transaction is ended by SQL rather than through the database object, and the
             // kept "Alloc" must still be dropped.
             db.Execute("ROLLBACK");
         },
         "Idle"},
        {"ROLLBACK TO a savepoint",
         [](CTrunks2RS& kept, CDaoDatabase& db, RawDb&) {
             CDaoTransaction tx(db);
             ASSERT_TRUE(kept.Seek(1));
             // The savepoint comes after the seek, so the value read before it is Idle. The read
             // after ROLLBACK TO, still inside the transaction, must give Idle again.
             db.Execute("SAVEPOINT before");
             kept.Edit();
             kept.m_State = "Alloc";
             kept.Update();
             db.Execute("ROLLBACK TO before");
             EXPECT_EQ(kept.Seek(1) ? kept.m_State.Value() : "", "Idle");
             tx.Commit();
         },
         "Idle"},
        {"COMMIT and BEGIN",
         [](CTrunks2RS& kept, CDaoDatabase& db, RawDb& raw) {
             db.BeginTrans();
             ASSERT_TRUE(kept.Seek(1));
             // Ending the transaction by SQL lets the raw connection commit "Maint". The seek
             // after the SQL BEGIN must see that value, not the Idle read before.
             db.Execute("COMMIT");
             raw.Exec("UPDATE Trunks SET State = 'Maint' WHERE TrunkIndex = 1");
             db.Execute("BEGIN");
             EXPECT_EQ(kept.Seek(1) ? kept.m_State.Value() : "", "Maint");
             db.Execute("COMMIT");
         },
         "Maint"},
    };
    for (const OtherWrite& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets every trunk to Idle between cases.
        Raw().Exec("UPDATE Trunks SET State = 'Idle'");
        ASSERT_EQ(StateInTransaction(1), "Idle");
        c.write(States(), Db(), Raw());
        EXPECT_EQ(StateInTransaction(1), c.seen);
    }
}

TEST_F(KeptRowValuesTest, ATriggerThatChangesAnotherRowIsSeen) {
    // The trigger copies trunk 1's new state into trunk 2, a row that the store's recordset never
    // writes itself.
    Raw().Exec(
        "CREATE TRIGGER Follow AFTER UPDATE OF State ON Trunks WHEN new.TrunkIndex = 1 "
        "BEGIN UPDATE Trunks SET State = new.State WHERE TrunkIndex = 2; END");
    // Trunk 2 is read first, so an old value kept from this read would show up as "Idle".
    ASSERT_EQ(StateInTransaction(2), "Idle");
    WriteStateInTransaction(1, "Alloc");
    EXPECT_EQ(StateInTransaction(2), "Alloc");
}

TEST_F(KeptRowValuesTest, AnotherRecordsetsWriteInTheTransactionIsSeenWhateverComesBetween) {
    // A second recordset on the same connection writes trunk 2 inside the test's transaction.
    const auto otherWritesTrunk2 = [this] {
        CTrunksRS rs(Db());
        rs.Open();
        ASSERT_TRUE(rs.Seek(2));
        rs.Edit();
        rs.m_State = "Maint";
        rs.Update();
    };
    const std::function<void(CTrunks2RS&)> between[] = {
        [](CTrunks2RS& kept) { ASSERT_TRUE(kept.Seek(1)); },  // another row read again
        [](CTrunks2RS& kept) {                                // another row written
            kept.Edit();
            kept.m_State = "Alloc";
            kept.Update();
        },
    };
    for (const auto& step : between) {
        Raw().Exec("UPDATE Trunks SET State = 'Idle'");
        CDaoTransaction tx(Db());
        ASSERT_EQ(StateOf(States(), 2), "Idle");
        // Both rows are read inside the transaction, and trunk 1 is left as the current row of the
        // kept recordset.
        ASSERT_EQ(StateOf(States(), 1), "Idle");
        otherWritesTrunk2();
        // Either another seek of trunk 1 or a write to it, the current row. Neither may bring back
        // the "Idle" read earlier for trunk 2.
        step(States());
        EXPECT_EQ(StateOf(States(), 2), "Maint");
        tx.Commit();
    }
}

TEST_F(KeptRowValuesTest, ARowDeletedByItsOwnRecordsetIsGone) {
    Raw().Exec("INSERT INTO Intercoms (IntercomIndex, IntercomName) VALUES (3, 'Studio')");
    CIntercomsRS& kept = store_->Intercoms();
    CDaoTransaction tx(Db());
    ASSERT_TRUE(kept.Seek(3));
    // Trunk 3 is sought twice in the same transaction before the recordset deletes it, and the
    // next seek must still miss.
    ASSERT_TRUE(kept.Seek(3));
    kept.Delete();
    EXPECT_FALSE(kept.Seek(3));
    tx.Commit();
}

TEST_F(KeptRowValuesTest, AnSqlWriteInsideTheTransactionIsSeenByTheNextSeek) {
    CDaoTransaction tx(Db());
    ASSERT_EQ(StateOf(States(), 1), "Idle");
    // The UPDATE runs on the store's own connection inside the open transaction, between two seeks
    // of the same row.
    Db().Execute("UPDATE Trunks SET State = 'Maint' WHERE TrunkIndex = 1");
    EXPECT_EQ(StateOf(States(), 1), "Maint");
    tx.Commit();
}

TEST_F(KeptRowValuesTest, OutsideATransactionEverySeekReadsTheFile) {
    ASSERT_EQ(StateInTransaction(1), "Idle");
    // Without the write lock another connection may commit at any moment.
    Raw().Exec("UPDATE Trunks SET State = 'Maint' WHERE TrunkIndex = 1");
    // Each seek outside a transaction must read the value committed just before it: first "Maint",
    // then "Alloc".
    EXPECT_EQ(StateOf(States(), 1), "Maint");
    Raw().Exec("UPDATE Trunks SET State = 'Alloc' WHERE TrunkIndex = 1");
    EXPECT_EQ(StateOf(States(), 1), "Alloc");
}

TEST_F(KeptRowValuesTest, AKeyChangedByItsOwnWriteIsSoughtByTheNewKey) {
    CTrunksRS rs(Db());
    // KeepRowValues is called before Open. The update changes the key of the row it found from 1
    // to 7, and in the next transaction a seek of 1 must miss and a seek of 7 must hit.
    rs.KeepRowValues();
    rs.Open();
    {
        CDaoTransaction tx(Db());
        ASSERT_TRUE(rs.Seek(1));
        rs.Edit();
        rs.m_TrunkIndex = 7;
        rs.Update();
        tx.Commit();
    }
    CDaoTransaction tx(Db());
    EXPECT_FALSE(rs.Seek(1));
    ASSERT_TRUE(rs.Seek(7));
    EXPECT_EQ(rs.m_TrunkIndex, 7);
    tx.Commit();
}

// Update changes some written values on the way into the file. The kept recordset must hold what
// the file stored, so it is compared field by field with a recordset opened afresh after the
// write.
TEST_F(KeptRowValuesTest, WrittenValuesAreKeptAsTheFileStoresThem) {
    Raw().Exec(
        "INSERT INTO Requests (RequestID, State, End1Function, ActiveTime, FinishedTime) "
        "VALUES (5, 'Queued', 'PP', '2024-05-06 07:08:09', '2024-05-06 07:09:00')");
    CRequestsRS& kept = store_->Requests();
    {
        CDaoTransaction tx(Db());
        ASSERT_TRUE(kept.Seek(5));
        kept.Edit();
        kept.m_State = "";            // stored as null
        kept.m_End2Function = "IFX";  // cut to the column's two characters
        // The 750 ms part is not stored, since dates keep whole seconds.
        kept.m_ActiveTime = LocalWall(2024, 5, 6, 8, 0, 0) + std::chrono::milliseconds(750);
        kept.m_FinishedTime.SetNull();
        kept.m_End1Talk = true;
        kept.m_End2Number = 77;
        kept.Update();
        tx.Commit();
    }
    CRequestsRS fresh(Db());
    fresh.Open();
    CDaoTransaction tx(Db());
    ASSERT_TRUE(kept.Seek(5));
    ASSERT_TRUE(fresh.Seek(5));
    // Every field, not only those assigned, must match the fresh read.
    for (int field = 0; field < fresh.GetFieldCount(); ++field) {
        SCOPED_TRACE(fresh.GetFieldName(field));
        EXPECT_EQ(kept.GetFieldValue(field), fresh.GetFieldValue(field));
    }
    // Dates to the second, as their text holds them.
    EXPECT_EQ(kept.m_ActiveTime.Value(), fresh.m_ActiveTime.Value());
    EXPECT_TRUE(kept.m_State.IsNull());
    EXPECT_EQ(kept.m_End2Function.Value(), "IF");
    tx.Commit();
}

}  // namespace
}  // namespace corvane::testing
