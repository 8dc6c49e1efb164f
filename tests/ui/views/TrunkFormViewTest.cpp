/*
 * Tests the trunk form: its check boxes, intercom boxes, captions and help id, and how those
 * controls feed a CTrunkFilterData that sets the trunk list's rows. Analyzer configuration and the
 * controller's out-of-service reporting decide which boxes show. Losing either resets the matching
 * masks so no trunks stay hidden behind a box that cannot be seen. Each test builds its own
 * ViewsRig on the 40-trunk default network. Tests that click boxes hold a testing::ChecksRestored
 * on the form, and check states carry from one frame to the next.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>

#include "TrunkViews.h"
#include "ui/VorlinStatusBar.h"

namespace corvane {
namespace {

using testing::FakeNetwork;
using testing::FakeTrunk;
using testing::SetAnalyzer;
using testing::TrunkForm;
using testing::TrunkList;
using testing::ViewsRig;

// qobject_cast yields null when the id has no control or the control is not a check box.
QCheckBox* Box(CTrunkFormView& form, int id) {
    return qobject_cast<QCheckBox*>(form.Control(id));
}

// The five boxes that filter on test results, checked below for showing only with an analyzer.
constexpr int kResultBoxes[] = {CTrunkFormView::kPassedBox, CTrunkFormView::kFailedBox,
                                CTrunkFormView::kErrorBox, CTrunkFormView::kPendingBox,
                                CTrunkFormView::kSkippedBox};

TEST(TrunkFormView, ShowsItsControlsWithTheirCaptionsAndHelpIds) {
    ViewsRig rig;
    CTrunkFormView* form = TrunkForm(rig.OpenFrame(ViewKind::Trunks));
    ASSERT_NE(form, nullptr);
    // The captions start with a space, and every box starts checked.
    const std::pair<int, const char*> captions[] = {
        {CTrunkFormView::kIdleBox, " Show idle trunks"},
        {CTrunkFormView::kAllocatedBox, " Show allocated trunks"},
        {CTrunkFormView::kInUseBox, " Show in-use trunks"},
        {CTrunkFormView::kMaintenanceBox, " Show trunks in maintenance"},
        {CTrunkFormView::kOutOfServiceBox, " Show out-of-service trunks"},
        {CTrunkFormView::kInServiceBox, " Show in-service trunks"},
        {CTrunkFormView::kPassedBox, " Show passed trunks"},
        {CTrunkFormView::kSkippedBox, " Show skipped trunks"},
    };
    for (const auto& [id, caption] : captions) {
        ASSERT_NE(Box(*form, id), nullptr) << id;
        EXPECT_EQ(Box(*form, id)->text(), caption) << id;
        EXPECT_TRUE(Box(*form, id)->isChecked()) << id;
    }
    auto* intercom = qobject_cast<QComboBox*>(form->Control(CTrunkFormView::kIntercomBox));
    ASSERT_NE(intercom, nullptr);
    ASSERT_EQ(intercom->count(), 7);  // "All intercoms" and six
    EXPECT_EQ(intercom->itemText(0), "All intercoms");
    // Item 1 is the first matrix of the network, so the intercoms follow item 0 in network order.
    EXPECT_EQ(intercom->itemText(1).toStdString(),
              rig.supervision.model.Network().matrices[0].name);
    EXPECT_EQ(form->GetHelpId(), 0x200C0u | 0x20000000u);
}

TEST(TrunkFormView, WithoutAnAnalyzerTheResultBoxesHideAndAllResultsShow) {
    ViewsRig rig;
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkFormView* form = TrunkForm(frame);
    ASSERT_NE(form, nullptr);
    const testing::ChecksRestored restored(form);
    // The same filter pointer is read after each change, so box clicks and configuration hints
    // must update it in place.
    const auto* filter = static_cast<const CTrunkFilterData*>(form->GetFilterData());
    for (const int id : kResultBoxes) {
        EXPECT_FALSE(Box(*form, id)->isVisibleTo(form)) << id;
    }
    // 31 sets all five result bits, so no result is filtered while the boxes are hidden.
    EXPECT_EQ(filter->ResultMask(), 31);
    EXPECT_FALSE(form->IsInfoBarEnabled(cmd::kInfoBar2));
    EXPECT_TRUE(form->IsInfoBarEnabled(cmd::kInfoBar1));

    // The analyzer configured and applied: the boxes and the second info bar come back.
    EXPECT_FALSE(frame->RouteCommandUpdate(cmd::kInfoBar2)->enabled);
    SetAnalyzer(rig, "RT-2M");
    // Setting the analyzer alone changes nothing in the form; the kConfigurationApplied hint makes
    // it reread.
    rig.doc->UpdateAllViews(hint::kConfigurationApplied);
    EXPECT_TRUE(frame->RouteCommandUpdate(cmd::kInfoBar2)->enabled);
    for (const int id : kResultBoxes) {
        EXPECT_TRUE(Box(*form, id)->isVisibleTo(form)) << id;
        EXPECT_TRUE(Box(*form, id)->isChecked()) << id;
    }
    EXPECT_TRUE(form->IsInfoBarEnabled(cmd::kInfoBar2));
    EXPECT_FALSE(frame->InfoBar(1).isHidden());  // no saved state hides it

    // A hidden failure box would hide failed trunks for good: losing the analyzer shows all.
    Box(*form, CTrunkFormView::kFailedBox)->click();
    // The failed box clears bit 0x2, leaving 31 & ~0x2 = 29.
    EXPECT_EQ(filter->ResultMask(), 31 & ~0x2);
    SetAnalyzer(rig, "None");
    rig.doc->UpdateAllViews(hint::kConfigurationApplied);
    // Removing the analyzer restores 31 even though the failed box was left unchecked.
    EXPECT_EQ(filter->ResultMask(), 31);
    EXPECT_FALSE(Box(*form, CTrunkFormView::kFailedBox)->isVisibleTo(form));
    EXPECT_TRUE(frame->InfoBar(1).isHidden());
    EXPECT_EQ(TrunkList(frame)->Model().rowCount(), 40);
}

TEST(TrunkFormView, ServiceBoxesFollowTheController) {
    ViewsRig rig;
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkFormView* form = TrunkForm(frame);
    ASSERT_NE(form, nullptr);
    const testing::ChecksRestored restored(form);
    EXPECT_TRUE(Box(*form, CTrunkFormView::kOutOfServiceBox)->isVisibleTo(form));
    // With in-service unchecked only out-of-service trunks remain, counted from the fake below.
    Box(*form, CTrunkFormView::kInServiceBox)->click();  // only the out-of-service trunks
    const FakeNetwork network = rig.supervision.model.Network();
    const auto out = std::count_if(network.trunks.begin(), network.trunks.end(),
                                   [](const FakeTrunk& t) { return t.outOfService; });
    EXPECT_EQ(TrunkList(frame)->Model().rowCount(), out);

    // When the controller stops reporting out-of-service, both service boxes hide and the service
    // mask goes back to 3, both bits set, so all 40 trunks show.
    ASSERT_TRUE(testing::SetOutOfServiceReported(rig, false));
    EXPECT_FALSE(Box(*form, CTrunkFormView::kOutOfServiceBox)->isVisibleTo(form));
    EXPECT_FALSE(Box(*form, CTrunkFormView::kInServiceBox)->isVisibleTo(form));
    EXPECT_EQ(static_cast<const CTrunkFilterData*>(form->GetFilterData())->ServiceMask(), 3);
    EXPECT_EQ(TrunkList(frame)->Model().rowCount(), 40);
}

TEST(TrunkFormView, ChoosingAnIntercomFiltersTheListAndTitlesTheFrame) {
    ViewsRig rig;
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkFormView* form = TrunkForm(frame);
    ASSERT_NE(form, nullptr);
    auto* intercom = qobject_cast<QComboBox*>(form->Control(CTrunkFormView::kIntercomBox));
    // Item data is one above the fake's zero-based intercom, and index 0 is "All intercoms", so a
    // found entry has an index above 0.
    const int index = intercom->findData(2);
    ASSERT_GT(index, 0);
    intercom->setCurrentIndex(index);
    const FakeNetwork network = rig.supervision.model.Network();
    const auto onTwo = std::count_if(
        network.trunks.begin(), network.trunks.end(),
        [](const FakeTrunk& t) { return t.end1Intercom == 1 || t.end2Intercom == 1; });
    // Data 2 keeps trunks with either end on fake intercom 1, and the title carries that matrix's
    // name.
    EXPECT_EQ(TrunkList(frame)->Model().rowCount(), onTwo);
    EXPECT_NE(frame->windowTitle().toStdString().find(network.matrices[1].name), std::string::npos);
    intercom->setCurrentIndex(0);  // all intercoms
    EXPECT_EQ(TrunkList(frame)->Model().rowCount(), 40);
}

TEST(TrunkFormView, ARenamedIntercomIsRenamedInBothBoxesAndKeepsItsSelection) {
    ViewsRig rig;
    CChildFrame* frame = rig.OpenFrame(ViewKind::Trunks);
    CTrunkFormView* form = TrunkForm(frame);
    ASSERT_NE(form, nullptr);
    auto* intercom = qobject_cast<QComboBox*>(form->Control(CTrunkFormView::kIntercomBox));
    auto* other = qobject_cast<QComboBox*>(form->Control(CTrunkFormView::kOtherIntercomBox));
    // Data 3 is matrix 2, the one renamed next.
    intercom->setCurrentIndex(intercom->findData(3));
    rig.supervision.model.SetMatrixName(2, "NEWS");
    ASSERT_TRUE(rig.supervision.TickUntil([&] {
        QCoreApplication::processEvents();
        return intercom->findText("NEWS") >= 0;
    }));
    EXPECT_GE(other->findText("NEWS"), 0);
    // The box keeps its selection by data, now under the new name.
    EXPECT_EQ(intercom->currentData().toInt(), 3);
    EXPECT_EQ(intercom->currentText(), "NEWS");
}

TEST(TrunkFormView, ASecondFrameStartsFromTheLastCheckStates) {
    ViewsRig rig;
    CTrunkFormView* first = TrunkForm(rig.OpenFrame(ViewKind::Trunks));
    ASSERT_NE(first, nullptr);
    // Unchecking in-use in the first frame is what the second frame must start from.
    Box(*first, CTrunkFormView::kInUseBox)->click();  // no in-use trunks
    CChildFrame* second = rig.OpenFrame(ViewKind::Trunks);
    CTrunkFormView* form = TrunkForm(second);
    const testing::ChecksRestored restored(form);
    EXPECT_FALSE(Box(*form, CTrunkFormView::kInUseBox)->isChecked());
    const FakeNetwork network = rig.supervision.model.Network();
    const auto notInUse = std::count_if(network.trunks.begin(), network.trunks.end(),
                                        [](const FakeTrunk& t) { return t.status != 3; });
    EXPECT_EQ(TrunkList(second)->Model().rowCount(), notInUse);
}

TEST(TrunkFormView, AFilterHandedOverKeepsTheChecksAndSelectsTheIntercom) {
    ViewsRig rig;
    CChildFrame* frame = rig.OpenFrame(ViewKind::Intercoms);
    CTrunkFormView* form = nullptr;
    CTrunkFilterData given;
    // The handed-over filter selects intercom data 3, which is fake intercom 2 in the count below.
    given.SetIntercom(3);
    given.SetStateMask(0);  // a switch keeps the form's own masks
    frame->SetViewKind(ViewKind::Trunks, &given);
    form = TrunkForm(frame);
    ASSERT_NE(form, nullptr);
    auto* intercom = qobject_cast<QComboBox*>(form->Control(CTrunkFormView::kIntercomBox));
    EXPECT_EQ(intercom->currentData().toInt(), 3);
    EXPECT_TRUE(Box(*form, CTrunkFormView::kIdleBox)->isChecked());
    const FakeNetwork network = rig.supervision.model.Network();
    const auto onThree = std::count_if(
        network.trunks.begin(), network.trunks.end(),
        [](const FakeTrunk& t) { return t.end1Intercom == 2 || t.end2Intercom == 2; });
    // The idle box stays checked and only the intercom narrows the list.
    EXPECT_EQ(TrunkList(frame)->Model().rowCount(), onThree);

    // Switched to the same kind again, the panes stay and the filter goes straight through.
    given.SetIntercom(4);
    // A switch to the kind already shown keeps the same form and applies the new intercom
    // directly.
    frame->SetViewKind(ViewKind::Trunks, &given);
    EXPECT_EQ(TrunkForm(frame), form);
    EXPECT_EQ(intercom->currentData().toInt(), 4);
}

}  // namespace
}  // namespace corvane
