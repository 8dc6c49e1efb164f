#include <fstream>
#include <iterator>

#include "StoreFixture.h"

namespace corvane::testing {
namespace {

// Files of older layouts, built by hand from a current file.
class UpgradeTest : public StoreTest {
protected:
    void SetUp() override {
        // The store's own connection is closed before the raw one opens, so the edits that follow
        // are made while no store holds the file.
        OpenStore()->CloseDatabase();
        raw_ = std::make_unique<RawDb>(DbPath());
    }
    // Dropping a table also drops its indexes, which is why kNarrowIntercoms recreates
    // Intercoms_SecondaryKey itself; rows may hold several statements, as the alarm test's INSERT
    // followed by DELETE does.
    void Replace(const std::string& table, const std::string& createSql, const std::string& rows) {
        raw_->Exec("DROP TABLE " + table + ";" + createSql + ";" + rows);
    }
    std::vector<std::string> Columns(const std::string& table) {
        // Each entry is the column name and its declared type text in table order, e.g. "ConnType
        // TEXT(15)", so a widened type such as SMALLINT to INTEGER shows directly; the table name
        // is pasted into the SQL as it stands.
        std::vector<std::string> out;
        for (const auto& r :
             raw_->Query("SELECT name, type FROM pragma_table_info('" + table + "')")) {
            out.push_back(r[0] + " " + r[1]);
        }
        return out;
    }
    void Reopen() {
        // The raw handle is released before OpenStore runs its upgrade, and the store is closed
        // again before a new raw handle checks the result, so each reopen ends with an integrity
        // check that must read "ok".
        raw_.reset();
        auto store = OpenStore();
        store->CloseDatabase();
        raw_ = std::make_unique<RawDb>(DbPath());
        EXPECT_EQ(raw_->One("PRAGMA integrity_check"), "ok");
    }
    // Null between a reset and the next make_unique; a test that resets it, as the later-version
    // test does, must not use it again.
    std::unique_ptr<RawDb> raw_;
};

// Eight columns: the layout before ConnType, IPAddr1, IPAddr2 and CascadeCost.
const char* kIntercoms8 =
    "CREATE TABLE Intercoms (IntercomIndex SMALLINT NOT NULL PRIMARY KEY, IntercomName "
    "TEXT(20) COLLATE NOCASE, SerialPort SMALLINT, BaudRate INTEGER, ComState TEXT(20) COLLATE "
    "NOCASE, ErrorCounter INTEGER, Alarms BOOLEAN DEFAULT -1, Notify BOOLEAN DEFAULT -1)";

TEST_F(UpgradeTest, IntercomsOfEightFieldsReceiveAllFourNewOnes) {
    Replace("Intercoms", kIntercoms8,
            "INSERT INTO Intercoms (IntercomIndex, IntercomName, ComState) VALUES (1, 'North', "
            "'OK')");
    Reopen();
    // The four new columns are appended after the eight, at positions 8 to 11, and the existing
    // row keeps its values while ConnType stays NULL, which ifnull turns into "-".
    EXPECT_EQ(Columns("Intercoms").size(), 12u);
    EXPECT_EQ(Columns("Intercoms")[8], "ConnType TEXT(15)");
    EXPECT_EQ(Columns("Intercoms")[11], "CascadeCost INTEGER");
    EXPECT_EQ(raw_->One("SELECT IntercomName || ComState || ifnull(ConnType, '-') FROM Intercoms"),
              "NorthOK-");
}

TEST_F(UpgradeTest, IntercomsOfElevenFieldsReceiveOnlyTheCascadeCost) {
    // The eleven-column layout is made by replacing the last character of kIntercoms8, its closing
    // parenthesis at index size() - 1, with three more columns and a new closing parenthesis.
    Replace("Intercoms",
            std::string(kIntercoms8)
                .replace(std::string(kIntercoms8).size() - 1, 1,
                         ", ConnType TEXT(15), IPAddr1 TEXT(15), IPAddr2 "
                         "TEXT(15))"),
            "INSERT INTO Intercoms (IntercomIndex, IPAddr1) VALUES (2, '127.0.0.1')");
    Reopen();
    // Only CascadeCost was missing, so the count reaches 12 and the existing row's new column is
    // NULL.
    EXPECT_EQ(Columns("Intercoms").size(), 12u);
    EXPECT_EQ(raw_->One("SELECT IPAddr1 || '/' || ifnull(CascadeCost, '-') FROM Intercoms"),
              "127.0.0.1/-");
}

TEST_F(UpgradeTest, ANarrowComStateRebuildsIntercomsWithItsRowsAndIndex) {
    // ComState is TEXT(10) and no column has COLLATE NOCASE; SQLite's ALTER TABLE cannot change a
    // column's type, so the upgrade has to rebuild the table, and the checks below cover the rows,
    // the index, the collation, the views and the work table.
    Replace("Intercoms",
            "CREATE TABLE Intercoms (IntercomIndex SMALLINT NOT NULL PRIMARY KEY, IntercomName "
            "TEXT(20), SerialPort SMALLINT, BaudRate INTEGER, ComState TEXT(10), ErrorCounter "
            "INTEGER, Alarms BOOLEAN DEFAULT -1, Notify BOOLEAN DEFAULT -1, ConnType TEXT(15), "
            "IPAddr1 TEXT(15), IPAddr2 TEXT(15), CascadeCost SMALLINT)",
            "INSERT INTO Intercoms (IntercomIndex, IntercomName, ComState, Alarms) VALUES "
            "(1, 'North', 'OK', 0), (2, 'south', 'Lost', -1)");
    Reopen();
    EXPECT_EQ(Columns("Intercoms")[4], "ComState TEXT(20)");
    EXPECT_EQ(raw_->Query("SELECT IntercomIndex, IntercomName, ComState, Alarms FROM Intercoms "
                          "ORDER BY IntercomIndex"),
              (std::vector<std::vector<std::string>>{{"1", "North", "OK", "0"},
                                                     {"2", "south", "Lost", "-1"}}));
    // Automatic indexes have a NULL sql, so this lists only created indexes: the rebuild must
    // recreate Intercoms_SecondaryKey.
    EXPECT_EQ(raw_->One("SELECT group_concat(name) FROM sqlite_master WHERE type = 'index' AND "
                        "sql IS NOT NULL AND tbl_name = 'Intercoms'"),
              "Intercoms_SecondaryKey");
    // The old column compared case-sensitively, so one match for 'SOUTH' against 'south' shows the
    // rebuilt column has NOCASE.
    EXPECT_EQ(raw_->One("SELECT count(*) FROM Intercoms WHERE IntercomName = 'SOUTH'"), "1");
    EXPECT_EQ(raw_->One("SELECT count(*) FROM AllNames"), "0");  // the views still work
    EXPECT_EQ(raw_->One("SELECT count(*) FROM sqlite_master WHERE name = 'temp'"), "0");
}

TEST_F(UpgradeTest, SummaryAndTrunksReceiveTheirOutOfServiceFields) {
    Replace("TrunkSummary",
            "CREATE TABLE TrunkSummary (FromIntercomIndex SMALLINT NOT NULL, ToIntercomIndex "
            "SMALLINT NOT NULL, NumTrunks SMALLINT, NumAllocated SMALLINT, NumInUse SMALLINT, "
            "NumMaint SMALLINT, PRIMARY KEY (FromIntercomIndex, ToIntercomIndex))",
            "INSERT INTO TrunkSummary VALUES (1, 2, 3, 0, 0, 0)");
    // An older file has neither the column nor the index on it.
    raw_->Exec(
        "DROP INDEX Trunks_ServiceKey; ALTER TABLE Trunks DROP COLUMN OOS; INSERT INTO Trunks "
        "(TrunkIndex) VALUES (4)");
    Reopen();
    EXPECT_EQ(Columns("TrunkSummary").back(), "NumOOS SMALLINT");
    // The row inserted before the upgrade is gone, so the upgrade leaves TrunkSummary empty rather
    // than carrying it over.
    EXPECT_EQ(raw_->One("SELECT count(*) FROM TrunkSummary"), "0");
    EXPECT_EQ(Columns("Trunks").back(), "OOS BOOLEAN");
    // The pre-existing trunk reads 0, the column's default, and the index is recreated as well.
    EXPECT_EQ(raw_->One("SELECT OOS FROM Trunks"), "0");
    EXPECT_EQ(raw_->One("SELECT dflt_value FROM pragma_table_info('Trunks') WHERE name = 'OOS'"),
              "0");
    EXPECT_EQ(raw_->One("SELECT count(*) FROM sqlite_master WHERE name = 'Trunks_ServiceKey'"),
              "1");
}

// The parameter is the name of the alarm table to rebuild.
class AlarmsUpgradeTest : public UpgradeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AlarmsUpgradeTest, OlderAlarmTablesAreWidenedKeepingRowsAndNumbers) {
    const std::string table = GetParam();
    struct Layout {
        const char* name;
        const char* instance;
        const char* context;  // empty: no Context field
    };
    // Three older layouts; each pass replaces the table anew, because Replace drops it first.
    for (const Layout& old : {Layout{"no context", "INTEGER", ""},
                              Layout{"narrow context", "INTEGER", ", Context TEXT(30)"},
                              Layout{"short instance", "SMALLINT", ", Context TEXT(60)"}}) {
        SCOPED_TRACE(old.name);
        // Inserting alarm 9 and then deleting it leaves sqlite_sequence at 9 while only alarm 5
        // remains, so a rebuild that lost the sequence would let a new alarm reuse 9.
        Replace(table,
                "CREATE TABLE " + table +
                    " (AlarmID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, State TEXT(12), "
                    "Acknowledged BOOLEAN, Notification TEXT(10), DeviceType TEXT(15), "
                    "DeviceInstance " +
                    old.instance +
                    ", AlarmType TEXT(15), Description TEXT(30), AlarmTime DATETIME, "
                    "ResolvedTime DATETIME, AcknowledgedTime DATETIME, NotificationTime "
                    "DATETIME" +
                    old.context + ")",
                "INSERT INTO " + table +
                    " (AlarmID, State, DeviceInstance, AlarmTime) VALUES "
                    "(5, 'Active', 12, '2024-01-01 00:00:00'), (9, 'Resolved', 300, NULL);"
                    "DELETE FROM " +
                    table + " WHERE AlarmID = 9;");
        Reopen();
        const auto columns = Columns(table);
        // ASSERT stops this pass before columns[12] could be read past the end.
        ASSERT_EQ(columns.size(), 13u);
        EXPECT_EQ(columns[5], "DeviceInstance INTEGER");
        EXPECT_EQ(columns[12], "Context TEXT(60)");
        EXPECT_EQ(
            raw_->Query("SELECT AlarmID, State, DeviceInstance, AlarmTime FROM " + table),
            (std::vector<std::vector<std::string>>{{"5", "Active", "12", "2024-01-01 00:00:00"}}));
        // The number of the deleted row stays used.
        EXPECT_EQ(raw_->One("SELECT seq FROM sqlite_sequence WHERE name = '" + table + "'"), "9");
    }
}

INSTANTIATE_TEST_SUITE_P(BothTables, AlarmsUpgradeTest,
                         ::testing::Values("Alarms", "AlarmsArchive"));

// The tables as the last layout had them: cascade costs and request ends in 16 bits.
const char* kNarrowIntercoms =
    "CREATE TABLE Intercoms (IntercomIndex SMALLINT NOT NULL PRIMARY KEY, IntercomName TEXT(20) "
    "COLLATE NOCASE, SerialPort SMALLINT, BaudRate INTEGER, ComState TEXT(20) COLLATE NOCASE, "
    "ErrorCounter INTEGER, Alarms BOOLEAN DEFAULT -1, Notify BOOLEAN DEFAULT -1, ConnType "
    "TEXT(15) COLLATE NOCASE, IPAddr1 TEXT(15) COLLATE NOCASE, IPAddr2 TEXT(15) COLLATE NOCASE, "
    "CascadeCost SMALLINT);"
    "CREATE INDEX Intercoms_SecondaryKey ON Intercoms (IntercomName) WHERE IntercomName IS NOT "
    "NULL";
// End1Number and End2Number are SMALLINT here; they sit at positions 7 and 13 of the nineteen
// columns, which the checks below index.
std::string NarrowRequests(const std::string& table) {
    return "CREATE TABLE " + table +
           " (RequestID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, State TEXT(10) COLLATE "
           "NOCASE, RequestTime DATETIME, ActiveTime DATETIME, FinishedTime DATETIME, "
           "End1IntercomIndex SMALLINT, End1Function TEXT(2) COLLATE NOCASE, End1Number SMALLINT, "
           "End1Talk BOOLEAN, End1Listen BOOLEAN, End1Inactive BOOLEAN, End2IntercomIndex "
           "SMALLINT, End2Function TEXT(2) COLLATE NOCASE, End2Number SMALLINT, End2Talk BOOLEAN, "
           "End2Listen BOOLEAN, End2Inactive BOOLEAN, Trunk1Index SMALLINT, Trunk2Index SMALLINT)";
}

TEST_F(UpgradeTest, FilesOfTheLastLayoutTakeTheWholeWireRangeAndKeepEveryRow) {
    // -32768 and 32767 are the ends of the 16-bit range, and the test checks that both come back
    // unchanged after the column becomes INTEGER.
    Replace("Intercoms", kNarrowIntercoms,
            "INSERT INTO Intercoms (IntercomIndex, IntercomName, CascadeCost) VALUES (1, 'North', "
            "-32768), (2, 'South', 32767)");
    for (const std::string table : {"Requests", "RequestsArchive"}) {
        Replace(table, NarrowRequests(table),
                "INSERT INTO " + table +
                    " (RequestID, State, End1Number, End2Number) VALUES (7, 'Finished', 32767, "
                    "-32768), (9, 'Finished', 1, 2); DELETE FROM " +
                    table + " WHERE RequestID = 9");
    }
    // Version 0 marks the file as one the store must upgrade, and after the reopen it must read 1.
    raw_->Exec("PRAGMA user_version = 0");
    Reopen();
    EXPECT_EQ(Columns("Intercoms")[11], "CascadeCost INTEGER");
    EXPECT_EQ(
        raw_->Query("SELECT IntercomIndex, IntercomName, CascadeCost FROM Intercoms"),
        (std::vector<std::vector<std::string>>{{"1", "North", "-32768"}, {"2", "South", "32767"}}));
    for (const std::string table : {"Requests", "RequestsArchive"}) {
        const auto columns = Columns(table);
        EXPECT_EQ(columns[7] + ", " + columns[13], "End1Number INTEGER, End2Number INTEGER")
            << table;
        EXPECT_EQ(raw_->Query("SELECT RequestID, State, End1Number, End2Number FROM " + table),
                  (std::vector<std::vector<std::string>>{{"7", "Finished", "32767", "-32768"}}))
            << table;
        EXPECT_EQ(raw_->One("SELECT seq FROM sqlite_sequence WHERE name = '" + table + "'"), "9")
            << table;
    }
    EXPECT_EQ(raw_->One("PRAGMA user_version"), "1");
    EXPECT_EQ(raw_->One("SELECT count(*) FROM AllNames"), "0");  // the views still work

    raw_.reset();
    // After the upgrade the store's own recordsets write 65535, which is above SMALLINT's 32767,
    // and neither update may throw.
    auto store = OpenStore();
    CIntercomsRS& intercoms = store->Intercoms();
    ASSERT_TRUE(intercoms.Seek(2));
    intercoms.Edit();
    intercoms.m_CascadeCost = 65535;
    EXPECT_NO_THROW(intercoms.Update());
    CRequestsRS& requests = store->Requests();
    requests.AddNew();
    requests.m_End1Number = 65535;
    EXPECT_NO_THROW(requests.Update());
}

// A file of a later layout: another type for a column, a column this program does not know.
void MakeLaterAlarms(RawDb& raw) {
    // DeviceInstance is BIGINT, and Severity and Operator are columns this program does not know;
    // row 4's 70000 does not fit in 16 bits.
    raw.Exec(
        "DROP TABLE Alarms; CREATE TABLE Alarms (AlarmID INTEGER NOT NULL PRIMARY KEY "
        "AUTOINCREMENT, State TEXT(12), Acknowledged BOOLEAN, Notification TEXT(10), DeviceType "
        "TEXT(15), DeviceInstance BIGINT, AlarmType TEXT(15), Description TEXT(30), AlarmTime "
        "DATETIME, ResolvedTime DATETIME, AcknowledgedTime DATETIME, NotificationTime DATETIME, "
        "Context TEXT(60), Severity SMALLINT NOT NULL DEFAULT 2, Operator TEXT(40));"
        "INSERT INTO Alarms (AlarmID, State, DeviceInstance, Severity, Operator) VALUES "
        "(4, 'Active', 70000, 1, 'Jo')");
}

TEST_F(UpgradeTest, AFileOfALaterVersionIsRefusedAndLeftAsItIs) {
    MakeLaterAlarms(*raw_);
    raw_->Exec("PRAGMA user_version = 2");
    // The raw handle is released so nothing but the store touches the file from here on.
    raw_.reset();
    const auto contents = [&] {
        // The whole file is read as bytes, so any change at all, even from the failed open, breaks
        // the comparison.
        std::ifstream in(DbPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = contents();
    auto store = MakeStore();
    EXPECT_FALSE(store->OpenDatabase());
    ASSERT_EQ(ui.DatabaseErrors().size(), 1u) << Errors();
    EXPECT_EQ(ui.DatabaseErrors()[0],
              "Error, opening database\nDescription: %s|The database " + DbPath() +
                  " was written by a later version of this program (schema 2; this version "
                  "knows schemas up to 1). It is left as it is: start the later version, or move "
                  "the file away to start with a new one.");
    // The store is destroyed before the second read, so whatever it does on close is covered by
    // the comparison and by the -wal check.
    store.reset();
    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(FileExists(DbPath() + "-wal"));
}

TEST_F(UpgradeTest, ARebuildCarriesTheColumnsItDoesNotKnowWithTheirData) {
    MakeLaterAlarms(*raw_);
    raw_->Exec("PRAGMA user_version = 0");
    Reopen();
    // BIGINT becomes INTEGER, and the unknown Severity and Operator keep their place after
    // Context, along with their types and data.
    EXPECT_EQ(Columns("Alarms"),
              (std::vector<std::string>{
                  "AlarmID INTEGER", "State TEXT(12)", "Acknowledged BOOLEAN",
                  "Notification TEXT(10)", "DeviceType TEXT(15)", "DeviceInstance INTEGER",
                  "AlarmType TEXT(15)", "Description TEXT(30)", "AlarmTime DATETIME",
                  "ResolvedTime DATETIME", "AcknowledgedTime DATETIME", "NotificationTime DATETIME",
                  "Context TEXT(60)", "Severity SMALLINT", "Operator TEXT(40)"}));
    EXPECT_EQ(raw_->Query("SELECT AlarmID, State, DeviceInstance, Severity, Operator FROM Alarms"),
              (std::vector<std::vector<std::string>>{{"4", "Active", "70000", "1", "Jo"}}));
    // A row inserted without Severity gets 2, so the rebuild kept the column's DEFAULT as well as
    // its data.
    raw_->Exec("INSERT INTO Alarms (State) VALUES ('Resolved')");
    EXPECT_EQ(raw_->One("SELECT Severity FROM Alarms WHERE State = 'Resolved'"), "2");
}

}  // namespace
}  // namespace corvane::testing
