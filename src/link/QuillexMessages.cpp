// The controller object's one-shot and periodic messages and the change queries, with the
// state their replies keep.
#include <ctime>

#include "link/CompatibilityMessages.h"
#include "link/ControllerMessages.h"
#include "link/MaintenanceMessages.h"
#include "link/MatrixMessages.h"
#include "link/Quillex.h"
#include "log/LogLevels.h"
#include "platform/UiBridge.h"
#include "settings/AppSettings.h"

namespace corvane {
namespace {

// The view hint that the out-of-service column comes or goes.
constexpr uint32_t kOutOfServiceHint = 0x800000;

// The controller's time, read as local time.
std::optional<WallTime> AsLocalTime(const ControllerDateTime& t) {
    // tm_isdst of -1 lets mktime decide daylight saving; mktime normalizes out-of-range fields and
    // returns -1 when the time cannot be represented, which becomes none.
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&tm);
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

}  // namespace

void CQuillex::Send(const QuillexRequest& request, const std::function<bool()>& handler) {
    // Every message goes through here: the request is built on the link and the handler reads the
    // reply through Reply during Transact, so link_ must exist.
    log_.Printf(loglevel::kTrace, "%s", request.sendingLine.c_str());
    request.BuildOn(*link_);
    link_->Transact(handler);
}

void CQuillex::SendLogged(const QuillexRequest& request, const char* replyName) {
    Send(request, [this, replyName] {
        log_.Printf(loglevel::kTrace, "%s", replyName);
        return true;
    });
}

ReplyBytes CQuillex::Reply() const {
    // Empty bytes when the link has no data or a length of 0 or less, so decoders never get a null
    // pointer.
    const int length = link_->GetReplyLength();
    const uint8_t* data = link_->GetReplyData();
    return data != nullptr && length > 0 ? ReplyBytes(data, static_cast<size_t>(length))
                                         : ReplyBytes();
}

void CQuillex::Hello() {
    Send(HelloRequest(), [this] { return OnHelloReply(); });
}

bool CQuillex::OnHelloReply() {
    log_.Printf(loglevel::kTrace, "%s", kHelloReplyName);
    const auto hello = DecodeHelloReply(Reply());
    if (!hello) {
        // A failure with empty text is not logged, but the reply is still refused.
        if (!hello.Failure().empty()) {
            log_.Printf(loglevel::kFailure, "%s", hello.Failure().c_str());
        }
        return false;
    }
    capabilitiesSupported_ = hello->capabilitiesSupported;
    if (hello->reReadEverything) {
        SetReReadFlags();
    }
    if (hello->overallQueryNow) {
        overallNow_ = 1;
    }
    setAllChangeFlagsSupported_ = hello->setAllChangeFlagsSupported;
    alphaSizeFromSetting_ = hello->alphaSizeFromSetting;
    const int setting = settings_.Snapshot().AlphaSize;
    // An AlphaSize setting that is not 4, 6 or 8 is only logged here; AlphaSizeFor chooses the
    // size.
    if (hello->alphaSizeFromSetting && !IsAlphaSize(setting)) {
        log_.Printf(loglevel::kFailure, "AlphaSize %d is not 4, 6 or 8: alphas of 4 are read",
                    setting);
    }
    const int size = AlphaSizeFor(hello->alphaSizeFromSetting, setting);
    // A new size, for example 4 becoming 6, changes the alphas per page and makes the
    // set-all-change-flags query and the alphas check due again, so alphas are read with the new
    // size.
    if (size != alphaSize_) {
        alphaSize_ = size;
        alphasPerPage_ = AlphasPerPage(size);
        setAllChangeFlagsDue_ = 1;
        alphasCheckDue_ = 1;
    }
    return true;
}

void CQuillex::GetQxVersion() {
    Send(GetQxVersionRequest(), [this] {
        log_.Printf(loglevel::kTrace, "%s", kGetQxVersionReplyName);
        std::string text = DecodeQxVersionReply(Reply());
        std::lock_guard lock(textMutex_);
        version_ = std::move(text);
        return true;
    });
}

void CQuillex::Capabilities() {
    Send(CapabilitiesRequest(), [this] {
        log_.Printf(loglevel::kTrace, "%s", kCapabilitiesReplyName);
        const auto c = DecodeCapabilitiesReply(Reply());
        if (!c) {
            log_.Printf(loglevel::kFailure, "%s", c.Failure().c_str());
            // The previous capability flags stay as they were.
            return true;  // taken as it is, with nothing learnt
        }
        networkInfo_ = c->networkInformation;
        periodicCompatibility_ = c->periodicCompatibility;
        extendedIntercoms_ = c->extendedIntercoms;
        // The exchange yields the old value, so the hint is posted only when out-of-service
        // support changes, for example false to true.
        if (outOfService_.exchange(c->outOfService) != c->outOfService) {
            Ui().PostUpdateHint(kOutOfServiceHint);
        }
        return true;
    });
}

void CQuillex::GetMaintenancePortMessage() {
    Send(GetMaintenancePortRequest(), [this] {
        log_.Printf(loglevel::kTrace, "%s", kGetMaintenancePortReplyName);
        const auto port = DecodeMaintenancePortReply(Reply());
        if (!port) {
            log_.Printf(loglevel::kFailure, "%s", port.Failure().c_str());
            return false;
        }
        // The reply is still accepted and its matrix and port are stored, with reported raised.
        if (port->unusablePort >= 0) {
            log_.Printf(loglevel::kFailure, "%s: Port %d out of range, no maintenance port",
                        kGetMaintenancePortReplyName, port->unusablePort);
        }
        maintenanceMatrix_ = port->matrix;
        maintenancePort_ = port->port;
        maintenancePortReported_ = 1;
        return true;
    });
}

void CQuillex::CheckClock() {
    std::optional<ControllerDateTime> controllerTime;
    Send(GetDateAndTimeRequest(), [this, &controllerTime] {
        log_.Printf(loglevel::kTrace, "%s", kGetDateAndTimeReplyName);
        const auto t = DecodeDateAndTimeReply(Reply());
        if (!t) {
            log_.Printf(loglevel::kFailure, "%s", t.Failure().c_str());
            return false;
        }
        controllerTime = *t;
        return true;
    });
    // The check time is recorded whatever the reply, so the next check waits a full interval.
    lastClockCheck_ = clock_.Steady();
    const WallTime now = clock_.Now();
    const std::optional<WallTime> theirs = AsLocalTime(*controllerTime);
    // Within two seconds either way nothing is sent; at 10:00:03 against a local 10:00:00, or with
    // no valid local time, the controller is set to the local time.
    if (theirs && *theirs >= now - std::chrono::seconds(2) &&
        *theirs <= now + std::chrono::seconds(2)) {
        return;
    }
    SendLogged(SetDateTimeRequest(ToLocalTime(now)), kSetDateTimeReplyName);
}

void CQuillex::Compatibility() {
    // Read once, so the request and the expected count use the same value even if Capabilities
    // changes it meanwhile.
    const bool extended = extendedIntercoms_;
    Send(CompatibilityRequest(extended), [this, extended] {
        const auto changed =
            HandleCompatibilityReply(Reply(), CompatibilityCount(extended), authStats_, log_);
        if (!changed) {
            return false;
        }
        if (*changed) {
            Ui().PostCompatibilityChange();
        }
        return true;
    });
}

void CQuillex::ChangeQuery(ChangeArea area) {
    Send(ChangeQueryRequest(area), [this, area] { return OnChangeReply(area); });
}

bool CQuillex::OnChangeReply(ChangeArea area) {
    log_.Printf(loglevel::kTrace, "%s", ChangeReplyName(area).c_str());
    auto map = DecodeChangeReply(area, Reply());
    if (!map) {
        log_.Printf(loglevel::kFailure, "%s", map.Failure().c_str());
        return false;
    }
    // The latest map is kept even when no bit is set; with no bits, no flag or sweep is raised.
    lastChange_[static_cast<size_t>(area)] = *map;
    if (map->bitCount == 0) {
        return true;
    }
    switch (area) {
        case ChangeArea::kOverall:
            // The overall area only makes other areas' queries due and returns before its own
            // sweep flag is set.
            for (const ChangeArea marked : MarkedAreas(*map)) {
                QueryDue(marked) = 1;
            }
            return true;
        case ChangeArea::kMatrixAlphas:
            for (const AlphaListMark& mark : MarkedAlphaLists(*map)) {
                // AlphaSlot puts kinds 0-6 in slots 1-7 and kind 8 in slot 8, leaving slot 0 for
                // queued requests.
                MatrixFlag(mark.matrix, AlphaSlot(mark.kind)) = 1;
            }
            break;
        case ChangeArea::kTrunkDefinitions:
        case ChangeArea::kTrunkUsage:
            for (const int trunk : MarkedItems(*map, kQuillexTrunks)) {
                TrunkFlags& flags = trunkFlags_[static_cast<size_t>(trunk)];
                (area == ChangeArea::kTrunkDefinitions ? flags.definitions : flags.inspect) = 1;
            }
            break;
        default: {
            // Any area not named here falls to the out-of-service slot.
            const int slot = area == ChangeArea::kMatrixNames      ? kNamesSlot
                             : area == ChangeArea::kMatrixCommStat ? kCommStatSlot
                             : area == ChangeArea::kFailedRequests ? kQueuedSlot
                                                                   : kOosSlot;
            for (const int matrix : MarkedItems(*map, kQuillexMatrices)) {
                MatrixFlag(matrix, slot) = 1;
            }
            break;
        }
    }
    SweepDue(area) = 1;
    return true;
}

}  // namespace corvane
