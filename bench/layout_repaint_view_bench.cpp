// A full repaint, offscreen, of a graphical view showing a layout of 256 intercoms with the
// trunk sets of a network of 256 matrices: every pair with trunks between them, counted by
// state as the trunk summary counts them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "RatioReporter.h"
#include "document/VorlinDoc.h"
#include "fakes/FakeNetworkBuilder.h"
#include "fakes/ManualClock.h"
#include "fakes/TempDir.h"
#include "graphics/GraphicLayouts.h"
#include "graphics/IcomObj.h"
#include "graphics/TrunkSetObj.h"
#include "platform/ProfileStore.h"
#include "settings/AppSettings.h"
#include "settings/ColorSettings.h"
#include "ui/AppResources.h"
#include "ui/views/ViewContext.h"
#include "ui/views/VorlinScrollView.h"

using namespace corvane;

namespace {

// 256 boxes fill a 16 × 16 grid with 100 px between centres, i.e. 1600 px a side.
constexpr int kIntercoms = 256;
constexpr int kGrid = 16;
constexpr int kSpacing = 100;

// The trunk sets of the network: counts by pair of intercoms (1-based, smaller first).
std::map<std::pair<int, int>, TrunkSetCounts> PairsOf(const testing::FakeNetwork& network) {
    // Trunks that are undefined or loop back to one intercom are skipped. The 0-based ends become
    // 1-based with the smaller first, so both directions count toward one set. Example: a trunk
    // from 4 to 2 with status 3 adds 1 to total and inUse of pair (3, 5). Status 2 counts as
    // allocated, 3 as in use and 4 as maint; outOfService is counted on its own, so one trunk can
    // count as both oos and in use.
    std::map<std::pair<int, int>, TrunkSetCounts> pairs;
    for (const testing::FakeTrunk& t : network.trunks) {
        if (!t.defined || t.end1Intercom == t.end2Intercom) {
            continue;
        }
        const int a = std::min(t.end1Intercom, t.end2Intercom) + 1;
        const int b = std::max(t.end1Intercom, t.end2Intercom) + 1;
        TrunkSetCounts& c = pairs[{a, b}];
        ++c.total;
        c.allocated += t.status == 2 ? 1 : 0;
        c.inUse += t.status == 3 ? 1 : 0;
        c.maint += t.status == 4 ? 1 : 0;
        c.oos += t.outOfService ? 1 : 0;
    }
    return pairs;
}

struct Picture {
    Picture() {
        profile.Load("");
        std::string error;
        // Only Failed stops the run; any other result is accepted.
        if (layouts.LoadGraphicalLayout(0, error) == CGraphicLayouts::Opened::Failed) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        CGraphicLayout& layout = *layouts.GetGraphicLayout(0);
        const testing::FakeNetwork network = testing::BuildFakeNetwork(kIntercoms, 10000);
        for (int n = 1; n <= kIntercoms; ++n) {
            const int i = n - 1;
            // Box i sits at column i % 16 and row i / 16. For example, i = 17 gives (50 + 100, 50
            // + 100) = (150, 150).
            CIcomObj& box = layout.AddIntercom(
                n, {kSpacing / 2 + kSpacing * (i % kGrid), kSpacing / 2 + kSpacing * (i / kGrid)},
                network.matrices[static_cast<size_t>(i)].name);
            // Only this exact status marks a box online; any other status leaves it offline.
            box.SetOnline(network.matrices[static_cast<size_t>(i)].commStatus == 0x81);
        }
        // The map yields the pairs in ascending order, so the trunk sets are always added in the
        // same order.
        for (const auto& [pair, counts] : PairsOf(network)) {
            layout.AddTrunkSet(*layout.FindIntercom(pair.first), *layout.FindIntercom(pair.second),
                               counts);
        }
        // Kept for the counter, so the timed loop never has to count.
        trunkSets = layout.TrunkSets().GetCount();
        view.SetLayoutIndex(0);
        // The 1600 px grid plus a 10 px margin.
        view.resize(kGrid * kSpacing + 10, kGrid * kSpacing + 10);
        // The view is shown, initialised and rendered once before any timing, so each timed render
        // repaints a view that is already set up.
        view.show();
        view.OnInitialUpdate();
        screen = QImage(view.viewport()->size(), QImage::Format_RGB32);
        view.viewport()->render(&screen);  // the captions are fitted to their texts once
    }
    // Built here, in a member initializer, so the document gets the profile's address. That works
    // because profile is declared before doc; the members are built in declaration order, which
    // context and view depend on as well.
    static DocumentParts Parts(CProfileStore& profile) {
        DocumentParts parts;
        parts.profile = &profile;
        return parts;
    }

    testing::TempDir dir;
    CProfileStore profile;
    SharedSettings settings;
    testing::ManualClock clock;
    CVorlinDoc doc{settings, clock, Parts(profile)};
    ColorSettings colors;
    CAppResources resources;
    CGraphicLayouts layouts{dir.Path().string()};
    ViewContext context{doc,
                        settings,
                        colors,
                        profile,
                        resources,
                        layouts,
                        [](ViewKind, int, int) { return false; }};
    CVorlinScrollView view{context, nullptr};
    QImage screen;
    size_t trunkSets = 0;
};

// Set only while main's Picture is alive.
Picture* picture = nullptr;

void BM_RepaintLayout(benchmark::State& state) {
    for (auto _ : state) {
        // The view's own paint: the picture drawn off-screen, then copied to the target.
        picture->view.viewport()->render(&picture->screen);
    }
    state.counters["intercoms"] = kIntercoms;
    state.counters["trunk_sets"] = static_cast<double>(picture->trunkSets);
    // This is the viewport's area, which can be smaller than the 1610 × 1610 widget.
    state.counters["pixels"] =
        picture->view.viewport()->width() * picture->view.viewport()->height();
}
BENCHMARK(BM_RepaintLayout)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, so Qt starts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Picture shown;
    picture = &shown;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times.count("BM_RepaintLayout")) {
        // The goal is printed as text only and never checked.
        std::printf("repaint %.2f ms (goal under 10 ms)\n", reporter.times.at("BM_RepaintLayout"));
    }
    benchmark::Shutdown();
    picture = nullptr;
    return 0;
}
