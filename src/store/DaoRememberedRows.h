#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/DaoChangeStamps.h"
#include "store/DaoField.h"

namespace corvane {

// The rows a table recordset has sought by a key of one integer column: each row's rowid,
// which spares the next seek of that key the walk down the key's index, and, where the
// recordset keeps them, the values of its bound columns as of the change stamps noted, which
// spare that seek reading the row at all while no write but the recordset's own can have
// changed it.
class CDaoRememberedRows {
public:
    // Past this many rows every row is forgotten, so that a table of many rows costs a
    // bounded amount of memory.
    static constexpr size_t kMostRows = 16384;

    // fields: the recordset's bound members, in the order of its bindings; valuesKept: the
    // values may be kept (each member is of its column's kind, so that a value written reads
    // back as the same value).
    void Start(DaoChangeStamps& stamps, DaoTableStamp& table,
               std::vector<CDaoFieldExchange::FieldRef> fields, bool valuesKept);
    void KeepValues(bool valuesKept);
    bool KeepsValues() const { return valuesKept_; }
    void Forget();
    void Forget(int64_t key);

    // 0 when the key's row is not remembered.
    int64_t RowidOf(int64_t key) const;
    // Loads the members with the row's values when they are kept and nothing else can have
    // changed the row since; the rowid comes with them.
    bool LoadValues(int64_t key, int64_t& rowid);
    // Notes the row just read into the members.
    void Keep(int64_t key, int64_t rowid);

    // After a write of the recordset's own, which changed one row and moved its table's
    // stamp by one: the other rows' values stay current when they were before it.
    void OwnWriteDone();
    // After an Update of the key's row: the columns written (a bit per binding) take their
    // values from the members, as the file stores them: empty text as null, a date to the
    // second in local time.
    void Wrote(int64_t key, uint64_t written);

private:
    struct Row {
        int64_t rowid = 0;
        uint64_t valuesAt = 0;         // the epoch the values belong to; 0 for none
        std::vector<int64_t> numbers;  // by binding: the number, the date's ticks, the text's end
        std::string texts;
        uint64_t nulls = 0;
    };
    // Fills to with the members' values, but the columns not in fromMembers, which it takes
    // from the row from. membersWritten: the members were written, not read.
    bool Capture(Row& to, const Row& from, uint64_t fromMembers, bool membersWritten) const;
    void Restore(const Row& row) const;
    bool ValuesCurrent() const;
    void NoteStamps();

    DaoChangeStamps* stamps_ = nullptr;
    DaoTableStamp* table_ = nullptr;
    std::vector<CDaoFieldExchange::FieldRef> fields_;
    bool valuesKept_ = false;
    // Values noted in another epoch are out of date; a new one starts whenever the stamps
    // moved by more than the recordset's own writes.
    uint64_t epoch_ = 1;
    uint64_t atAnyTable_ = 0;
    uint64_t atTable_ = 0;
    std::unordered_map<int64_t, Row> rows_;
    Row scratch_;  // where a row's values are made anew, so that neither allocates again
};

}  // namespace corvane
