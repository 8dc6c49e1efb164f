#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace corvane {

// How often one table was written by the row statements of recordsets.
struct DaoTableStamp {
    uint64_t writes = 0;
};

// Counts the writes of one connection, so that a recordset can tell whether the rows it read
// earlier are still as the file holds them: a recordset's own row write moves its table's
// stamp, and anything whose rows are not known (an SQL statement that writes, a failed
// statement, a row statement that changed other rows too, a rollback, another connection's
// commit) moves the stamp of every table. Rows read earlier stand only inside a transaction
// that was checked for other connections' commits as it began.
class DaoChangeStamps {
public:
    // Stays at its address for the life of these stamps.
    DaoTableStamp& Table(const std::string& name);
    void AnyTableChanged() { ++anyTable_; }
    uint64_t AnyTable() const { return anyTable_; }

    void TransactionChecked() { checked_ = true; }
    // A commit of this connection's own, which changes no row.
    void TransactionCommitted() { checked_ = false; }
    // A rollback (of a savepoint too), a transaction begun or ended by SQL, a close.
    void TransactionEnded() {
        checked_ = false;
        AnyTableChanged();
    }
    bool IsTransactionChecked() const { return checked_; }

private:
    uint64_t anyTable_ = 1;
    bool checked_ = false;
    std::unordered_map<std::string, std::unique_ptr<DaoTableStamp>> tables_;  // lower case
};

}  // namespace corvane
