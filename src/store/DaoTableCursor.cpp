// The table recordset: a keyed cursor. The current row is remembered by its key in the
// current index (and its rowid), so moves find the next row from the key even after the
// row was edited or deleted, by this recordset or another.
#include <sqlite3.h>

#include <algorithm>

#include "store/DaoException.h"
#include "store/DaoFieldIo.h"
#include "store/DaoRecordset.h"

namespace corvane {
namespace {

[[noreturn]] void Throw(const std::string& text, int code) {
    throw CDaoException(text, code);
}

}  // namespace

// Replaces the key with the chosen index's columns, rebuilds every move statement, then moves to
// the first row in the new order. "PrimaryKey" reads the table's declared key, and any other name
// is looked up among the table's indexes. An empty name leaves no key columns, so moves follow
// rowid order alone.
void CDaoRecordset::SetCurrentIndex(const std::string& index) {
    CheckOpen();
    if (type_ != DaoOpenType::Table) {
        Throw("Operation is not supported for this type of object.", SQLITE_MISUSE);
    }
    // Reset before the lookup; each branch below fills in only what its index has.
    keyColumns_.clear();
    indexCondition_.clear();
    keyUnique_ = false;
    keyIsRowid_ = false;
    if (index == "PrimaryKey") {
        std::vector<std::pair<int, std::string>> key;
        // Columns arrive in table order, each with its position in the key. They are sorted by
        // that position below, so a key declared as (B, A) orders by B first.
        for (const auto& c : db_.GetTableColumns(table_)) {
            if (c.primaryKeyPosition > 0) {
                key.emplace_back(c.primaryKeyPosition, c.name);
                // Overwritten for each key column, so it means something only after the
                // single-column check below.
                keyIsRowid_ = sqlite3_stricmp(c.declaredType.c_str(), "INTEGER") == 0;
            }
        }
        if (key.empty()) {
            Throw("'PrimaryKey' is not an index in this table.", SQLITE_NOTFOUND);
        }
        // An INTEGER primary key of one column is the rowid itself.
        keyIsRowid_ = keyIsRowid_ && key.size() == 1;
        std::sort(key.begin(), key.end());
        for (auto& [position, name] : key) {
            keyColumns_.push_back(name);
        }
        keyUnique_ = true;
    } else if (!index.empty()) {
        const std::string name = IndexNameInFile(table_, index);
        // One row tells whether the index is unique and whether it is partial; no row means the
        // table has no index by that name.
        DaoStatement list = db_.Prepare(
            "SELECT \"unique\", partial FROM pragma_index_list(?) WHERE name = ?", true);
        list.BindText(1, table_);
        list.BindText(2, name);
        if (!list.Step()) {
            Throw("'" + index + "' is not an index in this table.", SQLITE_NOTFOUND);
        }
        keyUnique_ = list.ColumnInteger(0) != 0;
        const bool ignoresNulls = list.ColumnInteger(1) != 0;
        DaoStatement info =
            db_.Prepare("SELECT name FROM pragma_index_info(?) ORDER BY seqno", true);
        info.BindText(1, name);
        while (info.Step()) {
            keyColumns_.emplace_back(info.ColumnText(0));
        }
        // The store's only partial indexes leave out rows whose key is null.
        if (ignoresNulls) {
            // For a key of columns A and B this gives "A IS NOT NULL AND B IS NOT NULL", each name
            // quoted. This keeps moves, seeks and the count to the rows the index holds.
            for (const auto& column : keyColumns_) {
                indexCondition_ += (indexCondition_.empty() ? "" : " AND ") +
                                   QuoteIdentifier(column) + " IS NOT NULL";
            }
        }
    }
    // The statements depend on the key, so they are rebuilt before MoveFirst uses them.
    BuildTableStatements();
    MoveFirst();
}

// Builds the SQL for each table move. First and last take the lowest or highest key tuple. Next
// and previous compare row values against the current key, so the following row is found from
// where the cursor stood, even when that row has since been deleted or changed.
void CDaoRecordset::BuildTableStatements() {
    std::vector<std::string> order;
    for (const auto& column : keyColumns_) {
        order.push_back(QuoteIdentifier(column));
    }
    // A non-unique key can tie across rows. Adding rowid makes the order total, so next and
    // previous neither skip nor repeat rows that share a key.
    if (!keyUnique_) {
        order.push_back("rowid");
    }
    // Column layout that FetchTable reads by position: 0 is the rowid, then each key column, then
    // each bound field.
    selectList_ = "SELECT rowid";
    for (const auto& column : keyColumns_) {
        selectList_ += ", " + QuoteIdentifier(column);
    }
    for (const auto& b : bindings_) {
        selectList_ += ", " + QuoteIdentifier(b.bound.column);
    }
    selectList_ += " FROM " + QuoteIdentifier(table_);

    auto join = [&](const char* suffix) {
        std::string out;
        for (const auto& o : order) {
            out += (out.empty() ? "" : ", ") + o + suffix;
        }
        return out;
    };
    std::string marks;
    // One mark per ordered column. A non-unique key on (Name) orders by (Name, rowid), giving "?,
    // ?", which KeyArguments fills with the key value and the rowid.
    for (size_t i = 0; i < order.size(); ++i) {
        marks += i == 0 ? "?" : ", ?";
    }
    // With a partial index condition this reads " WHERE cond AND (...) > (...)"; without one, just
    // " WHERE (...) > (...)".
    const std::string where =
        indexCondition_.empty() ? " WHERE " : " WHERE " + indexCondition_ + " AND ";
    const std::string onlyIndexed = indexCondition_.empty() ? "" : " WHERE " + indexCondition_;
    const std::string tuple = "(" + join("") + ")";
    // Each is assigned whole, so every member starts from its default for the new key, not only
    // the text.
    sqlFirst_ = {}, sqlLast_ = {}, sqlNext_ = {}, sqlPrev_ = {}, sqlRow_ = {}, sqlCount_ = {};
    sqlFirst_.sql = selectList_ + onlyIndexed + " ORDER BY " + join("") + " LIMIT 1";
    sqlLast_.sql = selectList_ + onlyIndexed + " ORDER BY " + join(" DESC") + " LIMIT 1";
    sqlNext_.sql =
        selectList_ + where + tuple + " > (" + marks + ") ORDER BY " + join("") + " LIMIT 1";
    sqlPrev_.sql =
        selectList_ + where + tuple + " < (" + marks + ") ORDER BY " + join(" DESC") + " LIMIT 1";
    // Reads one row by rowid; ReloadCurrent and SeekRememberedRow use it.
    sqlRow_.sql = selectList_ + " WHERE rowid = ?";
    sqlCount_.sql = "SELECT count(*) FROM " + QuoteIdentifier(table_) + onlyIndexed;
    // Seek statements are built on demand for each key length and depend on the key columns, so
    // they are dropped here.
    sqlSeek_.clear();
    std::vector<CDaoFieldExchange::FieldRef> fields;
    for (const auto& b : bindings_) {
        fields.push_back(b.bound.field);
    }
    // Field values are kept only when asked for and when each bound field reads back exactly as it
    // was written.
    remembered_.Start(db_.Stamps(), *tableStamp_, std::move(fields),
                      keepRowValues_ && ValuesReadBackAsWritten());
    // Marks bound fields that are key columns, matched without case as SQLite matches column
    // names.
    bindingIsKey_.assign(bindings_.size(), false);
    for (size_t i = 0; i < bindings_.size(); ++i) {
        for (const auto& key : keyColumns_) {
            if (sqlite3_stricmp(key.c_str(), bindings_[i].bound.column.c_str()) == 0) {
                bindingIsKey_[i] = true;
            }
        }
    }
}

// Runs one move statement with the given arguments. When it returns a row, that row becomes
// current: the rowid, the key values and the bound fields are loaded from the fixed column layout.
// With no row, nothing changes and the caller sets bof or eof.
bool CDaoRecordset::FetchTable(CachedSql& sql, std::span<const DaoValue> args) {
    DaoStatement stmt = Statement(sql);
    for (size_t i = 0; i < args.size(); ++i) {
        stmt.Bind(static_cast<int>(i + 1), args[i]);
    }
    if (!stmt.Step()) {
        return false;
    }
    rowid_ = stmt.ColumnInteger(0);
    key_.resize(keyColumns_.size());
    for (size_t i = 0; i < keyColumns_.size(); ++i) {
        key_[i] = stmt.ColumnValue(static_cast<int>(i + 1));
    }
    // Bound fields follow the key columns. With two key columns the first field is column 3.
    const int first = static_cast<int>(keyColumns_.size()) + 1;
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const auto& b = bindings_[i];
        LoadField(b.bound.field, b.bound.column, RawColumnOf(stmt, first + static_cast<int>(i)));
    }
    // A fetched row is present, which also clears a gone mark left by ReloadCurrent.
    bof_ = eof_ = gone_ = false;
    return true;
}

// Supplies values in the order of the marks in the next and previous statements: the key, plus the
// rowid when the key is not unique.
std::vector<DaoValue> CDaoRecordset::KeyArguments() const {
    std::vector<DaoValue> args = key_;
    if (!keyUnique_) {
        args.emplace_back(static_cast<long long>(rowid_));
    }
    return args;
}

// fromEdge jumps to the first or last row. Otherwise the move steps from the remembered key. When
// the table is empty, both bof and eof end up set.
void CDaoRecordset::TableMove(bool forward, bool fromEdge) {
    if (fromEdge) {
        if (!FetchTable(forward ? sqlFirst_ : sqlLast_, {})) {
            bof_ = eof_ = true;
            gone_ = false;
        }
        return;
    }
    // On failure key_ and rowid_ stay as they were. The edge flag set here makes the next move the
    // other way start from that edge, because MoveNext and MovePrev pass it as fromEdge.
    if (!FetchTable(forward ? sqlNext_ : sqlPrev_, KeyArguments())) {
        (forward ? eof_ : bof_) = true;
        (forward ? bof_ : eof_) = false;
        gone_ = false;
    }
}

// Rereads the current row by its rowid. A table row that has disappeared is only marked gone, and
// its key stays in place for the next move.
void CDaoRecordset::ReloadCurrent() {
    if (type_ == DaoOpenType::Dynaset) {
        LoadDynasetRow();
        return;
    }
    const DaoValue rowid(static_cast<long long>(rowid_));
    if (!FetchTable(sqlRow_, {&rowid, 1})) {
        gone_ = true;  // deleted meanwhile; moves go on from its key
    }
}

// Finds the first row, in index order, whose leading key columns equal the values given. A single
// integer on a unique one-column key first tries the rows held in remembered_. For an index on
// (Last, First), the key {"Smith"} runs WHERE Last = ? ORDER BY Last, First LIMIT 1.
bool CDaoRecordset::SeekKey(std::span<const DaoValue> key) {
    CheckOpen();
    if (type_ != DaoOpenType::Table || keyColumns_.empty()) {
        Throw("Operation is not supported for this type of object.", SQLITE_MISUSE);
    }
    // A key cannot be longer than the index. An empty key would compare no columns.
    if (key.empty() || key.size() > keyColumns_.size()) {
        Throw("Invalid argument: the key does not fit the current index.", SQLITE_RANGE);
    }
    mode_ = EditMode::None;
    const bool remembered = RemembersRows() && key.front().IsInteger();
    if (remembered && SeekRememberedRow(key.front().AsInteger())) {
        return true;
    }
    // operator[] creates an empty entry for a new key length, which the empty-text check then
    // builds once.
    CachedSql& cached = sqlSeek_[key.size()];
    std::string& sql = cached.sql;
    if (sql.empty()) {
        sql = selectList_ + " WHERE ";
        if (!indexCondition_.empty()) {
            sql += indexCondition_ + " AND ";
        }
        // The order spans every key column, not just the compared prefix, so ties among matching
        // rows fall in index order.
        std::string order;
        for (size_t i = 0; i < key.size(); ++i) {
            sql += (i == 0 ? "" : " AND ") + QuoteIdentifier(keyColumns_[i]) + " = ?";
        }
        for (const auto& column : keyColumns_) {
            order += (order.empty() ? "" : ", ") + QuoteIdentifier(column);
        }
        sql += " ORDER BY " + order + (keyUnique_ ? "" : ", rowid") + " LIMIT 1";
    }
    if (FetchTable(cached, key)) {
        // Records key to rowid, so the next seek for this key can read by rowid.
        if (remembered) {
            remembered_.Keep(key.front().AsInteger(), rowid_);
        }
        return true;
    }
    // A miss leaves no current row, with eof set alone. MovePrev from here therefore goes to the
    // last row.
    bof_ = gone_ = false;
    eof_ = true;
    return false;
}

// A unique one-column key with no partial condition maps each key value to at most one row, so
// remembering key to rowid is exact.
bool CDaoRecordset::RemembersRows() const {
    // A rowid key is found at once without remembering its row, but for the row's values.
    return keyUnique_ && keyColumns_.size() == 1 && indexCondition_.empty() &&
           (!keyIsRowid_ || remembered_.KeepsValues());
}

// True when every bound column has a known type that its field's kind matches. With no bindings it
// is also true.
bool CDaoRecordset::ValuesReadBackAsWritten() const {
    for (const auto& b : bindings_) {
        if (!b.column.known || !FieldIsOfKind(b.bound.field, b.column.type)) {
            return false;
        }
    }
    return true;
}

// The flag takes effect when BuildTableStatements next runs; an open table recordset applies it at
// once.
void CDaoRecordset::KeepRowValues() {
    keepRowValues_ = true;
    if (IsOpen() && type_ == DaoOpenType::Table) {
        remembered_.KeepValues(ValuesReadBackAsWritten());
    }
}

// Tries the remembered values first, and then the remembered rowid checked against the key.
// Returns false so that SeekKey falls back to the index seek.
bool CDaoRecordset::SeekRememberedRow(int64_t key) {
    // Only a transaction that holds the write lock keeps other connections from changing rows.
    if (db_.InCheckedTransaction() && remembered_.LoadValues(key, rowid_)) {
        // LoadValues has set rowid_; the key becomes the one sought.
        key_.assign(1, DaoValue(static_cast<long long>(key)));
        bof_ = eof_ = gone_ = false;
        return true;
    }
    if (keyIsRowid_) {
        return false;  // the seek by the key reads by the rowid already
    }
    // A row read by its rowid skips the walk down the key's index; the row read must still
    // have that key, since it may have been deleted or its key changed meanwhile.
    const Bookmark rowid = remembered_.RowidOf(key);
    // 0 means no rowid is remembered for this key.
    if (rowid == 0) {
        return false;
    }
    const DaoValue byRowid(static_cast<long long>(rowid));
    // When the row is read but has another key, it is already current; the index seek that follows
    // replaces it or sets eof.
    if (FetchTable(sqlRow_, {&byRowid, 1}) &&
        key_.front() == DaoValue(static_cast<long long>(key))) {
        remembered_.Keep(key, rowid_);
        return true;
    }
    remembered_.Forget(key);
    return false;
}

void CDaoRecordset::MoveFirst() {
    CheckOpen();
    mode_ = EditMode::None;
    if (type_ == DaoOpenType::Table) {
        TableMove(true, true);
    } else {
        DynasetMoveTo(0);
    }
}

void CDaoRecordset::MoveLast() {
    CheckOpen();
    mode_ = EditMode::None;
    if (type_ == DaoOpenType::Table) {
        TableMove(false, true);
    } else {
        DynasetMoveTo(static_cast<long>(rows_.size()) - 1);
    }
}

// At bof, a table moves from the edge, which lands on the first row.
void CDaoRecordset::MoveNext() {
    CheckOpen();
    if (eof_) {
        Throw("No current record.", SQLITE_NOTFOUND);
    }
    mode_ = EditMode::None;
    if (type_ == DaoOpenType::Table) {
        TableMove(true, bof_);
    } else {
        DynasetMoveTo(gone_ ? row_ : row_ + 1);
    }
}

// At eof, a table moves from the edge, which lands on the last row.
void CDaoRecordset::MovePrev() {
    CheckOpen();
    if (bof_) {
        Throw("No current record.", SQLITE_NOTFOUND);
    }
    mode_ = EditMode::None;
    if (type_ == DaoOpenType::Table) {
        TableMove(false, eof_);
    } else {
        DynasetMoveTo(row_ - 1);
    }
}

// Move(0) rereads the current row. A table steps one row at a time and stops at an edge without
// throwing: Move(3) with two rows ahead stops at eof after the third step fails.
void CDaoRecordset::Move(long rows) {
    CheckOpen();
    if (rows == 0) {
        CheckCurrentRow();
        ReloadCurrent();
        return;
    }
    if (type_ == DaoOpenType::Dynaset) {
        mode_ = EditMode::None;
        // With the current row gone, Move(1) lands on row_, the same row MoveNext picks.
        const long from = gone_ && rows > 0 ? row_ - 1 : row_;
        DynasetMoveTo(from + rows);
        return;
    }
    for (long i = 0; i < rows && !eof_; ++i) {
        MoveNext();
    }
    for (long i = 0; i > rows && !bof_; --i) {
        MovePrev();
    }
}

// A table counts with SQL on every call, limited to the rows its partial index holds.
long CDaoRecordset::GetRecordCount() const {
    CheckOpen();
    if (type_ == DaoOpenType::Dynaset) {
        return static_cast<long>(rows_.size());
    }
    DaoStatement count = Statement(sqlCount_);
    // count(*) always yields one row, so the result of Step is not checked.
    count.Step();
    return static_cast<long>(count.ColumnInteger(0));
}

long CDaoRecordset::GetAbsolutePosition() const {
    CheckOpen();
    if (type_ == DaoOpenType::Table) {
        Throw("Operation is not supported for this type of object.", SQLITE_MISUSE);
    }
    return (bof_ || eof_ || gone_) ? -1 : row_;
}

void CDaoRecordset::Requery() {
    CheckOpen();
    mode_ = EditMode::None;
    if (type_ == DaoOpenType::Table) {
        MoveFirst();
    } else {
        RunDynaset();
    }
}

}  // namespace corvane
