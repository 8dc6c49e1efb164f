/*
 * Implements the model interface for link tests by formatting each setter's arguments into one
 * line of text and appending it to a single mutex-guarded list, so a test can compare the exact
 * sequence of model updates a link produced. Every append takes the same lock, so lines keep the
 * order in which calls finished. Calls hands back a copy of the list and Clear empties it between
 * steps of a test. A call made with one-based numbering carries a trailing marker, so it never
 * matches an expectation written without that marker.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "model/QuillexModel.h"
#include "platform/Format.h"

namespace corvane::testing {

// Writes every setter call down as one line of text, in order; safe from any thread.
class RecordingModel final : public IQuillexModel {
public:
    bool SetIntercomControllerPort(int intercom, int port, Numbering numbering) override {
        // Worked example: SetIntercomControllerPort(2, 5, OneBased) records "ControllerPort 2 5
        // (1-based)". With zero-based numbering the suffix is empty, so the line ends at the port.
        return Note(StrFormat("ControllerPort %d %d%s", intercom, port, Base(numbering)));
    }
    bool SetIntercomBaudRate(int intercom, int baudRate, Numbering numbering) override {
        return Note(StrFormat("BaudRate %d %d%s", intercom, baudRate, Base(numbering)));
    }
    bool SetIntercomCascadeCost(int intercom, int cost, Numbering numbering) override {
        return Note(StrFormat("CascadeCost %d %d%s", intercom, cost, Base(numbering)));
    }
    bool SetIntercomCommStatus(int intercom, std::string text, Numbering numbering) override {
        // The status text is quoted, so an empty status still shows as ''. ConnType and both
        // addresses below are unquoted, so an empty value there leaves only a trailing space.
        return Note(StrFormat("CommStatus %d '%s'%s", intercom, text.c_str(), Base(numbering)));
    }
    bool SetIntercomConnType(int intercom, std::string text, Numbering numbering) override {
        return Note(StrFormat("ConnType %d %s%s", intercom, text.c_str(), Base(numbering)));
    }
    bool SetIntercomIPAddress1(int intercom, std::string text, Numbering numbering) override {
        return Note(StrFormat("IP1 %d %s%s", intercom, text.c_str(), Base(numbering)));
    }
    bool SetIntercomIPAddress2(int intercom, std::string text, Numbering numbering) override {
        return Note(StrFormat("IP2 %d %s%s", intercom, text.c_str(), Base(numbering)));
    }
    bool AddAlpha(int intercom, int functionType, int number, std::string text, int operation,
                  Numbering numbering) override {
        // The operation is prefixed with "op" so it cannot be confused with the number field;
        // AddAlpha(1, 2, 3, "Desk", 0, ZeroBased) gives "Alpha 1 2 3 'Desk' op0".
        return Note(StrFormat("Alpha %d %d %d '%s' op%d%s", intercom, functionType, number,
                              text.c_str(), operation, Base(numbering)));
    }
    bool SetTrunkOutOfService(int trunk, int value, Numbering numbering) override {
        return Note(StrFormat("OOS %d %d%s", trunk, value, Base(numbering)));
    }
    bool SetTrunkState(int trunk, int state, Numbering numbering) override {
        return Note(StrFormat("State %d %d%s", trunk, state, Base(numbering)));
    }
    bool SetTrunkDefinition(const TrunkDefinition& d, Numbering numbering) override {
        // Prefixes and colons group the fields: c and f mark the two flags, each end is printed as
        // intercom:number, and each fixed endpoint as intercom:type:number.
        return Note(StrFormat("Define %d c%d f%d %d:%d %d:%d fixed %d:%d:%d %d:%d:%d%s", d.trunk,
                              d.canCascade, d.useFixed, d.end1Intercom, d.end1Number,
                              d.end2Intercom, d.end2Number, d.fixed1Intercom, d.fixed1FunctionType,
                              d.fixed1Number, d.fixed2Intercom, d.fixed2FunctionType,
                              d.fixed2Number, Base(numbering)));
    }
    // Takes no numbering argument, so its line never carries the one-based marker; AddAlarm below
    // is the same.
    bool UndefineTrunk(int trunk) override { return Note(StrFormat("Undefine %d", trunk)); }
    bool SetQueuedRequest(const EndpointAddress& source, const EndpointAddress& destination,
                          Numbering numbering) override {
        return Note("Queued " + Endpoint(source) + " -> " + Endpoint(destination) +
                    Base(numbering));
    }
    bool PurgeStaleQueuedRequests(int intercom, Numbering numbering) override {
        return Note(StrFormat("PurgeQueued %d%s", intercom, Base(numbering)));
    }
    bool SetTrunkUsage(int trunk, int cascadeTrunk, const EndpointAddress& source,
                       const EndpointAddress& destination, Numbering numbering) override {
        return Note(StrFormat("Usage %d cascade %d ", trunk, cascadeTrunk) + Endpoint(source) +
                    " -> " + Endpoint(destination) + Base(numbering));
    }
    bool PurgeStaleTrunkUsage(int trunk, Numbering numbering) override {
        return Note(StrFormat("PurgeUsage %d%s", trunk, Base(numbering)));
    }
    bool AddAlarm(int deviceType, int deviceIndex, int category, int resolved,
                  std::string description, std::string context, int extra) override {
        return Note(StrFormat("Alarm %d %d %d resolved %d '%s' '%s' %d", deviceType, deviceIndex,
                              category, resolved, description.c_str(), context.c_str(), extra));
    }

    // "intercom:type:number talk listen inactive", e.g. "3:0:17 t1l0i0".
    static std::string Endpoint(const EndpointAddress& a) {
        return StrFormat("%d:%d:%d t%dl%di%d", a.intercom, a.functionType, a.number, a.talk,
                         a.listen, a.inactive);
    }

    std::vector<std::string> Calls() const {
        // The vector is copied into the return value while the lock is held, so a reader never
        // sees a half-appended entry, and later calls do not change the copy.
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    // Calls made with one-based numbers are marked; the controller never makes them.
    static const char* Base(Numbering numbering) {
        // Returns string literals with static storage, so the pointer stays valid wherever
        // StrFormat or concatenation uses it.
        return numbering == Numbering::OneBased ? " (1-based)" : "";
    }
    bool Note(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        // Recording never fails, so the code under test sees every update accepted.
        return true;
    }

    // Mutable so that the const Calls can lock it too.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace corvane::testing
