// Every reply decoder of the controller's message set on arbitrary payloads: none may crash or
// read out of bounds, and what each accepts must keep the bounds of its message.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "link/AlphaMessages.h"
#include "link/ChangeQueryMessages.h"
#include "link/CompatibilityMessages.h"
#include "link/ControllerMessages.h"
#include "link/MaintenanceMessages.h"
#include "link/MatrixMessages.h"
#include "link/QueuedRequestMessages.h"
#include "link/TrunkMessages.h"
#include "platform/AnsiCodePage.h"

namespace corvane {
namespace {

// Aborting is how a broken bound reaches the fuzzer: the process dies and the input is kept as a
// crash, since the decoders and the model give no other report.
void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// A text of the controller: UTF-8 of characters its code page holds, so that it goes back to
// the same bytes, at most the field's size of them.
bool IsControllerText(const std::string& text, size_t field) {
    // The text must round-trip through the code page unchanged, contain no NUL byte, and fit the
    // field. For example, 9 one-byte characters against a field of 8 fail, as does a character the
    // code page lacks.
    const std::string bytes = Utf8ToAnsi(text);
    return bytes.size() <= field && AnsiToUtf8(bytes) == text &&
           bytes.find('\0') == std::string::npos;
}

// Takes every call and checks the numbers the decoders hand over.
class CheckingModel final : public IQuillexModel {
public:
    // Each setter aborts through Check when a value leaves its message's bound and otherwise
    // accepts it by returning true. The port must fit one byte, 0 to 255.
    bool SetIntercomControllerPort(int, int port, Numbering) override { return Byte(port); }
    bool SetIntercomBaudRate(int, int rate, Numbering) override {
        // Only these four rates are accepted; any other decoded rate aborts.
        Check(rate == 76800 || rate == 38400 || rate == 9600 || rate == 2400);
        return true;
    }
    bool SetIntercomCascadeCost(int, int cost, Numbering) override { return Word(cost); }
    bool SetIntercomCommStatus(int, std::string text, Numbering) override {
        Check(text.size() <= 15);
        return true;
    }
    bool SetIntercomConnType(int, std::string text, Numbering) override {
        Check(text == "Serial" || text == "Network");
        return true;
    }
    bool SetIntercomIPAddress1(int, std::string text, Numbering) override { return Dotted(text); }
    bool SetIntercomIPAddress2(int, std::string text, Numbering) override { return Dotted(text); }
    // Type 0 to 8, a 16-bit number, a text of at most 8 code-page bytes, and op 0 to 2.
    bool AddAlpha(int, int type, int number, std::string text, int op, Numbering) override {
        Check(type >= 0 && type <= 8 && number >= 0 && number <= 0xFFFF &&
              IsControllerText(text, 8) && op >= 0 && op <= 2);
        return true;
    }
    bool SetTrunkOutOfService(int, int value, Numbering) override {
        Check(value == 0 || value == 1);
        return true;
    }
    bool SetTrunkState(int, int state, Numbering) override {
        Check(state >= 0 && state <= 3);
        return true;
    }
    bool SetTrunkDefinition(const TrunkDefinition& d, Numbering) override {
        // Intercoms must be below 255, and every number and fixed number must fit 12 bits (at most
        // 4095).
        Check(d.end1Intercom < 255 && d.end2Intercom < 255 && d.end1Number <= 0xFFF &&
              d.end2Number <= 0xFFF && d.fixed1FunctionType <= 8 && d.fixed2FunctionType <= 8 &&
              d.fixed1Number <= 0xFFF && d.fixed2Number <= 0xFFF);
        return true;
    }
    bool UndefineTrunk(int) override { return true; }
    bool SetQueuedRequest(const EndpointAddress& s, const EndpointAddress& d, Numbering) override {
        // A queued request's source must have function type 0, and its destination must have talk
        // 0.
        Check(s.functionType == 0 && d.functionType <= 15 && d.number <= 0xFFF && d.talk == 0);
        return true;
    }
    bool PurgeStaleQueuedRequests(int, Numbering) override { return true; }
    bool SetTrunkUsage(int, int cascade, const EndpointAddress& s, const EndpointAddress& d,
                       Numbering) override {
        // The cascade must fit 16 bits, both numbers must fit 12 bits, and the talk and inactive
        // flags must be 0 or 1.
        Check(Word(cascade) && s.number <= 0xFFF && d.number <= 0xFFF && s.talk <= 1 &&
              d.inactive <= 1);
        return true;
    }
    bool PurgeStaleTrunkUsage(int, Numbering) override { return true; }
    // Alarms are taken without any check.
    bool AddAlarm(int, int, int, int, std::string, std::string, int) override { return true; }

private:
    static bool Byte(int v) {
        Check(v >= 0 && v <= 0xFF);
        return true;
    }
    static bool Word(int v) {
        Check(v >= 0 && v <= 0xFFFF);
        return true;
    }
    static bool Dotted(const std::string& text) {
        Check(!text.empty() && text.size() <= 15);
        return true;
    }
};

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvane;
    // With fewer than two bytes there is no selector and parameter, so the input is skipped.
    if (size < 2) {
        return 0;
    }
    const uint8_t selector = data[0];
    const uint8_t parameter = data[1];
    const std::vector<uint8_t> bytes(data + 2, data + size);  // exact bounds for the sanitizer
    const ReplyBytes p(bytes);
    CheckingModel model;
    CDiagLogSource log;

    // Cases 0 to 9 each drive one group of decoders, and selectors 10 to 15 all fall to the
    // compatibility reply, so it gets 6 of the 16 values.
    switch (selector % 16) {
        case 0: {
            const auto area = static_cast<ChangeArea>(parameter % kChangeAreaCount);
            const auto map = DecodeChangeReply(area, p);
            if (map) {
                // An accepted map has 2 leading bytes plus one bit per item, rounded up to whole
                // bytes. For example, a bitCount of 9 needs 2 + 2 = 4 bytes.
                Check(p.size() == 2 + (static_cast<size_t>(map->bitCount) + 7) / 8);
                for (const int item : MarkedItems(*map, kQuillexTrunks)) {
                    Check(item >= 0 && item < map->bitCount && item < kQuillexTrunks);
                }
                for (const auto& mark : MarkedAlphaLists(*map)) {
                    Check(mark.matrix < kQuillexMatrices && IsAlphaListKind(mark.kind));
                }
                Check(MarkedAreas(*map).size() <= 7);
                // The clear request built from the map must be exactly one byte longer than the
                // reply it answers.
                Check(ClearChangeFlagsRequest(area, *map).payload.size() == p.size() + 1);
            }
            break;
        }
        case 1: {
            AlphaPageQuery q;
            q.matrix = parameter;
            // One parameter byte yields a whole query. For example, 40 gives kind 4, alphaSize 4 +
            // 2 * (4 % 3) = 6, and a start of 1 page of AlphasPerPage(6).
            q.kind = parameter % 9;
            q.alphaSize = 4 + 2 * (parameter / 9 % 3);
            q.alphasPerPage = AlphasPerPage(q.alphaSize);
            q.startIndex = (parameter / 27) * q.alphasPerPage;
            const auto next = HandleAlphasReply(q, p, model, log);
            // The handler may give no next page, 0, or exactly the page after the one queried.
            Check(!next || *next == 0 || *next == q.startIndex + q.alphasPerPage);
            break;
        }
        case 2:
            HandleTrunkDefinitionsReply(parameter, p, model, log);
            break;
        case 3:
            // The parameter's low bit is passed as the flag argument.
            HandleTrunkStatusReply(parameter, p, parameter & 1, model, log);
            break;
        case 4: {
            const auto reply = DecodeInspectTrunkReply(p);
            if (reply) {
                Check(reply->usages.size() <= 255);
            }
            HandleInspectTrunkReply(parameter, p, model, log);
            break;
        }
        case 5:
            HandleQueuedRequestsReply(parameter, p, model, log);
            break;
        case 6:
            HandleBaudRateReply(parameter, p, model, log);
            HandlePortMappingReply(parameter, p, model, log);
            HandleCascadeCostReply(parameter, p, model, log);
            HandleConnTypeReply(parameter, p, model, log);
            break;
        case 7:
            // The low bit of the parameter feeds the first argument, and the whole byte feeds the
            // second.
            HandleIPAddressReply(parameter & 1, parameter, p, model, log);
            HandleCommStatReply(parameter, p, model, log);
            DecodeOosPortsReply(p);
            break;
        case 8:
            DecodeHelloReply(p);
            // The version text must round-trip through the code page and be no longer than the
            // payload it came from.
            Check(IsControllerText(DecodeQxVersionReply(p), p.size()));
            DecodeCapabilitiesReply(p);
            DecodeDateAndTimeReply(p);
            break;
        case 9: {
            HandleActivationReply(p, log);
            HandleSetTrunkModeReply(p, parameter & 1, log);
            HandleSetTrunkCrosspointsReply(p, log);
            HandleSetMaintenancePortReply(p, log);
            const auto port = DecodeMaintenancePortReply(p);
            if (port) {
                // Both the matrix and the port may be -1, besides their in-range values.
                Check(port->matrix >= -1 && port->matrix < kQuillexMatrices);
                Check(port->port >= -1 && port->port < kOosPortsPerMatrix);
            }
            break;
        }
        default: {
            // Being static, these records persist from one input to the next, so one reply's
            // handling may see what earlier inputs left.
            static CAuthStat records[kQuillexMatrices];
            const int count = CompatibilityCount(parameter & 1);
            const auto rows = DecodeCompatibilityReply(p, count);
            if (rows) {
                // An accepted reply must hold exactly the count of rows that was asked for.
                Check(rows->size() == static_cast<size_t>(count));
            }
            HandleCompatibilityReply(p, count, records, log);
            break;
        }
    }
    // Every input returns 0; failures end only through Check's abort.
    return 0;
}
