/*
 * Keeps the counts shown in the trunk list's info panes, using recordsets created lazily the first
 * time each bar is read. Each bar records whether its counts are current and whether its queries
 * were built. SetFilter clears both flags, Invalidate clears only current, and Read refreshes a
 * bar at most once per invalidation. InfoText formats one count per pane number.
 */
#include "presentation/TrunkListTotals.h"

#include "platform/Format.h"

namespace corvane {

CTrunkListTotals::CTrunkListTotals(CDaoDatabase* db) : db_(db) {}

CTrunkListTotals::~CTrunkListTotals() = default;

void CTrunkListTotals::SetFilter(const std::string& filter) {
    filter_ = filter;
    // Clearing both flags makes the next Read of each bar build its queries for the new filter.
    // Recordsets already made are reused.
    bars_ = {};
}

void CTrunkListTotals::Invalidate() {
    // built is kept, so the next Read reads the existing queries again instead of building them.
    for (BarState& bar : bars_) {
        bar.current = false;
    }
}

void CTrunkListTotals::Read(Bar which) {
    BarState& bar = bars_[which];
    // Without a database nothing is read and the bar stays not current.
    if (bar.current || db_ == nullptr) {
        return;
    }
    // A failure is reported once: the bar is tried again after the next change.
    bar.current = true;
    // New recordsets have read every trunk, and a built one the trunks of its filter: their
    // counts are taken as they are; only older reads are read again.
    const bool fresh = MakeRecordsets(which);
    // Example: the first Read with an empty filter and new recordsets counts without building.
    // With a filter, it builds first and then counts.
    const bool build = !bar.built && !(fresh && filter_.empty());
    const bool readAgain = bar.built;
    bar.built = true;
    if (build) {
        BuildQueries(which);
    }
    Count(which, readAgain);
}

bool CTrunkListTotals::MakeRecordsets(Bar which) {
    if (which == kResultBar) {
        if (results_ != nullptr) {
            return false;
        }
        results_ = std::make_unique<CTrunkResultsRS>(*db_);
        return true;
    }
    // The status bar is fresh only when neither of its two recordsets existed before.
    const bool none = status_ == nullptr && service_ == nullptr;
    if (status_ == nullptr) {
        status_ = std::make_unique<CTrunkStatusRS>(*db_);
    }
    if (service_ == nullptr) {
        service_ = std::make_unique<CTrunkServiceRS>(*db_);
    }
    return none;
}

void CTrunkListTotals::BuildQueries(Bar which) {
    if (which == kResultBar) {
        results_->BuildQuery(filter_);
    } else {
        status_->BuildQuery(filter_);
        service_->BuildQuery(filter_);
    }
}

void CTrunkListTotals::Count(Bar which, bool readAgain) {
    if (which == kResultBar) {
        // A first read takes the counts as the recordset gathered them; later reads call
        // ReadTotals to read them again.
        readAgain ? results_->ReadTotals() : results_->CountTotals();
    } else if (readAgain) {
        status_->ReadTotals();
        service_->ReadCount();
    } else {
        status_->CountTotals();
        service_->TakeCount();
    }
}

std::string CTrunkListTotals::InfoText(int number, bool outOfServiceReported) const {
    const auto count = [](const char* format, long n) {
        // Counts are narrowed to int to match %d.
        return StrFormat(format, static_cast<int>(n));
    };
    // Panes 1 to 4 need the status recordset and panes 6 to 9 the results one. Before their first
    // Read they give an empty string.
    if (number >= 1 && number <= 4 && status_ == nullptr) {
        return {};
    }
    if (number >= 6 && number <= 9 && results_ == nullptr) {
        return {};
    }
    switch (number) {
        case 1:
            return count("%d Trunks", status_->GetGrandTotal());
        case 2:
            return count("%d Allocated", status_->GetAllocated());
        case 3:
            return count("%d In Use", status_->GetInUse());
        case 4:
            return count("%d Maintenance", status_->GetMaintenance());
        case 5:
            return service_ != nullptr && outOfServiceReported
                       ? count("%d Out-of-service", service_->GetCount())
                       : std::string();
        case 6:
            return count("%d Pending", results_->GetTotal(TestResult::Pending));
        case 7:
            return count("%d Skipped", results_->GetTotal(TestResult::Skipped));
        case 8:
            return count("%d Failed", results_->GetTotal(TestResult::Fail));
        case 9:
            return count("%d Error", results_->GetTotal(TestResult::Error));
        default:
            return {};
    }
}

}  // namespace corvane
