/*
 * Builds the trunk kind's form and keeps its CTrunkFilterData in step with its controls. Two
 * intercom combo boxes set the filter's selectors 1 and 2. Eleven check boxes, described by one
 * table, set bits of the filter's result, state and service masks. The check states live in one
 * array shared by every trunk form: it is read at construction and written on each click, so a
 * table index also names that box in boxes_ and its shared state. Document hints refill the
 * combos, take over a filter sent from elsewhere, and show or hide the result and service groups.
 * Each change that alters the filter is sent to the list.
 */
#include "ui/views/TrunkFormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "document/VorlinDoc.h"
#include "link/Quillex.h"
#include "model/ChoiceLists.h"
#include "settings/AppSettings.h"
#include "store/ComboFillers.h"
#include "store/VorlinDatabase.h"
#include "ui/VorlinDialog.h"
#include "ui/views/ChildFrame.h"

namespace corvane {
namespace {

// Which of the filter's three masks a box's bit belongs to.
enum class Mask { Result, State, Service };

// One check box: its dialog id, the mask and bit it sets, its caption, and an optional tool tip
// (null for none).
struct CheckBoxInfo {
    int id;
    Mask mask;
    int bit;
    const char* caption;
    const char* tip;
};

// Results first, then states, then service: the order of the shared check states.
constexpr size_t kFirstResult = 0, kResults = 5;
constexpr size_t kFirstState = 5, kStates = 4;
constexpr size_t kFirstService = 9, kServices = 2;

// Index i here is also index i of boxes_ and of SharedChecks(). Each group box takes a contiguous
// range given by the kFirst and count constants, so the entries must stay grouped that way; the
// service group, for example, takes entries 9 and 10.
const CheckBoxInfo kBoxes[] = {
    {CTrunkFormView::kPassedBox, Mask::Result, testresultmask::kPass, " Show passed trunks",
     "Trunks never tested show with the passed ones"},
    {CTrunkFormView::kFailedBox, Mask::Result, testresultmask::kFailure, " Show failed trunks",
     nullptr},
    {CTrunkFormView::kErrorBox, Mask::Result, testresultmask::kError,
     " Show trunks with test errors", nullptr},
    {CTrunkFormView::kPendingBox, Mask::Result, testresultmask::kPending, " Show pending trunks",
     "Trunks under test show with the pending ones"},
    {CTrunkFormView::kSkippedBox, Mask::Result, testresultmask::kSkipped, " Show skipped trunks",
     nullptr},
    {CTrunkFormView::kIdleBox, Mask::State, trunkstatemask::kIdle, " Show idle trunks", nullptr},
    {CTrunkFormView::kAllocatedBox, Mask::State, trunkstatemask::kAllocated,
     " Show allocated trunks", nullptr},
    {CTrunkFormView::kInUseBox, Mask::State, trunkstatemask::kInUse, " Show in-use trunks",
     nullptr},
    {CTrunkFormView::kMaintenanceBox, Mask::State, trunkstatemask::kMaintenance,
     " Show trunks in maintenance", nullptr},
    {CTrunkFormView::kOutOfServiceBox, Mask::Service, servicemask::kOutOfService,
     " Show out-of-service trunks", nullptr},
    {CTrunkFormView::kInServiceBox, Mask::Service, servicemask::kInService,
     " Show in-service trunks", nullptr},
};

// Reads the box's bit from the mask its entry names; a value outside the three masks counts as
// shown.
bool Shows(const CTrunkFilterData& filter, const CheckBoxInfo& box) {
    switch (box.mask) {
        case Mask::Result:
            return filter.ShowsResult(box.bit);
        case Mask::State:
            return filter.ShowsState(box.bit);
        case Mask::Service:
            return filter.ShowsService(box.bit);
    }
    return true;
}

// Sets or clears the box's bit in the mask its entry names.
void Show(CTrunkFilterData& filter, const CheckBoxInfo& box, bool show) {
    switch (box.mask) {
        case Mask::Result:
            filter.ShowResult(box.bit, show);
            break;
        case Mask::State:
            filter.ShowState(box.bit, show);
            break;
        case Mask::Service:
            filter.ShowService(box.bit, show);
            break;
    }
}

// Item data 0 becomes CVorlinFilterData::kAny, so an item carrying 0 stands for no restriction. An
// empty combo gives an empty QVariant, which also converts to 0.
int ChosenValue(const QComboBox* box) {
    const int data = box->currentData().toInt();
    return data == 0 ? CVorlinFilterData::kAny : data;
}

}  // namespace

std::array<bool, CTrunkFormView::kCheckBoxes>& CTrunkFormView::SharedChecks() {
    // Built once, all true on first use, so the first trunk form of a run shows every trunk; later
    // forms start from the states that the last click or taken-over filter left.
    static std::array<bool, kCheckBoxes> checks = [] {
        std::array<bool, kCheckBoxes> all{};
        all.fill(true);
        return all;
    }();
    return checks;
}

CTrunkFormView::CTrunkFormView(const ViewContext& context, QWidget* parent)
    : CVorlinFormView(context, ViewKind::Trunks, kDialogId, parent) {
    QWidget* page = Page();
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(8);

    intercom_ = new QComboBox(page);
    otherIntercom_ = new QComboBox(page);
    auto* intercoms = new QVBoxLayout;
    intercoms->setSpacing(2);
    // Each label's mnemonic reaches its combo through setBuddy; the minimum contents length keeps
    // an empty or short list from shrinking the box.
    const std::pair<QComboBox*, const char*> combos[] = {{intercom_, "&Intercom:"},
                                                         {otherIntercom_, "&Other intercom:"}};
    for (const auto& [box, text] : combos) {
        box->setMinimumContentsLength(15);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        auto* label = new QLabel(tr(text), page);
        label->setBuddy(box);
        intercoms->addWidget(label);
        intercoms->addWidget(box);
        intercoms->addSpacing(6);
    }
    CVorlinDialog::SetControlId(intercom_, kIntercomBox);
    CVorlinDialog::SetControlId(otherIntercom_, kOtherIntercomBox);
    intercoms->addStretch(1);
    layout->addLayout(intercoms);

    // Builds one group box from the table range [first, first + count). Each check starts at its
    // shared state, reports clicks to OnCheckBoxClicked and is stored at its table index in
    // boxes_.
    const auto group = [this, page, layout](const QString& title, size_t first, size_t count) {
        auto* box = new QGroupBox(title, page);
        auto* column = new QVBoxLayout(box);
        column->setSpacing(2);
        for (size_t i = first; i < first + count; ++i) {
            auto* check = new QCheckBox(QString::fromLatin1(kBoxes[i].caption), box);
            CVorlinDialog::SetControlId(check, kBoxes[i].id);
            if (kBoxes[i].tip != nullptr) {
                check->setToolTip(tr(kBoxes[i].tip));
            }
            check->setChecked(SharedChecks()[i]);
            connect(check, &QCheckBox::clicked, this, &CTrunkFormView::OnCheckBoxClicked);
            column->addWidget(check);
            boxes_[i] = check;
        }
        column->addStretch(1);
        layout->addWidget(box, 0, Qt::AlignTop);
        return box;
    };
    // The groups run states, results, service from left to right, an order unlike the table's.
    // Only the result and service groups are kept, for ShowMaskBoxes to hide.
    group(tr("Trunk states"), kFirstState, kStates);
    results_ = group(tr("Test results"), kFirstResult, kResults);
    service_ = group(tr("Service"), kFirstService, kServices);
    layout->addStretch(1);

    // Each combo passes its own selector number, 1 or 2. Changes made in code run under a
    // QSignalBlocker and never reach here.
    connect(intercom_, &QComboBox::currentIndexChanged, this,
            [this] { OnIntercomChosen(intercom_, 1); });
    connect(otherIntercom_, &QComboBox::currentIndexChanged, this,
            [this] { OnIntercomChosen(otherIntercom_, 2); });
}

bool CTrunkFormView::IsInfoBarEnabled(int barId) const {
    return barId == cmd::kInfoBar1 ||
           (barId == cmd::kInfoBar2 && context_.doc.IsAnalyzerConfigured());
}

// Searches every descendant, not only direct children, and returns the first widget whose id was
// set through CVorlinDialog::SetControlId to the one asked for.
QWidget* CTrunkFormView::Control(int id) const {
    for (QWidget* w : findChildren<QWidget*>()) {
        if (CVorlinDialog::ControlId(w) == id) {
            return w;
        }
    }
    return nullptr;
}

// Runs once. ReadCheckBoxes first brings the filter's masks to the shared states the boxes were
// built from; the evaluations may then reset the result or service bits. analyzer_ and
// outOfServiceState_ start true, so a missing analyzer differs on this first call: the result
// group hides and all its bits are set. With an analyzer nothing changes here.
void CTrunkFormView::OnInitialUpdate() {
    if (initialised_) {
        return;
    }
    ReadCheckBoxes();
    FillIntercomBoxes();
    EvaluateAnalyzer();
    EvaluateService();
    CVorlinFormView::OnInitialUpdate();
}

void CTrunkFormView::OnUpdate(IViewHintReceiver*, ViewUpdateHint hint, const HintPayload& payload) {
    // Hints before the initial update are dropped, as the boxes and masks are not yet in step.
    if (!initialised_) {
        return;
    }
    // Only a filter that TakeOverFilter accepts moves the combos and boxes, and the new selection
    // is shown without being sent back out.
    if ((hint & hint::kFilterChanged) && TakeOverFilter(payload)) {
        SelectIntercoms();
        TakeMasks();
    }
    if (hint & hint::kIntercomNames) {
        FillIntercomBoxes();
    }
    // The evaluation may have changed the masks, so the list gets the filter again.
    if (hint & hint::kConfigurationApplied) {
        EvaluateAnalyzer();
        SendFilterToList();
    }
    if (hint & hint::kControllerCapabilities) {
        EvaluateService();
        SendFilterToList();
    }
}

void CTrunkFormView::FillIntercomBoxes() {
    // Without an open database both combos end up empty. Signals stay blocked while the items
    // change, so clearing does not run OnIntercomChosen and overwrite the filter; SelectIntercoms
    // then shows the filter's selectors in the new items.
    CVorlinDatabase* db = context_.doc.Database();
    const bool nameless = context_.settings.Snapshot().ShowNamelessIntercoms;
    const ChoiceList choices = db != nullptr && db->IsOpen()
                                   ? FillIntercomCombo(db->Database(), true, nameless)
                                   : ChoiceList{};
    for (QComboBox* box : {intercom_, otherIntercom_}) {
        const QSignalBlocker block(box);
        box->clear();
        for (const Choice& choice : choices) {
            box->addItem(QString::fromStdString(choice.text), choice.data);
        }
    }
    SelectIntercoms();
}

// A selector value that no item carries falls back to the first item; the blocked signal leaves
// the filter unchanged even then.
void CTrunkFormView::SelectIntercoms() {
    const std::pair<QComboBox*, int> boxes[] = {{intercom_, filter_.Intercom()},
                                                {otherIntercom_, filter_.OtherIntercom()}};
    for (const auto& [box, selector] : boxes) {
        const QSignalBlocker block(box);
        const int index = box->findData(selector);
        box->setCurrentIndex(index >= 0 ? index : 0);
    }
}

// A choice equal to the filter's selector sends nothing; otherwise both the list and the tree get
// the new filter.
void CTrunkFormView::OnIntercomChosen(QComboBox* box, int selector) {
    const int value = ChosenValue(box);
    if (value == filter_.Selector(selector)) {
        return;
    }
    filter_.SetSelector(selector, value);
    SendFilterToList();
    SendFilterToTree();
}

// The masks are compared before and after reading the boxes, so a click that leaves them as they
// were sends no filter.
void CTrunkFormView::OnCheckBoxClicked() {
    const int states = filter_.StateMask();
    const int results = filter_.ResultMask();
    const int service = filter_.ServiceMask();
    ReadCheckBoxes();
    if (states != filter_.StateMask() || results != filter_.ResultMask() ||
        service != filter_.ServiceMask()) {
        SendFilterToList();
    }
}

void CTrunkFormView::ReadCheckBoxes() {
    for (size_t i = 0; i < kCheckBoxes; ++i) {
        SharedChecks()[i] = boxes_[i]->isChecked();
        Show(filter_, kBoxes[i], SharedChecks()[i]);
    }
}

void CTrunkFormView::ShowCheckStates() {
    for (size_t i = 0; i < kCheckBoxes; ++i) {
        boxes_[i]->setChecked(SharedChecks()[i]);
    }
}

void CTrunkFormView::TakeMasks() {
    for (size_t i = 0; i < kCheckBoxes; ++i) {
        SharedChecks()[i] = Shows(filter_, kBoxes[i]);
    }
    ShowCheckStates();
}

void CTrunkFormView::ShowMaskBoxes(QGroupBox* group, size_t first, size_t count, bool shown) {
    // The frame's info bars are reloaded first, since which bars are enabled can follow the same
    // condition.
    if (CChildFrame* frame = CChildFrame::Of(this)) {
        frame->ReloadInfoBars();
    }
    // With the boxes gone the operator could not bring hidden trunks back: show them all.
    for (size_t i = first; i < first + count; ++i) {
        SharedChecks()[i] = true;
        Show(filter_, kBoxes[i], true);
        boxes_[i]->setChecked(true);
    }
    group->setVisible(shown);
}

// Acts only when the analyzer's presence differs from the last evaluation, so the operator's
// result boxes are not reset by every configuration hint.
void CTrunkFormView::EvaluateAnalyzer() {
    const bool analyzer = context_.doc.IsAnalyzerConfigured();
    if (analyzer != analyzer_) {
        analyzer_ = analyzer;
        ShowMaskBoxes(results_, kFirstResult, kResults, analyzer);
    }
}

// A missing controller counts as no out-of-service support. As with the analyzer, only a change
// resets the service boxes.
void CTrunkFormView::EvaluateService() {
    const CQuillex* controller = context_.doc.Controller();
    const bool supported = controller != nullptr && controller->HasOutOfServiceCapability();
    if (supported != outOfServiceState_) {
        outOfServiceState_ = supported;
        ShowMaskBoxes(service_, kFirstService, kServices, supported);
    }
}

}  // namespace corvane
