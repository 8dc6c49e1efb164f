// The change areas: each area's query, the clearing of what it reported, and the sweep that
// reads every flagged matrix or trunk. Each flag is cleared just before its message is sent,
// so a flag set meanwhile is seen in a later pass.
#include "link/AlphaMessages.h"
#include "link/ControllerMessages.h"
#include "link/MatrixMessages.h"
#include "link/QueuedRequestMessages.h"
#include "link/Quillex.h"
#include "link/TrunkMessages.h"
#include "log/LogLevels.h"

namespace corvane {

// Goes through the controller's change areas in a fixed order. For each area whose query is due,
// it runs the area's change query. When that area's sweep is also due, it asks the controller to
// clear its change flags up to the area's last recorded change, then sweeps the matrices or trunks
// whose flags are set. Sweep dispatches by area to per-matrix or per-trunk requests whose reply
// handlers write into model_. The trunk areas can end in TrunkStatus, and the names area sends
// RequestAlphas plus a set of per-matrix settings requests.
void CQuillex::RunAreas() {
    // This array is the order of querying and sweeping within one pass. kOverall is not in it, so
    // Sweep's kOverall case is never reached from here.
    static const ChangeArea kOrder[] = {ChangeArea::kMatrixOosPorts,   ChangeArea::kMatrixNames,
                                        ChangeArea::kMatrixAlphas,     ChangeArea::kMatrixCommStat,
                                        ChangeArea::kTrunkDefinitions, ChangeArea::kTrunkUsage,
                                        ChangeArea::kFailedRequests};
    for (const ChangeArea area : kOrder) {
        // exchange(0) reads and zeroes the due flag in one step; a zero skips the area entirely.
        if (!QueryDue(area).exchange(0)) {
            continue;
        }
        ChangeQuery(area);
        // The sweep flag is read only after ChangeQuery has returned, so a sweep flag set during
        // the query is acted on in this same pass.
        if (SweepDue(area).exchange(0)) {
            // lastChange_ holds one value per area, indexed by the area's enum value.
            SendLogged(ClearChangeFlagsRequest(area, lastChange_[static_cast<size_t>(area)]),
                       kClearChangeFlagsReplyName);
            Sweep(area);
        }
    }
}

void CQuillex::Sweep(ChangeArea area) {
    switch (area) {
        case ChangeArea::kMatrixOosPorts:
            for (int m = 0; m < kQuillexMatrices; ++m) {
                if (MatrixFlag(m, kOosSlot).exchange(0)) {
                    // m is captured by value, so each handler writes only its own matrix's row of
                    // oosMaps_.
                    Send(OosPortsRequest(m), [this, m] {
                        log_.Printf(loglevel::kTrace, "%s", kOosPortsReplyName);
                        const auto map = DecodeOosPortsReply(Reply());
                        // A refused decode logs its text and returns false, and this matrix's row
                        // keeps its old entries.
                        if (!map) {
                            log_.Printf(loglevel::kFailure, "%s", map.Failure().c_str());
                            return false;
                        }
                        // Only map->size() entries are copied, so any entries past them in the row
                        // keep their old values.
                        for (size_t i = 0; i < map->size(); ++i) {
                            oosMaps_[static_cast<size_t>(m)][i] = (*map)[i];
                        }
                        return true;
                    });
                }
            }
            break;
        case ChangeArea::kMatrixNames:
            for (int m = 0; m < kQuillexMatrices; ++m) {
                if (MatrixFlag(m, kNamesSlot).exchange(0)) {
                    SweepNames(m);
                }
            }
            break;
        case ChangeArea::kMatrixAlphas:
            for (int m = 0; m < kQuillexMatrices; ++m) {
                // Each alpha list kind has its own flag slot per matrix, so only the kinds that
                // are flagged are requested.
                for (const AlphaListKind& k : AlphaListKinds()) {
                    if (MatrixFlag(m, AlphaSlot(k.kind)).exchange(0)) {
                        RequestAlphas(m, k.kind);
                    }
                }
            }
            break;
        case ChangeArea::kMatrixCommStat:
            for (int m = 0; m < kQuillexMatrices; ++m) {
                if (MatrixFlag(m, kCommStatSlot).exchange(0)) {
                    Send(DeviceCommStatusRequest(m),
                         [this, m] { return HandleCommStatReply(m, Reply(), model_, log_); });
                }
            }
            break;
        case ChangeArea::kTrunkDefinitions:
            for (int t = 0; t < kQuillexTrunks; ++t) {
                // The handler below captures this reference, so it writes to the trunk's own flags
                // in trunkFlags_.
                TrunkFlags& flags = trunkFlags_[static_cast<size_t>(t)];
                if (!flags.definitions.exchange(0)) {
                    continue;
                }
                // The handler's optional result says whether the trunk's status is due. With a
                // value, status is set to 1 or 0 from it; when it is empty, the reply counts as
                // not accepted and status is left as it was.
                Send(TrunkDefinitionsRequest(t), [this, t, &flags] {
                    const auto statusDue = HandleTrunkDefinitionsReply(t, Reply(), model_, log_);
                    if (statusDue) {
                        flags.status = *statusDue ? 1 : 0;
                    }
                    return statusDue.has_value();
                });
                // Status is checked after the definitions request is sent. It may have been set by
                // an earlier pass or by that request's handler.
                if (flags.status.exchange(0)) {
                    TrunkStatus(t);
                }
            }
            break;
        case ChangeArea::kTrunkUsage:
            for (int t = 0; t < kQuillexTrunks; ++t) {
                TrunkFlags& flags = trunkFlags_[static_cast<size_t>(t)];
                if (flags.inspect.exchange(0)) {
                    // Only a valid inspect reply marks the status due; an invalid one leaves
                    // status as it was.
                    Send(InspectTrunkRequest(t), [this, t, &flags] {
                        const bool valid = HandleInspectTrunkReply(t, Reply(), model_, log_);
                        if (valid) {
                            flags.status = 1;
                        }
                        return valid;
                    });
                }
                if (flags.status.exchange(0)) {
                    TrunkStatus(t);
                }
            }
            break;
        case ChangeArea::kFailedRequests:
            for (int m = 0; m < kQuillexMatrices; ++m) {
                if (MatrixFlag(m, kQueuedSlot).exchange(0)) {
                    Send(QueuedRequestsRequest(m),
                         [this, m] { return HandleQueuedRequestsReply(m, Reply(), model_, log_); });
                }
            }
            break;
        case ChangeArea::kOverall:
            break;
    }
}

void CQuillex::TrunkStatus(int trunk) {
    // The out-of-service setting is copied once, so the request and its handler use the same value
    // even if outOfService_ changes in between.
    const bool outOfService = outOfService_;
    Send(TrunkStatusRequest(trunk, outOfService), [this, trunk, outOfService] {
        return HandleTrunkStatusReply(trunk, Reply(), outOfService, model_, log_);
    });
}

void CQuillex::RequestAlphas(int matrix, int kind) {
    AlphaPageQuery q;
    q.matrix = matrix;
    q.kind = kind;
    q.alphaSize = alphaSize_;
    // The size code is derived from both the configured setting and the current alpha size.
    q.sizeCode = AlphaSizeCode(alphaSizeFromSetting_, alphaSize_);
    q.alphasPerPage = alphasPerPage_;
    // Pages are requested until the handler gives 0 as the next start index. Example: if the
    // replies give 20, then 40, then 0, three requests are sent, the last two with startIndex 20
    // and 40.
    do {
        std::optional<int> next;
        // q and next are captured by reference: the handler sees this page's startIndex and hands
        // the following one back through next.
        Send(RequestAlphasRequest(q), [this, &q, &next] {
            next = HandleAlphasReply(q, Reply(), model_, log_);
            return next.has_value();
        });
        q.startIndex = *next;
    } while (q.startIndex != 0);
}

void CQuillex::SweepNames(int matrix) {
    // The matrix names are fetched as an alpha list of kMatrixNamesKind. Baud rate and port
    // mapping follow for every matrix.
    RequestAlphas(matrix, kMatrixNamesKind);
    Send(MatrixBaudRateRequest(matrix),
         [this, matrix] { return HandleBaudRateReply(matrix, Reply(), model_, log_); });
    Send(MatrixPortMappingRequest(matrix),
         [this, matrix] { return HandlePortMappingReply(matrix, Reply(), model_, log_); });
    // Connection type and the IP addresses are requested only when networkInfo_ is set.
    if (networkInfo_) {
        Send(MatrixConnTypeRequest(matrix),
             [this, matrix] { return HandleConnTypeReply(matrix, Reply(), model_, log_); });
        // which takes the values 0 and 1, giving two IP address requests per matrix.
        for (int which = 0; which < 2; ++which) {
            Send(MatrixIPAddressRequest(which, matrix), [this, which, matrix] {
                return HandleIPAddressReply(which, matrix, Reply(), model_, log_);
            });
        }
    }
    // Cascade cost is requested only when extendedIntercoms_ is set.
    if (extendedIntercoms_) {
        Send(MatrixCascadeCostRequest(matrix),
             [this, matrix] { return HandleCascadeCostReply(matrix, Reply(), model_, log_); });
    }
}

}  // namespace corvane
