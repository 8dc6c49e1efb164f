/*
 * Filters the alarm list by an intercom and a trunk combo, six category check boxes and four state
 * check boxes. Each box is tied by NewMaskCheckBox to a mask bit and to one entry of the
 * file-level arrays s_categories and s_states, which outlive every form. Clicks and combo changes
 * update filter_ and send it to the list only when it changes. OnUpdate takes a filter from the
 * hint payload back into the controls, refills the combos when names or trunks change, and
 * evaluates the analyzer again after a configuration is applied. EvaluateAnalyzer shows or hides
 * the trunk and test-failure controls as an analyzer is or is not configured.
 */
#include "ui/views/AlarmFormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "document/VorlinDoc.h"
#include "presentation/FilterFormRules.h"

namespace corvane {
namespace {

// The boxes of every alarm form: categories controller, intercom communication,
// acknowledged, trunk test failure, request busy, audio analyzer; states active, resolved,
// stale, unresolved.
int s_categories[6] = {1, 1, 1, 1, 1, 1};
// Array indices follow the order in the comment above, not the order the boxes are made: request
// busy uses s_categories[4] and acknowledged uses s_categories[2].
int s_states[4] = {1, 1, 1, 1};

// A linear search by mask bit; it returns nullptr when no box carries that bit.
QCheckBox* BoxOf(const std::vector<MaskCheckBox>& boxes, int bit) {
    for (const MaskCheckBox& b : boxes) {
        if (b.bit == bit) {
            return b.box;
        }
    }
    return nullptr;
}

}  // namespace

CAlarmFormView::CAlarmFormView(const ViewContext& context, QWidget* parent)
    : CVorlinFormView(context, ViewKind::Alarms, kDialogId, parent) {
    auto* layout = new QHBoxLayout(Page());
    auto* devices = new QGroupBox(tr("Show alarms of"), this);
    auto* grid = new QGridLayout(devices);
    intercom_ = AddFilterCombo(*grid, 0, 0, "Intercom:", kIntercom);
    trunk_ = AddFilterCombo(*grid, 1, 0, "Trunk:", kTrunk, kTrunkLabel);
    // Takes the widget at row 1, column 0 of the grid, so that EvaluateAnalyzer can hide it
    // together with the trunk combo. qobject_cast yields nullptr if that widget is not a QLabel.
    trunkLabel_ = qobject_cast<QLabel*>(grid->itemAtPosition(1, 0)->widget());
    grid->setRowStretch(2, 1);
    // Stretch factors 2, 3 and 1 share the width among the device, category and state groups.
    layout->addWidget(devices, 2);

    auto* categories = new QGroupBox(tr("Alarm categories"), this);
    auto* categoryGrid = new QGridLayout(categories);
    categories_ = {
        NewMaskCheckBox(categories, " Show controller alarms", kControllerAlarms,
                        alarmcategorymask::kController, &s_categories[0]),
        NewMaskCheckBox(categories, " Show intercom communication alarms", kIntercomAlarms,
                        alarmcategorymask::kIntercomCommunication, &s_categories[1]),
        NewMaskCheckBox(categories, " Show request busy alarms", kBusyAlarms,
                        alarmcategorymask::kRequestBusy, &s_categories[4]),
        NewMaskCheckBox(categories, " Show acknowledged alarms", kAcknowledgedAlarms,
                        alarmcategorymask::kAcknowledged, &s_categories[2]),
        NewMaskCheckBox(categories, " Show trunk test failure alarms", kTrunkFailures,
                        alarmcategorymask::kTrunkTestFailure, &s_categories[3]),
        NewMaskCheckBox(categories, " Show audio analyzer alarms", kAnalyzerAlarms,
                        alarmcategorymask::kAudioAnalyzer, &s_categories[5]),
    };
    // Row i % 3 and column i / 3 lay the six boxes out as two columns of three. For example, index
    // 4 (trunk test failure) goes to row 1, column 1.
    for (size_t i = 0; i < categories_.size(); ++i) {
        categoryGrid->addWidget(categories_[i].box, static_cast<int>(i % 3),
                                static_cast<int>(i / 3));
    }
    layout->addWidget(categories, 3);

    auto* states = new QGroupBox(tr("Alarm states"), this);
    auto* stateGrid = new QGridLayout(states);
    states_ = {
        NewMaskCheckBox(states, " Show active alarms", kActiveAlarms, alarmstatemask::kActive,
                        &s_states[0]),
        NewMaskCheckBox(states, " Show resolved alarms", kResolvedAlarms, alarmstatemask::kResolved,
                        &s_states[1]),
        NewMaskCheckBox(states, " Show stale alarms", kStaleAlarms, alarmstatemask::kStale,
                        &s_states[2]),
        NewMaskCheckBox(states, " Show unresolved alarms", kUnresolvedAlarms,
                        alarmstatemask::kUnresolved, &s_states[3]),
    };
    for (size_t i = 0; i < states_.size(); ++i) {
        stateGrid->addWidget(states_[i].box, static_cast<int>(i), 0);
    }
    layout->addWidget(states, 1);

    // Every box of both lists shares one handler, and that handler reads all the boxes again.
    for (const auto& boxes : {categories_, states_}) {
        for (const MaskCheckBox& b : boxes) {
            connect(b.box, &QCheckBox::clicked, this, [this] { OnCheckClicked(); });
        }
    }
    // Selector 1 is the intercom and 2 the trunk, the same numbers filter_.Selector and
    // SetSelector use.
    connect(intercom_, &QComboBox::currentIndexChanged, this,
            [this] { OnSelectionChanged(intercom_, 1); });
    connect(trunk_, &QComboBox::currentIndexChanged, this,
            [this] { OnSelectionChanged(trunk_, 2); });
}

void CAlarmFormView::OnInitialUpdate() {
    // The filter starts from the boxes' states. The state boxes are read through
    // AlarmStatesAfterClick, as they are on a click.
    filter_.SetCategoryMask(ReadMaskCheckBoxes(categories_));
    filter_.SetStateMask(ReadStateCheckBoxes(states_, AlarmStatesAfterClick));
    FillIntercomBox();
    FillTrunkBox();
    EvaluateAnalyzer();
    CVorlinFormView::OnInitialUpdate();
}

void CAlarmFormView::OnUpdate(IViewHintReceiver*, ViewUpdateHint hint, const HintPayload& payload) {
    // Hints that come before initialisation are dropped.
    if (!initialised_) {
        return;
    }
    // The controls are rewritten only when TakeOverFilter accepts the payload. A combo change this
    // causes reaches OnSelectionChanged, which returns without sending when the chosen value
    // already equals the filter's selector.
    if ((hint & hint::kFilterChanged) && TakeOverFilter(payload)) {
        SelectChoice(*intercom_, filter_.Intercom());
        SelectChoice(*trunk_, filter_.Trunk());
        WriteMaskCheckBoxes(categories_, filter_.CategoryMask());
        WriteMaskCheckBoxes(states_, filter_.StateMask());
    }
    if (hint & hint::kIntercomNames) {
        FillIntercomBox();
    }
    if (hint & hint::kTrunksAddedRemoved) {
        FillTrunkBox();
    }
    // An applied configuration can change the analyzer's name and whether it is configured, so the
    // filter is sent to the list afterwards.
    if (hint & hint::kConfigurationApplied) {
        EvaluateAnalyzer();
        SendFilterToList();
    }
}

void CAlarmFormView::FillIntercomBox() {
    FillChoiceCombo(*intercom_, IntercomChoices(context_), filter_.Intercom());
}

void CAlarmFormView::FillTrunkBox() {
    FillChoiceCombo(*trunk_, TrunkChoices(context_), filter_.Trunk());
}

void CAlarmFormView::EvaluateAnalyzer() {
    QCheckBox* analyzer = BoxOf(categories_, alarmcategorymask::kAudioAnalyzer);
    QCheckBox* failures = BoxOf(categories_, alarmcategorymask::kTrunkTestFailure);
    // The caption is set on every call, even when the configured state is unchanged.
    analyzer->setText(
        QString::fromStdString(AnalyzerAlarmsCaption(context_.doc.GetAnalyzerDisplayName())));
    const bool configured = context_.doc.IsAnalyzerConfigured();
    // analyzerShown_ starts true. With an analyzer configured, the first call therefore changes
    // only the caption; without one, it hides the test controls.
    if (configured == analyzerShown_) {
        return;
    }
    analyzerShown_ = configured;
    // ShowAnalyzerAlarms changes the filter, and the category boxes are then rewritten from the
    // filter's mask.
    ShowAnalyzerAlarms(filter_, configured);
    WriteMaskCheckBoxes(categories_, filter_.CategoryMask());
    for (QWidget* w : {static_cast<QWidget*>(analyzer), static_cast<QWidget*>(failures),
                       static_cast<QWidget*>(trunkLabel_), static_cast<QWidget*>(trunk_)}) {
        w->setVisible(configured);
    }
    // The trunk combo is refilled after each change of visibility.
    FillTrunkBox();
}

void CAlarmFormView::OnSelectionChanged(QComboBox* box, int selector) {
    // The chosen item's data becomes a selector value. If it equals the filter's current selector,
    // nothing happens.
    const int value = SelectorOfChoice(ChosenData(*box), false);
    if (value == filter_.Selector(selector)) {
        return;
    }
    filter_.SetSelector(selector, value);
    // AlarmComboReachesList decides whether the change affects the list; it is told whether the
    // trunk combo changed.
    if (AlarmComboReachesList(filter_, box == trunk_)) {
        SendFilterToList();
    }
}

void CAlarmFormView::OnCheckClicked() {
    const int categories = ReadMaskCheckBoxes(categories_);
    const int states = ReadStateCheckBoxes(states_, AlarmStatesAfterClick);
    // Both masks are set together, and the list is sent the filter only when at least one of them
    // differs.
    if (categories != filter_.CategoryMask() || states != filter_.StateMask()) {
        filter_.SetCategoryMask(categories);
        filter_.SetStateMask(states);
        SendFilterToList();
    }
}

}  // namespace corvane
