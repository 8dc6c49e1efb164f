/*
 * Builds the trunk definitions, trunk status and inspect trunk requests, and turns their reply
 * payloads into updates of an IQuillexModel. Each reply has a Decode function and a Handle
 * function. The Decode function checks the payload length exactly and fills a plain reply struct,
 * or refuses it with a failure text. The Handle function logs the reply name, decodes the payload
 * and logs any failure at failure level. Only a decoded reply reaches the model, and its trunk
 * numbers are passed as zero-based.
 */
#include "link/TrunkMessages.h"

#include "log/LogLevels.h"
#include "platform/Format.h"

namespace corvane {
namespace {

// An intercom byte of 255 marks an end as not defined in the definitions reply.
constexpr int kNoIntercom = 255;

// Low nibble of the first byte and the second byte.
int Number12(uint8_t high, uint8_t low) {
    // For example, high 0x3A and low 0x45 give 0xA45 (2629); the high nibble of the first byte is
    // dropped.
    return (high & 0x0F) << 8 | low;
}

int FixedFunctionType(uint8_t b) {
    // Types 0 to 7 pass through, and every upper nibble from 8 to 15 collapses to 8.
    const int type = b >> 4;
    return type > 7 ? 8 : type;
}

// One 5-byte entry of an inspect reply, with the flags of its own byte 3.
EndpointAddress InspectEntry(const uint8_t* e) {
    // The entry's bytes are: 0, the intercom; 1, the function type in its high nibble and the top
    // of the 12-bit number in its low nibble; 2, the rest of the number; 3, the flags, with bit 1
    // talk, bit 0 listen and bit 6 inactive.
    EndpointAddress a;
    a.intercom = e[0];
    a.functionType = static_cast<uint8_t>(e[1] >> 4);
    a.number = static_cast<uint16_t>(Number12(e[1], e[2]));
    a.talk = (e[3] >> 1) & 1;
    a.listen = e[3] & 1;
    a.inactive = (e[3] >> 6) & 1;
    return a;
}

// The opposite end's flags as the entry's byte 4 gives them.
EndpointAddress WithOppositeFlags(EndpointAddress a, const uint8_t* e) {
    // Byte 4 holds talk in bit 0 and listen in bit 1, the reverse of byte 3's order; inactive is
    // bit 6 in both.
    a.talk = e[4] & 1;
    a.listen = (e[4] >> 1) & 1;
    a.inactive = (e[4] >> 6) & 1;
    return a;
}

}  // namespace

QuillexRequest TrunkDefinitionsRequest(int trunk) {
    // The trunk is followed by a word of 1.
    return MakeRequest(QuillexMessageCode::kGetTrunkDefinitions,
                       StrFormat("Sending Get Trunk Definitions Message, Trunk = %d", trunk))
        .Word(static_cast<unsigned>(trunk))
        .Word(1);
}

QuillexRequest TrunkStatusRequest(int trunk, bool outOfServiceCapability) {
    QuillexRequest r =
        MakeRequest(QuillexMessageCode::kGetTrunkStatus,
                    StrFormat("Sending Get Trunk Status Message, Trunk = %d", trunk));
    // The trunk word is followed by bytes 0 and 1, and a third byte of 1 only when the link has
    // the out-of-service capability.
    r.Word(static_cast<unsigned>(trunk)).Byte(0).Byte(1);
    if (outOfServiceCapability) {
        r.Byte(1);
    }
    return r;
}

QuillexRequest InspectTrunkRequest(int trunk) {
    return MakeRequest(QuillexMessageCode::kInspectTrunk,
                       StrFormat("Sending Inspect Trunk Message, Trunk = %d", trunk))
        .Word(static_cast<unsigned>(trunk));
}

Decoded<TrunkDefinitionReply> DecodeTrunkDefinitionsReply(int trunk, ReplyBytes p) {
    // The reply is six bytes for the two ends, six for the two fixed ends and one flag byte.
    if (p.size() != 13) {
        return Decoded<TrunkDefinitionReply>::Refused(LengthFailure(kTrunkDefinitionsReplyName));
    }
    TrunkDefinitionReply r;
    // An end counts as missing when its intercom is 255 or both of its number bytes are 0xFF.
    r.end1Missing = p[0] == kNoIntercom || (p[1] == 0xFF && p[2] == 0xFF);
    r.end2Missing = p[3] == kNoIntercom || (p[4] == 0xFF && p[5] == 0xFF);
    TrunkDefinition& d = r.definition;
    d.trunk = trunk;
    d.end1Intercom = p[0];
    d.end1Number = Number12(p[1], p[2]);
    d.end2Intercom = p[3];
    d.end2Number = Number12(p[4], p[5]);
    d.fixed1Intercom = p[6];
    d.fixed1FunctionType = FixedFunctionType(p[7]);
    d.fixed1Number = Number12(p[7], p[8]);
    d.fixed2Intercom = p[9];
    d.fixed2FunctionType = FixedFunctionType(p[10]);
    d.fixed2Number = Number12(p[10], p[11]);
    // In the flag byte, bit 1 is the cascade permission and bit 0 the use of the fixed ends.
    d.canCascade = (p[12] & 0x02) != 0;
    d.useFixed = (p[12] & 0x01) != 0;
    return r;
}

// The result has three states: empty when the payload is refused, false when the trunk was
// undefined, true when its definition was stored.
std::optional<bool> HandleTrunkDefinitionsReply(int trunk, ReplyBytes payload, IQuillexModel& model,
                                                const CDiagLogSource& log) {
    log.Printf(loglevel::kTrace, "%s", kTrunkDefinitionsReplyName);
    const auto reply = DecodeTrunkDefinitionsReply(trunk, payload);
    if (!reply) {
        log.Printf(loglevel::kFailure, "%s", reply.Failure().c_str());
        return std::nullopt;
    }
    // A missing end on either side undefines the whole trunk; when both are missing, only end 1 is
    // logged.
    if (reply->end1Missing || reply->end2Missing) {
        if (reply->end1Missing) {
            log.Printf(loglevel::kTrace, "Undefine Trunk = %d, connection for end 1", trunk);
        } else {
            log.Printf(loglevel::kTrace, "Undefine Trunk = %d; connection for end 2", trunk);
        }
        model.UndefineTrunk(trunk);
        return false;
    }
    model.SetTrunkDefinition(reply->definition, Numbering::ZeroBased);
    return true;
}

Decoded<TrunkStatusReply> DecodeTrunkStatusReply(ReplyBytes payload, bool outOfServiceCapability) {
    if (payload.size() != 1) {
        return Decoded<TrunkStatusReply>::Refused(LengthFailure(kTrunkStatusReplyName));
    }
    int s = payload[0];
    TrunkStatusReply r;
    // Bit 3 counts as the out-of-service flag only with the capability. Without it, a byte such as
    // 0x0A falls to the default case and gives no state.
    if (outOfServiceCapability && (s & 0x08) != 0) {
        s &= ~0x08;
        r.outOfService = 1;
    }
    // Raw values 0, 2, 3 and 4 become states 0 to 3. Any other value, 1 included, leaves the state
    // empty. For example, 0x0A with the capability gives out-of-service and state 1.
    switch (s) {
        case 0:
            r.state = 0;
            break;
        case 2:
            r.state = 1;
            break;
        case 3:
            r.state = 2;
            break;
        case 4:
            r.state = 3;
            break;
        default:
            break;
    }
    return r;
}

bool HandleTrunkStatusReply(int trunk, ReplyBytes payload, bool outOfServiceCapability,
                            IQuillexModel& model, const CDiagLogSource& log) {
    log.Printf(loglevel::kTrace, "%s", kTrunkStatusReplyName);
    const auto reply = DecodeTrunkStatusReply(payload, outOfServiceCapability);
    if (!reply) {
        log.Printf(loglevel::kFailure, "%s", reply.Failure().c_str());
        return false;
    }
    log.Printf(loglevel::kTrace,
               reply->outOfService ? "Trunk = %d is out-of-service" : "Trunk = %d is in service",
               trunk);
    model.SetTrunkOutOfService(trunk, reply->outOfService, Numbering::ZeroBased);
    // This tests whether a state is present, not its value, so idle (0) is still logged and set;
    // the state indexes kStateLines directly.
    if (reply->state) {
        static const char* const kStateLines[] = {"Trunk = %d is in idle",
                                                  "Trunk = %d is allocated", "Trunk = %d is in use",
                                                  "Trunk = %d is in maintenance"};
        log.Printf(loglevel::kTrace, kStateLines[*reply->state], trunk);
        model.SetTrunkState(trunk, *reply->state, Numbering::ZeroBased);
    }
    return true;
}

Decoded<InspectTrunkReply> DecodeInspectTrunkReply(ReplyBytes p) {
    const auto refuse = [] {
        return Decoded<InspectTrunkReply>::Refused(LengthFailure(kInspectTrunkReplyName));
    };
    InspectTrunkReply r;
    if (p.size() < 8) {
        return refuse();
    }
    // Bytes 0 to 5 are not read. The word at offset 6 is the cascade trunk, and when it names one,
    // six more bytes follow that are skipped.
    r.cascadeTrunk = static_cast<int>(WordAt(p, 6));
    size_t at = 8;
    if (r.cascadeTrunk != kNoCascadeTrunk) {
        // Each check compares what is left (size minus at) with what must come next. Since at
        // never passes the size, the subtraction cannot wrap.
        if (p.size() - at < 6) {
            return refuse();
        }
        at += 6;
    }
    if (p.size() - at < 1) {
        return refuse();
    }
    // Each side is a count byte followed by five bytes per entry. For example, with no cascade,
    // one source and two destinations, the reply is 8 + 1 + 5 + 1 + 10 = 25 bytes.
    const size_t e = p[at++];
    if (p.size() - at < 5 * e) {
        return refuse();
    }
    const uint8_t* ends1 = p.data() + at;
    at += 5 * e;
    if (p.size() - at < 1) {
        return refuse();
    }
    const size_t g = p[at++];
    if (p.size() - at < 5 * g) {
        return refuse();
    }
    const uint8_t* ends2 = p.data() + at;
    at += 5 * g;
    // Trailing bytes after the second side refuse the reply as a length failure too.
    if (at != p.size()) {
        return refuse();
    }
    // At most one side may have more than one entry. Two and two is refused for both ends;
    // otherwise the side that has more than one entry beside a longer side is named.
    if (e == g && e > 1) {
        return Decoded<InspectTrunkReply>::Refused(
            "Inspect Trunk Reply: Invalid response, Ends 1 and 2");
    }
    if (e > g && g > 1) {
        return Decoded<InspectTrunkReply>::Refused("Inspect Trunk Reply: Invalid response, End 2");
    }
    if (g > e && e > 1) {
        return Decoded<InspectTrunkReply>::Refused("Inspect Trunk Reply: Invalid response, End 1");
    }
    if (e == 0 || g == 0) {
        // The cascade trunk is still set, so the handler stores no usage but still purges.
        return r;  // a side with no entries stores nothing
    }
    if (e == 1) {
        // One source, one or several destinations: each destination's own flags, and the
        // source's as that destination sees them (as the source sees it with one of each).
        const EndpointAddress source = InspectEntry(ends1);
        for (size_t i = 0; i < g; ++i) {
            const uint8_t* d = ends2 + 5 * i;
            if (g == 1) {
                r.usages.push_back({source, WithOppositeFlags(InspectEntry(d), ends1)});
            } else {
                r.usages.push_back({WithOppositeFlags(source, d), InspectEntry(d)});
            }
        }
        return r;
    }
    // Several sources and one destination.
    const EndpointAddress destination = InspectEntry(ends2);
    for (size_t i = 0; i < e; ++i) {
        const uint8_t* s = ends1 + 5 * i;
        r.usages.push_back({InspectEntry(s), WithOppositeFlags(destination, s)});
    }
    return r;
}

bool HandleInspectTrunkReply(int trunk, ReplyBytes payload, IQuillexModel& model,
                             const CDiagLogSource& log) {
    log.Printf(loglevel::kTrace, "%s", kInspectTrunkReplyName);
    const auto reply = DecodeInspectTrunkReply(payload);
    if (!reply) {
        log.Printf(loglevel::kFailure, "%s", reply.Failure().c_str());
        return false;
    }
    // Every usage is stored with the reply's cascade trunk before the purge runs.
    for (const TrunkUsagePair& u : reply->usages) {
        model.SetTrunkUsage(trunk, reply->cascadeTrunk, u.source, u.destination,
                            Numbering::ZeroBased);
    }
    model.PurgeStaleTrunkUsage(trunk, Numbering::ZeroBased);
    return true;
}

}  // namespace corvane
