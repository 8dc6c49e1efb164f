/*
 * Loads and saves every program setting in a profile store by one walk, VisitAll, which hands each
 * member with its section and key to a SettingsVisitor. Loader reads each key, using the member's
 * current value as its default, and records out-of-range numbers as problems while keeping them.
 * Saver writes each value back inside one profile batch and reports whether every write and the
 * batch close succeeded. The InUse accessors replace held values that are out of range with those
 * of a default-built AppSettings. SharedSettings guards one AppSettings with a mutex, loading into
 * a fresh copy and saving a snapshot.
 */
#include "settings/AppSettings.h"

#include "platform/Format.h"
#include "platform/ProfileStore.h"
#include "platform/StringTable.h"

namespace corvane {
namespace {

constexpr const char* kAlarmSetup = "Settings\\Alarm Setup";
constexpr const char* kAlarmArchive = "Settings\\Alarm Archive";
constexpr const char* kRequestArchive = "Settings\\Request Archive";
constexpr const char* kLayouts = "Settings\\Graphical Layouts";
constexpr const char* kConfiguration = "Settings\\Configuration";
// A subsection of the configuration section, so its keys lie under "Settings\Configuration\RT-2M"
// in the profile.
constexpr const char* kRt2mConfiguration = "Settings\\Configuration\\RT-2M";
constexpr const char* kTestParameters = "Settings\\Test Parameters";
constexpr const char* kRt2mParameters = "Settings\\Test Parameters\\RT-2M";
constexpr const char* kTestOptions = "Settings\\Test Options";
constexpr const char* kTestSchedule = "Settings\\Test Schedule";
constexpr const char* kPreferences = "Preferences";

// Valid stored times are minutes 0 to 1439; for example, 1410 is 23:30, while 1440 is rejected.
constexpr int kMinutesPerDay = 1440;

// One walk over every setting serves both loading and saving, so the two cannot drift apart.
class SettingsVisitor {
public:
    virtual ~SettingsVisitor() = default;
    // Every method takes the member by non-const reference, so that Loader can assign it; Saver
    // only reads it.
    virtual void Int(const std::string& section, const char* key, int& value) = 0;
    virtual void Bool(const std::string& section, const char* key, bool& value) = 0;
    virtual void String(const std::string& section, const char* key, std::string& value) = 0;
    // A string whose default is another setting's current value.
    virtual void StringDefaultingTo(const std::string& section, const char* key, std::string& value,
                                    const std::string& fallback) = 0;
    // A switch whose default is read from the key it replaced; the old key is never written.
    virtual void BoolReplacing(const std::string& section, const char* key, const char* oldKey,
                               bool& value) = 0;
    // Read, never written.
    virtual void ReadOnlyBool(const std::string& section, const char* key, bool& value) = 0;
    // Minutes after midnight in the profile, seconds in memory.
    virtual void TimeOfDay(const std::string& section, const char* key,
                           std::chrono::seconds& value) = 0;
    // An int that must lie in [low, high] to be used.
    virtual void IntInRange(const std::string& section, const char* key, int& value, int low,
                            int high) = 0;
    // An int that must be at least low to be used; there is no upper bound.
    virtual void IntAtLeast(const std::string& section, const char* key, int& value, int low) = 0;
};

// The keys in which the two archives differ; the daily time is visited with the other times.
struct ArchiveKeys {
    // The section both holds these keys and separates the shared key names, such as
    // "CreateDayArchiveFiles", between the two archives.
    const char* section;
    const char* taskPeriod;
    const char* moveAge;
    const char* purgeAge;
    const char* atStartup;
};

constexpr ArchiveKeys kAlarmArchiveKeys{kAlarmArchive, "AlarmArchiveTaskPeriod",
                                        "AlarmArchiveMoveAge", "AlarmArchivePurgeAge",
                                        "ArchiveStaleAlarmsAtStartup"};
constexpr ArchiveKeys kRequestArchiveKeys{kRequestArchive, "RequestArchiveTaskPeriod",
                                          "RequestArchiveMoveAge", "RequestArchivePurgeAge",
                                          "ArchiveIncompleteRequestsAtStartup"};

// Periods and ages below 1 are reported on load and held as stored; ArchiveSettings::InUse then
// substitutes the default.
void VisitArchive(const ArchiveKeys& k, ArchiveSettings& a, SettingsVisitor& v) {
    v.IntAtLeast(k.section, k.taskPeriod, a.TaskPeriod, 1);
    v.IntAtLeast(k.section, k.moveAge, a.MoveAge, 1);
    v.IntAtLeast(k.section, k.purgeAge, a.PurgeAge, 1);
    v.IntAtLeast(k.section, "DeleteDayArchiveFilesAge", a.DeleteDayArchiveFilesAge, 1);
    v.Bool(k.section, "CreateDayArchiveFiles", a.CreateDayArchiveFiles);
    v.Bool(k.section, "DeleteDayArchiveFiles", a.DeleteDayArchiveFiles);
    v.Bool(k.section, k.atStartup, a.ArchiveAtStartup);
}

// Preferences are plain ints and bools with no range check, so any stored number is taken as it
// is.
void VisitPreferences(AppSettings& s, SettingsVisitor& v) {
    v.Int(kPreferences, "AlternateLineShading", s.AlternateLineShading);
    v.Bool(kPreferences, "AutoSynchronizeTreeView", s.AutoSynchronizeTreeView);
    v.Bool(kPreferences, "ShowNamelessIntercoms", s.ShowNamelessIntercoms);
    v.Bool(kPreferences, "AutoUpdateSortOrder", s.AutoUpdateSortOrder);
    v.Int(kPreferences, "AlphaSize", s.AlphaSize);
    v.Int(kPreferences, "CompactDBThreshold", s.CompactDBThreshold);
    v.Bool(kPreferences, "PopupHelpID", s.PopupHelpID);
    v.Bool(kPreferences, "LaunchHelp", s.LaunchHelp);
}

void VisitAlarmSetup(AppSettings& s, SettingsVisitor& v) {
    v.String(kAlarmSetup, "EmailFromAddress", s.EmailFromAddress);
    v.String(kAlarmSetup, "EmailFromDisplayName", s.EmailFromDisplayName);
    v.String(kAlarmSetup, "EmailXMailer", s.EmailXMailer);
    v.String(kAlarmSetup, "EmailReplyTo", s.EmailReplyTo);
    v.String(kAlarmSetup, "EmailHost", s.EmailHost);
    v.String(kAlarmSetup, "EmailUsername", s.EmailUsername);
    v.String(kAlarmSetup, "EmailPassword", s.EmailPassword);
    v.Int(kAlarmSetup, "EmailSMTPPort", s.EmailSMTPPort);
    v.Int(kAlarmSetup, "EmailSMTPLoginType", s.EmailSMTPLoginType);
    // Relies on the email strings being visited first: on load, a missing pager key takes the
    // email value just read. For example, a stored EmailFromAddress "ops" with no PagerFromAddress
    // gives "ops".
    v.StringDefaultingTo(kAlarmSetup, "PagerFromAddress", s.PagerFromAddress, s.EmailFromAddress);
    v.StringDefaultingTo(kAlarmSetup, "PagerFromDisplayName", s.PagerFromDisplayName,
                         s.EmailFromDisplayName);
    v.StringDefaultingTo(kAlarmSetup, "PagerXMailer", s.PagerXMailer, s.EmailXMailer);
    v.String(kAlarmSetup, "PagerReplyTo", s.PagerReplyTo);
    // Each kind has its own section named by AlarmSetupSection, with the same keys, and indexes
    // the PerAlarmKind arrays by kind.
    for (int kind = 0; kind < kAlarmSetupKinds; ++kind) {
        const std::string section = AlarmSetupSection(kind);
        v.Bool(section, "GenerateAlarm", s.GenerateAlarm[kind]);
        v.Bool(section, "GenerateNotification", s.GenerateNotification[kind]);
        v.Bool(section, "GenerateResolvedNotification", s.GenerateResolvedNotification[kind]);
        v.Int(section, "NotificationDelayTime", s.NotificationDelayTime[kind]);
        v.Bool(section, "SuppressNotificationForResolvedAlarms",
               s.SuppressNotificationForResolvedAlarms[kind]);
        v.Bool(section, "SendEmail", s.SendEmail[kind]);
        v.Bool(section, "SendPage", s.SendPage[kind]);
        v.String(section, "EmailTO", s.EmailTO[kind]);
        v.String(section, "PagerTO", s.PagerTO[kind]);
    }
    v.Bool(kAlarmSetup, "AcknowledgeCancelsNotification", s.AcknowledgeCancelsNotification);
    v.Bool(kAlarmSetup, "AbortNotificationForStaleAlarms", s.AbortNotificationForStaleAlarms);
    v.Bool(kAlarmSetup, "AutoAcknowledgeResolvedAlarms", s.AutoAcknowledgeResolvedAlarms);
    // On load, the old key's value becomes the default for the new key; on save, only the new key
    // is written, so the old key stops mattering once the new key exists.
    v.BoolReplacing(kAlarmSetup, "IncludeFromAddressInPagerMessages",
                    "IncludeEmailFromInPagerMessages", s.IncludeFromAddressInPagerMessages);
    v.BoolReplacing(kAlarmSetup, "IncludeReplyToInPagerMessages",
                    "IncludeEmailReplyToInPagerMessages", s.IncludeReplyToInPagerMessages);
}

void VisitLayouts(AppSettings& s, SettingsVisitor& v) {
    v.Bool(kLayouts, "AllowEditOperations", s.AllowEditOperations);
    v.Bool(kLayouts, "AutoEnableAllowChanges", s.AutoEnableAllowChanges);
    v.Bool(kLayouts, "AllowFileOperations", s.AllowFileOperations);
    v.Bool(kLayouts, "ConfirmFileDeletes", s.ConfirmFileDeletes);
    v.Bool(kLayouts, "AutoSaveLayouts", s.AutoSaveLayouts);
    v.Bool(kLayouts, "AutoHideEmptyTrunkSets", s.AutoHideEmptyTrunkSets);
}

// The configuration and the test parameters, of the controller's link and the instruments.
void VisitConfiguration(AppSettings& s, SettingsVisitor& v) {
    v.String(kConfiguration, "AudioAnalyzer", s.AudioAnalyzer);
    v.Int(kTestParameters, "TonexaTxLevel", s.TonexaTxLevel);
    v.Int(kTestParameters, "TonexaTxFrequency", s.TonexaTxFrequency);
    v.Int(kTestParameters, "TonexaImpedance", s.TonexaImpedance);
    v.Int(kRt2mConfiguration, "TurnaroundTime", s.TurnaroundTime);
    v.Int(kRt2mParameters, "OutputLevel", s.OutputLevel);
    v.Int(kRt2mParameters, "OutputFrequency", s.OutputFrequency);
    v.Int(kRt2mParameters, "PretriggerLength", s.PretriggerLength);
    v.Int(kRt2mParameters, "MultitoneLength", s.MultitoneLength);
    v.Bool(kRt2mParameters, "OutputFloat", s.OutputFloat);
    v.String(kRt2mParameters, "OutputImpedance", s.OutputImpedance);
    v.Int(kRt2mParameters, "InputDeemphasis", s.InputDeemphasis);
    v.String(kRt2mParameters, "InputImpedance", s.InputImpedance);
    v.Int(kRt2mParameters, "InputMICSensitivity", s.InputMICSensitivity);
    v.Int(kRt2mParameters, "InputVoltageDividerRatio", s.InputVoltageDividerRatio);
    v.Int(kRt2mParameters, "TrunkSetupDelay", s.TrunkSetupDelay);
    v.Int(kRt2mParameters, "TrunkLatency1", s.TrunkLatency1);
    v.Int(kRt2mParameters, "TrunkLatency2", s.TrunkLatency2);
    v.Int(kRt2mParameters, "TrunkLatency3", s.TrunkLatency3);
    v.Int(kRt2mParameters, "NoiseFloor", s.NoiseFloor);
    v.Int(kTestParameters, "AllowedTonexaLoopLoss", s.AllowedTonexaLoopLoss);
    v.Int(kTestParameters, "AllowedCascadeLoopLoss", s.AllowedCascadeLoopLoss);
    v.Int(kTestParameters, "AllowedTrunkLoss", s.AllowedTrunkLoss);
    v.Int(kConfiguration, "TonexaIntercom", s.TonexaIntercom);
    v.Int(kConfiguration, "TonexaPort", s.TonexaPort);
    v.Int(kConfiguration, "QuillexConnectionType", s.QuillexConnectionType);
    v.String(kConfiguration, "QuillexSerialPort", s.QuillexSerialPort);
    v.String(kConfiguration, "QuillexMainIPAddress", s.QuillexMainIPAddress);
    v.String(kConfiguration, "QuillexPartnerIPAddress", s.QuillexPartnerIPAddress);
    // Saver skips this key, so saving never changes what the profile holds for it.
    v.ReadOnlyBool(kConfiguration, "SyncQuillexClock", s.SyncQuillexClock);
    v.String(kConfiguration, "TonexaSerialPort", s.TonexaSerialPort);
}

void VisitTestOptions(AppSettings& s, SettingsVisitor& v) {
    v.Bool(kTestOptions, "SkipInUseTrunks", s.SkipInUseTrunks);
    v.Bool(kTestOptions, "SkipTrunksInMaintenanceMode", s.SkipTrunksInMaintenanceMode);
    v.Bool(kTestOptions, "WarnBeforeTestingInUseTrunks", s.WarnBeforeTestingInUseTrunks);
    v.Bool(kTestOptions, "LeaveFailedTrunksInMaintenanceMode",
           s.LeaveFailedTrunksInMaintenanceMode);
    v.Bool(kTestOptions, "ReturnPassedTrunksToActiveService", s.ReturnPassedTrunksToActiveService);
    // Stored under Test Parameters although it is visited with the test options.
    v.Bool(kTestParameters, "UseLowFrequencyTestRange", s.UseLowFrequencyTestRange);
}

// The test schedule and the times of day of the test schedule and the archives.
void VisitSchedules(AppSettings& s, SettingsVisitor& v) {
    // A day outside 1 to 7 is reported and held; WeeklyTestDayInUse falls back to the default day.
    v.IntInRange(kTestSchedule, "WeeklyTestDayOfWeek", s.WeeklyTestDayOfWeek, 1, 7);
    v.Int(kTestSchedule, "AutomaticTestMode", s.AutomaticTestMode);
    v.Int(kTestSchedule, "InterTestDelay", s.InterTestDelay);
    v.TimeOfDay(kTestSchedule, "WeeklyTestTime", s.WeeklyTestTime);
    v.TimeOfDay(kTestSchedule, "DailyTestTime", s.DailyTestTime);
    // Both archives use the same key name, so the section alone tells the two times apart.
    v.TimeOfDay(kRequestArchive, "DailyDayArchiveTime", s.RequestArchive.DailyDayArchiveTime);
    v.TimeOfDay(kAlarmArchive, "DailyDayArchiveTime", s.AlarmArchive.DailyDayArchiveTime);
}

// A load tells the problems it finds in this order.
void VisitAll(AppSettings& s, SettingsVisitor& v) {
    VisitPreferences(s, v);
    VisitAlarmSetup(s, v);
    VisitArchive(kAlarmArchiveKeys, s.AlarmArchive, v);
    // Kept in the alarm archive section but not in ArchiveSettings, so it is visited here and not
    // in VisitArchive.
    v.Bool(kAlarmArchive, "AllowActiveAlarmsToBeArchived", s.AllowActiveAlarmsToBeArchived);
    VisitArchive(kRequestArchiveKeys, s.RequestArchive, v);
    VisitLayouts(s, v);
    VisitConfiguration(s, v);
    VisitTestOptions(s, v);
    VisitSchedules(s, v);
}

// Each read passes the member's present value as the default, so a missing key leaves the member
// unchanged. Problems are appended in visit order. It holds references to the profile and the
// vector, so it must not outlive them.
class Loader final : public SettingsVisitor {
public:
    Loader(const CProfileStore& profile, std::vector<std::string>& problems)
        : p_(profile), problems_(problems) {}

    void Int(const std::string& section, const char* key, int& value) override {
        value = p_.GetProfileInt(section, key, value);
    }
    void Bool(const std::string& section, const char* key, bool& value) override {
        // Any nonzero stored int reads as true; the default goes in as 1 or 0.
        value = p_.GetProfileInt(section, key, value ? 1 : 0) != 0;
    }
    void String(const std::string& section, const char* key, std::string& value) override {
        value = p_.GetProfileString(section, key, value);
    }
    void StringDefaultingTo(const std::string& section, const char* key, std::string& value,
                            const std::string& fallback) override {
        // The default is the fallback, not the member's own value. A missing key therefore copies
        // the other setting even if this member held something else.
        value = p_.GetProfileString(section, key, fallback);
    }
    void BoolReplacing(const std::string& section, const char* key, const char* oldKey,
                       bool& value) override {
        // Example: old key 1 and new key missing gives true; new key 0 gives false whatever the
        // old key holds; if both are missing, the current value stays.
        const int old = p_.GetProfileInt(section, oldKey, value ? 1 : 0);
        value = p_.GetProfileInt(section, key, old) != 0;
    }
    void ReadOnlyBool(const std::string& section, const char* key, bool& value) override {
        // Read like any bool; only Saver treats this kind differently.
        Bool(section, key, value);
    }
    void TimeOfDay(const std::string& section, const char* key,
                   std::chrono::seconds& value) override {
        // Integer division truncates seconds to whole minutes; for example, the default 1410 * 60
        // seconds gives 1410.
        const int def = static_cast<int>(value.count() / 60);
        const int minutes = p_.GetProfileInt(section, key, def);
        // A bad value is only reported; it is still assigned below. For example, 1500 becomes
        // 90000 seconds, and the *InUse accessors replace it with the default.
        if (minutes < 0 || minutes >= kMinutesPerDay) {
            problems_.push_back(StrFormat(
                "[%s] %s: %d is not a time of day; %d is used, and the stored value is kept",
                section.c_str(), key, minutes, def));
        }
        // std::chrono::minutes converts exactly to seconds, so minutes * 60 is held.
        value = std::chrono::minutes(minutes);
    }
    void IntInRange(const std::string& section, const char* key, int& value, int low,
                    int high) override {
        const int stored = p_.GetProfileInt(section, key, value);
        // The message's "used" value is the member as it was before this read.
        if (stored < low || stored > high) {
            problems_.push_back(
                StrFormat("[%s] %s: %d is outside %d-%d; %d is used, and the stored value is kept",
                          section.c_str(), key, stored, low, high, value));
        }
        // Assigned even when out of range, so that a later Save writes the stored value back
        // unchanged.
        value = stored;
    }
    void IntAtLeast(const std::string& section, const char* key, int& value, int low) override {
        const int stored = p_.GetProfileInt(section, key, value);
        if (stored < low) {
            problems_.push_back(
                StrFormat("[%s] %s: %d is below %d; %d is used, and the stored value is kept",
                          section.c_str(), key, stored, low, value));
        }
        value = stored;
    }

private:
    const CProfileStore& p_;
    std::vector<std::string>& problems_;
};

// Every write is attempted even after one fails; ok_ only remembers whether any write failed.
class Saver final : public SettingsVisitor {
public:
    explicit Saver(CProfileStore& profile) : p_(profile) {}

    void Int(const std::string& section, const char* key, int& value) override {
        Track(p_.WriteProfileInt(section, key, value));
    }
    void Bool(const std::string& section, const char* key, bool& value) override {
        Track(p_.WriteProfileInt(section, key, value ? 1 : 0));
    }
    void String(const std::string& section, const char* key, std::string& value) override {
        Track(p_.WriteProfileString(section, key, value));
    }
    void StringDefaultingTo(const std::string& section, const char* key, std::string& value,
                            const std::string&) override {
        // The fallback plays no part in saving; the pager string is written even when it equals
        // the email string.
        String(section, key, value);
    }
    void BoolReplacing(const std::string& section, const char* key, const char*,
                       bool& value) override {
        // The old key is neither written nor removed.
        Bool(section, key, value);
    }
    // Deliberately empty: read-only settings are never written.
    void ReadOnlyBool(const std::string&, const char*, bool&) override {}
    void TimeOfDay(const std::string& section, const char* key,
                   std::chrono::seconds& value) override {
        // Division truncates toward zero, so 90 seconds is stored as 1 and -300 seconds as -5.
        Track(p_.WriteProfileInt(section, key, static_cast<int>(value.count() / 60)));
    }
    // The range is ignored here, so an out-of-range value held since loading goes back to the
    // profile as it is.
    void IntInRange(const std::string& section, const char* key, int& value, int, int) override {
        Int(section, key, value);
    }
    void IntAtLeast(const std::string& section, const char* key, int& value, int) override {
        Int(section, key, value);
    }
    bool Ok() const { return ok_; }

private:
    // Once a write fails, ok_ stays false for the rest of the walk.
    void Track(bool written) { ok_ = ok_ && written; }
    CProfileStore& p_;
    bool ok_ = true;
};

// A function-local static, built once on first use with every member's initializer; C++11 makes
// that first construction thread-safe.
const AppSettings& Defaults() {
    static const AppSettings defaults;
    return defaults;
}

std::chrono::seconds TimeOfDayOr(std::chrono::seconds held, std::chrono::seconds fallback) {
    // Accepts 0 up to 86399 seconds; for example, 86400 seconds or any negative value gives the
    // fallback.
    return held.count() >= 0 && held < std::chrono::minutes(kMinutesPerDay) ? held : fallback;
}

// For example, 0 or -3 gives the fallback, while 1 and any larger value stand.
int AtLeastOneOr(int held, int fallback) {
    return held >= 1 ? held : fallback;
}

}  // namespace

int AppSettings::WeeklyTestDayInUse() const {
    // For example, a held 0 or 8 gives the default day 1.
    return WeeklyTestDayOfWeek >= 1 && WeeklyTestDayOfWeek <= 7 ? WeeklyTestDayOfWeek
                                                                : Defaults().WeeklyTestDayOfWeek;
}

std::chrono::seconds AppSettings::WeeklyTestTimeInUse() const {
    return TimeOfDayOr(WeeklyTestTime, Defaults().WeeklyTestTime);
}

std::chrono::seconds AppSettings::DailyTestTimeInUse() const {
    return TimeOfDayOr(DailyTestTime, Defaults().DailyTestTime);
}

ArchiveSettings ArchiveSettings::InUse(const ArchiveSettings& defaults) const {
    // Starting from a copy keeps the bools as held; only the periods, ages and daily time are
    // checked.
    ArchiveSettings used = *this;
    used.TaskPeriod = AtLeastOneOr(TaskPeriod, defaults.TaskPeriod);
    used.MoveAge = AtLeastOneOr(MoveAge, defaults.MoveAge);
    used.PurgeAge = AtLeastOneOr(PurgeAge, defaults.PurgeAge);
    used.DeleteDayArchiveFilesAge =
        AtLeastOneOr(DeleteDayArchiveFilesAge, defaults.DeleteDayArchiveFilesAge);
    used.DailyDayArchiveTime = TimeOfDayOr(DailyDayArchiveTime, defaults.DailyDayArchiveTime);
    return used;
}

ArchiveSettings AppSettings::AlarmArchiveInUse() const {
    // The defaults compared against come from the same archive's default-built member.
    return AlarmArchive.InUse(Defaults().AlarmArchive);
}

ArchiveSettings AppSettings::RequestArchiveInUse() const {
    // The default request archive differs from the alarm one only in ArchiveAtStartup, which InUse
    // does not replace.
    return RequestArchive.InUse(Defaults().RequestArchive);
}

std::string AlarmSetupSection(int kind) {
    // The kind is added to the first string id, so it must lie in 0 to kAlarmSetupKinds - 1, as
    // the alarm setup loop gives it.
    return std::string(kAlarmSetup) + "\\" + LoadString(ids::kAlarmSetupKindFirst + kind);
}

std::vector<std::string> AppSettings::Load(const CProfileStore& profile) {
    // Reads over the object's current values, so a missing key keeps whatever this object already
    // holds, not necessarily the default.
    std::vector<std::string> problems;
    Loader loader(profile, problems);
    VisitAll(*this, loader);
    return problems;
}

bool AppSettings::Save(CProfileStore& profile) const {
    // All writes go through one batch, and the save counts as successful only if both the batch
    // close and every write succeed.
    CProfileStore::Batch batch(profile);
    Saver saver(profile);
    AppSettings values = *this;  // the walk takes its values by reference
    VisitAll(values, saver);
    return batch.Close() && saver.Ok();
}

std::vector<std::string> SharedSettings::Load(const CProfileStore& profile) {
    // Loading into a default-built object means missing keys get their defaults rather than the
    // previous shared values. The profile is read outside the lock, so Snapshot callers wait only
    // for the move below.
    AppSettings loaded;
    std::vector<std::string> problems = loaded.Load(profile);
    std::lock_guard lock(mutex_);
    values_ = std::move(loaded);
    return problems;
}

bool SharedSettings::Save(CProfileStore& profile) const {
    // Snapshot copies under the lock and the save then runs unlocked, so Modify may proceed
    // meanwhile; what is written is the state at the copy.
    return Snapshot().Save(profile);
}

}  // namespace corvane
