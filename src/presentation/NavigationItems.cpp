/*
 * Builds the navigation tree's items: the fixed top-level items, the "All" views, saved layouts,
 * and each intercom with its Alphas, Requests and Trunks children. Each item carries an image
 * index and a ViewId made from a view kind, an index and a sub-index. The file also defines the
 * case-folding order used to sort intercom and layout siblings. It reads the intercom list from a
 * recordset, taking the document's names for rows without one when asked.
 */
#include "presentation/NavigationItems.h"

#include <algorithm>
#include <cctype>

#include "store/ComboFillers.h"
#include "store/FunctionCodes.h"
#include "store/IntercomNamesRecordset.h"

namespace corvane {
namespace {

// index and sub default to kViewIdAll, and children start empty.
NavigationItem Item(std::string text, int image, ViewKind kind, int index = kViewIdAll,
                    int sub = kViewIdAll) {
    return {std::move(text), image, MakeViewId(kind, index, sub), {}};
}

// Casting to unsigned char before std::tolower keeps bytes above 127 from reaching it as negative
// values, which would be undefined behaviour.
unsigned char Folded(char c) {
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

uint32_t TreeItemHelpId(ViewId id) {
    // Only the low 16 bits of the id vary. The high half is the same for every item.
    return 0x80C60000u | (static_cast<uint32_t>(id) & 0xFFFFu);
}

namespace treeitem {

NavigationItem Quillex() {
    return Item("Quillex", treeimage::kQuillex, ViewKind::TrunkSummary);
}

NavigationItem Intercoms() {
    return Item("Intercoms", treeimage::kIntercoms, ViewKind::Intercoms);
}

NavigationItem Alarms(bool unseenAlarms) {
    return Item("Alarms", unseenAlarms ? treeimage::kUnseenAlarms : treeimage::kAlarms,
                ViewKind::Alarms);
}

NavigationItem GraphicalUsage() {
    return Item("Graphical Usage", treeimage::kGraphicalUsage, ViewKind::GraphicalUsage, 0);
}

std::vector<NavigationItem> AllViews() {
    return {Item("All Alphas", treeimage::kAlphas, ViewKind::Alphas),
            Item("All Requests", treeimage::kRequests, ViewKind::Requests),
            Item("All Trunks", treeimage::kTrunks, ViewKind::Trunks),
            Item("Trunk Conflicts", treeimage::kTrunkConflicts, ViewKind::TrunkConflicts)};
}

NavigationItem Layout(int index, std::string name) {
    return Item(std::move(name), treeimage::kSavedLayout, ViewKind::GraphicalUsage, index);
}

NavigationItem Intercom(int number, std::string text) {
    NavigationItem alphas = Item("Alphas", treeimage::kAlphas, ViewKind::Alphas, number);
    // Adds one child per type that IsValidFunctionType accepts, in type order. The type is the
    // sub-index and kFunctionCodes[type] is the text.
    for (int type = 0; type < kFunctionTypes; ++type) {
        if (IsValidFunctionType(type)) {
            alphas.children.push_back(Item(std::string(kFunctionCodes[type]),
                                           treeimage::kFunctionType, ViewKind::Alphas, number,
                                           type));
        }
    }
    NavigationItem intercom =
        Item(std::move(text), treeimage::kIntercom, ViewKind::TrunkSummary, number);
    intercom.children = {std::move(alphas),
                         Item("Requests", treeimage::kRequests, ViewKind::Requests, number),
                         Item("Trunks", treeimage::kTrunks, ViewKind::Trunks, number)};
    return intercom;
}

}  // namespace treeitem

bool TreeTextLess(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (Folded(a[i]) != Folded(b[i])) {
            return Folded(a[i]) < Folded(b[i]);
        }
    }
    // When the strings are equal after folding, the shorter comes first; at equal length the raw
    // bytes decide. So "ab" < "Abc", and "ABC" < "abc" because 'A' < 'a'.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::optional<std::vector<TreeIntercom>> ReadTreeIntercoms(CIntercomNamesRS& rs, bool showNameless,
                                                           const FilterNameSource& names) {
    // nullopt means only that the table is empty. If every row is skipped, the result is an empty
    // vector.
    rs.MoveFirst();
    if (rs.IsEOF()) {
        return std::nullopt;
    }
    std::vector<TreeIntercom> intercoms;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int number = rs.m_IntercomIndex.Value();
        std::string name = GetRecordsetIntercomName(rs);
        if (name.empty()) {
            if (!showNameless) {
                continue;
            }
            name = names.IntercomName(number);
        }
        // For an all-blank name, find_last_not_of returns npos, and npos + 1 wraps to 0, so the
        // whole string is erased.
        name.erase(name.find_last_not_of(" \t") + 1);
        intercoms.push_back({number, std::move(name)});
    }
    return intercoms;
}

}  // namespace corvane
