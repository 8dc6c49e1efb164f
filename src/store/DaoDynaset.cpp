// The dynaset: the rows of a query, read when opened or requeried. When the source is one
// table, each row carries its rowid, so edits and deletes go back to that table. A keyset
// reads only the keys when requeried, and a row's values by its key when they are asked for.
#include <sqlite3.h>

#include <algorithm>
#include <span>

#include "store/DaoException.h"
#include "store/DaoFieldIo.h"
#include "store/DaoRecordset.h"
#include "store/DaoSqlText.h"

namespace corvane {
namespace {

std::vector<DaoValue> ColumnValues(const DaoStatement& stmt) {
    std::vector<DaoValue> values;
    values.reserve(static_cast<size_t>(stmt.ColumnCount()));
    for (int c = 0; c < stmt.ColumnCount(); ++c) {
        values.push_back(stmt.ColumnValue(c));
    }
    return values;
}

// The query with only its key column, when the column's name tells it apart from the others;
// empty otherwise. The rows, their order and their keys stay the query's, but the engine
// leaves out the other columns, whose texts make up most of a list query's work.
std::string KeysOnly(const std::string& sql, const std::vector<std::string>& names, int keyField) {
    const std::string& key = names[static_cast<size_t>(keyField)];
    for (size_t c = 0; c < names.size(); ++c) {
        if (static_cast<int>(c) != keyField &&
            sqlite3_stricmp(names[c].c_str(), key.c_str()) == 0) {
            return {};
        }
    }
    return "SELECT " + QuoteIdentifier(key) + " FROM (" + sql + ")";
}

}  // namespace

void CDaoRecordset::SetRowKey(int keyField, std::string keyExpression, bool keyWithinFilter) {
    rowKey_ = {keyField, std::move(keyExpression), keyWithinFilter};
}

void CDaoRecordset::RunDynaset() {
    const bool fromTable = !table_.empty();
    const std::string base =
        fromTable ? "SELECT rowid, * FROM " + QuoteIdentifier(table_) : source_;
    const std::string sql = ApplyFilterAndSort(base, m_strFilter, m_strSort);
    if (IsKeyset()) {
        if (fromTable || !bindings_.empty()) {
            throw CDaoException("A keyset opens unbound on a query.", SQLITE_MISUSE);
        }
        RunKeyset(sql);
        return;
    }
    DaoStatement stmt = db_.Prepare(sql, false);
    for (size_t i = 0; i < params_.size(); ++i) {
        stmt.Bind(static_cast<int>(i + 1), params_[i]);
    }
    const int skip = fromTable ? 1 : 0;
    std::vector<std::string> names;
    for (int c = skip; c < stmt.ColumnCount(); ++c) {
        names.push_back(stmt.ColumnName(c));
    }
    for (auto& b : bindings_) {
        b.resultColumn = -1;
        for (size_t c = 0; c < names.size(); ++c) {
            if (sqlite3_stricmp(names[c].c_str(), b.bound.column.c_str()) == 0) {
                b.resultColumn = static_cast<int>(c);
                break;
            }
        }
        if (b.resultColumn < 0) {
            throw CDaoException("no such column: " + b.bound.column, SQLITE_ERROR);
        }
    }
    std::vector<std::vector<DaoValue>> rows;
    std::vector<Bookmark> rowids;
    while (stmt.Step()) {
        std::vector<DaoValue> row;
        row.reserve(names.size());
        for (int c = skip; c < stmt.ColumnCount(); ++c) {
            row.push_back(stmt.ColumnValue(c));
        }
        rows.push_back(std::move(row));
        if (fromTable) {
            rowids.push_back(stmt.ColumnInteger(0));
        }
    }
    columnNames_ = std::move(names);
    rows_ = std::move(rows);
    rowids_ = std::move(rowids);
    DynasetMoveTo(0);
}

void CDaoRecordset::RunKeyset(const std::string& sql) {
    std::vector<std::string> names;
    std::string keysOnly;
    {
        const DaoStatement query = db_.Prepare(sql, false);
        if (rowKey_.field >= query.ColumnCount()) {
            throw CDaoException("The key column is not in the query.", SQLITE_RANGE);
        }
        for (int c = 0; c < query.ColumnCount(); ++c) {
            names.push_back(query.ColumnName(c));
        }
        keysOnly = KeysOnly(sql, names, rowKey_.field);
    }
    DaoStatement stmt = db_.Prepare(keysOnly.empty() ? sql : keysOnly, false);
    const int keyColumn = keysOnly.empty() ? rowKey_.field : 0;
    for (size_t i = 0; i < params_.size(); ++i) {
        stmt.Bind(static_cast<int>(i + 1), params_[i]);
    }
    std::vector<DaoValue> keys;
    while (stmt.Step()) {
        keys.push_back(stmt.ColumnValue(keyColumn));
    }
    // The rows of a key, or of keys, with the filter where the key needs it.
    const auto byKey = [this](const std::string& keyCondition) {
        std::string where = rowKey_.expression + keyCondition;
        if (rowKey_.withinFilter && !m_strFilter.empty()) {
            where = "(" + m_strFilter + ") AND " + where;
        }
        return ApplyFilterAndSort(source_, where, "");
    };
    std::string oneKey = byKey(" = ?");
    if (oneKey != sqlByKey_.sql) {
        sqlByKey_ = {std::move(oneKey), nullptr};
    }
    columnNames_ = std::move(names);
    keys_ = std::move(keys);
    rows_.assign(keys_.size(), {});
    rowStamps_.assign(keys_.size(), 0);
    ++valuesStamp_;
    // The first rows in one statement, which spares a list the statement per row it shows
    // first. A read by the key takes the first row of a key, the same row only while keys
    // are unique: without them, each row is read by its key when asked for.
    const size_t first =
        rowKey_.withinFilter && m_strFilter.empty() ? 0 : std::min(rowsReadWithKeys_, keys_.size());
    if (first > 0) {
        std::string in = " IN (?";
        for (size_t i = 1; i < first; ++i) {
            in += ", ?";
        }
        DaoStatement rows = db_.Prepare(byKey(in + ")"), false);
        for (size_t i = 0; i < params_.size(); ++i) {
            rows.Bind(static_cast<int>(i + 1), params_[i]);
        }
        for (size_t i = 0; i < first; ++i) {
            rows.Bind(static_cast<int>(params_.size() + i + 1), keys_[i]);
        }
        const auto firstKeys = std::span(keys_).first(first);
        while (rows.Step() && rows.ColumnCount() == static_cast<int>(columnNames_.size())) {
            const auto at = std::ranges::find(firstKeys, rows.ColumnValue(rowKey_.field));
            const size_t row = static_cast<size_t>(at - firstKeys.begin());
            if (at != firstKeys.end() && rowStamps_[row] != valuesStamp_) {
                rows_[row] = ColumnValues(rows);
                rowStamps_[row] = valuesStamp_;
            }
        }
    }
    DynasetMoveTo(0);
}

void CDaoRecordset::RefreshRowValues() {
    ++valuesStamp_;
}

const std::vector<DaoValue>& CDaoRecordset::KeysetRow(size_t row) const {
    if (rowStamps_[row] == valuesStamp_) {
        return rows_[row];
    }
    DaoStatement stmt = Statement(sqlByKey_);
    for (size_t i = 0; i < params_.size(); ++i) {
        stmt.Bind(static_cast<int>(i + 1), params_[i]);
    }
    stmt.Bind(static_cast<int>(params_.size() + 1), keys_[row]);
    std::vector<DaoValue> values;
    if (stmt.Step() && stmt.ColumnCount() == static_cast<int>(columnNames_.size())) {
        values = ColumnValues(stmt);
    }
    rows_[row] = std::move(values);
    rowStamps_[row] = valuesStamp_;
    return rows_[row];
}

void CDaoRecordset::CheckDynasetRow(long row, int field) const {
    CheckOpen();
    if (type_ != DaoOpenType::Dynaset) {
        throw CDaoException("Operation is not supported for this type of object.", SQLITE_MISUSE);
    }
    if (field < 0 || field >= static_cast<int>(columnNames_.size())) {
        throw CDaoException("Item not found in this collection.", SQLITE_RANGE);
    }
    if (row < 0 || row >= static_cast<long>(rows_.size())) {
        throw CDaoException("No current record.", SQLITE_NOTFOUND);
    }
}

DaoValue CDaoRecordset::GetRowValue(long row, int field) const {
    CheckDynasetRow(row, field);
    const auto& values = IsKeyset() ? KeysetRow(static_cast<size_t>(row)) : rows_[row];
    return static_cast<size_t>(field) < values.size() ? values[field] : DaoValue();
}

DaoValue CDaoRecordset::GetRowKey(long row) const {
    CheckDynasetRow(row, 0);
    return IsKeyset() ? keys_[row] : DaoValue();
}

void CDaoRecordset::LoadDynasetRow() {
    if (bindings_.empty()) {
        return;  // nothing bound: the values are read when asked for
    }
    const auto& row = rows_[row_];
    for (const auto& b : bindings_) {
        LoadField(b.bound.field, b.bound.column, RawColumnOf(row[b.resultColumn]));
    }
}

void CDaoRecordset::RefreshDynasetRow(size_t row, Bookmark rowid) {
    DaoStatement stmt =
        db_.Prepare("SELECT rowid, * FROM " + QuoteIdentifier(table_) + " WHERE rowid = ?", true);
    stmt.BindInteger(1, rowid);
    if (!stmt.Step()) {
        return;
    }
    std::vector<DaoValue> values;
    for (int c = 1; c < stmt.ColumnCount(); ++c) {
        values.push_back(stmt.ColumnValue(c));
    }
    if (values.size() == columnNames_.size()) {
        rows_[row] = std::move(values);
    }
}

void CDaoRecordset::DynasetMoveTo(long row) {
    const long count = static_cast<long>(rows_.size());
    gone_ = false;
    if (count == 0) {
        row_ = -1;
        bof_ = eof_ = true;
        return;
    }
    if (row < 0) {
        row_ = -1;
        bof_ = true;
        eof_ = false;
        return;
    }
    if (row >= count) {
        row_ = count;
        eof_ = true;
        bof_ = false;
        return;
    }
    row_ = row;
    bof_ = eof_ = false;
    LoadDynasetRow();
}

}  // namespace corvane
