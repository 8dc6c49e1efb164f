#include <map>

#include "StoreFixture.h"

namespace corvane::testing {
namespace {

// Adds nothing of its own; the tests use StoreTest's temporary folder, OpenStore and DbPath.
class SchemaTest : public StoreTest {};

// name:declared type:not null:default, in column order.
const std::map<std::string, std::vector<std::string>>& ExpectedColumns() {
    // The four state lookup tables share one layout, so it is written once here and copied into
    // the map under each of their names.
    static const std::vector<std::string> states = {"StateIndex:SMALLINT:1:", "State:TEXT(10):0:"};
    // Shared by Requests and RequestsArchive; RequestID is the only column marked not null.
    static const std::vector<std::string> requests = {
        "RequestID:INTEGER:1:",    "State:TEXT(10):0:",        "RequestTime:DATETIME:0:",
        "ActiveTime:DATETIME:0:",  "FinishedTime:DATETIME:0:", "End1IntercomIndex:SMALLINT:0:",
        "End1Function:TEXT(2):0:", "End1Number:INTEGER:0:",    "End1Talk:BOOLEAN:0:",
        "End1Listen:BOOLEAN:0:",   "End1Inactive:BOOLEAN:0:",  "End2IntercomIndex:SMALLINT:0:",
        "End2Function:TEXT(2):0:", "End2Number:INTEGER:0:",    "End2Talk:BOOLEAN:0:",
        "End2Listen:BOOLEAN:0:",   "End2Inactive:BOOLEAN:0:",  "Trunk1Index:SMALLINT:0:",
        "Trunk2Index:SMALLINT:0:"};
    // Shared by Alarms and AlarmsArchive; AlarmID is the only column marked not null.
    static const std::vector<std::string> alarms = {
        "AlarmID:INTEGER:1:",           "State:TEXT(12):0:",
        "Acknowledged:BOOLEAN:0:",      "Notification:TEXT(10):0:",
        "DeviceType:TEXT(15):0:",       "DeviceInstance:INTEGER:0:",
        "AlarmType:TEXT(15):0:",        "Description:TEXT(30):0:",
        "AlarmTime:DATETIME:0:",        "ResolvedTime:DATETIME:0:",
        "AcknowledgedTime:DATETIME:0:", "NotificationTime:DATETIME:0:",
        "Context:TEXT(60):0:"};
    // Defaults appear as SQLite keeps their text, so "' '" is a quoted one-space literal and "-1"
    // a bare number; an empty last field means no default, because the query maps a NULL
    // dflt_value to ''. Each table is looked up by name, so the map's own key order does not
    // matter.
    static const std::map<std::string, std::vector<std::string>> expected = {
        {"TrunkStates", states},
        {"RequestStates", states},
        {"AlarmStates", states},
        {"NotifyStates", states},
        {"TestResults", {"ResultIndex:SMALLINT:1:", "TestResult:TEXT(10):0:' '"}},
        {"dbStatus",
         {"GlobalChange:SMALLINT:1:", "TrunkAdds:SMALLINT:1:", "TrunkDels:SMALLINT:1:",
          "TrunkEdits:SMALLINT:1:", "AlphaAdds:SMALLINT:1:", "AlphaDels:SMALLINT:1:",
          "AlphaEdits:SMALLINT:1:", "RequestAdds:SMALLINT:1:", "RequestDels:SMALLINT:1:",
          "RequestEdits:SMALLINT:1:", "IntercomAdds:SMALLINT:1:", "IntercomDels:SMALLINT:1:",
          "IntercomEdits:SMALLINT:1:"}},
        {"Intercoms",
         {"IntercomIndex:SMALLINT:1:", "IntercomName:TEXT(20):0:", "SerialPort:SMALLINT:0:",
          "BaudRate:INTEGER:0:", "ComState:TEXT(20):0:", "ErrorCounter:INTEGER:0:",
          "Alarms:BOOLEAN:0:-1", "Notify:BOOLEAN:0:-1", "ConnType:TEXT(15):0:",
          "IPAddr1:TEXT(15):0:", "IPAddr2:TEXT(15):0:", "CascadeCost:INTEGER:0:"}},
        {"Alphas",
         {"AsgnKey:INTEGER:1:", "IntercomIndex:SMALLINT:1:", "Function:TEXT(2):1:",
          "Number:SMALLINT:1:", "Alpha:TEXT(20):0:"}},
        {"Trunks",
         {"TrunkIndex:SMALLINT:1:",
          "State:TEXT(10):0:",
          "TestTime:DATETIME:0:",
          "TestResult:TEXT(10):0:' '",
          "TestData:TEXT(255):0:",
          "CascadedTrunkIndex:SMALLINT:0:",
          "UseFixed:BOOLEAN:0:",
          "CanCascade:BOOLEAN:0:",
          "End1IntercomIndex:SMALLINT:0:",
          "End1Number:SMALLINT:0:",
          "End2IntercomIndex:SMALLINT:0:",
          "End2Number:SMALLINT:0:",
          "Fixed1IntercomIndex:SMALLINT:0:",
          "Fixed1Function:TEXT(2):0:",
          "Fixed1Number:SMALLINT:0:",
          "Fixed2IntercomIndex:SMALLINT:0:",
          "Fixed2Function:TEXT(2):0:",
          "Fixed2Number:SMALLINT:0:",
          "AutoTest:BOOLEAN:0:-1",
          "Alarms:BOOLEAN:0:-1",
          "Notify:BOOLEAN:0:-1",
          "OOS:BOOLEAN:0:0"}},
        // A primary key holds no null, so ToIntercomIndex is NOT NULL as part of it.
        {"TrunkSummary",
         {"FromIntercomIndex:SMALLINT:1:", "ToIntercomIndex:SMALLINT:1:", "NumTrunks:SMALLINT:0:",
          "NumAllocated:SMALLINT:0:", "NumInUse:SMALLINT:0:", "NumMaint:SMALLINT:0:",
          "NumOOS:SMALLINT:0:"}},
        {"Requests", requests},
        {"RequestsArchive", requests},
        {"Alarms", alarms},
        {"AlarmsArchive", alarms},
        {"Log",
         {"Time:DATETIME:1:", "Type:TEXT(20):1:", "IntercomIndex:SMALLINT:0:",
          "TrunkIndex:SMALLINT:0:", "Description:TEXT(255):1:"}},
    };
    // Built once on first call and returned by reference, so every caller shares the one instance.
    return expected;
}

// Primary-key columns per table, comma-joined in key order as group_concat yields them; "" marks a
// table with no declared key (dbStatus, Log).
const std::map<std::string, std::string>& ExpectedKeys() {
    static const std::map<std::string, std::string> keys = {
        {"TrunkStates", "StateIndex"},
        {"RequestStates", "StateIndex"},
        {"AlarmStates", "StateIndex"},
        {"NotifyStates", "StateIndex"},
        {"TestResults", "ResultIndex"},
        {"dbStatus", ""},
        {"Intercoms", "IntercomIndex"},
        {"Alphas", "AsgnKey"},
        {"Trunks", "TrunkIndex"},
        {"TrunkSummary", "FromIntercomIndex,ToIntercomIndex"},
        {"Requests", "RequestID"},
        {"RequestsArchive", "RequestID"},
        {"Alarms", "AlarmID"},
        {"AlarmsArchive", "AlarmID"},
        {"Log", ""},
    };
    return keys;
}

TEST_F(SchemaTest, EveryTableHasItsColumnsInOrderWithTypeWidthNullAndDefault) {
    // Opening the store creates the file and its schema; the store stays alive for the whole test,
    // so RawDb reads the file as a second connection.
    auto store = OpenStore();
    RawDb raw(DbPath());
    // Leaves out SQLite's internal tables, such as sqlite_sequence, which AUTOINCREMENT creates
    // and which would otherwise raise the count by one.
    const auto tables = raw.Query(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name");
    // Only the count is compared here; a table missing from the file shows up in the loop below as
    // an empty column list.
    EXPECT_EQ(tables.size(), ExpectedColumns().size());
    for (const auto& [table, columns] : ExpectedColumns()) {
        std::vector<std::string> actual;
        // notnull is quoted because it is an SQL keyword in SQLite. ORDER BY cid gives declaration
        // order, so a column moved to another position fails the comparison.
        for (const auto& row : raw.Query("SELECT name, type, \"notnull\", ifnull(dflt_value, '') "
                                         "FROM pragma_table_info('" +
                                         table + "') ORDER BY cid")) {
            // For example, the row {"State", "TEXT(10)", "0", ""} becomes "State:TEXT(10):0:"; the
            // type keeps its declared width.
            actual.push_back(row[0] + ":" + row[1] + ":" + row[2] + ":" + row[3]);
        }
        // Streaming the table name labels which table failed.
        EXPECT_EQ(actual, columns) << table;
    }
    // The layout's version, for the programs that read the file later.
    EXPECT_EQ(raw.One("PRAGMA user_version"), "1");
}

TEST_F(SchemaTest, KeysIndexesAndViews) {
    auto store = OpenStore();
    RawDb raw(DbPath());
    for (const auto& [table, key] : ExpectedKeys()) {
        EXPECT_EQ(raw.One("SELECT ifnull(group_concat(name), '') FROM (SELECT name FROM "
                          "pragma_table_info('" +
                          table + "') WHERE pk > 0 ORDER BY pk)"),
                  key)
            << table;
    }
    // Auto-numbered ids are never used again.
    for (const char* table : {"Requests", "RequestsArchive", "Alarms", "AlarmsArchive"}) {
        // Searches the stored CREATE TABLE text for the keyword; find returns npos when it is
        // absent.
        EXPECT_NE(raw.One(std::string("SELECT sql FROM sqlite_master WHERE name = '") + table + "'")
                      .find("AUTOINCREMENT"),
                  std::string::npos)
            << table;
    }
    // The one named index of the schema ignores nulls; the others are the lists' own.
    EXPECT_EQ(raw.Query("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                        "ORDER BY name"),
              (std::vector<std::vector<std::string>>{{"Alphas_EndKey"},
                                                     {"Intercoms_SecondaryKey"},
                                                     {"Trunks_End1Key"},
                                                     {"Trunks_End2Key"},
                                                     {"Trunks_ResultKey"},
                                                     {"Trunks_ServiceKey"}}));
    EXPECT_EQ(raw.One("SELECT partial FROM pragma_index_list('Intercoms') WHERE name = "
                      "'Intercoms_SecondaryKey'"),
              "1");
    EXPECT_EQ(raw.One("SELECT group_concat(name) FROM pragma_index_info('Intercoms_SecondaryKey')"),
              "IntercomName");
    // Relations are declared, never enforced.
    EXPECT_EQ(raw.Query("SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list('Trunks') "
                        "ORDER BY \"from\""),
              (std::vector<std::vector<std::string>>{
                  {"End1IntercomIndex", "Intercoms", "IntercomIndex"},
                  {"End2IntercomIndex", "Intercoms", "IntercomIndex"}}));
    EXPECT_EQ(raw.One("PRAGMA foreign_keys"), "0");
    EXPECT_EQ(raw.Query("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"),
              (std::vector<std::vector<std::string>>{
                  {"AllNames"}, {"DuplicateTrunkEnds"}, {"PortNames"}}));
    // integrity_check returns the single row "ok" only when it finds no problem.
    EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
    // WAL mode is recorded in the database file itself, so a fresh connection reports it.
    EXPECT_EQ(raw.One("PRAGMA journal_mode"), "wal");
}

TEST_F(SchemaTest, AFileWithoutTheListsIndexesGetsThemWhenOpened) {
    // The store is released at once, so the drops below run with no store object alive.
    OpenStore().reset();
    {
        // The block closes this connection before the store is opened again.
        RawDb raw(DbPath());
        for (const char* index : {"Alphas_EndKey", "Trunks_ResultKey", "Trunks_ServiceKey",
                                  "Trunks_End1Key", "Trunks_End2Key"}) {
            // Intercoms_SecondaryKey is not dropped; only these five are, and the count below
            // expects all five back.
            raw.Query(std::string("DROP INDEX ") + index);
        }
    }
    auto store = OpenStore();
    RawDb raw(DbPath());
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                      "('Alphas_EndKey', 'Trunks_ResultKey', 'Trunks_ServiceKey', "
                      "'Trunks_End1Key', 'Trunks_End2Key')"),
              "5");
}

TEST_F(SchemaTest, LookupRowsAndTheStatusRowAreThereAfterOpening) {
    auto store = OpenStore();
    RawDb raw(DbPath());
    // Returns "index=text" strings in index order, e.g. "2=In Use".
    auto rows = [&](const std::string& table, const char* index, const char* text) {
        std::vector<std::string> out;
        for (const auto& r : raw.Query(std::string("SELECT ") + index + ", " + text + " FROM " +
                                       table + " ORDER BY " + index)) {
            out.push_back(r[0] + "=" + r[1]);
        }
        return out;
    };
    EXPECT_EQ(rows("TrunkStates", "StateIndex", "State"),
              (std::vector<std::string>{"0=Idle", "1=Alloc", "2=In Use", "3=Maint"}));
    EXPECT_EQ(rows("RequestStates", "StateIndex", "State"),
              (std::vector<std::string>{"0=Alloc", "1=Queued", "2=Active", "3=Finished",
                                        "4=Incomplete"}));
    // The last entry, "6= ", is a single space, the same text as the TestResult column default.
    EXPECT_EQ(rows("TestResults", "ResultIndex", "TestResult"),
              (std::vector<std::string>{"0=Pass", "1=Fail", "2=Error", "3=Pending", "4=Testing",
                                        "5=Skipped", "6= "}));
    EXPECT_EQ(rows("AlarmStates", "StateIndex", "State"),
              (std::vector<std::string>{"0=Active", "1=Resolved", "2=Stale", "3=Unresolved"}));
    EXPECT_EQ(rows("NotifyStates", "StateIndex", "State"),
              (std::vector<std::string>{"0=None", "1=Pending", "2=Cancelled", "3=Sent",
                                        "4=Suppressed", "5=Aborted", "6=Error", "7=Skipped"}));
    // Exactly one row, with 13 cells all "0", one for each dbStatus column listed in
    // ExpectedColumns.
    EXPECT_EQ(raw.Query("SELECT * FROM dbStatus"),
              (std::vector<std::vector<std::string>>{std::vector<std::string>(13, "0")}));
}

TEST_F(SchemaTest, TextComparesWithoutCaseAndDefaultsApply) {
    auto store = OpenStore();
    // The store is closed first; every write below goes through RawDb alone.
    store->CloseDatabase();
    RawDb raw(DbPath());
    // Only two columns are given, so every other column takes its default or NULL.
    raw.Exec("INSERT INTO Intercoms (IntercomIndex, IntercomName) VALUES (1, 'North')");
    raw.Exec("INSERT INTO Trunks (TrunkIndex) VALUES (7)");
    // SQLite's default BINARY collation compares bytes, so this match needs IntercomName to carry
    // a collation that ignores case.
    EXPECT_EQ(raw.One("SELECT count(*) FROM Intercoms WHERE IntercomName = 'NORTH'"), "1");
    // Concatenation turns the integer defaults into text, giving "-1,-1".
    EXPECT_EQ(raw.One("SELECT Alarms || ',' || Notify FROM Intercoms"), "-1,-1");
    // The three -1 defaults, then OOS's 0, then brackets that make the one-space TestResult
    // default visible.
    EXPECT_EQ(raw.One("SELECT AutoTest || Alarms || Notify || OOS || '[' || TestResult || ']' "
                      "FROM Trunks"),
              "-1-1-10[ ]");
}

TEST_F(SchemaTest, TrunksWithBothEndsOnOneIntercomAreListedOnce) {
    auto store = OpenStore();
    store->CloseDatabase();
    RawDb raw(DbPath());
    // 1 and 2 share an end; 3 has both ends on intercom 5; 4 and 5 conflict with nothing.
    raw.Exec(
        "INSERT INTO Trunks (TrunkIndex, End1IntercomIndex, End1Number, End2IntercomIndex, "
        "End2Number) VALUES (1, 1, 10, 2, 20), (2, 1, 10, 3, 30), (3, 5, 1, 5, 2), "
        "(4, 6, 1, 7, 1), (5, 8, 1, 9, 1)");
    // Trunks 1 and 2 share the end intercom 1 number 10, so they appear once in each order. Trunk
    // 3 has both ends on intercom 5, with numbers 1 and 2, and pairs with itself once. Trunks 4
    // and 5 do not appear.
    EXPECT_EQ(raw.Query("SELECT Trunk1, Trunk2 FROM DuplicateTrunkEnds ORDER BY Trunk1, Trunk2"),
              (std::vector<std::vector<std::string>>{{"1", "2"}, {"2", "1"}, {"3", "3"}}));
}

}  // namespace
}  // namespace corvane::testing
