// The two tick steps that keep the settings in line with what the controller reports: its
// pair of addresses and the maintenance port through which the instrument reaches the
// matrices.
#include "document/DocumentWorkers.h"
#include "document/VorlinDoc.h"
#include "log/LogLevels.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UiBridge.h"
#include "settings/AppSettings.h"

namespace corvane {

namespace {

// Posted when the controller answers a port this program asked for with a different pair; the %s
// is the analyzer's display name.
constexpr const char* kInvalidPort =
    "Invalid Intercom/Port for %s connection.\r\nRestoring previous configuration.";
constexpr const char* kPortKept =
    "The Quillex did not take the new Intercom/Port for the %s connection and keeps its "
    "own:\r\n\r\n\tIntercom:\t%s\r\n\tPort:\t%s\r\n\r\nThe configuration now holds the "
    "Quillex's Intercom/Port.";
constexpr const char* kNoPortOnController =
    "No Intercom/Port configured for the %s connection on the Quillex. Configure the Quillex "
    "to use the following saved settings?\r\n\r\n\tIntercom:\t%s\r\n\tPort:\t%s [%s]\r\n";

}  // namespace

// Does nothing without a controller or when it has no pair to give; otherwise both addresses
// replace the saved ones together and the profile is written at once.
void CVorlinDoc::UpdateControllerAddresses() {
    CQuillex* controller = workers_->controller.get();
    std::string mainAddress;
    std::string partnerAddress;
    if (controller == nullptr || !controller->GetPartnerAddresses(mainAddress, partnerAddress)) {
        return;
    }
    log_.Printf(loglevel::kNotice, "Controller addresses now %s and %s", mainAddress.c_str(),
                partnerAddress.c_str());
    settings_.Modify([&](AppSettings& s) {
        s.QuillexMainIPAddress = mainAddress;
        s.QuillexPartnerIPAddress = partnerAddress;
    });
    SaveSettings();
}

// Each report is handled once: the reported and given-up flags are cleared before the port is
// read, so later ticks return at the first test until the controller reports again.
void CVorlinDoc::CheckControllerConnection() {
    CQuillex* controller = workers_->controller.get();
    if (controller == nullptr || !controller->IsMaintenancePortReported()) {
        return;
    }
    controller->SetMaintenancePortReported(false);
    const bool givenUp = controller->IsMaintenancePortGivenUp();
    controller->SetMaintenancePortGivenUp(false);
    int intercom = 0;
    int port = 0;
    controller->GetMaintenancePort(intercom, port);
    const AppSettings s = settings_.Snapshot();
    // Equality with the saved pair ends every branch below without a change, except the given-up
    // case, which is reached only when the pairs differ.
    const bool same = intercom == s.TonexaIntercom && port == s.TonexaPort;

    if (controller->IsMaintenancePortSet()) {
        // The answer to a port we asked for: a different one means the controller refused it.
        controller->SetMaintenancePortSet(false);
        if (same) {
            return;
        }
        Ui().PostMessageBox(StrFormat(kInvalidPort, GetAnalyzerDisplayName().c_str()),
                            LoadString(ids::kAppCaption), mb::kOk | mb::kIconExclamation);
        StoreMaintenancePort(intercom, port);
        return;
    }
    if (same) {
        return;
    }
    if (givenUp) {
        // The operator's port never reached the controller: say once which one it kept, after
        // the tick rather than inside it.
        Ui().PostMessageBox(StrFormat(kPortKept, GetAnalyzerDisplayName().c_str(),
                                      intercom != 0 ? GetIntercomName(intercom).c_str() : "none",
                                      port != 0 ? GetAlphaDisplayName(0, port).c_str() : "none"),
                            LoadString(ids::kAppCaption), mb::kOk | mb::kIconExclamation);
        StoreMaintenancePort(intercom, port);
        return;
    }
    // A complete reported pair, or a saved pair missing either half, is simply taken. For example,
    // reported 3/7 is stored; reported 0/0 with saved 0/5 is stored too. Reported 0/0 with saved
    // 2/5 fails all three tests and leads to the question.
    if ((intercom != 0 && port != 0) || s.TonexaIntercom == 0 || s.TonexaPort == 0) {
        StoreMaintenancePort(intercom, port);
        return;
    }
    OfferMaintenancePort(intercom, port);
}

// Only one question is open at a time: ticks that report again while it waits return here, and the
// flag is cleared only by the answer's callback.
void CVorlinDoc::OfferMaintenancePort(int intercom, int port) {
    if (portQuestionOpen_) {
        return;
    }
    const AppSettings s = settings_.Snapshot();
    const std::string portName = GetAlphaDisplayName(0, s.TonexaPort);
    std::string alpha;
    if (CVorlinDatabase* db = workers_->database.get(); db != nullptr && db->IsOpen()) {
        alpha = db->GetAlphaText(s.TonexaIntercom, 0, s.TonexaPort);
    }
    // The database's text for the saved port is preferred; a closed database or an empty text
    // falls back to the port's display name, which the message also shows in brackets.
    if (alpha.empty()) {
        alpha = portName;
    }
    const std::string text =
        StrFormat(kNoPortOnController, GetAnalyzerDisplayName().c_str(),
                  GetIntercomName(s.TonexaIntercom).c_str(), alpha.c_str(), portName.c_str());
    // The tick goes on while the operator thinks; the answer is for the pairs of this moment.
    portQuestionOpen_ = true;
    // The callback holds only a weak reference to alive_, so an answer that arrives after the
    // document is gone touches nothing; both pairs are captured by value as they were when asked.
    Ui().PostQuestion(
        text, LoadString(ids::kAppCaption), mb::kYesNo | mb::kIconExclamation,
        [this, alive = std::weak_ptr<int>(alive_), reported = std::pair(intercom, port),
         saved = std::pair(s.TonexaIntercom, s.TonexaPort)](int answer) {
            if (!alive.expired()) {
                portQuestionOpen_ = false;
                TakeMaintenancePortAnswer(answer, reported, saved);
            }
        });
}

// Any answer but Yes adopts the controller's pair. Yes sends the saved pair as a request and marks
// the loop-back due, storing nothing now; without a controller the answer is dropped.
void CVorlinDoc::TakeMaintenancePortAnswer(int answer, std::pair<int, int> reported,
                                           std::pair<int, int> saved) {
    if (answer != answer::kYes) {
        StoreMaintenancePort(reported.first, reported.second);
        return;
    }
    CQuillex* controller = workers_->controller.get();
    if (controller == nullptr) {
        return;
    }
    log_.Printf(loglevel::kAlways, "Asking the controller for maintenance port %d/%d", saved.first,
                saved.second);
    controller->SetMaintenancePortRequest(saved.first, saved.second);
    SetLoopbackDue(true);
}

// Both halves are written in one Modify call, so the settings never hold one half of the old pair
// and one of the new, and the profile is written straight after.
void CVorlinDoc::StoreMaintenancePort(int intercom, int port) {
    log_.Printf(loglevel::kAlways, "Maintenance port from the controller: intercom %d, port %d",
                intercom, port);
    settings_.Modify([&](AppSettings& s) {
        s.TonexaIntercom = intercom;
        s.TonexaPort = port;
    });
    SaveSettings();
}

}  // namespace corvane
