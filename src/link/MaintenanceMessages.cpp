/*
 * Builds the requests for exclusive control, change activation, trunk modes, trunk crosspoints and
 * the maintenance port. Their handlers accept only one-byte replies, log the outcome and map it to
 * a status for the caller. A missing or malformed reply is told apart from a refused request by an
 * empty result, or by false for the maintenance port. Only the maintenance port reply is decoded
 * into a value.
 */
#include "link/MaintenanceMessages.h"

#include "link/QuillexMessageCode.h"
#include "log/LogLevels.h"

namespace corvane {
namespace {

// Every reply is traced by name before its length is checked, so refused replies still appear in
// the trace.
bool OneByte(const char* replyName, ReplyBytes payload, const CDiagLogSource& log) {
    log.Printf(loglevel::kTrace, "%s", replyName);
    if (payload.size() != 1) {
        log.Printf(loglevel::kFailure, "%s", LengthFailure(replyName).c_str());
        return false;
    }
    return true;
}

}  // namespace

QuillexRequest GetExclusiveControlRequest() {
    return MakeRequest(QuillexMessageCode::kGetExclusiveControl,
                       "Sending Get Exclusive Control Message", 1);
}

QuillexRequest ReleaseExclusiveControlRequest() {
    return MakeRequest(QuillexMessageCode::kReleaseExclusiveControl,
                       "Sending Exclusive Control Message");
}

QuillexRequest AbortAllChangesRequest() {
    return MakeRequest(QuillexMessageCode::kAbortAllChanges, "Sending Abort All Changes Message",
                       1);
}

QuillexRequest ActivateChangesRequest() {
    return MakeRequest(QuillexMessageCode::kActivateChanges, "Sending Activate Changes Message");
}

QuillexRequest GetActivationStatusRequest() {
    return MakeRequest(QuillexMessageCode::kGetActivationStatus,
                       "Sending Get Activation Status Message");
}

QuillexRequest SetTrunkModeRequest(int trunk, int mode) {
    // The trunk number goes as a word, the mode as one byte.
    return MakeRequest(QuillexMessageCode::kSetTrunkMode, "Sending Set Trunk Mode Message")
        .Word(static_cast<unsigned>(trunk))
        .Byte(mode);
}

QuillexRequest SetTrunkCrosspointsRequest(int matrix, int firstTrunk, int secondTrunk, bool close) {
    // Matrix and close flag go as bytes, the trunk numbers as words.
    return MakeRequest(QuillexMessageCode::kSetTrunkCrosspoints,
                       "Sending Set Trunk Crosspoints Message")
        .Byte(matrix)
        .Word(static_cast<unsigned>(firstTrunk))
        .Word(static_cast<unsigned>(secondTrunk))
        .Byte(close ? 1 : 0);
}

QuillexRequest SetMaintenancePortRequest(int matrix, int port) {
    return MakeRequest(QuillexMessageCode::kSetMaintenancePort,
                       "Sending Set Maintenance Port Message")
        .Byte(matrix)
        .Word(static_cast<unsigned>(port));
}

QuillexRequest GetMaintenancePortRequest() {
    return MakeRequest(QuillexMessageCode::kGetMaintenancePort,
                       "Sending Get Maintenance Port Message");
}

// True only while the update is still in progress, telling the caller to ask again. Completion,
// failure to write and unknown codes give false, and a bad length gives no value.
std::optional<bool> HandleActivationReply(ReplyBytes payload, const CDiagLogSource& log) {
    if (!OneByte(kActivateChangesReplyName, payload, log)) {
        return std::nullopt;
    }
    switch (payload[0]) {
        case 0:
            log.Printf(loglevel::kTrace, "Update complete");
            break;
        case 1:
            log.Printf(loglevel::kTrace, "Update complete, no changes were found");
            break;
        case 2:
            log.Printf(loglevel::kFailure, "Update complete, error writing changes to EEPROM");
            break;
        case 3:
            log.Printf(loglevel::kTrace, "Update still in progress");
            return true;
        // Unknown status codes are neither logged nor treated as in progress.
        default:
            break;
    }
    return false;
}

std::optional<int> HandleSetTrunkModeReply(ReplyBytes payload, bool restoreOrForced,
                                           const CDiagLogSource& log) {
    if (!OneByte(kSetTrunkModeReplyName, payload, log)) {
        return std::nullopt;
    }
    // Only 1 is success; every other byte is a failure.
    if (payload[0] == 1) {
        log.Printf(loglevel::kTrace, "Request Succeeded Successfully!");
        return requeststatus::kSucceeded;
    }
    // A failed restore or forced change is reported as a plain failure, while a refused
    // maintenance request gets its own status.
    if (restoreOrForced) {
        log.Printf(loglevel::kFailure, "EITHER Maintenance Mode Forced OR Restore Normal Failed!");
        return requeststatus::kFailed;
    }
    log.Printf(loglevel::kFailure, "Request Maintenance Mode Failed!");
    return requeststatus::kMaintenanceRefused;
}

std::optional<int> HandleSetTrunkCrosspointsReply(ReplyBytes payload, const CDiagLogSource& log) {
    if (!OneByte(kSetTrunkCrosspointsReplyName, payload, log)) {
        return std::nullopt;
    }
    if (payload[0] == 1) {
        log.Printf(loglevel::kTrace, "Request Succeeded Successfully!");
        return requeststatus::kSucceeded;
    }
    log.Printf(loglevel::kFailure, "Set Trunk Crosspoints Reply: Request Failed!");
    return requeststatus::kFailed;
}

bool HandleSetMaintenancePortReply(ReplyBytes payload, const CDiagLogSource& log) {
    if (!OneByte(kSetMaintenancePortReplyName, payload, log)) {
        return false;
    }
    // Any nonzero byte means success. The return value tells only that the reply was well formed,
    // whatever the outcome.
    if (payload[0] != 0) {
        log.Printf(loglevel::kTrace, "Set Maintenance Port succeeded");
    } else {
        log.Printf(loglevel::kFailure, "Set Maintenance Port failed");
    }
    return true;
}

Decoded<MaintenancePort> DecodeMaintenancePortReply(ReplyBytes payload) {
    if (payload.size() != 3) {
        return Decoded<MaintenancePort>::Refused(LengthFailure(kGetMaintenancePortReplyName));
    }
    MaintenancePort m;
    // Matrix byte 255 becomes -1.
    m.matrix = payload[0] == 255 ? -1 : payload[0];
    const int port = static_cast<int>(WordAt(payload, 1));
    // 0xFFFF means no port: the result keeps its default port fields.
    if (port == 0xFFFF) {
        return m;
    }
    // A port number beyond the matrix's out-of-service map is kept apart as unusable rather than
    // as the port.
    if (port >= kOosPortsPerMatrix) {
        m.unusablePort = port;
        return m;
    }
    m.port = port;
    return m;
}

}  // namespace corvane
