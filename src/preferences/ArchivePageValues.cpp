/*
 * Copies one archive page's values to and from the settings. FromSettings picks the request or
 * alarm archive by requestPage, and ApplyTo writes back to that same one.
 */
#include "preferences/ArchivePageValues.h"

namespace corvane {

ArchivePageValues ArchivePageValues::FromSettings(const AppSettings& s, bool requestPage) {
    ArchivePageValues v;
    v.requestPage = requestPage;
    v.archive = requestPage ? s.RequestArchive : s.AlarmArchive;
    if (!requestPage) {
        v.allowActive = s.AllowActiveAlarmsToBeArchived;
    }
    return v;
}

void ArchivePageValues::ApplyTo(AppSettings& s) const {
    ArchiveSettings& stored = requestPage ? s.RequestArchive : s.AlarmArchive;
    // The page does not edit the daily time, so it is saved here and put back after the whole
    // struct is overwritten.
    const std::chrono::seconds dailyTime = stored.DailyDayArchiveTime;
    stored = archive;
    stored.DailyDayArchiveTime = dailyTime;
    if (!requestPage) {
        s.AllowActiveAlarmsToBeArchived = allowActive;
    }
}

}  // namespace corvane
