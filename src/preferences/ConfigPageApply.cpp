/*
 * Applies the configuration page: the controller's link (serial or network), the audio analyzer
 * and its port, the maintenance intercom and port, and the email host. ApplyConfigPage keeps a
 * fixed order. Validate may rewrite the address or refuse. ReleaseForChange then frees ports and
 * stops the old analyzer before anything is stored. After that, ApplyInstrument, ApplyLink and the
 * remaining fields are written through context.settings.Modify, and SaveAll persists them.
 * Comparisons use current, a snapshot taken before any change.
 */
#include <strings.h>

#include <filesystem>

#include "document/PreferenceTarget.h"
#include "link/SerialPortName.h"
#include "platform/Format.h"
#include "preferences/ConfigPageValues.h"
#include "preferences/PrefContext.h"
#include "preferences/PrefHostAddress.h"
#include "preferences/PrefSheetLayout.h"
#include "settings/AnalyzerName.h"
#include "settings/AppSettings.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;

// These are passed to PollUntil as interval and count; 100 × 100 ms is 10 s, and 180 × 500 ms is
// 90 s.
constexpr milliseconds kLinkPoll{100};
constexpr int kLinkPolls = 100;
constexpr milliseconds kStopPoll{500};
constexpr int kStopPolls = 180;

// The device a setting names, through "COMn" and symbolic links (such as the stable names
// under /dev/serial/by-id); a path that does not resolve as it is.
std::string DeviceOf(const std::string& port) {
    const std::string path = SerialDevicePath(port);
    std::error_code ec;
    // On a resolution error, such as a missing file, the unresolved path is compared instead, so
    // two names that do not exist match only when their paths are identical.
    const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
    return ec ? path : resolved.string();
}

bool Validate(ConfigPageValues& edited, PrefContext& context) {
    // Type 1 is the network link. An empty or unresolvable address stops the apply, and a resolved
    // one replaces what was typed, so the stored address is the resolved form.
    if (edited.connectionType == 1) {
        // What was typed stays in the edit when it does not resolve.
        const std::string typed = TrimBlanks(edited.mainAddress);
        const std::string resolved = typed.empty() ? std::string() : context.resolveHost(typed);
        if (resolved.empty()) {
            ShowPrefStop(
                "The IP address or hostname of the main Quillex computer must be specified in "
                "order to establish a network connection!");
            return false;
        }
        edited.mainAddress = resolved;
    } else if (AnalyzerTypeOf(edited.analyzer) != 0 &&
               SameSerialPort(edited.serialPort, edited.testerSerialPort)) {
        ShowPrefStop(StrFormat("The Quillex and the %s cannot share the same COM port!",
                               AnalyzerDisplayName(edited.analyzer).c_str()));
        return false;
    }
    return true;
}

// Frees what the change takes over: the controller's link when the instrument is to use its
// serial port or the network addresses change, the instrument when another one is chosen or
// the controller is to use its port. False, with the reason shown, when the instrument does
// not stop.
bool ReleaseForChange(const ConfigPageValues& edited, const AppSettings& current,
                      PrefContext& context) {
    IPreferenceTarget* target = context.target;
    // With no target, nothing is running to release, so the change goes ahead.
    if (target == nullptr) {
        return true;
    }
    const bool analyzerSelected = AnalyzerTypeOf(edited.analyzer) != 0;
    const bool analyzerConfigured = AnalyzerTypeOf(current.AudioAnalyzer) != 0;
    const bool analyzerChanged = edited.analyzer != current.AudioAnalyzer;
    const bool bothNetwork = current.QuillexConnectionType == 1 && edited.connectionType == 1;

    // The link drops when it is serial and the analyzer's new port is the link's current port, or
    // when it stays on the network and either address differs. For example, with the link on COM1
    // and the analyzer set to com1, strcasecmp matches, so the link is disconnected before the
    // analyzer takes the port.
    const bool dropLink =
        (current.QuillexConnectionType == 0 && analyzerSelected &&
         SameSerialPort(current.QuillexSerialPort, edited.testerSerialPort)) ||
        (bothNetwork && (edited.mainAddress != current.QuillexMainIPAddress ||
                         edited.partnerAddress != current.QuillexPartnerIPAddress));
    // When the link is to be serial on the port the configured analyzer now holds, the analyzer is
    // asked to let go of it.
    const bool releaseTesterPort = edited.connectionType == 0 && analyzerConfigured &&
                                   SameSerialPort(current.TonexaSerialPort, edited.serialPort);

    if (dropLink) {
        // A link that does not report disconnected in time is restarted all the same.
        target->RequestDisconnect();
        context.PollUntil([target] { return target->IsDisconnected(); }, kLinkPoll, kLinkPolls);
    }
    // Only this stop can fail the apply, and nothing has been stored yet, so a refusal leaves the
    // settings as they were.
    if (analyzerChanged && target->HasTester()) {
        target->StopTester();
        if (!context.PollUntil([target] { return target->IsTesterStopped(); }, kStopPoll,
                               kStopPolls)) {
            ShowPrefStop(StrFormat("Unable to disconnect from the %s!\n",
                                   AnalyzerDisplayName(current.AudioAnalyzer).c_str()));
            return false;
        }
        target->DeleteTester();
    }
    // This is checked after the deletion above, so it acts only on a tester still present.
    if (target->HasTester() && releaseTesterPort) {
        target->SetTesterDisconnectRequested(true);
        context.PollUntil([target] { return !target->IsTesterDisconnectRequested(); }, kLinkPoll,
                          kLinkPolls);
    }
    return true;
}

// Stores the instrument and its serial port, and starts again the instrument they change.
void ApplyInstrument(const ConfigPageValues& edited, const AppSettings& current,
                     PrefContext& context) {
    IPreferenceTarget* target = context.target;
    const bool analyzerChanged = edited.analyzer != current.AudioAnalyzer;
    // When the analyzer is the same but its port is new, the port is stored, and the running
    // tester is asked to reinitialise and has a loopback marked due.
    if (target != nullptr && target->HasTester() &&
        edited.testerSerialPort != current.TonexaSerialPort) {
        context.settings.Modify(
            [&](AppSettings& s) { s.TonexaSerialPort = edited.testerSerialPort; });
        target->SetTesterReinitRequested(true);
        target->SetLoopbackDue();
    }
    if (analyzerChanged) {
        context.settings.Modify([&](AppSettings& s) {
            s.AudioAnalyzer = edited.analyzer;
            s.TonexaSerialPort = edited.testerSerialPort;
        });
        if (target != nullptr) {
            // A failed CreateTester is reported but does not stop the apply; the new analyzer
            // stays stored.
            if (!target->CreateTester()) {
                const std::string name = AnalyzerDisplayName(edited.analyzer);
                ShowPrefStop(StrFormat(
                    "Unable to connect to the %s!\nWill continue running but without the %s.",
                    name.c_str(), name.c_str()));
            }
            target->SetLoopbackDue();
            target->UpdateAllViews(kTesterChangedHint, 0);
        }
    }
    // A new instrument port is kept even while no instrument object runs to take it.
    context.settings.Modify([&](AppSettings& s) { s.TonexaSerialPort = edited.testerSerialPort; });
}

// Stores the controller's link and the alpha size, and restarts the link when what it uses
// changed.
void ApplyLink(const ConfigPageValues& edited, PrefContext& context) {
    // A change of type always restarts the link. A port change restarts it only on a serial link,
    // and an address change only on a network link, so editing the unused fields stores them
    // without touching the link. For example, on a network link, editing the serial port from COM1
    // to COM2 stores it, and restartLink stays false.
    bool restartLink = false;
    const bool network = edited.connectionType == 1;
    context.settings.Modify([&](AppSettings& s) {
        if (s.QuillexConnectionType != edited.connectionType) {
            s.QuillexConnectionType = edited.connectionType;
            restartLink = true;
        }
        if (s.QuillexSerialPort != edited.serialPort) {
            s.QuillexSerialPort = edited.serialPort;
            restartLink = restartLink || !network;
        }
        if (s.QuillexMainIPAddress != edited.mainAddress) {
            s.QuillexMainIPAddress = edited.mainAddress;
            restartLink = restartLink || network;
        }
        if (s.QuillexPartnerIPAddress != edited.partnerAddress) {
            s.QuillexPartnerIPAddress = edited.partnerAddress;
            restartLink = restartLink || network;
        }
        if (s.AlphaSize != edited.AlphaSize()) {
            s.AlphaSize = edited.AlphaSize();
        }
    });
    IPreferenceTarget* target = context.target;
    // The restart uses the edited values after Modify has returned.
    if (target != nullptr && restartLink) {
        if (network) {
            target->SetNetworkAddresses(edited.mainAddress, edited.partnerAddress);
        } else {
            target->SetSerialPort(edited.serialPort);
        }
    }
}

}  // namespace

ConfigPageValues ConfigPageValues::FromSettings(const AppSettings& s) {
    ConfigPageValues v;
    v.connectionType = s.QuillexConnectionType;
    v.serialPort = s.QuillexSerialPort;
    v.mainAddress = s.QuillexMainIPAddress;
    v.partnerAddress = s.QuillexPartnerIPAddress;
    v.alphaSelection = AlphaSelectionOf(s.AlphaSize);
    v.analyzer = s.AudioAnalyzer;
    v.testerSerialPort = s.TonexaSerialPort;
    v.testerIntercom = s.TonexaIntercom;
    v.testerPort = s.TonexaPort;
    v.emailHost = s.EmailHost;
    return v;
}

int ConfigPageValues::AlphaSize() const {
    // Selection 1 gives 6, selection 2 gives 8, and any other selection gives 4.
    return alphaSelection == 1 ? 6 : alphaSelection == 2 ? 8 : 4;
}

int AlphaSelectionOf(int alphaSize) {
    // The inverse of AlphaSize. Sizes other than 6 and 8 map to 0, so a stored 5 shows as
    // selection 0 and is saved back as 4.
    return alphaSize == 6 ? 1 : alphaSize == 8 ? 2 : 0;
}

bool SameSerialPort(const std::string& a, const std::string& b) {
    // The case-insensitive compare runs first, so "COM1" and "com1" match without touching the
    // filesystem; only when it fails are both names resolved.
    return strcasecmp(a.c_str(), b.c_str()) == 0 || DeviceOf(a) == DeviceOf(b);
}

bool ApplyConfigPage(ConfigPageValues& edited, PrefContext& context) {
    if (!Validate(edited, context)) {
        return false;
    }
    const AppSettings current = context.settings.Snapshot();
    if (!ReleaseForChange(edited, current, context)) {
        return false;
    }
    ApplyInstrument(edited, current, context);
    ApplyLink(edited, context);

    // Computed from the snapshot, since the Modify below overwrites these fields.
    const bool intercomChanged = current.TonexaIntercom != edited.testerIntercom;
    const bool portChanged = current.TonexaPort != edited.testerPort;
    context.settings.Modify([&](AppSettings& s) {
        s.TonexaIntercom = edited.testerIntercom;
        s.TonexaPort = edited.testerPort;
        s.EmailHost = edited.emailHost;
    });
    // "None" for the intercom or port names no maintenance port the controller could set.
    const bool portNamed = edited.testerIntercom > 0 && edited.testerIntercom <= 255 &&
                           edited.testerPort > 0 && edited.testerPort <= 999;
    IPreferenceTarget* target = context.target;
    // For example, intercom 0 or port 1000 is stored, but no maintenance port request is sent.
    if (target != nullptr && (intercomChanged || portChanged) && portNamed) {
        target->SetMaintenancePortRequest(edited.testerIntercom, edited.testerPort);
        target->SetLoopbackDue();
    }
    // Returns SaveAll's result. Everything above is already applied to the settings and the target
    // even when saving fails.
    return context.SaveAll();
}

}  // namespace corvane
