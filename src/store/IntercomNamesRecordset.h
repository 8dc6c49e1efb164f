#pragma once

#include <string>

#include "store/DaoRecordset.h"

namespace corvane {

// The number and name of every intercom in number order: what the navigation tree and the
// intercom boxes list. A dynaset of those two columns, read in one statement where a table
// recordset reads every column, each row with a statement of its own.
class CIntercomNamesRS final : public CDaoRecordset {
public:
    explicit CIntercomNamesRS(CDaoDatabase& db);
    DaoInt16 m_IntercomIndex;
    DaoText m_IntercomName;

protected:
    std::string GetDefaultSQL() const override;
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

}  // namespace corvane
