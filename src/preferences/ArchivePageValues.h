#pragma once

#include "settings/AppSettings.h"

namespace corvane {

// The values of one archive page, for requests or for alarms.
struct ArchivePageValues {
    bool requestPage = true;
    ArchiveSettings archive;   // all but the daily time, which the page does not show
    bool allowActive = false;  // the alarm page only

    static constexpr int kTaskPeriodLow = 1, kTaskPeriodHigh = 60;
    static constexpr int kMoveAgeLow = 1, kMoveAgeHigh = 120;
    static constexpr int kPurgeAgeLow = 1, kPurgeAgeHigh = 336;
    static constexpr int kDeleteAgeLow = 1, kDeleteAgeHigh = 60;

    static ArchivePageValues FromSettings(const AppSettings& s, bool requestPage);
    // The request page never touches the alarm-only switch.
    void ApplyTo(AppSettings& s) const;
};

}  // namespace corvane
