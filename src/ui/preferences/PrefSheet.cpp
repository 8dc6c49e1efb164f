/*
 * Runs the preference dialog. Every page is built once into pages_, indexed by page number, and
 * only the visible pages go into a tab widget, in index order. active_ is tracked apart from the
 * tab widget's current tab, so a page can refuse to be left: tab changes go through OnTabChanged,
 * which asks OnKillActive and turns the tab back on refusal. switching_ mutes that path while the
 * sheet moves tabs itself. OK and Apply apply the shown pages that were activated, in tab order,
 * and stop at the first refusal.
 */
#include "ui/preferences/PrefSheet.h"

#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "presentation/HelpService.h"
#include "settings/AppSettings.h"
#include "ui/FixedSizeBox.h"
#include "ui/VorlinDialog.h"
#include "ui/preferences/AlarmSetupPage.h"
#include "ui/preferences/ArchivePage.h"
#include "ui/preferences/ConfigPage.h"
#include "ui/preferences/LayoutOptsPage.h"
#include "ui/preferences/TestOptsPage.h"
#include "ui/preferences/TestParmsPage.h"
#include "ui/preferences/TestSchedPage.h"

namespace corvane {

// Starts at 0; AddPages passes it to PrefStartPage to choose the page the sheet opens on.
int CPrefSheet::s_nLastPage = 0;

CPrefSheet::CPrefSheet(PrefContext& context, QWidget* parent, const QString& caption)
    : QDialog(parent),
      context_(context),
      tabs_(new QTabWidget(this)),
      buttons_(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)),
      applyButton_(buttons_->button(QDialogButtonBox::Apply)) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    // Every tab shows: the sheet is made as wide as its tabs.
    tabs_->setUsesScrollButtons(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);

    configPage_ = new CConfigPage(context_, this);
    pages_[prefpage::kConfiguration] = configPage_;
    pages_[prefpage::kRequestArchives] = new CArchivePage(174, context_, this);
    pages_[prefpage::kAlarmArchives] = new CArchivePage(175, context_, this);
    pages_[prefpage::kAlarmSetup] = new CAlarmSetupPage(context_, this);
    pages_[prefpage::kTestParameters] = new CTestParmsPage(context_, this);
    pages_[prefpage::kTestSchedule] = new CTestSchedPage(context_, this);
    pages_[prefpage::kTestOptions] = new CTestOptsPage(context_, this);
    pages_[prefpage::kGraphicalLayouts] = new CLayoutOptsPage(context_, this);
    // Every slot is dereferenced here, so each index below prefpage::kCount needs a page assigned
    // above. Pages stay hidden until a tab shows them.
    for (CVorlinPage* page : pages_) {
        page->SetSheet(this);
        page->hide();
        connect(page, &CVorlinPage::modifiedChanged, this, [this] { UpdateApplyButton(); });
    }

    connect(buttons_, &QDialogButtonBox::accepted, this, &CPrefSheet::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &CPrefSheet::reject);
    connect(applyButton_, &QPushButton::clicked, this, [this] { Apply(); });
    connect(tabs_, &QTabWidget::currentChanged, this, &CPrefSheet::OnTabChanged);

    AddPages();
    UpdateApplyButton();
    MakeFixedSizeBox(*this);
}

CPrefSheet::~CPrefSheet() = default;

void CPrefSheet::AddTab(int index) {
    CVorlinPage* page = pages_[static_cast<size_t>(index)];
    const PrefPageInfo& info = PrefPage(index);
    // The tab order follows the page order, whatever was added or removed before.
    int position = 0;
    // Inserts after the last tab whose page index is smaller. With tabs holding pages 0, 1, 2, 7,
    // adding page 4 sets position to 3, before page 7.
    for (int tab = 0; tab < tabs_->count(); ++tab) {
        if (static_cast<CVorlinPage*>(tabs_->widget(tab))->PageIndex() < index) {
            position = tab + 1;
        }
    }
    tabs_->insertTab(position, page, QString::fromUtf8(info.caption));
}

void CPrefSheet::AddPages() {
    // The first insertTab fires currentChanged. switching_ keeps that from activating a page
    // before the start page is chosen.
    testPagesShown_ = AnalyzerTypeOf(context_.settings.Snapshot().AudioAnalyzer) != 0;
    switching_ = true;
    for (int index : VisiblePrefPages(testPagesShown_)) {
        AddTab(index);
    }
    switching_ = false;
    SetActivePage(PrefStartPage(s_nLastPage, testPagesShown_));
}

std::vector<int> CPrefSheet::ShownPages() const {
    std::vector<int> shown;
    for (int tab = 0; tab < tabs_->count(); ++tab) {
        shown.push_back(static_cast<CVorlinPage*>(tabs_->widget(tab))->PageIndex());
    }
    return shown;
}

void CPrefSheet::UpdateTestPages() {
    // Reads the configuration page's edited values, not the saved settings, so the test tabs
    // follow edits before Apply. The early return keeps repeated calls from inserting the same
    // tabs twice.
    const bool configured = AnalyzerTypeOf(configPage_->Values().analyzer) != 0;
    if (configured == testPagesShown_) {
        return;
    }
    switching_ = true;
    constexpr int kTestPages[] = {prefpage::kTestParameters, prefpage::kTestSchedule,
                                  prefpage::kTestOptions};
    for (int index : kTestPages) {
        CVorlinPage* page = pages_[static_cast<size_t>(index)];
        if (configured) {
            AddTab(index);
        } else {
            tabs_->removeTab(tabs_->indexOf(page));
            page->Deactivated();
            page->hide();
        }
    }
    testPagesShown_ = configured;
    switching_ = false;
    // Once switching_ is off, this brings back the active page if the inserts or removals moved
    // the current tab. OnTabChanged then sees page == active_ and does nothing more.
    if (active_ != nullptr && tabs_->currentWidget() != active_) {
        tabs_->setCurrentWidget(active_);
    }
}

bool CPrefSheet::SetActivePage(int index) {
    // Indexes out of range, and pages that have no tab, are refused without asking the active
    // page.
    if (index < 0 || index >= prefpage::kCount) {
        return false;
    }
    CVorlinPage* page = pages_[static_cast<size_t>(index)];
    if (tabs_->indexOf(page) < 0) {
        return false;
    }
    if (page == active_) {
        return true;
    }
    if (tabs_->currentWidget() == page) {
        // The current tab of a sheet that has not activated any page yet.
        if (active_ != nullptr && !active_->OnKillActive()) {
            return false;
        }
        active_ = page;
        page->Activate();
        return true;
    }
    // OnTabChanged runs from this call and does the leaving and activating. The result is true
    // only if the page that was left did not refuse.
    tabs_->setCurrentWidget(page);
    return active_ == page;
}

void CPrefSheet::OnTabChanged(int tab) {
    // tab is -1 when the last tab is removed.
    if (switching_ || tab < 0) {
        return;
    }
    auto* page = static_cast<CVorlinPage*>(tabs_->widget(tab));
    if (page == active_) {
        return;
    }
    // A page whose tab was removed, such as a test page, is not asked to leave.
    if (active_ != nullptr && tabs_->indexOf(active_) >= 0) {
        // The page left stays in front while it checks its values, so that a refusal's box
        // stands over it and not over the page asked for.
        switching_ = true;
        tabs_->setCurrentWidget(active_);
        const bool left = active_->OnKillActive();
        if (left) {
            tabs_->setCurrentWidget(page);
        }
        switching_ = false;
        // On refusal the current tab is already back on the page that was left, and active_ stays
        // as it was.
        if (!left) {
            return;
        }
    }
    active_ = page;
    page->Activate();
}

void CPrefSheet::UpdateApplyButton() {
    // Counts every page, shown or hidden.
    const bool modified =
        std::any_of(pages_.begin(), pages_.end(), [](CVorlinPage* p) { return p->IsModified(); });
    applyButton_->setEnabled(modified);
}

bool CPrefSheet::ApplyPages() {
    // The active page checks its values first; if it refuses, no page is applied.
    if (active_ != nullptr && !active_->OnKillActive()) {
        return false;
    }
    // Pages that were never activated are skipped, and so are hidden pages. If a page refuses, the
    // pages applied before it stay applied, and the sheet tries to bring the refusing page to the
    // front.
    for (int index : ShownPages()) {
        CVorlinPage* page = pages_[static_cast<size_t>(index)];
        if (!page->WasActivated()) {
            continue;
        }
        if (!page->OnApply()) {
            SetActivePage(index);
            return false;
        }
    }
    // Recomputed so that the button matches whatever modified state the OnApply calls left.
    UpdateApplyButton();
    return true;
}

bool CPrefSheet::Apply() {
    return ApplyPages();
}

void CPrefSheet::accept() {
    // The dialog closes only when every page applied.
    if (ApplyPages()) {
        QDialog::accept();
    }
}

bool CPrefSheet::event(QEvent* event) {
    // The mode flag set here is read by OnHelpInfo. A What's This click that OnHelpInfo does not
    // handle falls through to QDialog's own handling.
    switch (event->type()) {
        case QEvent::EnterWhatsThisMode:
            CVorlinDialog::s_bHelpMode = true;
            break;
        case QEvent::LeaveWhatsThisMode:
            CVorlinDialog::s_bHelpMode = false;
            break;
        case QEvent::WhatsThis: {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (OnHelpInfo(childAt(help->pos()), help->globalPos(), false)) {
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QDialog::event(event);
}

void CPrefSheet::keyPressEvent(QKeyEvent* event) {
    // Shift+F1, or F1 in help mode, gives popup help for the focused control. Plain F1 outside
    // help mode falls through to the active page's context help.
    if (event->key() == Qt::Key_F1) {
        const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        QWidget* focus = focusWidget();
        QPoint at = focus != nullptr ? focus->mapToGlobal(focus->rect().center()) : QPoint();
        if (QTabBar* bar = tabs_->tabBar(); focus == bar && bar->currentIndex() >= 0) {
            // The tab bar's focus is on its current tab, wherever that stands in the bar.
            at = bar->mapToGlobal(bar->tabRect(bar->currentIndex()).center());
        }
        if (OnHelpInfo(focus, at, shift)) {
            return;
        }
        if (!shift && active_ != nullptr) {
            // F1 alone: the context help of the page shown.
            CVorlinDialog::RequestHelp(DialogContextId(static_cast<uint32_t>(active_->HelpId())),
                                       help::kContext);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool CPrefSheet::OnHelpInfo(QWidget* widget, const QPoint& globalPos, bool shift) {
    if (!CVorlinDialog::s_bHelpMode && !shift) {
        return false;
    }
    uint32_t helpId = 0;
    QWidget* control = widget;
    // Climbs to the nearest widget with a nonzero control id and stops at the sheet. A click on a
    // check box in the layout page finds its own id, such as 1051; a click inside that group but
    // outside any box finds the group's 1151.
    while (control != nullptr && control != this && CVorlinDialog::ControlId(control) == 0) {
        control = control->parentWidget();
    }
    if (control != nullptr && control != this) {
        const uint32_t page = active_ != nullptr ? static_cast<uint32_t>(active_->HelpId()) : 0;
        helpId = PopupHelpId(page, static_cast<uint32_t>(CVorlinDialog::ControlId(control)));
    } else {
        // No control matched: only a tab in the tab bar can answer. Outside a tab, help mode ends,
        // and the request counts as handled only when it was on the bar.
        QTabBar* bar = tabs_->tabBar();
        const bool onTabs = widget == bar || (widget != nullptr && bar->isAncestorOf(widget));
        const int tab = onTabs ? bar->tabAt(bar->mapFromGlobal(globalPos)) : -1;
        if (tab < 0) {
            CVorlinDialog::EndHelpMode();
            return onTabs;
        }
        const auto* page = static_cast<CVorlinPage*>(tabs_->widget(tab));
        helpId = DialogContextId(static_cast<uint32_t>(page->HelpId()));
    }
    // A zero id asks for no help, but the request is still treated as handled.
    if (helpId != 0) {
        CVorlinDialog::RequestHelp(helpId, help::kContextPopup);
    }
    // One click answers in context-help mode; the next is the operator's again.
    CVorlinDialog::EndHelpMode();
    return true;
}

// The context lives on this stack frame and outlives the modal sheet; the exec() result is
// returned.
int RunPreferenceSheet(QWidget* parent, SharedSettings& settings, CProfileStore& profile,
                       IPreferenceTarget* target) {
    PrefContext context(settings, profile, target);
    CPrefSheet sheet(context, parent);
    return sheet.exec();
}

}  // namespace corvane
