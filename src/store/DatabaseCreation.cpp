// Creation of a new database file with the whole schema.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "log/LogLevels.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/ProfileStore.h"
#include "platform/StringTable.h"
#include "platform/UiBridge.h"
#include "store/DaoException.h"
#include "store/DatabaseFiles.h"
#include "store/DatabaseSchema.h"
#include "store/VorlinDatabase.h"

namespace corvane {
namespace {

// Runs the CREATE TABLE that CreateTableSql builds, with the secondary index it appends, under the
// given name, so one layout can serve a live table and its archive. A CDaoException is shown
// through ReportDaoException with the given message and becomes false; any other exception passes
// through.
bool CreateLayoutTable(CDaoDatabase& db, const TableLayout& layout, const std::string& name,
                       const char* message) {
    try {
        db.Execute(CreateTableSql(layout, name));
        return true;
    } catch (const CDaoException& e) {
        ReportDaoException(e, message);
        return false;
    }
}

// One creation step under its own handler: an engine failure shows its message.
bool Step(const char* message, const std::function<void()>& step) {
    try {
        // Only CDaoException is caught, so any other exception from the step goes on to the
        // caller.
        step();
        return true;
    } catch (const CDaoException& e) {
        ReportDaoException(e, message);
        return false;
    }
}

}  // namespace

// The name is a parameter so that BuildSchema can create Alarms and AlarmsArchive from the same
// layout.
bool CreateAlarmsTable(CDaoDatabase& db, std::string name) {
    return CreateLayoutTable(db, AlarmsLayout(), name,
                             "Error, creating database Alarms tables\nDescription: %s");
}

bool CreateIntercomsTable(CDaoDatabase& db, std::string name) {
    return CreateLayoutTable(db, IntercomsLayout(), name,
                             "Error, creating database Intercoms table\nDescription: %s");
}

bool CreateRequestsTable(CDaoDatabase& db, std::string name) {
    return CreateLayoutTable(db, RequestsLayout(), name,
                             "Error, creating database Requests tables\nDescription: %s");
}

// Closes the connection, removes the old files, writes the engine setting back, builds the whole
// schema under path_ + ".new" and only then renames it onto path_. The old path stays untouched
// until that rename. Every failure shows a message and returns false.
bool CVorlinDatabase::CreateDatabase() {
    CloseDatabase();
    // Also when the file is missing: SQLite would read the WAL that a removed file left
    // behind into the new file of the same name.
    std::string failed;
    // A nonzero result is the error code of the first file that could not be removed; its name
    // comes back in failed.
    if (const int error = RemoveDatabaseFiles(path_, &failed); error != 0) {
        Ui().MessageBox(StrFormat("Error, could not delete existing database\nFile Name: "
                                  "%s\nError Code: %d",
                                  failed.c_str(), error),
                        LoadString(ids::kAppCaption), mb::kOk);
        return false;
    }
    // The file format is SQLite's own; the setting is kept as the system keeps it.
    int version = profile_.GetProfileInt("Preferences", "JetEngineVersion", 4);
    // Only 0, 3 and 4 are kept. Any other stored value, for example 7, is written back as 4.
    if (version != 0 && version != 3) {
        version = 4;
    }
    profile_.WriteProfileInt("Preferences", "JetEngineVersion", version);

    // Built beside the live name and renamed into place when complete, so that a failed
    // creation leaves nothing that a later start would take for a database.
    const std::string building = path_ + ".new";
    RemoveDatabaseFiles(building);
    db_ = std::make_unique<CDaoDatabase>(log_);
    // The && short-circuits, so BuildSchema runs only on a file that Create made; a Create failure
    // has already shown its own message.
    const bool built =
        Step("Error, creating database\nDescription: %s", [&] { db_->Create(building); }) &&
        BuildSchema();
    // Closed on both paths, so the building file is no longer held open when it is renamed or
    // removed.
    db_->Close();
    if (!built) {
        RemoveDatabaseFiles(building);
        return false;
    }
    if (std::rename(building.c_str(), path_.c_str()) != 0) {
        // errno is read at once, before RemoveDatabaseFiles can overwrite it.
        const int error = errno;
        RemoveDatabaseFiles(building);
        Ui().ReportDatabaseError("Error, creating database\nDescription: %s",
                                 StrFormat("%s: %s", path_.c_str(), std::strerror(error)));
        return false;
    }
    // Makes the rename lasting; "." stands for a path with no directory part.
    SyncDirectory(DirectoryOf(path_).empty() ? "." : DirectoryOf(path_));
    return true;
}

// Every table, view and the schema version go into one transaction begun here. The commit is the
// last step, so a failure at any step rolls back everything before it. The first failing step
// shows its message, and the && chain skips the steps after it.
bool CVorlinDatabase::BuildSchema() {
    CDaoDatabase& db = *db_;
    auto table = [&](const TableLayout& layout) {
        db.Execute(CreateTableSql(layout, layout.name));
    };
    if (!Step("Error, creating database\nDescription: %s", [&] { db.BeginTrans(); })) {
        return false;
    }
    const bool ok =
        Step(
            "Error, creating database TrunkStates, RequestStates, AlarmStates "
            "tables\nDescription: %s",
            [&] {
                // The four state tables share one shape and differ only in name.
                for (const char* name :
                     {"TrunkStates", "RequestStates", "AlarmStates", "NotifyStates"}) {
                    table(StatesLayout(name));
                }
            }) &&
        Step("Error, creating database TestResults table\nDescription: %s",
             [&] { table(TestResultsLayout()); }) &&
        Step("Error, creating database dbStatus table\nDescription: %s",
             [&] { table(DbStatusLayout()); }) &&
        CreateIntercomsTable(db, "Intercoms") &&
        Step("Error, creating database Alphas table\nDescription: %s",
             [&] { table(AlphasLayout()); }) &&
        // The two relations are declared with the Trunks table and never enforced.
        Step("Error, creating database Trunks table\nDescription: %s",
             [&] { table(TrunksLayout()); }) &&
        Step("Error, creating database Summary table\nDescription: %s",
             [&] { table(TrunkSummaryLayout()); }) &&
        CreateRequestsTable(db, "Requests") && CreateRequestsTable(db, "RequestsArchive") &&
        CreateAlarmsTable(db, "Alarms") && CreateAlarmsTable(db, "AlarmsArchive") &&
        Step("Error, creating database Log table\nDescription: %s", [&] { table(LogLayout()); }) &&
        Step("Error, creating database queries\nDescription: %s",
             [&] {
                 // The views come after the tables they select from.
                 for (const auto& q : SavedQueries()) {
                     db.Execute("CREATE VIEW " + QuoteIdentifier(q.name) + " AS " + q.sql);
                 }
             }) &&
        Step("Error, creating database\nDescription: %s", [&] {
            // The version is written inside the same transaction, so a committed file always
            // carries kSchemaVersion, which OpenFileOfKnownSchema later compares.
            db.Execute(StrFormat("PRAGMA user_version = %d", kSchemaVersion));
            db.CommitTrans();
        });
    if (!ok) {
        // A failed rollback is only logged; CreateDatabase still closes the connection and removes
        // the building file.
        try {
            db.Rollback();
        } catch (const CDaoException& e) {
            log_.Printf(loglevel::kAlways, "Rollback of the new database failed: %s",
                        e.Description().c_str());
        }
    }
    return ok;
}

}  // namespace corvane
