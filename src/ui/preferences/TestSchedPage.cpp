/*
 * Loads the stored test-schedule values into values_ when the page is built, and logs each stored
 * value that FromSettings refuses. It then builds one row each for the daily, weekly and never
 * modes, plus a pause spin edit. Any edit only marks the page modified. Exchange copies the
 * widgets back into values_, and it fails while the pause is not accepted. Both leaving the page
 * and applying run Exchange first. OnApply then writes values_ into the settings, saves them and
 * resets the document target's schedule day.
 */
#include "ui/preferences/TestSchedPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>

#include "document/PreferenceTarget.h"
#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "preferences/PrefContext.h"
#include "preferences/PrefSheetLayout.h"
#include "settings/AppSettings.h"
#include "ui/PrefSpinEdit.h"

namespace corvane {
namespace {

// The picker starts at the stored hour and minute and shows no seconds, so a time read back from
// it has only hour and minute.
QTimeEdit* NewTimePicker(PrefTimeOfDay t, QWidget* parent) {
    auto* picker = new QTimeEdit(QTime(t.hour, t.minute), parent);
    picker->setDisplayFormat("HH:mm");
    return picker;
}

}  // namespace

CTestSchedPage::CTestSchedPage(PrefContext& context, QWidget* parent)
    : CVorlinPage(173, prefpage::kTestSchedule, context, parent) {
    std::vector<std::string> problems;
    // FromSettings works on a snapshot and appends one text to problems for each stored value it
    // refuses.
    values_ = TestSchedPageValues::FromSettings(context.settings.Snapshot(), &problems);
    if (!problems.empty()) {
        // Static, so the log source is made by the first page that finds a refused value, and
        // later pages reuse it.
        static CDiagLogSource log("Test Schedule Page", "Test Schedule Preferences",
                                  loglevel::kAlways);
        for (const std::string& p : problems) {
            log.Printf(loglevel::kAlways, "Refused stored value: %s", p.c_str());
        }
    }

    auto* grid = new QGridLayout(this);
    auto* group = new QButtonGroup(this);
    const char* modeTexts[3] = {" Daily, starting at ", " Weekly, on",
                                " Never.  Automatic trunk testing is disabled."};
    const int modeIds[3] = {1040, 1041, 1043};
    for (int i = 0; i < 3; ++i) {
        modes_[i] = Control(new QRadioButton(modeTexts[i], this), modeIds[i]);
        // The group id equals i, so mode 0, 1 and 2 match modes_ order: daily, weekly, never. The
        // group keeps at most one of them checked.
        group->addButton(modes_[i], i);
        connect(modes_[i], &QRadioButton::clicked, this, [this] { SetModified(); });
    }
    // A stored mode outside 0 to 2 leaves every radio button unchecked; Exchange then keeps that
    // stored mode.
    if (values_.mode >= 0 && values_.mode < 3) {
        modes_[values_.mode]->setChecked(true);
    }
    dailyTime_ = Control(NewTimePicker(values_.daily, this), 1060);
    weekday_ = Control(new QComboBox(this), 1010);
    for (const std::string& day : WeekdayNames()) {
        weekday_->addItem(QString::fromStdString(day));
    }
    weekday_->setCurrentIndex(values_.weekdayIndex);
    weeklyTime_ = Control(NewTimePicker(values_.weekly, this), 1061);
    // The spin edit is bounded by TestSchedPageValues' kPauseLow and kPauseHigh.
    pause_ = Control(
        new CPrefSpinEdit(TestSchedPageValues::kPauseLow, TestSchedPageValues::kPauseHigh, this),
        1022);
    pause_->setValue(values_.pause);

    // Row 0 holds daily and its time, and row 1 holds weekly, the weekday, a label and its time.
    // Row 2 holds never across four columns, and row 3 holds the pause. The stretch on row 4 keeps
    // the rows at the top.
    grid->addWidget(modes_[0], 0, 0);
    grid->addWidget(dailyTime_, 0, 1);
    grid->addWidget(modes_[1], 1, 0);
    grid->addWidget(weekday_, 1, 1);
    grid->addWidget(new QLabel("starting at ", this), 1, 2);
    grid->addWidget(weeklyTime_, 1, 3);
    grid->addWidget(modes_[2], 2, 0, 1, 4);
    grid->addWidget(new QLabel("Pause for", this), 3, 0);
    grid->addWidget(pause_, 3, 1);
    grid->addWidget(new QLabel("seconds between each test.", this), 3, 2, 1, 2);
    grid->setRowStretch(4, 1);

    // These handlers only mark the page modified; values_ changes only in Exchange.
    connect(dailyTime_, &QTimeEdit::timeChanged, this, [this] { SetModified(); });
    connect(weeklyTime_, &QTimeEdit::timeChanged, this, [this] { SetModified(); });
    connect(weekday_, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    connect(pause_, &QSpinBox::textChanged, this, [this] { SetModified(); });
}

bool CTestSchedPage::Exchange() {
    // Checked gives an empty optional for a pause it does not accept. The exchange then stops
    // before writing anything, so values_ is not left half updated.
    const auto pause = pause_->Checked();
    if (!pause) {
        return false;
    }
    values_.pause = *pause;
    // With no radio button checked, values_.mode keeps its old value.
    for (int i = 0; i < 3; ++i) {
        if (modes_[i]->isChecked()) {
            values_.mode = i;
        }
    }
    values_.weekdayIndex = weekday_->currentIndex();
    values_.daily = {dailyTime_->time().hour(), dailyTime_->time().minute()};
    values_.weekly = {weeklyTime_->time().hour(), weeklyTime_->time().minute()};
    return true;
}

// Returns Exchange's result, so the page reports false while the pause is not accepted.
bool CTestSchedPage::OnKillActive() {
    return Exchange();
}

bool CTestSchedPage::OnApply() {
    if (!Exchange()) {
        return false;
    }
    // Settings change only after a successful Exchange; SaveAll then writes them out.
    Context().settings.Modify([this](AppSettings& s) { values_.ApplyTo(s); });
    Context().SaveAll();
    if (Context().target != nullptr) {
        // A new time that has passed already today waits until tomorrow.
        Context().target->ResetTestScheduleDay();
    }
    // The base class's apply runs last, after the settings are saved.
    return CVorlinPage::OnApply();
}

}  // namespace corvane
