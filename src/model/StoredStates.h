#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

// The states the database stores as text. A value is also the row index of its lookup table
// ("TrunkStates", "TestResults", "RequestStates", "AlarmStates", "NotifyStates"), so the order
// is fixed.
enum class TrunkState { Idle, Allocated, InUse, Maintenance };
inline constexpr size_t kTrunkStateCount = static_cast<size_t>(TrunkState::Maintenance) + 1;

enum class TestResult { Pass, Fail, Error, Pending, Testing, Skipped, None };
inline constexpr size_t kTestResultCount = static_cast<size_t>(TestResult::None) + 1;

enum class RequestState { Allocated, Queued, Active, Finished, Incomplete };
inline constexpr size_t kRequestStateCount = static_cast<size_t>(RequestState::Incomplete) + 1;

enum class AlarmState { Active, Resolved, Stale, Unresolved };
inline constexpr size_t kAlarmStateCount = static_cast<size_t>(AlarmState::Unresolved) + 1;

enum class NotificationState {
    None,
    Pending,
    Cancelled,
    Sent,
    Suppressed,
    Aborted,
    Error,
    Skipped
};
inline constexpr size_t kNotificationStateCount =
    static_cast<size_t>(NotificationState::Skipped) + 1;

// The text stored for a state: database files written earlier hold these very bytes.
const std::string& StoredText(TrunkState state);
const std::string& StoredText(TestResult result);
const std::string& StoredText(RequestState state);
const std::string& StoredText(AlarmState state);
const std::string& StoredText(NotificationState state);

// The stored texts of a state's first count values, in the order of the values.
template <typename State>
std::vector<std::string> StoredTexts(size_t count) {
    std::vector<std::string> texts;
    texts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        texts.push_back(StoredText(static_cast<State>(i)));
    }
    return texts;
}

}  // namespace corvane
