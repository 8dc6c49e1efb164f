// The new-document step: settings, folders, database, model options and the three workers,
// in this order; the instrument's factory.
#include "document/DocumentWorkers.h"
#include "document/VorlinDoc.h"
#include "log/LogLevels.h"
#include "platform/FileSystem.h"
#include "platform/ProfileStore.h"
#include "platform/StopSignals.h"
#include "platform/ThreadStart.h"
#include "settings/AppSettings.h"
#include "settings/ColorSettings.h"
#include "testing/RT2M.h"
#include "testing/Tonexa.h"

namespace corvane {

namespace {

// The profile supplied in the parts when there is one, else the shared Profile() store.
CProfileStore& ProfileOf(const DocumentParts& parts) {
    return parts.profile != nullptr ? *parts.profile : Profile();
}

}  // namespace

// A database already in place means the document is open, so a second call is refused. ready_ is
// set only after every step has succeeded, with release order, so a reader that sees it true also
// sees the workers built before it.
bool CVorlinDoc::OnNewDocument() {
    if (workers_->database != nullptr) {
        log_.Printf(loglevel::kAlways, "The document is already open");
        return false;
    }
    CProfileStore& profile = ProfileOf(parts_);
    // Load and save at once, so that every key exists with its default after the first start.
    for (const auto& problem : settings_.Load(profile)) {
        log_.Printf(loglevel::kAlways, "Settings: %s", problem.c_str());
    }
    if (parts_.colors != nullptr) {
        parts_.colors->Load(profile, parts_.windowColor);
    }
    SaveSettings();

    for (const char* folder : kDocumentFolders) {
        std::string error;
        // A folder that cannot be made is only logged; start-up goes on without it.
        if (!MakeDirectories(folder, 0755, error)) {
            log_.Printf(loglevel::kAlways, "Could not create %s: %s", folder, error.c_str());
        }
    }

    DocumentWorkers& w = *workers_;
    // A database factory in the parts replaces the default; if it returns null, opened stays false
    // and start-up ends below.
    w.database = parts_.createDatabase
                     ? parts_.createDatabase(*this)
                     : std::make_unique<CVorlinDatabase>(profile, settings_, clock_, DbaseLog(),
                                                         parts_.databasePath);
    bool opened = false;
    if (w.database != nullptr) {
        StartNamedThread("the database's checkpoint thread",
                         [&] { opened = w.database->OpenDatabase(); });
    }
    if (!opened) {
        log_.Printf(loglevel::kAlways, "Start-up ended: the database %s could not be opened",
                    parts_.databasePath.c_str());
        return false;
    }
    // A signal may have ended a question of the opening: the link is not started for nothing.
    if (StopSignalReceived() != 0) {
        log_.Printf(loglevel::kAlways, "Start-up ended: the program is asked to stop");
        return false;
    }
    // The option reads come after the stop check and before the model objects, each of which is
    // built on the open database.
    w.database->CheckTrunkTestStates();
    w.database->ReadIntercomOptions(*this);
    w.database->ReadTrunkOptions(*this);
    w.writeBack = std::make_unique<CModelWriteBack>(*this, *w.database, settings_);
    w.archiver = std::make_unique<CDatabaseArchiver>(*w.database, settings_, clock_);
    w.schedule = std::make_unique<CAutoTestSchedule>(*this, *w.database, settings_, clock_);
    w.sequencer = std::make_unique<CTrunkTestSequencer>(*this, *w.database, settings_, clock_);
    // Hands the sequencer a loop-back flag that SetLoopbackDue may have set before the sequencer
    // existed.
    w.sequencer->SetLoopbackDue(loopbackDue_);
    w.notificationPass =
        std::make_unique<CNotificationPass>(*this, *w.database, w.mailQueue, settings_, clock_);
    // The queue gets its outbox before the outbox is opened; the notification pass then confirms
    // the messages kept from the last run, which go to the agent in StartWorkers.
    w.mailQueue.SetOutbox(&w.outbox);
    std::vector<OutboxEntry> keptMail = OpenMailOutbox();

    // On failure the objects made so far stay in the workers and ready_ stays false.
    if (!StartWorkers(std::move(keptMail))) {
        return false;
    }
    ready_.store(true, std::memory_order_release);
    log_.Printf(loglevel::kAlways, "Document ready");
    return true;
}

std::vector<OutboxEntry> CVorlinDoc::OpenMailOutbox() {
    DocumentWorkers& w = *workers_;
    std::vector<OutboxEntry> kept = w.outbox.Open(CMailOutbox::PathBeside(parts_.databasePath));
    w.notificationPass->ConfirmKeptMessages(w.outbox, kept);
    return kept;
}

bool CVorlinDoc::StartWorkers(std::vector<OutboxEntry>&& keptMail) {
    DocumentWorkers& w = *workers_;
    // The controller factory in the parts, if set, replaces the default; a null result ends
    // start-up.
    w.controller = parts_.createController ? parts_.createController(*this)
                                           : std::make_unique<CQuillex>(*this, settings_);
    if (w.controller == nullptr) {
        log_.Printf(loglevel::kAlways,
                    "Start-up ended: the controller object could not be created");
        return false;
    }
    const AppSettings s = settings_.Snapshot();
    // Connection type 1 means the network pair; any other value uses the serial port.
    if (s.QuillexConnectionType == 1) {
        log_.Printf(loglevel::kAlways, "Controller on the network: %s, partner %s",
                    s.QuillexMainIPAddress.c_str(), s.QuillexPartnerIPAddress.c_str());
        w.controller->SetNetworkAddresses(s.QuillexMainIPAddress, s.QuillexPartnerIPAddress);
    } else {
        log_.Printf(loglevel::kAlways, "Controller on the serial port %s",
                    s.QuillexSerialPort.c_str());
        w.controller->SetSerialPort(s.QuillexSerialPort);
    }
    // The checks, the trunk checker and the sequencer are tied to the controller before its
    // polling starts.
    w.checks = std::make_unique<ControllerChecks>(*w.controller);
    SetTrunkChecker(w.controller.get());
    if (w.sequencer != nullptr) {
        w.sequencer->SetController(w.controller.get());
    }
    StartNamedThread("the controller's poll thread", [&] { w.controller->StartPolling(); });

    bool testerStarted = false;
    // The result comes back through testerStarted; StartTester also returns true when a tester
    // already exists.
    StartNamedThread("the test instrument's thread", [&] { testerStarted = StartTester(); });
    if (!testerStarted) {
        log_.Printf(loglevel::kAlways, "Start-up ended: no test instrument");
        return false;
    }

    w.agent = parts_.createAgent ? parts_.createAgent(*this, w.mailQueue)
                                 : std::make_unique<CNotifyAgent>(w.mailQueue, settings_, clock_);
    if (w.agent == nullptr) {
        log_.Printf(loglevel::kAlways, "Start-up ended: the notify agent could not be created");
        return false;
    }
    // The kept messages are handed over before Start, so they are queued before the agent's thread
    // begins.
    w.agent->Resume(std::move(keptMail));
    StartNamedThread("the notify agent's thread", [&] { w.agent->Start(); });
    return true;
}

// The instrument type comes from the AudioAnalyzer setting. A factory in the parts takes over
// entirely and may return null; without one, Tonexa and RT2M get the loop-back callback and any
// other type gets a CDummyTester, so the default path never returns null.
std::unique_ptr<CTrunkTester> CVorlinDoc::CreateTester() {
    const int type = GetAnalyzerType(settings_.Snapshot().AudioAnalyzer);
    if (parts_.createTester) {
        return parts_.createTester(*this, type);
    }
    // An instrument that lost contact or was reset may have been moved: measure its port's
    // loop-back again.
    auto loopbackDue = [this] { SetLoopbackDue(true); };
    if (type == analyzer::kTonexa) {
        TonexaOptions options;
        options.loopbackDue = loopbackDue;
        return std::make_unique<CTonexa>(*this, settings_, std::move(options));
    }
    if (type == analyzer::kRT2M) {
        RT2MOptions options;
        options.loopbackDue = loopbackDue;
        return std::make_unique<CRT2M>(*this, settings_, std::move(options));
    }
    return std::make_unique<CDummyTester>();
}

// The sequencer lets go of the tester before it is stopped, joined and freed, so the sequencer is
// never left holding a freed tester.
void CVorlinDoc::DeleteTester() {
    DocumentWorkers& w = *workers_;
    if (w.tester == nullptr) {
        return;
    }
    if (w.sequencer != nullptr) {
        w.sequencer->SetTester(nullptr);
    }
    w.tester->Stop();
    w.tester->Join();
    w.tester.reset();
}

// Calling it again while a tester exists changes nothing; a new tester is given to the sequencer
// only after Start.
bool CVorlinDoc::StartTester() {
    DocumentWorkers& w = *workers_;
    if (w.tester != nullptr) {
        return true;
    }
    w.tester = CreateTester();
    if (w.tester == nullptr) {
        log_.Printf(loglevel::kAlways, "The test instrument could not be created");
        return false;
    }
    w.tester->Start();
    if (w.sequencer != nullptr) {
        w.sequencer->SetTester(w.tester.get());
    }
    return true;
}

// The colours are written only if the settings were, because && stops at the first failure;
// missing colours count as saved, and either failure gives the same single log line.
void CVorlinDoc::SaveSettings() {
    CProfileStore& profile = ProfileOf(parts_);
    const bool saved =
        settings_.Save(profile) && (parts_.colors == nullptr || parts_.colors->Save(profile));
    if (!saved) {
        log_.Printf(loglevel::kAlways, "Settings could not be saved to %s", profile.Path().c_str());
    }
}

}  // namespace corvane
