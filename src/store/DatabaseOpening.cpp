// Opening the database: creation when missing, the upgrade of older layouts, the lookup
// rows, the long-lived recordsets and the clean-up after the last run.
#include <sqlite3.h>

#include "log/LogLevels.h"
#include "model/StoredStates.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "settings/AppSettings.h"
#include "store/DaoException.h"
#include "store/DatabaseFiles.h"
#include "store/DatabaseSchema.h"
#include "store/VorlinDatabase.h"

namespace corvane {
namespace {

// Matches with sqlite3_stricmp, ASCII case-insensitively as SQLite compares identifiers. The
// pointer goes into columns and is valid only while that vector lives; a missing name gives
// nullptr.
const DaoColumnInfo* FindColumn(const std::vector<DaoColumnInfo>& columns,
                                const std::string& name) {
    for (const auto& c : columns) {
        if (sqlite3_stricmp(c.name.c_str(), name.c_str()) == 0) {
            return &c;
        }
    }
    return nullptr;
}

// Uses the same case-insensitive match as FindColumn, so a column named "state" in the file counts
// as the layout's State.
bool InLayout(const TableLayout& layout, const std::string& column) {
    for (const auto& f : layout.fields) {
        if (sqlite3_stricmp(f.name.c_str(), column.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

// Whether the file's column takes every value of the field: of its kind and at least as wide.
bool HoldsField(const DaoColumnInfo& column, const CDaoFieldInfo& field) {
    const DaoColumnType& type = column.type;
    // A declared type the engine does not recognise never holds a field, so WidenTable rebuilds
    // such a table.
    if (!type.known) {
        return false;
    }
    switch (field.type) {
        case DaoType::Text:
            // A width of 0 means no limit. A text column declared 10 wide for a 12-wide field
            // fails the test; one declared 30 wide passes.
            return type.type == DaoType::Text && (type.width == 0 || type.width >= field.size);
        case DaoType::Integer:
            // An Integer field also fits a Long column, the wider of the two.
            return type.type == DaoType::Integer || type.type == DaoType::Long;
        default:
            return type.type == field.type;
    }
}

int SchemaVersionOf(CDaoDatabase& db) {
    DaoStatement version = db.Prepare("PRAGMA user_version", false);
    return version.Step() ? static_cast<int>(version.ColumnInteger(0)) : 0;
}

// With the default empty sql, the recordset opens its own table.
template <typename Recordset>
std::unique_ptr<Recordset> OpenTable(CDaoDatabase& db, const std::string& sql = {}) {
    auto rs = std::make_unique<Recordset>(db);
    rs->Open(DaoOpenType::Table, sql);
    return rs;
}

}  // namespace

// The order matters. The file is created or checked, compaction may be offered, then the columns
// are upgraded before the recordsets on those tables open, and the start-up passes run last on
// open recordsets. Any CDaoException after the file is open ends with a message and false.
bool CVorlinDatabase::OpenDatabase() {
    CloseDatabase();
    db_ = std::make_unique<CDaoDatabase>(log_);
    fileMoveTold_ = false;
    // What a creation killed half-way left is no database.
    RemoveDatabaseFiles(path_ + ".new");
    if (!FileExists(path_)) {
        if (!CreateDatabase()) {
            return false;
        }
    } else if (!OpenFileOfKnownSchema()) {
        return false;
    } else if (FileSize(path_) > settings_.Snapshot().CompactDBThreshold) {
        OfferCompaction();
    }
    // Checked again because compaction closes the connection and renames a file onto path_; if no
    // file is there now, a new one is made.
    if (!FileExists(path_) && !CreateDatabase()) {
        return false;
    }
    try {
        // After a creation or a compaction the connection is closed. It is still open only when
        // OpenFileOfKnownSchema succeeded and no compaction ran.
        if (!db_->IsOpen()) {
            db_->Open(path_);
        }
        // A file of another program fails here, before anything is written to it.
        dbStatus_ = OpenTable<CDBStatusRS>(*db_);
        // Switching to WAL writes to the file, which is why it follows the table open that checks
        // the file.
        db_->UseWalJournal();
        // An empty dbStatus table gets its single row, with all thirteen counters at 0.
        if (dbStatus_->IsBOF() && dbStatus_->IsEOF()) {
            dbStatus_->AddNew();
            for (DaoInt16* counter :
                 {&dbStatus_->m_GlobalChange, &dbStatus_->m_TrunkAdds, &dbStatus_->m_TrunkDels,
                  &dbStatus_->m_TrunkEdits, &dbStatus_->m_AlphaAdds, &dbStatus_->m_AlphaDels,
                  &dbStatus_->m_AlphaEdits, &dbStatus_->m_RequestAdds, &dbStatus_->m_RequestDels,
                  &dbStatus_->m_RequestEdits, &dbStatus_->m_IntercomAdds,
                  &dbStatus_->m_IntercomDels, &dbStatus_->m_IntercomEdits}) {
                *counter = 0;
            }
            dbStatus_->Update();
        }
        // Leaves the recordset on the one status row for the code that reads it later.
        dbStatus_->MoveFirst();
        FillLookupTables();

        // Intercoms gains its missing columns before the widen check and before its recordset
        // opens, so the recordset sees the final columns.
        UpgradeIntercoms();
        WidenTable(IntercomsLayout(), "Intercoms");
        intercoms_ = OpenTable<CIntercomsRS>(*db_);

        // Six columns identify the layout from before NumOOS; the current layout has seven.
        if (db_->GetTableColumns("TrunkSummary").size() == 6) {
            AddField("TrunkSummary", TrunkSummaryLayout(), "NumOOS", false);
        }
        // The write-back rebuilds the summary on every run.
        if (!ClearTrunkSummary()) {
            return false;
        }
        summary_ = OpenTable<CSummaryRS>(*db_);

        // Twenty-one columns are the Trunks layout without OOS. It is added with its default of 0,
        // so existing rows read as not out of service.
        if (db_->GetTableColumns("Trunks").size() == 21) {
            AddField("Trunks", TrunksLayout(), "OOS", true);
        }
        trunks_ = OpenTable<CTrunksRS>(*db_);
        trunkStates_ = OpenTable<CTrunks2RS>(*db_);
        alphas_ = OpenTable<CAlphasRS>(*db_);

        for (const char* table : {"Alarms", "AlarmsArchive"}) {
            // Twelve columns are the alarm layout without Context. It is added with no default, so
            // existing rows hold NULL there.
            if (db_->GetTableColumns(table).size() == 12) {
                AddField(table, AlarmsLayout(), "Context", false);
            }
            WidenTable(AlarmsLayout(), table);
        }
        for (const char* table : {"Requests", "RequestsArchive"}) {
            WidenTable(RequestsLayout(), table);
        }
        // The stored version is only raised here; OpenFileOfKnownSchema already refused a higher
        // one.
        if (SchemaVersionOf(*db_) < kSchemaVersion) {
            db_->Execute(StrFormat("PRAGMA user_version = %d", kSchemaVersion));
            log_.Printf(loglevel::kNotice, "Database upgrade: schema version %d", kSchemaVersion);
        }
        // Runs after the rebuilds above, which recreate the alarm and request tables.
        KeepAlarmAndRequestIdsAboveArchives();
        // On the upgraded tables: an older Trunks table gains the column its index needs.
        CreateListIndexes();

        // alarms_ must be open before the alarm pass, which repositions it; the same holds for
        // requests_ and the request pass.
        alarms_ = OpenTable<CAlarmsRS>(*db_);
        RunAlarmStartupPass();
        pendingNotifications_ = std::make_unique<CAlarmsRS>(*db_);
        // The filter compares with the stored text of Pending; the recordset lists those alarms in
        // NotificationTime order.
        pendingNotifications_->m_strFilter =
            "Notification = '" + StoredText(NotificationState::Pending) + "'";
        pendingNotifications_->m_strSort = "NotificationTime";
        pendingNotifications_->Open(DaoOpenType::Dynaset);
        requests_ = OpenTable<CRequestsRS>(*db_);
        requestUpdates_ = OpenTable<CRequests2RS>(*db_);
        // The write-back seeks these rows on every tick.
        for (CDaoRecordset* rs : std::initializer_list<CDaoRecordset*>{
                 intercoms_.get(), trunkStates_.get(), requests_.get(), requestUpdates_.get()}) {
            rs->KeepRowValues();
        }
        RunRequestStartupPass();
        return true;
    } catch (const CDaoException& e) {
        // Recordsets opened before the failure stay assigned to their members.
        ReportDaoException(e, "Error, opening database\nDescription: %s");
        return false;
    }
}

// For each lookup table, opens a recordset on it and fills it only when it is empty. Each text
// becomes a row whose index is its position: a list of three texts gives the indexes 0, 1 and 2.
// The recordset is kept open in a member: TestResults in testResults_, and the others by name,
// where any name not matched earlier ends in notifyStateNames_.
void CVorlinDatabase::FillLookupTables() {
    for (const auto& lookup : LookupTables()) {
        const std::string table = lookup.table;
        auto fill = [&](auto& rs, auto& index, auto& text) {
            rs.Open(DaoOpenType::Table, "[" + table + "]");
            if (!(rs.IsBOF() && rs.IsEOF())) {
                return;  // rows already there stay as they are
            }
            for (size_t i = 0; i < lookup.texts.size(); ++i) {
                rs.AddNew();
                index = static_cast<int16_t>(i);
                text = lookup.texts[i];
                rs.Update();
                // Makes the row just added the current one before the next AddNew.
                rs.SetBookmark(rs.GetLastModifiedBookmark());
            }
        };
        if (table == "TestResults") {
            testResults_ = std::make_unique<CTestResultsRS>(*db_);
            fill(*testResults_, testResults_->m_ResultIndex, testResults_->m_TestResult);
            continue;
        }
        auto states = std::make_unique<CStatesRS>(*db_);
        fill(*states, states->m_StateIndex, states->m_State);
        (table == "TrunkStates"     ? trunkStateNames_
         : table == "RequestStates" ? requestStateNames_
         : table == "AlarmStates"   ? alarmStateNames_
                                    : notifyStateNames_) = std::move(states);
    }
}

// Looks the field up in the layout by exact, case-sensitive name; an unknown name adds nothing and
// logs nothing. The column is added as nullable because SQLite's ADD COLUMN refuses NOT NULL
// without a non-null default. Without withDefault, existing rows hold NULL in it.
void CVorlinDatabase::AddField(const std::string& table, const TableLayout& layout,
                               const char* field, bool withDefault) {
    for (CDaoFieldInfo info : layout.fields) {
        if (info.name == field) {
            info.required = false;
            if (!withDefault) {
                info.defaultValue.clear();
            }
            // Passing false keeps the new column out of the primary key, so it gets no NOT NULL
            // from being part of it.
            db_->Execute("ALTER TABLE " + QuoteIdentifier(table) + " ADD COLUMN " +
                         FieldDefinition(info, false));
            log_.Printf(loglevel::kNotice, "Database upgrade: added %s.%s", table.c_str(), field);
            return;
        }
    }
}

// Returns true with the connection left open for any version up to kSchemaVersion, including 0. A
// later version closes the connection, is logged and reported, and returns false, as an open
// failure does.
bool CVorlinDatabase::OpenFileOfKnownSchema() {
    try {
        db_->Open(path_);
        const int version = SchemaVersionOf(*db_);
        if (version <= kSchemaVersion) {
            return true;
        }
        db_->Close();
        // Its tables would be rebuilt to an older layout, losing what this version does not
        // know of them.
        const CDaoException refused(
            StrFormat("The database %s was written by a later version of this program (schema "
                      "%d; this version knows schemas up to %d). It is left as it is: start the "
                      "later version, or move the file away to start with a new one.",
                      path_.c_str(), version, kSchemaVersion),
            SQLITE_CANTOPEN);
        log_.Printf(loglevel::kAlways, "%s", refused.Description().c_str());
        ReportDaoException(refused, "Error, opening database\nDescription: %s");
    } catch (const CDaoException& e) {
        ReportDaoException(e, "Error, opening database\nDescription: %s");
    }
    return false;
}

void CVorlinDatabase::UpgradeIntercoms() {
    // The column count picks the upgrade. A file with 8 columns gets three and reaches 11, so the
    // second check then adds CascadeCost and a file of either older layout ends at 12 in one call.
    if (db_->GetTableColumns("Intercoms").size() == 8) {
        for (const char* field : {"ConnType", "IPAddr1", "IPAddr2"}) {
            AddField("Intercoms", IntercomsLayout(), field, false);
        }
    }
    if (db_->GetTableColumns("Intercoms").size() == 11) {
        AddField("Intercoms", IntercomsLayout(), "CascadeCost", false);
    }
}

// The columns are read once, and the table is rebuilt at most once, at the first layout field
// whose file column does not hold it. Fields missing from the file are not added here, and a table
// whose columns all hold is left alone.
void CVorlinDatabase::WidenTable(const TableLayout& layout, const std::string& table) {
    const auto columns = db_->GetTableColumns(table);
    for (const auto& field : layout.fields) {
        const DaoColumnInfo* column = FindColumn(columns, field.name);
        if (column != nullptr && !HoldsField(*column, field)) {
            RebuildTable(layout, table, columns);
            return;
        }
    }
}

// Only the layout's columns that exist in the file are copied; the others take their default or
// NULL in the new table. The whole rebuild runs inside one transaction committed at the end.
void CVorlinDatabase::RebuildTable(const TableLayout& layout, const std::string& table,
                                   const std::vector<DaoColumnInfo>& columnsNow) {
    // Every row and every column goes over: the layout's columns in their layout's types,
    // those of another program's or another version's as they are declared (type, NOT NULL,
    // default), after them.
    std::string columns;
    for (const auto& f : layout.fields) {
        if (FindColumn(columnsNow, f.name) != nullptr) {
            columns += (columns.empty() ? "" : ", ") + QuoteIdentifier(f.name);
        }
    }
    std::vector<std::string> others;
    std::string otherNames;
    for (const auto& c : columnsNow) {
        if (InLayout(layout, c.name)) {
            continue;
        }
        std::string definition = QuoteIdentifier(c.name);
        if (!c.declaredType.empty()) {
            definition += " " + c.declaredType;
        }
        if (c.notNull) {
            definition += " NOT NULL";
        }
        if (!c.defaultValue.empty()) {
            definition += " DEFAULT (" + c.defaultValue + ")";
        }
        others.push_back(std::move(definition));
        columns += ", " + QuoteIdentifier(c.name);
        otherNames += (otherNames.empty() ? "" : ", ") + c.name;
    }
    log_.Printf(loglevel::kNotice, "Database upgrade: rebuilding table %s%s%s", table.c_str(),
                otherNames.empty() ? "" : ", keeping its columns ", otherNames.c_str());
    const std::string quoted = QuoteIdentifier(table);
    // The counter is read before the drop, because dropping the table also drops its
    // sqlite_sequence row.
    int64_t sequence = 0;
    CDaoTransaction transaction(*db_);
    if (db_->TableExists("sqlite_sequence")) {
        DaoStatement seq = db_->Prepare("SELECT seq FROM sqlite_sequence WHERE name = ?", false);
        seq.BindText(1, table);
        if (seq.Step()) {
            sequence = seq.ColumnInteger(0);
        }
    }
    // Removes a temp table that an interrupted rebuild may have left behind.
    db_->Execute("DROP TABLE IF EXISTS \"temp\"");
    db_->Execute(CreateTableSql(layout, "temp", others));
    // By name, so that a column order that differs from the layout cannot shift values.
    db_->Execute("INSERT INTO \"temp\" (" + columns + ") SELECT " + columns + " FROM " + quoted);
    db_->Execute("DROP TABLE " + quoted);
    // Views name the table; they are checked again only once it has its name back.
    db_->Execute("PRAGMA legacy_alter_table = ON");
    db_->Execute("ALTER TABLE \"temp\" RENAME TO " + quoted);
    db_->Execute("PRAGMA legacy_alter_table = OFF");
    // The index made with the temp table is named after "temp"; it is dropped and made again under
    // the table's own name.
    db_->Execute("DROP INDEX IF EXISTS " +
                 QuoteIdentifier(IndexNameInFile("temp", "SecondaryKey")));
    db_->Execute(CreateSecondaryIndexSql(layout, table));
    // The copied rows set the counter only to their highest id. With a stored 50 and a highest row
    // of 42, the max() brings it back to 50.
    if (sequence > 0) {
        // Numbers handed out before stay used, also those of rows no longer there.
        db_->Execute("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?",
                     {DaoValue(static_cast<long long>(sequence)), DaoValue(table)});
    }
    transaction.Commit();
}

// Makes sure a sqlite_sequence row exists for Alarms and for Requests, then raises the counter
// only when it is below the highest id in the table or its archive. With 10 in Alarms, 25 in
// AlarmsArchive and a counter of 12, the counter becomes 25, so the next alarm gets 26.
void CVorlinDatabase::KeepAlarmAndRequestIdsAboveArchives() {
    if (!db_->TableExists("sqlite_sequence")) {
        return;  // no auto-numbered table in this file
    }
    struct Pair {
        const char* table;
        const char* archive;
        const char* id;
    };
    for (const Pair& p : {Pair{"Alarms", "AlarmsArchive", "AlarmID"},
                          Pair{"Requests", "RequestsArchive", "RequestID"}}) {
        // Rows moved to the archive keep their numbers, so a new row must never get one of
        // them, whatever happened to the counter (a rebuild, a tool, a copy of the file).
        const std::string highest = StrFormat(
            "max((SELECT ifnull(max(%s), 0) FROM %s), (SELECT ifnull(max(%s), 0) FROM %s))", p.id,
            p.table, p.id, p.archive);
        db_->Execute(
            StrFormat("INSERT INTO sqlite_sequence (name, seq) SELECT '%s', 0 WHERE NOT "
                      "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = '%s')",
                      p.table, p.table));
        db_->Execute(StrFormat("UPDATE sqlite_sequence SET seq = %s WHERE name = '%s' AND seq < %s",
                               highest.c_str(), p.table, highest.c_str()));
        // Counts only the UPDATE, so an inserted counter row that needed no raise is not logged.
        if (db_->GetRecordsAffected() > 0) {
            log_.Printf(loglevel::kNotice, "Id counter of %s raised above the ids in %s and %s",
                        p.table, p.table, p.archive);
        }
    }
}

// The start-up passes change the rows a walk in key order would change, in one statement.
void CVorlinDatabase::RunAlarmStartupPass() {
    // Every Active alarm of the busy type becomes Stale. Only when the setting is on, those whose
    // notification is still Pending also become Aborted, with NotificationTime set to now.
    const bool abort = settings_.Snapshot().AbortNotificationForStaleAlarms;
    const DaoValue now = DaoValue::Date(clock_.Now());
    const DaoValue active = StoredText(AlarmState::Active);
    const DaoValue stale = StoredText(AlarmState::Stale);
    // The alarm type is compared with this loaded string as it is stored.
    const DaoValue busy = LoadString(ids::kAlarmCategoryBusy);
    const DaoValue pending = StoredText(NotificationState::Pending);
    const DaoValue aborted = StoredText(NotificationState::Aborted);
    // ?2 carries the setting as a number, so the CASE tests it with <> 0.
    const DaoValue abortPending = abort;
    // The numbered parameters follow the order of the value list: ?1 is stale, ?6 is active, and
    // ?7 is the busy type.
    db_->Execute(
        "UPDATE Alarms SET State = ?1, "
        "NotificationTime = CASE WHEN ?2 <> 0 AND Notification = ?3 THEN ?4 "
        "ELSE NotificationTime END, "
        "Notification = CASE WHEN ?2 <> 0 AND Notification = ?3 THEN ?5 ELSE Notification END "
        "WHERE State = ?6 AND AlarmType = ?7",
        {stale, abortPending, pending, now, aborted, active, busy});
    if (db_->GetRecordsAffected() > 0) {
        log_.Printf(loglevel::kNotice, "%ld busy alarms of the last run are stale",
                    db_->GetRecordsAffected());
    }
    // Repositions the open recordset after the table changed beneath it.
    alarms_->MoveFirst();
}

void CVorlinDatabase::RunRequestStartupPass() {
    // Every request not Finished or already Incomplete becomes Incomplete and gets now as its
    // FinishedTime. A NULL state needs the IS NULL test, because NOT IN gives NULL and not true
    // for it.
    db_->Execute(
        "UPDATE Requests SET State = ?1, FinishedTime = ?2 "
        "WHERE State IS NULL OR State NOT IN (?3, ?1)",
        {DaoValue(StoredText(RequestState::Incomplete)), DaoValue::Date(clock_.Now()),
         DaoValue(StoredText(RequestState::Finished))});
    if (db_->GetRecordsAffected() > 0) {
        log_.Printf(loglevel::kNotice, "%ld requests of the last run are incomplete",
                    db_->GetRecordsAffected());
    }
    requests_->MoveFirst();
}

}  // namespace corvane
