#include <gtest/gtest.h>

#include <cmath>

#include "GraphicalViewRig.h"
#include "graphics/CaptionObj.h"
#include "graphics/GraphicLayout.h"
#include "graphics/IntercomPairKey.h"
#include "graphics/LayoutEditing.h"
#include "graphics/TrunkSetFigures.h"
#include "graphics/TrunkSetObj.h"
#include "platform/Format.h"

namespace corvane {
namespace {

using testing::BuildFakeNetwork;
using testing::FakeControllerModel;
using testing::FakeNetwork;
using testing::GraphicalViewRig;
using testing::ViewsRig;

TEST(GraphicalViewScreenshot, ADozenIntercomsOfARealisticNetwork) {
    ViewsRig rig(BuildFakeNetwork(40, 400));
    GraphicalViewRig views(rig);
    CGraphicLayout& layout = views.Open(0);
    // Twelve intercoms round a circle, as an operator might place a region of the network.
    constexpr int kCount = 12;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < kCount; ++i) {
        const double angle = 2 * pi * i / kCount - pi / 2;
        ShowIntercom(layout, views.Model(), 1 + 3 * i, true,
                     {static_cast<int32_t>(450 + 390 * std::cos(angle)),
                      static_cast<int32_t>(325 + 285 * std::sin(angle))});
    }
    for (int i = 0; i < kCount; ++i) {
        ShowTrunkSetsToVisible(layout, views.Model(), 1 + 3 * i, {});
    }
    EXPECT_GT(layout.TrunkSets().GetCount(), 0u);
    CVorlinScrollView* view = views.OpenView(0);
    GraphicalViewRig::Click(view, {450, 40});
    rig.Screenshot("view-graphical.png");
}

// The trunk summary counts a trunk out of service apart from its state: one in use and out of
// service is in both counts. The picture counts it once: no caption figure below zero, every
// line as wide as the trunks it stands for.
TEST(GraphicalViewScreenshot, TrunksOutOfServiceAreCountedOnce) {
    const FakeNetwork built = BuildFakeNetwork(12, 240);
    FakeControllerModel states(built);
    std::vector<int> pair;  // the trunks between the first two matrices, intercoms 1 and 2
    for (size_t t = 0; t < built.trunks.size(); ++t) {
        const auto& trunk = built.trunks[t];
        if (trunk.defined && std::min(trunk.end1Intercom, trunk.end2Intercom) == 0 &&
            std::max(trunk.end1Intercom, trunk.end2Intercom) == 1) {
            pair.push_back(static_cast<int>(t));
        }
    }
    ASSERT_GE(pair.size(), 3u);
    for (const int t : pair) {
        states.SetTrunkStatus(t, 0);
        states.SetTrunkOutOfService(t, false);
    }
    states.SetTrunkStatus(pair[0], 3);  // in use, and out of service
    states.SetTrunkOutOfService(pair[0], true);
    states.SetTrunkStatus(pair[1], 2);  // allocated
    const TrunkSetCounts counts{static_cast<int32_t>(pair.size()), 1, 1, 0, 1};

    ViewsRig rig(states.Network());
    GraphicalViewRig views(rig);
    ASSERT_TRUE(views.TickUntilSummary(1, 2, counts));
    CGraphicLayout& layout = views.Open(0);
    constexpr int kCount = 12;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < kCount; ++i) {
        const double angle = 2 * pi * i / kCount - pi / 2;
        ShowIntercom(layout, views.Model(), 1 + i, true,
                     {static_cast<int32_t>(450 + 390 * std::cos(angle)),
                      static_cast<int32_t>(325 + 285 * std::sin(angle))});
    }
    for (int i = 0; i < kCount; ++i) {
        ShowTrunkSetsToVisible(layout, views.Model(), 1 + i, {});
    }
    const CTrunkSetObj* set = layout.FindTrunkSet(MakePairKey(1, 2));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->Counts(), counts);
    const int idle = counts.total - 2;
    EXPECT_EQ(set->Caption()->GetText(), StrFormat(" %d / 1 / 1 ", idle));
    EXPECT_EQ(FiguresOf(set->Counts()).Total(), counts.total);
    int outOfService = 0;
    for (const CGraphicObj* obj : layout.TrunkSets()) {
        const auto* other = static_cast<const CTrunkSetObj*>(obj);
        outOfService += other->Counts().oos;
        EXPECT_EQ(other->Caption()->GetText().find('-'), std::string::npos)
            << other->Caption()->GetText();
    }
    EXPECT_GT(outOfService, 1);  // others of the network's trunks are out of service too
    views.OpenView(0);
    rig.Screenshot("view-graphical-out-of-service.png");
}

}  // namespace
}  // namespace corvane
