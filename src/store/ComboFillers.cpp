/*
 * Builds the choice lists of the form combo boxes from database queries. Each filler reads rows
 * through a recordset into a ChoiceList; on a CDaoException it drops what it had read and reports
 * the error. Only then is a top entry with data INT_MAX put in front, so even a failed read yields
 * a one-entry list. Alpha and port entries share the "alpha - [display name]" text of PortEntry,
 * and alpha entries pack function type and number into their data.
 */
#include "store/ComboFillers.h"

#include <cctype>
#include <climits>

#include "model/VorlinModel.h"
#include "platform/Format.h"
#include "store/DaoException.h"
#include "store/FunctionCodes.h"
#include "store/StoreInterfaces.h"

namespace corvane {
namespace {

// Shared by the alpha, port and trunk fillers as their error text.
constexpr const char* kPortComboError = "Error, initializing port combobox\nDescription: %s";

std::string PortEntry(const std::string& alpha, int functionType, int number) {
    return alpha + " - [" + CVorlinModel::GetAlphaDisplayName(functionType, number) + "]";
}

int AsInt(const DaoValue& v) {
    return static_cast<int>(v.AsInteger());
}

}  // namespace

// Returns the name unchanged, not trimmed, once any character is not white space. An empty or
// all-blank name such as "   " comes back empty.
std::string GetRecordsetIntercomName(const CIntercomNamesRS& rs) {
    const std::string& name = rs.m_IntercomName.Value();
    for (const char c : name) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            return name;
        }
    }
    return {};
}

ChoiceList FillIntercomCombo(CDaoDatabase& db, bool withAny, bool showNameless) {
    ChoiceList items;
    try {
        CIntercomNamesRS rs(db);
        rs.Open();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int intercom = rs.m_IntercomIndex.Value();
            std::string name = GetRecordsetIntercomName(rs);
            // Nameless intercoms are left out unless showNameless is set; with it they appear with
            // empty text.
            if (name.empty() && !showNameless) {
                continue;
            }
            items.push_back({std::move(name), intercom});
        }
    } catch (const CDaoException& e) {
        // A partial list is discarded, so the list after a failure holds only the top entry.
        items.clear();
        ReportDaoException(e, "Error, initializing intercom combobox\nDescription: %s");
    }
    items.insert(items.begin(), {withAny ? "All intercoms" : "None", INT_MAX});
    return items;
}

ChoiceList FillAlphaCombo(CDaoDatabase& db, int intercom, int functionType, int selection,
                          int& selected) {
    ChoiceList items;
    try {
        CDaoRecordset rs(db);
        // With one valid type, the query filters on that type's code and returns two columns.
        // Otherwise it returns a third column, Function, which the loop reads at index 2 only in
        // that case.
        const bool oneType = IsValidFunctionType(functionType);
        if (oneType) {
            rs.Open(DaoOpenType::Dynaset,
                    "SELECT Number, Alpha FROM AllNames WHERE IntercomIndex = ? AND Function = ? "
                    "ORDER BY Number ASC",
                    {intercom, std::string(kFunctionCodes[functionType])});
        } else {
            rs.Open(DaoOpenType::Dynaset,
                    "SELECT Number, Alpha, Function FROM AllNames WHERE IntercomIndex = ? ORDER BY "
                    "Number ASC",
                    {intercom});
        }
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int number = AsInt(rs.GetFieldValue(0));
            int type = functionType;
            if (!oneType) {
                type = FunctionTypeOfCode(std::string_view(rs.GetFieldValue(2).AsText()));
                // An unknown function code is shown and packed as type 0.
                if (type < 0) {
                    type = 0;
                }
            }
            // Data is type << 16 | low 16 bits of number: type 2 with number 5 gives 0x20005 =
            // 131077. A number of 70000 keeps only 70000 & 0xFFFF = 4464.
            items.push_back({PortEntry(rs.GetFieldValue(1).ToText(), type, number),
                             (type << 16) | (number & 0xFFFF)});
        }
    } catch (const CDaoException& e) {
        items.clear();
        ReportDaoException(e, kPortComboError);
    }
    items.insert(items.begin(), {"All", INT_MAX});
    // The search runs after "All" is inserted, so the index in selected counts that entry.
    selected = SelectChoiceByData(items, selection);
    return items;
}

ChoiceList FillPortCombo(CDaoDatabase& db, int intercom, bool withAny) {
    ChoiceList items;
    // An intercom outside 0 to kModelIntercoms - 1 skips the query and yields only the top entry.
    if (intercom >= 0 && intercom < kModelIntercoms) {
        try {
            CDaoRecordset rs(db);
            rs.Open(DaoOpenType::Dynaset,
                    "SELECT Number, Alpha FROM PortNames WHERE IntercomIndex = ? ORDER BY Number "
                    "ASC",
                    {intercom});
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const int number = AsInt(rs.GetFieldValue(0));
                items.push_back({PortEntry(rs.GetFieldValue(1).ToText(), 0, number), number});
            }
        } catch (const CDaoException& e) {
            items.clear();
            ReportDaoException(e, kPortComboError);
        }
    }
    items.insert(items.begin(), {withAny ? "All ports" : "None", INT_MAX});
    return items;
}

ChoiceList FillTrunkCombo(CDaoDatabase& db) {
    ChoiceList items;
    try {
        // Only the numbers: the forms refill their trunk boxes on every tick that adds a trunk.
        CDaoRecordset rs(db);
        rs.Open(DaoOpenType::Dynaset, "SELECT TrunkIndex FROM Trunks ORDER BY TrunkIndex");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int trunk = AsInt(rs.GetFieldValue(0));
            items.push_back({StrFormat("Trunk %d", trunk), trunk});
        }
    } catch (const CDaoException& e) {
        items.clear();
        ReportDaoException(e, kPortComboError);
    }
    items.insert(items.begin(), {"All trunks", INT_MAX});
    return items;
}

}  // namespace corvane
