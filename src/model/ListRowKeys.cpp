/*
 * Turns the text columns of list rows back into numbers and states. ParseListKey reads a decimal
 * key, and ParseSelectedTrunkRow uses it together with StateOf, which looks texts up in the name
 * tables.
 */
#include "model/ListRowKeys.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "model/ModelNumbers.h"

namespace corvane {
namespace {

template <typename State, size_t N>
State StateOf(const std::array<std::string, N>& names, const std::string& text, State otherwise) {
    // The index of the first matching text becomes the state's value. An unmatched text gives
    // otherwise.
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == text) {
            return static_cast<State>(i);
        }
    }
    return otherwise;
}

}  // namespace

int ParseListKey(const std::string& text) {
    if (text.empty()) {
        return kNone;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Trailing characters, overflow and values outside int all give kNone, so "12x" and
    // "99999999999" fail. " 12" passes, since strtol skips leading space.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) {
        return kNone;
    }
    return static_cast<int>(value);
}

SelectedTrunkRow ParseSelectedTrunkRow(const CNameTables& names, const std::string& trunk,
                                       const std::string& state, const std::string& outOfService,
                                       const std::string& testResult) {
    SelectedTrunkRow row;
    row.trunk = ParseListKey(trunk);
    row.state = StateOf(names.trunkStates, state, TrunkState::Idle);
    row.outOfService = outOfService == "Y" ? 1 : 0;
    row.testResult = StateOf(names.testResults, testResult, TestResult::None);
    return row;
}

}  // namespace corvane
