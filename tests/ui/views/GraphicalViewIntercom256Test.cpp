/*
 * Tests the graphical view when the network's highest intercom is 256, a number whose low byte is
 * 0. The fixture starts from a network of intercoms 1-255. SetUp adds intercom 256 through the
 * document's setters and ticks supervision until the intercom list holds 256 rows, so every test
 * starts with it known. One test right-clicks in a view and checks the layout for intercom 256 and
 * a trunk set between intercoms 5 and 256. The other checks which caption a tooltip shows when an
 * intercom and a trunk set share the key 256.
 */
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QToolTip>

#include "GraphicalViewRig.h"
#include "graphics/CaptionObj.h"
#include "graphics/IcomObj.h"
#include "graphics/IntercomPairKey.h"
#include "graphics/TrunkSetObj.h"
#include "model/Alpha.h"
#include "model/ModelNumbers.h"
#include "qtsupport/QtWait.h"

namespace corvane {
namespace {

using testing::BuildFakeNetwork;
using testing::GraphicalViewRig;
using testing::ViewsRig;

// The largest network a controller reports, matrices 0-254 (intercoms 1-255), their alphas
// left out for a quick start.
testing::FakeNetwork FullNetwork() {
    // 255 matrices give intercoms 1-255, so intercom 256 exists only once SetUp adds it.
    testing::FakeNetwork network = BuildFakeNetwork(255, 300);
    for (testing::FakeMatrix& matrix : network.matrices) {
        matrix.alphas = {};
        matrix.queued.clear();
    }
    return network;
}

class GraphicalViewIntercom256 : public ::testing::Test {
protected:
    static QString TipAt(CVorlinScrollView* view, QPoint at) {
        // Hiding the previous tip and waiting for it to go keeps a tip left from an earlier call
        // from being read as this call's answer.
        QToolTip::hideText();
        EXPECT_TRUE(testing::ProcessEventsUntil([] { return !QToolTip::isVisible(); }));
        // A help event needs the point both in viewport coordinates and in global screen
        // coordinates.
        QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &event);
        // No tip shown at the point yields an empty string, which the tests compare against "".
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // Intercom 256, whose low byte is 0, named and communicating through the document's own
    // setters.
    void SetUp() override {
        // Returns false on failure, and ASSERT stops SetUp so no test runs without intercom 256.
        ASSERT_TRUE(rig.doc->AddAlpha(256, kIntercomFunctionType, 1, "M255", alphaop::kStore,
                                      Numbering::OneBased));
        ASSERT_TRUE(rig.doc->SetIntercomCommStatus(256, "OK", Numbering::OneBased));
        // The row count reaching 256 shows the document has taken in the new intercom before any
        // view opens.
        ASSERT_TRUE(rig.supervision.TickUntil([this] { return rig.RowCount("Intercoms") == 256; }));
    }

    // views is built from rig by reference, so rig must be declared first.
    ViewsRig rig{FullNetwork()};
    GraphicalViewRig views{rig};
};

TEST_F(GraphicalViewIntercom256, ItsCommandsShowItAndItsTrunkSet) {
    CVorlinScrollView* view = views.OpenView(0);
    auto items = GraphicalViewRig::RightClick(view, {300, 100}, 33256);
    ASSERT_TRUE(GraphicalViewRig::HasItem(items, 33256));
    // The caption's padding spaces around the alpha M255 are part of its text.
    const CIcomObj* last = view->Layout()->FindIntercom(256);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Caption()->GetText(), " M255 ");
    GraphicalViewRig::RightClick(view, {100, 100}, 33005);
    // The second right-click at (100, 100) with 33256 is the one after which the trunk set between
    // intercoms 5 and 256 must exist.
    items = GraphicalViewRig::RightClick(view, {100, 100}, 33256);
    ASSERT_TRUE(GraphicalViewRig::HasItem(items, 33256));
    const CTrunkSetObj* set = view->Layout()->FindTrunkSet(MakePairKey(5, 256));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->FirstEnd()->GetId(), 5);
    // The set's second end is the very object found for intercom 256, not a copy.
    EXPECT_EQ(set->SecondEnd(), last);
}

TEST_F(GraphicalViewIntercom256, HiddenCaptionsAreToldByTheirOwnObject) {
    CGraphicLayout& layout = views.Open(0);
    // Intercom 256's caption and the caption of the set (1, 256) share the key 256.
    CIcomObj& first = layout.AddIntercom(1, {100, 100}, "");
    CIcomObj& last = layout.AddIntercom(256, {300, 100}, "");
    CTrunkSetObj& set = layout.AddTrunkSet(first, last, {7, 2, 1, 0, 0});
    // Because the two ids are equal, a tooltip lookup by key alone could not tell the intercom's
    // caption from the set's.
    ASSERT_EQ(set.GetId(), last.GetId());
    last.Caption()->Show(false);
    set.Caption()->Show(false);
    CVorlinScrollView* view = views.OpenView(0);  // the captions now read from the database
    const QString box = QString::fromStdString(last.Caption()->GetText());
    const QString counts = QString::fromStdString(set.Caption()->GetText());
    ASSERT_EQ(box, " M255 ");
    // The two captions must differ, or the tips below could not show which object answered.
    ASSERT_NE(counts, box);
    EXPECT_EQ(TipAt(view, {300, 100}), box);
    // (150, 100) lies on the set's line between the intercoms at x 100 and x 300.
    EXPECT_EQ(TipAt(view, {150, 100}), counts);
    EXPECT_EQ(TipAt(view, {100, 100}), "") << "its caption is shown";
    // A point on no object gives no tip.
    EXPECT_EQ(TipAt(view, {500, 400}), "");
}

}  // namespace
}  // namespace corvane
