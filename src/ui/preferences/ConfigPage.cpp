/*
 * Builds the Configuration preference page: the communication link (a serial port, or network main
 * and partner addresses), the alpha size, the audio analyzer with its intercom and port, and the
 * mail server host. The constructor builds the controls from a settings snapshot, but OnInitDialog
 * fills the analyzer list, the ranges and the combos and only then sets initialised_; before that,
 * every handler returns at once. The intercom and the port each have a spin edit and a combo that
 * mirror each other. syncing_ marks changes made by the code itself, so their handlers neither
 * bounce back nor mark the page modified. OnApply gathers the remaining fields and hands values_
 * to ApplyConfigPage while an ApplyWait is active.
 */
#include "ui/preferences/ConfigPage.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <climits>

#include "document/PreferenceTarget.h"
#include "preferences/PrefContext.h"
#include "preferences/PrefSheetLayout.h"
#include "preferences/SerialDeviceList.h"
#include "settings/AppSettings.h"
#include "ui/PrefSpinEdit.h"
#include "ui/preferences/PrefSheet.h"

namespace corvane {
namespace {

// Marks "no intercom or port" and "a typed number that does not parse". Fill gives this data to
// its "None" item.
constexpr int kNone = INT_MAX;

CConfigPage::ControllerSearch& Search() {
    // Shared by every page. While it is empty, the search button is disabled and OnSearch does
    // nothing.
    static CConfigPage::ControllerSearch search;
    return search;
}

// The number typed, or none when it does not parse.
int TypedNumber(const QString& text) {
    bool ok = false;
    // For example, " 12 " gives 12, while "" or "abc" gives kNone.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : kNone;
}

// The item with that data, else the first.
void SelectComboItemByData(QComboBox* combo, int data) {
    const int found = combo->findData(data);
    // Data that is not found, such as kNone when the list has no "None" item, selects the first
    // item.
    combo->setCurrentIndex(found >= 0 ? found : 0);
}

void Fill(QComboBox* combo, const std::vector<PrefListEntry>& entries) {
    combo->clear();
    for (const PrefListEntry& e : entries) {
        combo->addItem(QString::fromStdString(e.text), e.data);
    }
    // An empty list becomes a single "None" item carrying kNone. The combo is then never empty,
    // and choosing that item yields kNone.
    if (combo->count() == 0) {
        combo->addItem("None", kNone);
    }
}

// The machine's serial devices; a path or "COMn" may still be typed.
QComboBox* NewPortCombo(const std::string& current, const std::string& deviceFolder,
                        QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // The combo is editable so that a device not in the list can still be typed. NoInsert keeps
    // typed text out of the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& device : ListSerialDevices(deviceFolder)) {
        combo->addItem(QString::fromStdString(device));
    }
    combo->setCurrentText(QString::fromStdString(current));
    return combo;
}

// While the apply waits for the link and the instrument: the wait cursor, and from the first
// wait on a modal note that keeps the window painted between the polls.
class ApplyWait {
public:
    // For the object's lifetime, context.sleep is replaced by Wait. The destructor puts the saved
    // sleep back, deletes the note and restores the cursor, so the object's scope should cover
    // only the apply.
    ApplyWait(QWidget* owner, PrefContext& context)
        : owner_(owner), context_(context), sleep_(context.sleep) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        context_.sleep = [this](std::chrono::milliseconds d) { Wait(d); };
    }
    ~ApplyWait() {
        context_.sleep = sleep_;
        delete note_;
        QApplication::restoreOverrideCursor();
    }
    ApplyWait(const ApplyWait&) = delete;
    ApplyWait& operator=(const ApplyWait&) = delete;

private:
    void Wait(std::chrono::milliseconds d) {
        // The note is created only at the first wait, so an apply that never waits shows none. A
        // range of 0 to 0 makes it a busy indicator, the null cancel text leaves it without a
        // cancel button, and a minimum duration of 0 shows it at once.
        if (note_ == nullptr) {
            note_ = new QProgressDialog("Applying the configuration, please wait...", QString(), 0,
                                        0, owner_->window());
            note_->setWindowTitle(owner_->window()->windowTitle());
            note_->setWindowModality(Qt::WindowModal);
            note_->setMinimumDuration(0);
            note_->show();
        }
        // Events are processed before and after each wait so the window and the note repaint. The
        // saved sleep does the actual waiting.
        QCoreApplication::processEvents();
        sleep_(d);
        QCoreApplication::processEvents();
    }

    QWidget* owner_;
    PrefContext& context_;
    std::function<void(std::chrono::milliseconds)> sleep_;
    QProgressDialog* note_ = nullptr;
};

}  // namespace

void CConfigPage::SetControllerSearch(ControllerSearch search) {
    Search() = std::move(search);
}

CConfigPage::CConfigPage(PrefContext& context, QWidget* parent)
    : CVorlinPage(177, prefpage::kConfiguration, context, parent),
      values_(ConfigPageValues::FromSettings(context.settings.Snapshot())) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewCommunicationsGroup());
    layout->addWidget(NewAlphaGroup());
    layout->addWidget(NewAnalyzerGroup());
    layout->addWidget(NewMailServerGroup());
    layout->addStretch();
    // Connected last, after every control exists. The handlers still do nothing until OnInitDialog
    // has run.
    ConnectControls();
}

QGroupBox* CConfigPage::NewCommunicationsGroup() {
    auto* comms = Control(new QGroupBox("Communications", this), 1143);
    auto* cgrid = new QGridLayout(comms);
    connection_ = Control(new QComboBox(comms), 1175);
    // Index 0 is Serial and index 1 is Network, matching connectionType.
    connection_->addItems({"Serial", "Network"});
    serialLabel_ = Control(new QLabel("COM Port:", comms), 1144);
    serialPort_ = Control(NewPortCombo(values_.serialPort, Context().deviceFolder, comms), 1010);
    mainLabel_ = Control(new QLabel("Main:", comms), 1177);
    mainEdit_ = Control(new QLineEdit(QString::fromStdString(values_.mainAddress), comms), 1022);
    search_ = Control(new QPushButton("...", comms), 1176);
    partnerLabel_ = Control(new QLabel("Partner:", comms), 1178);
    partner_ = Control(new QLabel(comms), 1024);
    cgrid->addWidget(new QLabel("Connection:", comms), 0, 0);
    cgrid->addWidget(connection_, 0, 1, 1, 2);
    cgrid->addWidget(serialLabel_, 1, 0);
    cgrid->addWidget(serialPort_, 1, 1, 1, 2);
    cgrid->addWidget(mainLabel_, 2, 0);
    cgrid->addWidget(mainEdit_, 2, 1);
    cgrid->addWidget(search_, 2, 2);
    cgrid->addWidget(partnerLabel_, 3, 0);
    cgrid->addWidget(partner_, 3, 1, 1, 2);
    // The labels' column keeps its width and the rows' fields take the rest, whichever
    // connection's rows show.
    cgrid->setColumnStretch(1, 1);
    return comms;
}

QGroupBox* CConfigPage::NewAlphaGroup() {
    auto* alpha = Control(new QGroupBox("Alpha Size", this), 1146);
    auto* arow = new QHBoxLayout(alpha);
    const char* alphaTexts[3] = {" &4 Characters", " &6 Characters", " &8 Characters"};
    for (int i = 0; i < 3; ++i) {
        // The three radio buttons take ids 1040 to 1042.
        alpha_[i] = Control(new QRadioButton(alphaTexts[i], alpha), 1040 + i);
        arow->addWidget(alpha_[i]);
        connect(alpha_[i], &QRadioButton::clicked, this, [this] { Modified(); });
    }
    // alphaSelection is used directly as an index, so it must be 0, 1 or 2 here.
    alpha_[values_.alphaSelection]->setChecked(true);
    return alpha;
}

QGroupBox* CConfigPage::NewAnalyzerGroup() {
    auto* tester = Control(new QGroupBox("Audio Analyzer", this), 1147);
    auto* tgrid = new QGridLayout(tester);
    analyzer_ = Control(new QComboBox(tester), 1014);
    auto* portLabel = Control(new QLabel("COM Port:", tester), 1145);
    testerSerialPort_ =
        Control(NewPortCombo(values_.testerSerialPort, Context().deviceFolder, tester), 1011);
    auto* intercomLabel = Control(new QLabel("Intercom:", tester), 1165);
    // The intercom range is 1 to 31 here; OnInitDialog widens it to 255 when the target has the
    // extended capability.
    intercomEdit_ = Control(new CPrefSpinEdit(1, 31, tester), 1020);
    intercomCombo_ = Control(new QComboBox(tester), 1012);
    auto* testerPortLabel = Control(new QLabel("Port:", tester), 1148);
    portEdit_ = Control(new CPrefSpinEdit(1, 999, tester), 1021);
    portCombo_ = Control(new QComboBox(tester), 1013);
    tgrid->addWidget(Control(new QLabel("Type:", tester), 1169), 0, 0);
    tgrid->addWidget(analyzer_, 0, 1, 1, 2);
    tgrid->addWidget(portLabel, 1, 0);
    tgrid->addWidget(testerSerialPort_, 1, 1, 1, 2);
    tgrid->addWidget(intercomLabel, 2, 0);
    tgrid->addWidget(intercomEdit_, 2, 1);
    tgrid->addWidget(intercomCombo_, 2, 2);
    tgrid->addWidget(testerPortLabel, 3, 0);
    tgrid->addWidget(portEdit_, 3, 1);
    tgrid->addWidget(portCombo_, 3, 2);
    tgrid->setColumnStretch(2, 1);
    // These eight controls are enabled and disabled together. The Type combo is not among them, so
    // the analyzer can always be changed.
    testerControls_[0] = portLabel;
    testerControls_[1] = testerSerialPort_;
    testerControls_[2] = intercomLabel;
    testerControls_[3] = intercomEdit_;
    testerControls_[4] = intercomCombo_;
    testerControls_[5] = testerPortLabel;
    testerControls_[6] = portEdit_;
    testerControls_[7] = portCombo_;
    return tester;
}

QGroupBox* CConfigPage::NewMailServerGroup() {
    auto* smtp = Control(new QGroupBox("SMTP Server", this), 1149);
    auto* srow = new QHBoxLayout(smtp);
    emailHost_ =
        Control(new QLineEdit(QString::fromStdString(values_.emailHost), smtp), kEmailHost);
    srow->addWidget(Control(new QLabel("Host name or IP address:", smtp), 1150));
    srow->addWidget(emailHost_);
    return smtp;
}

void CConfigPage::ConnectControls() {
    connect(connection_, &QComboBox::currentIndexChanged, this, [this] { OnConnectionChanged(); });
    // Port texts are copied into values_ on every change, typed or chosen. Modified marks the page
    // only after initialisation.
    connect(serialPort_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        values_.serialPort = text.toStdString();
        Modified();
    });
    connect(testerSerialPort_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        values_.testerSerialPort = text.toStdString();
        Modified();
    });
    connect(mainEdit_, &QLineEdit::textEdited, this, [this] { OnMainEdited(); });
    connect(search_, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(analyzer_, &QComboBox::currentIndexChanged, this, [this] { OnAnalyzerChanged(); });
    // textChanged also fires on programmatic setValue calls; syncing_ filters those out in the
    // handler.
    connect(intercomEdit_, &QSpinBox::textChanged, this, [this] { OnIntercomEdit(); });
    connect(intercomCombo_, &QComboBox::currentIndexChanged, this,
            [this] { OnIntercomCombo(true); });
    connect(portEdit_, &QSpinBox::textChanged, this, [this] { OnPortEdit(); });
    connect(portCombo_, &QComboBox::currentIndexChanged, this, [this] { OnPortCombo(true); });
    connect(emailHost_, &QLineEdit::textEdited, this, [this](const QString& text) {
        values_.emailHost = text.toStdString();
        Modified();
    });
}

QLineEdit* CConfigPage::IntercomEdit() const {
    // The spin box's inner line edit, which is read to get exactly what was typed.
    return intercomEdit_->findChild<QLineEdit*>();
}

QLineEdit* CConfigPage::PortEdit() const {
    return portEdit_->findChild<QLineEdit*>();
}

void CConfigPage::OnInitDialog() {
    // A connectionType outside 0 to 1 falls back to Serial and is written back, so values_ matches
    // what is shown.
    connection_->setCurrentIndex(
        values_.connectionType >= 0 && values_.connectionType <= 1 ? values_.connectionType : 0);
    values_.connectionType = connection_->currentIndex();
    partner_->setText(QString::fromStdString(values_.partnerAddress));
    ShowConnectionControls();

    for (const std::string& name : AnalyzerNames()) {
        // Each analyzer's data is its index at the time it was added.
        analyzer_->addItem(QString::fromStdString(name), analyzer_->count());
    }
    const int found = analyzer_->findText(QString::fromStdString(values_.analyzer));
    // An analyzer name that is not in the list selects the first analyzer.
    analyzer_->setCurrentIndex(found >= 0 ? found : 0);

    IPreferenceTarget* target = Context().target;
    // Without a target, the intercom range stays 1 to 31.
    const bool extended = target != nullptr && target->HasExtendedIntercomCapability();
    intercomEdit_->SetSpinRange(1, extended ? 255 : 31);
    portEdit_->SetSpinRange(1, 999);

    syncing_ = true;
    Fill(intercomCombo_,
         target != nullptr ? target->IntercomEntries() : std::vector<PrefListEntry>{});
    SelectComboItemByData(intercomCombo_, values_.testerIntercom);
    portCombo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FillPortCombo();
    // kNone is shown as 0 in the spin edits.
    intercomEdit_->setValue(values_.testerIntercom == kNone ? 0 : values_.testerIntercom);
    portEdit_->setValue(values_.testerPort == kNone ? 0 : values_.testerPort);
    syncing_ = false;

    EnableTesterControls();
    initialised_ = true;
    // Clears anything marked while the controls were being filled.
    SetModified(false);
}

void CConfigPage::Modified() {
    // Only changes that come after initialisation and are not the code's own syncing mark the
    // page.
    if (initialised_ && !syncing_) {
        SetModified();
    }
}

void CConfigPage::ShowConnectionControls() {
    // Serial shows only the port row. Network shows the main, search and partner rows.
    const bool serial = values_.connectionType == 0;
    for (QWidget* w : {serialLabel_, static_cast<QWidget*>(serialPort_)}) {
        w->setVisible(serial);
    }
    for (QWidget* w : {mainLabel_, static_cast<QWidget*>(mainEdit_), static_cast<QWidget*>(search_),
                       partnerLabel_, static_cast<QWidget*>(partner_)}) {
        w->setVisible(!serial);
    }
    // The search button is enabled only when a controller search has been set.
    search_->setEnabled(static_cast<bool>(Search()));
}

void CConfigPage::EnableTesterControls() {
    // When AnalyzerTypeOf gives 0 for the selected name, every tester control is disabled.
    const bool on = AnalyzerTypeOf(values_.analyzer) != 0;
    for (QWidget* w : testerControls_) {
        w->setEnabled(on);
    }
}

void CConfigPage::OnConnectionChanged() {
    if (!initialised_) {
        return;
    }
    // Any index other than 0 means Network.
    values_.connectionType = connection_->currentIndex() == 0 ? 0 : 1;
    ShowConnectionControls();
    Modified();
}

void CConfigPage::OnMainEdited() {
    if (!initialised_) {
        return;
    }
    // A typed address names no known partner.
    values_.mainAddress = mainEdit_->text().toStdString();
    values_.partnerAddress = "0.0.0.0";
    partner_->setText("N/A");
    Modified();
}

void CConfigPage::OnSearch() {
    if (!initialised_ || !Search()) {
        return;
    }
    std::string main, partner;
    // A false return from the search leaves the addresses and the page unchanged.
    if (!Search()(nullptr, main, partner)) {
        return;
    }
    values_.mainAddress = main;
    values_.partnerAddress = partner;
    mainEdit_->setText(QString::fromStdString(main));
    partner_->setText(QString::fromStdString(partner));
    Modified();
}

void CConfigPage::OnAnalyzerChanged() {
    if (!initialised_) {
        return;
    }
    values_.analyzer = analyzer_->currentText().toStdString();
    EnableTesterControls();
    Modified();
    // The sheet may be absent. When it is present, its test pages are updated to follow the
    // analyzer.
    if (Sheet() != nullptr) {
        Sheet()->UpdateTestPages();
    }
}

void CConfigPage::OnIntercomEdit() {
    if (!initialised_ || syncing_) {
        return;
    }
    // For example, typing 5 while the value is 3 selects the combo item with data 5. syncing_
    // makes the combo's own signal return, and OnIntercomCombo(false) then copies the combo's data
    // into values_ without rewriting the edit being typed in. If no item has data 5, the first
    // item is selected and its data is stored.
    const int typed = TypedNumber(IntercomEdit()->text());
    if (typed != values_.testerIntercom) {
        syncing_ = true;
        SelectComboItemByData(intercomCombo_, typed);
        syncing_ = false;
        OnIntercomCombo(false);
    }
    Modified();
}

void CConfigPage::OnIntercomCombo(bool rewriteEdit) {
    // Calls from a combo signal (rewriteEdit true) are ignored while syncing. Direct calls with
    // false still go through.
    if (!initialised_ || (syncing_ && rewriteEdit)) {
        return;
    }
    const int data =
        intercomCombo_->currentData().isValid() ? intercomCombo_->currentData().toInt() : kNone;
    syncing_ = true;
    // The port list is refilled only when the intercom actually changes, because the ports depend
    // on it.
    if (data != values_.testerIntercom) {
        values_.testerIntercom = data;
        FillPortCombo();
    }
    if (rewriteEdit) {
        intercomEdit_->setValue(data == kNone ? 0 : data);
    }
    syncing_ = false;
    // Runs after syncing_ is cleared, so the port value follows the combo's current item, which
    // may be new after a refill, and the port edit is rewritten to match.
    OnPortCombo(true);
    Modified();
}

void CConfigPage::FillPortCombo() {
    IPreferenceTarget* target = Context().target;
    // The previous syncing_ state is restored, so a call from inside a syncing block does not end
    // that block early.
    const bool wasSyncing = syncing_;
    syncing_ = true;
    // With no target or no intercom, the port combo holds only "None".
    Fill(portCombo_, target != nullptr && values_.testerIntercom != kNone
                         ? target->PortEntries(values_.testerIntercom)
                         : std::vector<PrefListEntry>{});
    // The current port stays selected if the new list has it; otherwise the first item is
    // selected.
    SelectComboItemByData(portCombo_, values_.testerPort);
    syncing_ = wasSyncing;
}

void CConfigPage::OnPortEdit() {
    if (!initialised_ || syncing_) {
        return;
    }
    // Mirrors OnIntercomEdit: the combo follows the typed number, and the combo's data becomes the
    // port.
    const int typed = TypedNumber(PortEdit()->text());
    if (typed != values_.testerPort) {
        syncing_ = true;
        SelectComboItemByData(portCombo_, typed);
        syncing_ = false;
        OnPortCombo(false);
    }
    Modified();
}

void CConfigPage::OnPortCombo(bool rewriteEdit) {
    if (!initialised_ || (syncing_ && rewriteEdit)) {
        return;
    }
    const int data =
        portCombo_->currentData().isValid() ? portCombo_->currentData().toInt() : kNone;
    values_.testerPort = data;
    if (rewriteEdit) {
        // syncing_ makes the edit's resulting textChanged return in OnPortEdit.
        syncing_ = true;
        portEdit_->setValue(data == kNone ? 0 : data);
        syncing_ = false;
    }
    Modified();
}

bool CConfigPage::OnApply() {
    // The checked alpha radio maps to 0, 1 or 2; if none is checked, the value is 0.
    values_.alphaSelection = alpha_[1]->isChecked() ? 1 : alpha_[2]->isChecked() ? 2 : 0;
    values_.emailHost = emailHost_->text().toStdString();
    // Only a network connection takes the main address from the edit.
    if (values_.connectionType == 1) {
        values_.mainAddress = mainEdit_->text().toStdString();
    }
    bool applied = false;
    {
        ApplyWait wait(this, Context());
        applied = ApplyConfigPage(values_, Context());
    }
    if (values_.connectionType == 1) {
        // Shows the main address as values_ holds it after the apply.
        mainEdit_->setText(QString::fromStdString(values_.mainAddress));
    }
    // The base class's apply runs only when ApplyConfigPage succeeded.
    return applied && CVorlinPage::OnApply();
}

}  // namespace corvane
