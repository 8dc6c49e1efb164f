// Sessions and the partner address of the network link.
#include <arpa/inet.h>

#include "link/NetworkConnection.h"
#include "link/NetworkFrame.h"
#include "log/LogLevels.h"
#include "platform/Format.h"

namespace corvane {

// Sends an already encoded frame up to kMaxSessionTries times. Unlike Transact, it does not look
// at the reply session. It accepts only a reply whose status passes the mask and whose payload
// length equals expectedPayload exactly. It returns false once every try has failed.
bool CNetworkConnection::SessionRequest(const char* name, const std::vector<uint8_t>& frame,
                                        size_t expectedPayload) {
    for (int tries = 0; tries < kMaxSessionTries; ++tries) {
        CheckAbort();
        if (!SendFrame(frame)) {
            Log().Printf(loglevel::kFailure, "%s Transmit Error Occurred!", name);
            continue;
        }
        CheckAbort();
        if (!ReceiveReply()) {
            Log().Printf(loglevel::kFailure, "%s Receive Error Occurred!", name);
            continue;
        }
        if ((status_ & ~toleratedMask_) != 0) {
            Log().Printf(loglevel::kFailure, "%s Reply Errors!", name);
            continue;
        }
        if (static_cast<size_t>(GetReplyLength()) != expectedPayload) {
            Log().Printf(loglevel::kFailure, "%s Reply Invalid!", name);
            continue;
        }
        return true;
    }
    return false;
}

void CNetworkConnection::EstablishSession() {
    if (HasSession()) {
        return;
    }
    // Addresses are tried from index 0 up. On success current_ stays on the address that gave the
    // session, so later frames go there. If every address fails, current_ ends at
    // addresses_.size(), which SendFrame refuses.
    for (current_ = 0; current_ < addresses_.size(); ++current_) {
        BeginMessage(kEstablishSessionCode);
        EndMessage(0);
        std::vector<uint8_t> frame;
        // The session messages have no payload, so the encode result is not checked.
        QuillexNetworkFrame::Encode(transmit_, frame);
        if (!SessionRequest("Establish Session", frame, 0)) {
            continue;
        }
        const uint16_t offered = QuillexNetworkHeader::Parse(receive_).session;
        if (offered == QuillexNetworkHeader::kNoSession) {
            Log().Printf(loglevel::kFailure, "Establish Session Failed: None!");
        } else if (offered == QuillexNetworkHeader::kStandbySession) {
            Log().Printf(loglevel::kFailure, "Establish Session Failed: Standby!");
        } else {
            Log().Printf(loglevel::kTrace, "Establish Session Succeeded: %04x", offered);
            session_ = offered;
            return;
        }
    }
    Forget();
    Die();
}

void CNetworkConnection::GetPartner() {
    const SteadyTime now = clock_.Steady();
    // With no session the query goes to index 0. With a session it runs at most once per
    // partnerInterval.
    if (!HasSession()) {
        current_ = 0;
    } else if (lastGetPartner_ && now - *lastGetPartner_ < settings_.partnerInterval) {
        return;
    }
    // The time is stored before the request, so a failed query also waits out the interval.
    lastGetPartner_ = now;
    BeginMessage(kGetPartnerCode);
    EndMessage(0);
    std::vector<uint8_t> frame;
    QuillexNetworkFrame::Encode(transmit_, frame);
    if (!SessionRequest("Get Partner", frame, 4)) {
        // A failed partner query drops the session, which makes the next EstablishSession run
        // again.
        Forget();
        session_ = QuillexNetworkHeader::kNoSession;
        return;
    }
    const uint8_t* a = GetReplyData();
    Log().Printf(loglevel::kTrace, "Get Partner Succeeded: %u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    ApplyPartner(htonl(static_cast<uint32_t>(a[0]) << 24 | a[1] << 16 | a[2] << 8 | a[3]));
}

void CNetworkConnection::ApplyPartner(uint32_t address) {
    if (current_ >= addresses_.size()) {
        return;
    }
    const size_t other = (current_ + 1) % 2;
    if (address != htonl(INADDR_ANY) && address != htonl(INADDR_NONE)) {
        if (addresses_.size() >= 2) {
            if (addresses_[other].sin_addr.s_addr == address) {
                return;
            }
            addresses_[other].sin_addr.s_addr = address;
            ReportAddresses();
            Log().Printf(loglevel::kTrace, "Get Partner: Updated Partner");
        } else {
            addresses_.push_back(MakeAddress(address));
            ReportAddresses();
            Log().Printf(loglevel::kTrace, "Get Partner: Added Partner");
        }
        return;
    }
    if (other >= addresses_.size()) {
        return;
    }
    if (other < current_) {
        addresses_[other] = addresses_[current_];
        current_ = other;
    }
    addresses_.resize(current_ + 1);
    ReportAddresses();
    Log().Printf(loglevel::kTrace, "Get Partner: Standalone");
}

void CNetworkConnection::ReportAddresses() {
    const std::vector<std::string> texts = Addresses();
    // Missing entries are reported as empty text, so the owner always gets the main address first
    // and the partner second.
    Owner().SetPartnerAddresses(texts.size() > 0 ? texts[0] : std::string(),
                                texts.size() > 1 ? texts[1] : std::string());
}

}  // namespace corvane
