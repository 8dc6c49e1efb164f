/*
 * Wraps a prepared SQLite statement: parameter binding, stepping, and reading columns as
 * DaoValues, with engine errors thrown as CDaoException. Step also moves the database's change
 * stamps: a write bumps its table's stamp when one was given, else the any-table stamp, and a
 * transaction control statement marks a transaction end. A statement borrowed from a cache slot is
 * reset and its busy flag cleared on destruction; any other is finalized.
 */
#include "store/DaoStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>

#include "store/DaoChangeStamps.h"
#include "store/DaoDatabase.h"
#include "store/DaoException.h"

namespace corvane {
namespace {

// BEGIN, COMMIT, END, ROLLBACK (to a savepoint too), SAVEPOINT or RELEASE, after any blanks
// and comments.
bool IsTransactionControl(const char* sql) {
    // A null SQL text is treated as empty, which matches no keyword.
    std::string_view rest = sql != nullptr ? sql : "";
    for (;;) {
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) {
            rest.remove_prefix(1);
        }
        // A line comment is cut up to its newline, which the next pass skips as a blank; for
        // example "  -- note\n begin" ends at "begin".
        if (rest.starts_with("--")) {
            const size_t end = rest.find('\n');
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        } else if (rest.starts_with("/*")) {
            const size_t end = rest.find("*/");
            // An unclosed block comment swallows the rest, leaving no word and so false.
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
        } else {
            break;
        }
    }
    size_t length = 0;
    while (length < rest.size() && std::isalpha(static_cast<unsigned char>(rest[length]))) {
        ++length;
    }
    const std::string_view word = rest.substr(0, length);
    // Only the leading run of letters counts, upper-cased for comparison, so "rollback to sp" and
    // "Commit;" both match.
    for (const std::string_view keyword :
         {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"}) {
        if (word.size() == keyword.size() &&
            std::equal(word.begin(), word.end(), keyword.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == b;
            })) {
            return true;
        }
    }
    return false;
}

}  // namespace

DaoStatement::DaoStatement(CDaoDatabase& db, sqlite3_stmt* stmt, bool* busy)
    : db_(&db), stamps_(&db.Stamps()), stmt_(stmt), busy_(busy) {}

DaoStatement::DaoStatement(DaoStatement&& other) noexcept
    : db_(other.db_),
      stamps_(other.stamps_),
      rowsOf_(other.rowsOf_),
      writesNoRows_(other.writesNoRows_),
      stmt_(other.stmt_),
      busy_(other.busy_) {
    // The moved-from object gives up the handle and the busy flag, so its destructor neither
    // resets nor finalizes the statement.
    other.stmt_ = nullptr;
    other.busy_ = nullptr;
}

DaoStatement::~DaoStatement() {
    if (stmt_ == nullptr) {
        return;
    }
    // With a busy flag the statement belongs to a cache slot: it is reset for reuse and the slot
    // marked free rather than destroyed.
    if (busy_ != nullptr) {
        // Every use binds all its parameters again, so the old ones need no clearing.
        sqlite3_reset(stmt_);
        *busy_ = false;
    } else {
        sqlite3_finalize(stmt_);
    }
}

void DaoStatement::Bind(int index, const DaoValue& value) {
    if (value.IsNull()) {
        BindNull(index);
    } else if (value.IsInteger()) {
        BindInteger(index, value.AsInteger());
    } else if (value.IsReal()) {
        const int rc = sqlite3_bind_double(stmt_, index, value.AsReal());
        if (rc != SQLITE_OK) {
            db_->ThrowEngineError(rc);
        }
    } else {
        BindText(index, value.AsText());
    }
}

void DaoStatement::BindNull(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) {
        db_->ThrowEngineError(rc);
    }
}

void DaoStatement::BindInteger(int index, int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) {
        db_->ThrowEngineError(rc);
    }
}

void DaoStatement::BindText(int index, std::string_view text) {
    const int rc =
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
        db_->ThrowEngineError(rc);
    }
}

// The text is not copied, so it must stay valid and unchanged while the statement can still read
// this binding.
void DaoStatement::BindTextUncopied(int index, std::string_view text) {
    const int rc =
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
        db_->ThrowEngineError(rc);
    }
}

bool DaoStatement::Step() {
    sqlite3* db = sqlite3_db_handle(stmt_);
    std::optional<int64_t> changesBefore;
    if (!writesNoRows_) {
        // Counted before the step, since a write that fails may have changed rows all the same.
        if (sqlite3_stmt_readonly(stmt_) == 0) {
            // A statement stamped to one table bumps only that table's write count and notes the
            // total change count, so a step changing exactly one row leaves the any-table stamp
            // alone, which OwnWriteDone relies on.
            if (rowsOf_ != nullptr) {
                ++rowsOf_->writes;
                changesBefore = sqlite3_total_changes64(db);
            } else {
                stamps_->AnyTableChanged();
            }
        } else if (IsTransactionControl(sqlite3_sql(stmt_))) {
            stamps_->TransactionEnded();  // the engine counts these as reading only
        }
    }
    const int rc = sqlite3_step(stmt_);
    // A row statement changes its one row; a trigger may have changed others.
    if (changesBefore && sqlite3_total_changes64(db) - *changesBefore != 1) {
        stamps_->AnyTableChanged();
    }
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The engine may have rolled back the whole transaction.
    stamps_->AnyTableChanged();
    // The statement's own error text is the engine's description of what failed.
    const int code = sqlite3_extended_errcode(db);
    // Code and message are taken before the reset, so they describe the failed step.
    const std::string text = sqlite3_errmsg(db);
    sqlite3_reset(stmt_);
    throw CDaoException(text, code);
}

int DaoStatement::ColumnCount() const {
    return sqlite3_column_count(stmt_);
}

int DaoStatement::ColumnType(int column) const {
    return sqlite3_column_type(stmt_, column);
}

int64_t DaoStatement::ColumnInteger(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double DaoStatement::ColumnReal(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string_view DaoStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (text == nullptr) {
        return {};
    }
    // The byte count is asked for after the text, so it matches the UTF-8 form just produced; the
    // view lasts only until the next step or reset.
    return {text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

std::string DaoStatement::ColumnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name != nullptr ? name : "";
}

DaoValue DaoStatement::ColumnValue(int column) const {
    switch (ColumnType(column)) {
        case SQLITE_NULL:
            // NULL, integer and real columns map directly; text and blob fall through to text.
            return {};
        case SQLITE_INTEGER:
            return DaoValue(static_cast<long long>(ColumnInteger(column)));
        case SQLITE_FLOAT:
            return DaoValue(ColumnReal(column));
        default:
            break;
    }
    std::string text(ColumnText(column));
    const char* declared = sqlite3_column_decltype(stmt_, column);
    // Expressions have no declared type; only a column declared as a date becomes date text, any
    // other text stays plain.
    if (declared != nullptr) {
        const DaoColumnType type = ParseDeclaredType(declared);
        if (type.known && type.type == DaoType::Date) {
            return DaoValue::DateText(std::move(text));
        }
    }
    return DaoValue(std::move(text));
}

}  // namespace corvane
