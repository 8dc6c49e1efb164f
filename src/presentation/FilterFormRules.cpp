/*
 * Turns filter-form choices into selector values and state masks. It keeps request and alarm state
 * masks from being left empty after a click. It also ties the analyzer checkbox to the categories
 * it shows.
 */
#include "presentation/FilterFormRules.h"

#include "platform/Format.h"
#include "store/FunctionCodes.h"

namespace corvane {

int SelectorOfChoice(int itemData, bool functionTypeBox) {
    // Function type 0 is "PP"; that box says "any" with its own entry.
    if (functionTypeBox) {
        // Any item data that is not a valid function type, such as the box's own "any" entry,
        // becomes kAny; 0 stays 0 here.
        return IsValidFunctionType(itemData) ? itemData : CVorlinFilterData::kAny;
    }
    return itemData == 0 ? CVorlinFilterData::kAny : itemData;
}

int RequestStatesAfterClick(int stateMask) {
    // Once a click clears all four state bits, the mask resets to active only. For example, 0x0
    // becomes 0x2, while 0x5 stays as it is.
    return (stateMask & 0xF) == 0 ? requeststatemask::kActive : stateMask;
}

int AlarmStatesAfterClick(int stateMask) {
    return (stateMask & 0xF) == 0 ? alarmstatemask::kActive : stateMask;
}

bool AlarmComboReachesList(const CAlarmFilterData& filter, bool trunkBox) {
    // A combo's choice reaches the list only while its own category is shown.
    return filter.ShowsCategory(trunkBox ? alarmcategorymask::kTrunkTestFailure
                                         : alarmcategorymask::kIntercomCommunication);
}

std::string AnalyzerAlarmsCaption(const std::string& analyzerName) {
    return InsertArgs(" Show %1 alarms", {analyzerName});
}

// One checkbox switches both the analyzer and trunk-test-failure categories together, and resets
// the trunk selector to any in either case.
void ShowAnalyzerAlarms(CAlarmFilterData& filter, bool analyzerConfigured) {
    filter.ShowCategory(alarmcategorymask::kAudioAnalyzer, analyzerConfigured);
    filter.ShowCategory(alarmcategorymask::kTrunkTestFailure, analyzerConfigured);
    filter.SetTrunk(CVorlinFilterData::kAny);
}

}  // namespace corvane
