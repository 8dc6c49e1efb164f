/*
 * Gives the intercom names recordset its query, its sort by IntercomIndex so rows come in number
 * order, and its two column bindings.
 */
#include "store/IntercomNamesRecordset.h"

namespace corvane {

CIntercomNamesRS::CIntercomNamesRS(CDaoDatabase& db) : CDaoRecordset(db) {
    m_nDefaultType = DaoOpenType::Dynaset;
    m_strSort = "IntercomIndex";
}

std::string CIntercomNamesRS::GetDefaultSQL() const {
    return "SELECT IntercomIndex, IntercomName FROM Intercoms";
}

void CIntercomNamesRS::DoFieldExchange(CDaoFieldExchange& fx) {
    fx.Bind("[IntercomIndex]", m_IntercomIndex);
    fx.Bind("[IntercomName]", m_IntercomName);
}

}  // namespace corvane
