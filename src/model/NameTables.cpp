/*
 * Builds the texts the model shows and stores for each numeric value. CNameTables fills its state
 * arrays from the stored texts and its name arrays from consecutive string-table ids. The two free
 * functions map function types to and from their two-letter codes through one fixed table.
 */
#include "model/NameTables.h"

#include <algorithm>

#include "model/ModelNumbers.h"
#include "model/StoredStates.h"
#include "platform/StringTable.h"

namespace corvane {
namespace {

constexpr const char* kFunctionCodes[kFunctionTypeCount] = {"PP", "PL", "IF", "SL", "RY",
                                                            "IS", "UR", "MX", "IL"};

template <typename State, size_t N>
void FillStored(std::array<std::string, N>& names) {
    // Copies the N texts that StoredTexts gives, in order, so each index matches the state's
    // value.
    std::ranges::copy(StoredTexts<State>(N), names.begin());
}

template <size_t N>
void LoadRun(std::array<std::string, N>& names, int firstId) {
    for (size_t i = 0; i < N; ++i) {
        // Ids run on from firstId, so entry 2 is loaded from firstId + 2.
        names[i] = LoadString(firstId + static_cast<int>(i));
    }
}

}  // namespace

CNameTables::CNameTables() {
    FillStored<RequestState>(requestStates);
    FillStored<TrunkState>(trunkStates);
    FillStored<TestResult>(testResults);
    FillStored<AlarmState>(alarmStates);
    LoadRun(deviceTypes, ids::kDeviceTypeFirst);
    LoadRun(alarmCategories, ids::kAlarmCategoryFirst);
    FillStored<NotificationState>(notifyStates);
    LoadRun(alarmSetupKinds, ids::kAlarmSetupKindFirst);
    LoadRun(analyzerNames, ids::kAnalyzerNameFirst);
}

const char* FunctionTypeCode(int type) {
    return IsFunctionType(type) ? kFunctionCodes[type] : "";
}

int FunctionTypeOfCode(const std::string& code) {
    for (int type = 0; type < kFunctionTypeCount; ++type) {
        // The match is exact and case-sensitive, so "pp" gives -1.
        if (code == kFunctionCodes[type]) {
            return type;
        }
    }
    return -1;
}

}  // namespace corvane
