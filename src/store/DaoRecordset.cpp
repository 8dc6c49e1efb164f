/*
 * Opens, navigates and writes a recordset over a table or a query. Open collects the bound members
 * through DoFieldExchange and matches them to the table's columns when the source is a bare table
 * name. It then either sets an index for a table recordset or runs the dynaset. Writes go through
 * AddNew or Edit and then Update, which writes only assigned or changed members. The INSERT or
 * UPDATE text is cached under a bitmask of binding positions. Bookmarks are rowids when there is a
 * table, and row positions over a query. The recordset counts as open only while the database's
 * generation matches the one seen at Open.
 */
#include "store/DaoRecordset.h"

#include <sqlite3.h>

#include <cctype>

#include "log/DiagLogSource.h"
#include "store/DaoException.h"
#include "store/DaoFieldIo.h"

namespace corvane {
namespace {

// Never returns, which keeps each check-and-throw to one line.
[[noreturn]] void Throw(const char* text, int code) {
    throw CDaoException(text, code);
}

}  // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase& database) : db_(database) {}

CDaoRecordset::~CDaoRecordset() = default;

void CDaoRecordset::Open() {
    Open(m_nDefaultType);
}

// A source counts as a table name only in two cases: after trimming it is wrapped in one pair of
// brackets, or every character is a letter, digit or underscore. "  [Order Items] " gives "Order
// Items", "Orders" gives "Orders", and "SELECT * FROM Orders" gives empty because of its spaces.
// An all-blank source also yields an empty name and is treated as a query.
std::string CDaoRecordset::TableOfSource(const std::string& sql) {
    size_t begin = 0;
    size_t end = sql.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(sql[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(sql[end - 1]))) {
        --end;
    }
    std::string name = sql.substr(begin, end - begin);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        return name.substr(1, name.size() - 2);
    }
    for (const char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            return {};  // a query, not a table
        }
    }
    return name;
}

void CDaoRecordset::Open(DaoOpenType type, const std::string& sql,
                         const std::vector<DaoValue>& params) {
    // A closed database throws before anything in the recordset is changed; Close then drops the
    // previous rows and position.
    if (!db_.IsOpen()) {
        db_.ThrowClosed();
    }
    Close();
    type_ = type;
    source_ = sql.empty() ? GetDefaultSQL() : sql;
    params_ = params;
    table_ = TableOfSource(source_);
    if (type_ == DaoOpenType::Table && table_.empty()) {
        Throw("A table recordset opens on a table.", SQLITE_MISUSE);
    }
    CDaoFieldExchange fx;
    DoFieldExchange(fx);
    bindings_.clear();
    // Bindings keep the order of the members, and each one's index is its bit in the column masks
    // of WriteRow, UpdateSql and InsertSql, which is why more than 64 are refused.
    for (auto& bound : fx.TakeBindings()) {
        bindings_.push_back({std::move(bound), {}, -1});
    }
    if (bindings_.size() > 64) {
        Throw("A recordset binds at most 64 columns.", SQLITE_MISUSE);
    }
    // A query source has no table stamp. AddNew, Edit and Delete each call CheckUpdatable, which
    // refuses a recordset without a table, before WriteRow or Delete uses *tableStamp_.
    tableStamp_ = nullptr;
    if (!table_.empty()) {
        // Resolves each binding's declared column type and throws if any bound column is not in
        // the table.
        Bind(table_);
        tableStamp_ = &db_.Stamps().Table(table_);
    }
    // IsOpen compares against this, so the recordset turns closed once the database's generation
    // moves on.
    generation_ = db_.Generation();
    open_ = true;
    mode_ = EditMode::None;
    lastModified_ = 0;
    // The cached statement texts name this table and these bindings, so they cannot carry over
    // from a previous Open.
    updateSql_.clear();
    insertSql_.clear();
    // If indexing or running the query fails, the recordset stays closed and the exception goes on
    // to the caller.
    try {
        if (type_ == DaoOpenType::Table) {
            const bool hasKey = [&] {
                for (const auto& c : db_.GetTableColumns(table_)) {
                    if (c.primaryKeyPosition > 0) {
                        return true;
                    }
                }
                return false;
            }();
            // A table with any column in its primary key opens on the "PrimaryKey" index;
            // otherwise the index name is empty.
            SetCurrentIndex(hasKey ? "PrimaryKey" : "");
        } else {
            RunDynaset();
        }
    } catch (...) {
        open_ = false;
        throw;
    }
}

void CDaoRecordset::Bind(const std::string& table) {
    const std::vector<DaoColumnInfo> columns = db_.GetTableColumns(table);
    // An empty column list is taken as a missing table. Column names match case-insensitively, and
    // the first match wins.
    if (columns.empty()) {
        throw CDaoException("no such table: " + table, SQLITE_ERROR);
    }
    for (auto& b : bindings_) {
        bool found = false;
        for (const auto& c : columns) {
            if (sqlite3_stricmp(c.name.c_str(), b.bound.column.c_str()) == 0) {
                b.column = c.type;
                found = true;
                break;
            }
        }
        if (!found) {
            throw CDaoException("no such column: " + table + "." + b.bound.column, SQLITE_ERROR);
        }
    }
}

// Clears the position and every kind of cached row data but keeps the bindings and the statement
// caches; Open replaces those.
void CDaoRecordset::Close() {
    open_ = false;
    mode_ = EditMode::None;
    bof_ = eof_ = true;
    gone_ = false;
    rows_.clear();
    rowids_.clear();
    keys_.clear();
    rowStamps_.clear();
    columnNames_.clear();
    key_.clear();
    row_ = -1;
}

bool CDaoRecordset::IsOpen() const {
    return open_ && generation_ == db_.Generation();
}

void CDaoRecordset::CheckOpen() const {
    if (!IsOpen()) {
        Throw("Object is closed: the recordset is not open.", SQLITE_MISUSE);
    }
}

void CDaoRecordset::CheckCurrentRow() const {
    CheckOpen();
    // gone_ is set after Delete, so the deleted row is no longer current until the next move.
    if (bof_ || eof_ || gone_) {
        Throw("No current record.", SQLITE_NOTFOUND);
    }
}

void CDaoRecordset::CheckUpdatable() const {
    CheckOpen();
    if (table_.empty()) {
        Throw("Cannot update. Database or object is read-only.", SQLITE_READONLY);
    }
}

// Loading each member as null also clears its assigned flag, so Update inserts only the members
// assigned afterwards and the table's defaults fill the rest. No current row is needed.
void CDaoRecordset::AddNew() {
    CheckUpdatable();
    for (auto& b : bindings_) {
        FieldLoadNull(b.bound.field);
    }
    mode_ = EditMode::AddNew;
}

// BeginEdit marks each member as editing and unassigned, so the first assignment keeps the value
// as read for IsChangedSinceEdit.
void CDaoRecordset::Edit() {
    CheckUpdatable();
    CheckCurrentRow();
    for (auto& b : bindings_) {
        FieldBeginEdit(b.bound.field);
    }
    mode_ = EditMode::Edit;
}

void CDaoRecordset::CancelUpdate() {
    CheckOpen();
    const EditMode was = mode_;
    // The mode is reset before ReloadCurrent, which restores the members from the current row and
    // undoes assignments made since AddNew or Edit; without a current row the members keep their
    // values.
    mode_ = EditMode::None;
    if (was != EditMode::None && !(bof_ || eof_ || gone_)) {
        ReloadCurrent();
    }
}

DaoStatement CDaoRecordset::Statement(CachedSql& sql) const {
    // The database slot is looked up once for each CachedSql and kept in it, so later calls reuse
    // it.
    if (sql.slot == nullptr) {
        sql.slot = &db_.Slot(sql.sql);
    }
    return db_.Use(*sql.slot);
}

CDaoRecordset::CachedSql& CDaoRecordset::UpdateSql(uint64_t columns) {
    // operator[] creates an empty entry for a new mask, and empty text means it is not built yet.
    // Mask 0b101 over bindings Name, Age and City gives UPDATE T SET Name = ?, City = ? WHERE
    // rowid = ?, with each identifier passed through QuoteIdentifier.
    CachedSql& cached = updateSql_[columns];
    std::string& sql = cached.sql;
    if (sql.empty()) {
        sql = "UPDATE " + QuoteIdentifier(table_) + " SET ";
        bool first = true;
        for (size_t i = 0; i < bindings_.size(); ++i) {
            if (columns & (uint64_t{1} << i)) {
                sql += (first ? "" : ", ") + QuoteIdentifier(bindings_[i].bound.column) + " = ?";
                first = false;
            }
        }
        sql += " WHERE rowid = ?";
    }
    return cached;
}

CDaoRecordset::CachedSql& CDaoRecordset::InsertSql(uint64_t columns) {
    CachedSql& cached = insertSql_[columns];
    std::string& sql = cached.sql;
    if (sql.empty()) {
        sql = "INSERT INTO " + QuoteIdentifier(table_);
        // A mask of zero, an AddNew with nothing assigned, inserts a row made entirely of the
        // table's defaults.
        if (columns == 0) {
            sql += " DEFAULT VALUES";
            return cached;
        }
        std::string names, marks;
        for (size_t i = 0; i < bindings_.size(); ++i) {
            if (columns & (uint64_t{1} << i)) {
                names += (names.empty() ? "" : ", ") + QuoteIdentifier(bindings_[i].bound.column);
                marks += marks.empty() ? "?" : ", ?";
            }
        }
        sql += " (" + names + ") VALUES (" + marks + ")";
    }
    return cached;
}

CDaoRecordset::Bookmark CDaoRecordset::WriteRow() {
    uint64_t columns = 0;
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const auto& field = bindings_[i].bound.field;
        const bool write =
            mode_ == EditMode::AddNew ? FieldIsAssigned(field) : FieldIsChangedSinceEdit(field);
        if (write) {
            columns |= uint64_t{1} << i;
        }
    }
    // For AddNew there is no row yet, so 0. A table recordset holds its current rowid in rowid_,
    // and a dynaset takes it from rowids_ at the current position.
    const Bookmark current = mode_ != EditMode::Edit       ? 0
                             : type_ == DaoOpenType::Table ? rowid_
                                                           : rowids_[row_];
    if (mode_ == EditMode::Edit && columns == 0) {
        return current;  // nothing changed, nothing to write
    }
    DaoStatement stmt =
        Statement(mode_ == EditMode::AddNew ? InsertSql(columns) : UpdateSql(columns));
    // Placeholders are numbered in the order of the mask's set bits, the same order in which
    // UpdateSql and InsertSql list the columns; for Edit the rowid placeholder comes last.
    int at = 1;
    // Members whose text was shortened are collected so that, once written, they can be loaded
    // with the text actually stored.
    std::vector<std::pair<DaoText*, std::string>> cut;
    for (size_t i = 0; i < bindings_.size(); ++i) {
        if (columns & (uint64_t{1} << i)) {
            const auto& b = bindings_[i];
            std::optional<std::string> shorter;
            BindFieldToWrite(stmt, at++, b.bound.field, table_, b.bound.column, b.column, db_.Log(),
                             shorter);
            if (shorter) {
                cut.emplace_back(std::get<DaoText*>(b.bound.field), std::move(*shorter));
            }
        }
    }
    if (mode_ == EditMode::Edit) {
        stmt.BindInteger(at, current);
    }
    stmt.WritesRowsOf(*tableStamp_);
    stmt.Step();
    remembered_.OwnWriteDone();
    // The members hold what the row holds now.
    for (auto& [field, text] : cut) {
        // Load also clears each member's assigned and edit flags.
        field->Load(std::move(text));
    }
    // Only a table recordset tracks key changes: writing any binding marked in bindingIsKey_ sets
    // keyChanged_, so Update reloads the row and NoteRowWritten forgets its remembered entry.
    if (mode_ == EditMode::Edit && type_ == DaoOpenType::Table) {
        for (size_t i = 0; i < bindings_.size(); ++i) {
            if ((columns & (uint64_t{1} << i)) && bindingIsKey_[i]) {
                keyChanged_ = true;
            }
        }
        NoteRowWritten(columns);
    }
    return mode_ == EditMode::AddNew ? db_.LastInsertRowId() : current;
}

std::optional<int64_t> CDaoRecordset::RememberedKeyOfRow() const {
    // A remembered key exists only for a table recordset that remembers rows, and only when the
    // first part of the current key is an integer.
    if (type_ != DaoOpenType::Table || !RemembersRows() || !key_.front().IsInteger()) {
        return std::nullopt;
    }
    return key_.front().AsInteger();
}

void CDaoRecordset::NoteRowWritten(uint64_t columns) {
    const std::optional<int64_t> key = RememberedKeyOfRow();
    if (!key) {
        return;
    }
    if (keyChanged_) {
        remembered_.Forget(*key);  // the row is sought by its new key from now on
    } else {
        remembered_.Wrote(*key, columns);
    }
}

void CDaoRecordset::Update() {
    CheckOpen();
    if (mode_ == EditMode::None) {
        Throw("Update without AddNew or Edit.", SQLITE_MISUSE);
    }
    if (mode_ == EditMode::Edit && (bof_ || eof_ || gone_)) {
        // The edit is ended here, because its row is gone and it can never be written.
        mode_ = EditMode::None;
        Throw("No current record.", SQLITE_NOTFOUND);
    }
    // A refused update leaves the edit open; CancelUpdate ends it.
    keyChanged_ = false;
    const Bookmark written = WriteRow();
    const EditMode was = mode_;
    mode_ = EditMode::None;
    lastModified_ = written;
    const bool onRow = !(bof_ || eof_ || gone_);
    if (type_ == DaoOpenType::Dynaset) {
        // The appended row starts empty and is filled from the table by its new rowid. AddNew
        // loaded the members as null, so they are reloaded from the current row if there is one.
        if (was == EditMode::AddNew) {
            // The new row joins the end of the dynaset until the next requery.
            rows_.emplace_back();
            rowids_.push_back(written);
            RefreshDynasetRow(rows_.size() - 1, written);
            if (onRow) {
                LoadDynasetRow();
            }
        } else {
            // The edited row is read back by rowid, so the dynaset holds what the table stored, a
            // text cut to width included.
            RefreshDynasetRow(static_cast<size_t>(row_), written);
            LoadDynasetRow();
        }
        return;
    }
    // After AddNew the members go back to the current row; after Edit they already hold
    // it, unless its key moved.
    if (onRow && (was == EditMode::AddNew || keyChanged_)) {
        ReloadCurrent();
    }
}

void CDaoRecordset::Delete() {
    CheckUpdatable();
    CheckCurrentRow();
    mode_ = EditMode::None;
    // CheckUpdatable ensures a table, so this bookmark is always a rowid.
    const Bookmark rowid = GetBookmark();
    DaoStatement stmt =
        db_.Prepare("DELETE FROM " + QuoteIdentifier(table_) + " WHERE rowid = ?", true);
    stmt.BindInteger(1, rowid);
    stmt.WritesRowsOf(*tableStamp_);
    stmt.Step();
    remembered_.OwnWriteDone();
    if (const std::optional<int64_t> key = RememberedKeyOfRow()) {
        remembered_.Forget(*key);
    }
    gone_ = true;
    if (type_ == DaoOpenType::Dynaset) {
        // rows_ and rowids_ are erased together to stay parallel.
        rows_.erase(rows_.begin() + row_);
        rowids_.erase(rowids_.begin() + row_);
        // row_ now names the row after the deleted one.
    }
}

CDaoRecordset::Bookmark CDaoRecordset::GetBookmark() const {
    CheckCurrentRow();
    if (type_ == DaoOpenType::Table) {
        return rowid_;
    }
    // Over a query the bookmark is the row position; over a table, in a dynaset, it is the row's
    // rowid.
    return table_.empty() ? row_ : rowids_[row_];
}

CDaoRecordset::Bookmark CDaoRecordset::GetLastModifiedBookmark() const {
    CheckOpen();
    // Open sets this to 0, which reads as no modified record yet.
    if (lastModified_ == 0) {
        Throw("No current record.", SQLITE_NOTFOUND);
    }
    return lastModified_;
}

void CDaoRecordset::SetBookmark(Bookmark bookmark) {
    CheckOpen();
    mode_ = EditMode::None;
    if (type_ == DaoOpenType::Table) {
        const DaoValue rowid(static_cast<long long>(bookmark));
        if (!FetchTable(sqlRow_, {&rowid, 1})) {
            Throw("Not a valid bookmark.", SQLITE_NOTFOUND);
        }
        return;
    }
    if (table_.empty()) {
        // Over a query, a dynaset of 5 rows accepts bookmarks 0 to 4.
        if (bookmark < 0 || bookmark >= static_cast<Bookmark>(rows_.size())) {
            Throw("Not a valid bookmark.", SQLITE_NOTFOUND);
        }
        DynasetMoveTo(static_cast<long>(bookmark));
        return;
    }
    // A dynaset over a table finds the rowid by a linear search over the rows.
    for (size_t i = 0; i < rowids_.size(); ++i) {
        if (rowids_[i] == bookmark) {
            DynasetMoveTo(static_cast<long>(i));
            return;
        }
    }
    Throw("Not a valid bookmark.", SQLITE_NOTFOUND);
}

int CDaoRecordset::GetFieldCount() const {
    CheckOpen();
    // A table recordset counts its bound members; a dynaset counts the query's columns.
    return type_ == DaoOpenType::Table ? static_cast<int>(bindings_.size())
                                       : static_cast<int>(columnNames_.size());
}

std::string CDaoRecordset::GetFieldName(int field) const {
    if (field < 0 || field >= GetFieldCount()) {
        Throw("Item not found in this collection.", SQLITE_RANGE);
    }
    return type_ == DaoOpenType::Table ? bindings_[field].bound.column : columnNames_[field];
}

DaoValue CDaoRecordset::GetFieldValue(int field) const {
    if (field < 0 || field >= GetFieldCount()) {
        Throw("Item not found in this collection.", SQLITE_RANGE);
    }
    // The field index is checked before the current row. A table recordset reads the member, while
    // a dynaset reads its stored row, which for a keyset may run a query by key.
    CheckCurrentRow();
    if (type_ == DaoOpenType::Table) {
        return FieldValue(bindings_[field].bound.field);
    }
    return GetRowValue(row_, field);
}

}  // namespace corvane
