/*
 * Maps each stored-state enum value to the exact text the database holds for it, using one static
 * string table per enum indexed by the value's number. The tables live for the whole program, so
 * callers may keep the returned references.
 */
#include "model/StoredStates.h"

namespace corvane {
namespace {

template <size_t Count, typename State, size_t N>
const std::string& TextOf(const std::string (&texts)[N], State state) {
    // A table with one text too many or too few stops the build here, since Count comes from the
    // enum's last value; for example, kTrunkStateCount is 3 + 1 = 4 for the four trunk texts.
    static_assert(N == Count, "one text for each state");
    return texts[static_cast<size_t>(state)];
}

}  // namespace

const std::string& StoredText(TrunkState state) {
    static const std::string texts[] = {"Idle", "Alloc", "In Use", "Maint"};
    return TextOf<kTrunkStateCount>(texts, state);
}

const std::string& StoredText(TestResult result) {
    static const std::string texts[] = {"Pass",    "Fail",    "Error", "Pending",
                                        "Testing", "Skipped", " "};
    return TextOf<kTestResultCount>(texts, result);
}

const std::string& StoredText(RequestState state) {
    static const std::string texts[] = {"Alloc", "Queued", "Active", "Finished", "Incomplete"};
    return TextOf<kRequestStateCount>(texts, state);
}

const std::string& StoredText(AlarmState state) {
    static const std::string texts[] = {"Active", "Resolved", "Stale", "Unresolved"};
    return TextOf<kAlarmStateCount>(texts, state);
}

const std::string& StoredText(NotificationState state) {
    static const std::string texts[] = {"None",       "Pending", "Cancelled", "Sent",
                                        "Suppressed", "Aborted", "Error",     "Skipped"};
    return TextOf<kNotificationStateCount>(texts, state);
}

}  // namespace corvane
