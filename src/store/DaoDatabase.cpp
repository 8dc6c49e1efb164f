/*
 * Wraps one SQLite connection: open and create, a close that first empties the WAL of a file moved
 * while open, statements kept per SQL text, and transactions that keep DaoChangeStamps current.
 * Opening always closes any earlier connection first, and both opening and closing bump the
 * generation so recordsets notice. The rollback hook and the data_version read in BeginTrans are
 * the two ways the stamps learn of changes made elsewhere. CDaoTransaction pairs BeginTrans with a
 * rollback when its scope is left without Commit.
 */
#include "store/DaoDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "store/DaoException.h"

namespace corvane {
namespace {

// The engine counts every allocation under a global mutex for statistics the program never
// reads; that is a tenth of a write's time. Set before the engine starts (the first open).
[[maybe_unused]] const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

}  // namespace

// For table "Trunks" and index "SecondaryKey" this gives "Trunks_SecondaryKey".
std::string IndexNameInFile(const std::string& table, const std::string& index) {
    return table + "_" + index;
}

// Doubles each embedded quote, so a"b becomes "a""b" with its enclosing quotes.
std::string QuoteIdentifier(const std::string& name) {
    std::string out = "\"";
    for (const char c : name) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
    return out;
}

CDaoDatabase::CDaoDatabase(const CDiagLogSource& log) : log_(log) {}

CDaoDatabase::~CDaoDatabase() {
    Close();
}

// Without SQLITE_OPEN_CREATE, a missing file fails inside sqlite3_open_v2 and throws there.
void CDaoDatabase::Open(const std::string& path) {
    OpenWith(path, SQLITE_OPEN_READWRITE);
}

void CDaoDatabase::Create(const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0) {
        throw CDaoException("Database '" + path + "' already exists.", SQLITE_CANTOPEN);
    }
    OpenWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void CDaoDatabase::OpenWith(const std::string& path, int flags) {
    // Closing first finalizes the old connection's cached statements and moves the stamps and
    // generation.
    Close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still hand back a handle that carries the detailed message and
        // extended code. Without one, only the generic text of rc is available.
        std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw CDaoException(text + ": " + path, code);
    }
    // With extended codes on, every later CDaoException carries the extended result code.
    sqlite3_extended_result_codes(db, 1);
    // Also the rollbacks the engine makes by itself, as after a full disk.
    sqlite3_rollback_hook(
        db, [](void* stamps) { static_cast<DaoChangeStamps*>(stamps)->TransactionEnded(); },
        &stamps_);
    // The stored timeout is applied, so one set by SetBusyTimeout outlives a reopen.
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout_.count()));
    db_ = db;
    path_ = path;
    // The identity noted here is what IsFileInPlace compares against later.
    file_ = IdentityOf(sqlite3_db_filename(db, "main"));
    ++generation_;
    try {
        // The first read tells whether the file is a database at all.
        Execute("PRAGMA schema_version");
    } catch (const CDaoException&) {
        // A file that is not a database leaves no open handle behind.
        Close();
        throw;
    }
}

void CDaoDatabase::FinalizeCache() {
    for (auto& [sql, entry] : cache_) {
        // Every kept statement is finalized and its slot destroyed, which ends any slot reference
        // handed out by Slot.
        sqlite3_finalize(entry->stmt);
    }
    cache_.clear();
}

void CDaoDatabase::Close() {
    // Resetting this means the first BeginTrans after a reopen compares against no earlier
    // reading.
    dataVersion_ = -1;
    // Stamps move even when nothing was open, so earlier rows never count as current across a
    // close.
    stamps_.TransactionEnded();
    if (db_ == nullptr) {
        return;
    }
    // The checkpointer was built on this handle, so it goes before the handle closes.
    checkpointer_.reset();
    FinalizeCache();
    if (!IsFileInPlace()) {
        FoldWalIntoMovedFile();
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    ++generation_;
}

bool CDaoDatabase::IsFileInPlace() const {
    if (db_ == nullptr) {
        return true;
    }
    // The engine compares the open descriptor's inode with the path's; the device noted at
    // the open tells apart a file of another file system that has the same inode.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
        moved != 0) {
        return false;
    }
    const char* name = sqlite3_db_filename(db_, "main");
    // A closed or unnamed handle, or an identity never recorded, counts as not in place.
    return name != nullptr && file_.has_value() && IdentityOf(name) == file_;
}

void CDaoDatabase::FoldWalIntoMovedFile() {
    // SQLite neither checkpoints nor deletes the WAL of a moved file when it closes it.
    if (InTransaction()) {
        // This ROLLBACK fires the rollback hook, so the stamps also learn of it.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        log_.Printf(loglevel::kNotice,
                    "Database %s was moved or removed while open: its WAL is emptied into it",
                    path_.c_str());
        return;
    }
    log_.Printf(loglevel::kAlways,
                "Database %s was moved or removed while open, and its WAL could not be emptied "
                "(%s): remove %s-wal before a file is opened under that name",
                path_.c_str(), sqlite3_errmsg(db_), path_.c_str());
}

void CDaoDatabase::SetBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeout_ = timeout;
    if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));
    }
}

bool CDaoDatabase::UseWalJournal() {
    DaoStatement mode = Prepare("PRAGMA journal_mode=WAL", false);
    const bool wal = mode.Step() && mode.ColumnText(0) == "wal";
    if (!wal) {
        log_.Printf(loglevel::kAlways, "Database %s keeps a rollback journal: WAL is not available",
                    path_.c_str());
        return false;
    }
    Execute("PRAGMA synchronous=NORMAL");
    // One checkpointer is kept per connection; a repeated call reuses it.
    if (checkpointer_ == nullptr) {
        checkpointer_ =
            std::make_unique<CWalCheckpointer>(db_, sqlite3_db_filename(db_, "main"), log_);
    }
    return true;
}

void CDaoDatabase::Execute(const std::string& sql, const std::vector<DaoValue>& params) {
    if (db_ == nullptr) {
        ThrowClosed();
    }
    const char* rest = sql.c_str();
    const char* end = rest + sql.size();
    // Zeroed first, so an empty or failing string leaves a count of 0.
    recordsAffected_ = 0;
    while (rest < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db_, rest, static_cast<int>(end - rest), &stmt, &tail);
        if (rc != SQLITE_OK) {
            ThrowEngineError(rc);
        }
        // Each pass prepares the next statement from where the last one ended. Without parameters,
        // "A; B" runs both; with parameters only A runs.
        rest = tail;
        if (stmt == nullptr) {
            continue;  // only white space or a comment was left
        }
        DaoStatement statement(*this, stmt, nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            statement.Bind(static_cast<int>(i + 1), params[i]);
        }
        // Rows produced by a statement are stepped through and discarded.
        while (statement.Step()) {
        }
        recordsAffected_ = static_cast<long>(sqlite3_changes64(db_));
        if (!params.empty()) {
            break;  // parameters belong to one statement
        }
    }
}

void CDaoDatabase::StepOwnTransactionStatement(const char* sql) {
    DaoStatement statement = Prepare(sql, true);
    // WritesNoRows is called before the step, since BEGIN IMMEDIATE and COMMIT change no row.
    statement.WritesNoRows();
    statement.Step();
}

void CDaoDatabase::BeginTrans() {
    // IMMEDIATE takes the write lock at once, so no other connection commits while the transaction
    // is open.
    StepOwnTransactionStatement("BEGIN IMMEDIATE");
    try {
        // Changes with every commit of another connection (never with this one's own).
        DaoStatement version = Prepare("PRAGMA data_version", true);
        version.Step();
        const int64_t now = version.ColumnInteger(0);
        // Right after an open, dataVersion_ is -1; a first reading of, say, 3 moves every table's
        // stamp and is kept. A later BeginTrans that reads 3 again moves nothing.
        if (now != dataVersion_) {
            stamps_.AnyTableChanged();
            dataVersion_ = now;
        }
    } catch (const CDaoException&) {
        // A failed version read undoes the BEGIN, so a transaction is never marked checked without
        // it.
        Rollback();
        throw;
    }
    // Marked checked only after the version comparison succeeded.
    stamps_.TransactionChecked();
}

void CDaoDatabase::CommitTrans() {
    // The checked mark is cleared before COMMIT runs, so it is already gone if COMMIT throws.
    stamps_.TransactionCommitted();
    StepOwnTransactionStatement("COMMIT");
}

void CDaoDatabase::Rollback() {
    // The stamps learn of it as of any ROLLBACK.
    if (InTransaction()) {
        // Rolling back outside a transaction is skipped, so calling this twice is harmless.
        Execute("ROLLBACK");
    }
}

bool CDaoDatabase::InTransaction() const {
    return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

bool CDaoDatabase::InCheckedTransaction() const {
    // The flag alone stays set after a COMMIT run through Execute, which no hook reports; the
    // autocommit test covers that case.
    return stamps_.IsTransactionChecked() && InTransaction();
}

std::vector<DaoColumnInfo> CDaoDatabase::GetTableColumns(const std::string& table) {
    std::vector<DaoColumnInfo> columns;
    DaoStatement info = Prepare(
        "SELECT name, type, \"notnull\", dflt_value, pk "
        "FROM pragma_table_info(?)",
        true);
    // An unknown table returns no rows, giving an empty vector.
    info.BindText(1, table);
    while (info.Step()) {
        DaoColumnInfo c;
        c.name = info.ColumnText(0);
        c.declaredType = info.ColumnText(1);
        c.type = ParseDeclaredType(c.declaredType);
        c.notNull = info.ColumnInteger(2) != 0;
        c.defaultValue = info.ColumnText(3);
        c.primaryKeyPosition = static_cast<int>(info.ColumnInteger(4));
        columns.push_back(std::move(c));
    }
    return columns;
}

bool CDaoDatabase::TableExists(const std::string& table) {
    DaoStatement find = Prepare(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", true);
    find.BindText(1, table);
    return find.Step();
}

DaoStatement CDaoDatabase::Prepare(const std::string& sql, bool cached) {
    if (cached) {
        return Use(Slot(sql));
    }
    if (db_ == nullptr) {
        ThrowClosed();
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        ThrowEngineError(rc);
    }
    return DaoStatement(*this, stmt, nullptr);
}

// A slot is made once per SQL text; its statement is prepared on first use in Use.
DaoStatementSlot& CDaoDatabase::Slot(const std::string& sql) {
    if (db_ == nullptr) {
        ThrowClosed();
    }
    auto& slot = cache_[sql];
    if (!slot) {
        slot = std::make_unique<DaoStatementSlot>();
        slot->sql = sql;
    }
    return *slot;
}

DaoStatement CDaoDatabase::Use(DaoStatementSlot& slot) {
    if (db_ == nullptr) {
        ThrowClosed();
    }
    // A kept idle statement is reused and marked busy until its DaoStatement releases the flag.
    if (slot.stmt != nullptr && !slot.busy) {
        slot.busy = true;
        return DaoStatement(*this, slot.stmt, &slot.busy);
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v3(db_, slot.sql.c_str(), static_cast<int>(slot.sql.size()),
                           slot.stmt == nullptr ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        ThrowEngineError(rc);
    }
    if (slot.stmt == nullptr) {
        slot.stmt = stmt;
        slot.busy = true;
        return DaoStatement(*this, stmt, &slot.busy);
    }
    // The kept statement is in use further up the stack: this use gets its own.
    return DaoStatement(*this, stmt, nullptr);
}

// A closed database reports 0.
int64_t CDaoDatabase::LastInsertRowId() const {
    return db_ != nullptr ? sqlite3_last_insert_rowid(db_) : 0;
}

void CDaoDatabase::ThrowEngineError(int rc) const {
    // Once closed there is no handle to ask, so the generic text of rc is used.
    if (db_ == nullptr) {
        throw CDaoException(sqlite3_errstr(rc), rc);
    }
    throw CDaoException(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
}

void CDaoDatabase::ThrowClosed() const {
    throw CDaoException("The database is not open.", SQLITE_MISUSE);
}

CDaoTransaction::~CDaoTransaction() {
    // After Commit, leaving the scope does nothing.
    if (done_) {
        return;
    }
    try {
        db_.Rollback();
    } catch (const CDaoException& e) {
        // The failure is logged rather than thrown, since this runs in a destructor.
        db_.Log().Printf(loglevel::kAlways, "Rollback failed: %s", e.Description().c_str());
    }
}

void CDaoTransaction::Commit() {
    db_.CommitTrans();
    // Set only after CommitTrans returns, so a commit that throws is still rolled back here.
    done_ = true;
}

}  // namespace corvane
