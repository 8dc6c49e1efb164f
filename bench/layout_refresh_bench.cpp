// The refresh of a graphical layout's trunk-set counts on a summary change, over a database of
// 256 intercoms with trunks between every intercom and its 36 nearest numbers: one read of the
// summary against a seek per trunk set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "BenchDatabase.h"
#include "RatioReporter.h"
#include "fakes/LookupsOnlySource.h"
#include "fakes/ManualClock.h"
#include "fakes/RecordingUiBridge.h"
#include "fakes/TempDir.h"
#include "graphics/GraphicLayout.h"
#include "graphics/IcomObj.h"
#include "graphics/LayoutRecordsets.h"
#include "platform/ProfileStore.h"
#include "settings/AppSettings.h"
#include "store/VorlinDatabase.h"

using namespace corvane;

namespace {

// The SQL below writes 256 and 36 as literals, so these two constants must change together with
// it; otherwise the layout's trunk sets and the TrunkSummary rows would cover different pairs of
// intercoms.
constexpr int kIntercoms = 256;
constexpr int kReach = 36;

// TrunkSummary gets a row for each direction of every pair at most 36 apart, while the layout gets
// one trunk set per unordered pair. Example: intercom 1 pairs with 2 to 37, giving 36 sets, and
// intercom 240 pairs with 241 to 256, giving 16. In all, 220 × 36 + (35 + … + 0) = 7920 + 630 =
// 8550 trunk sets and 17100 summary rows. NumTrunks runs from 1 to 3, and NumAllocated is 1 only
// when both numbers are odd.
struct SummaryFile : BenchDatabase {
    SummaryFile() {
        store.Database().Execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 256) "
            "INSERT INTO TrunkSummary (FromIntercomIndex, ToIntercomIndex, NumTrunks, "
            "NumAllocated, NumInUse, NumMaint, NumOOS) SELECT a.i, b.i, 1 + (a.i + b.i) % 3, "
            "(a.i * b.i) % 2, 0, 0, 0 FROM n AS a, n AS b WHERE a.i <> b.i AND abs(a.i - b.i) "
            "<= 36");
        // Intercom n goes at (10n, 10n), and FindIntercom below finds it again by n.
        for (int n = 1; n <= kIntercoms; ++n) {
            layout.AddIntercom(n, {10 * n, 10 * n}, "?");
        }
        for (int a = 1; a <= kIntercoms; ++a) {
            // The bound stops at 256, so intercoms near the end have fewer than 36 partners.
            for (int b = a + 1; b <= std::min(kIntercoms, a + kReach); ++b) {
                // Each set is added with empty counts ({}).
                layout.AddTrunkSet(*layout.FindIntercom(a), *layout.FindIntercom(b), {});
            }
        }
        // The member is built before this body runs; Open is called only after the rows are
        // written.
        recordsets.Open();
    }
    CGraphicLayout layout;
    CLayoutRecordsets recordsets{store.Database()};
};

// Points to the fixture on main's stack and is set only between its construction and the end of
// the run; the benchmarks dereference it without a check.
SummaryFile* file = nullptr;

// Both benchmarks refresh the same layout, so they differ only in the source the counts come from.
void Refresh(benchmark::State& state, LayoutModelSource& source) {
    for (auto _ : state) {
        const LayoutRefreshResult result = RefreshTrunkSetCounts(file->layout, source);
        benchmark::DoNotOptimize(result.changed);
    }
    // Set after the timed loop; with the fixture above it is 8550.
    state.counters["trunk_sets"] = static_cast<double>(file->layout.TrunkSets().GetCount());
}

void BM_RefreshByOneRead(benchmark::State& state) {
    Refresh(state, file->recordsets);
}
BENCHMARK(BM_RefreshByOneRead)->Unit(benchmark::kMillisecond);

void BM_RefreshBySeeks(benchmark::State& state) {
    // Wraps the same recordsets, so both sources read the same database.
    testing::LookupsOnlySource seeks(file->recordsets);
    Refresh(state, seeks);
}
BENCHMARK(BM_RefreshBySeeks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    SummaryFile shown;
    file = &shown;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    // The line is printed only when both benchmarks ran without error, since a filter can leave
    // one out, and when the divisor is positive. A ratio below 1 means the single read was faster.
    if (t.count("BM_RefreshByOneRead") && t.count("BM_RefreshBySeeks") &&
        t.at("BM_RefreshBySeeks") > 0) {
        std::printf("by one read %.2f ms, by seeks %.2f ms, ratio %.2f\n",
                    t.at("BM_RefreshByOneRead"), t.at("BM_RefreshBySeeks"),
                    t.at("BM_RefreshByOneRead") / t.at("BM_RefreshBySeeks"));
    }
    benchmark::Shutdown();
    file = nullptr;
    return 0;
}
