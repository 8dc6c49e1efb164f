/*
 * Builds the model's fixed intercom and trunk arrays, and holds the bounds-checked entry lookups,
 * the poll thread's intercom setters, alpha queuing and the start-up option loads. Each intercom
 * setter passes a store to SetIntercomRow, which converts and checks the number, takes the
 * intercom lock, runs the store, and then marks the row and the intercoms dirty byte. AddAlpha
 * either sends an intercom name down that same path or appends a CAlpha under the alpha lock
 * alone.
 */
#include "model/VorlinModel.h"

#include <utility>

#include "model/ListCellMarker.h"

namespace corvane {

// Both arrays get their full sizes once, here; the fixed-size spans returned by Intercoms() and
// Trunks() rely on these counts.
CVorlinModel::CVorlinModel(SharedSettings& settings, const IClock& clock)
    : settings_(settings),
      clock_(clock),
      intercoms_(std::make_unique<CIntercomData[]>(kIntercomCount)),
      trunks_(std::make_unique<CTrunkData[]>(kTrunkCount)) {}

CVorlinModel::~CVorlinModel() = default;

void CVorlinModel::FlagInspectTrunk(int trunk) const {
    // The acquire load pairs with the release store in SetTrunkChecker. With no checker set, the
    // request is simply dropped.
    if (ITrunkChecker* inspector = checker_.load(std::memory_order_acquire)) {
        inspector->FlagInspectTrunk(trunk);
    }
}

CIntercomData* CVorlinModel::IntercomAt(int n) {
    // Any n below 0 or at least kIntercomCount yields nullptr; entry 0 is a valid result.
    return n >= 0 && n < kIntercomCount ? &intercoms_[n] : nullptr;
}

const CIntercomData* CVorlinModel::IntercomAt(int n) const {
    return n >= 0 && n < kIntercomCount ? &intercoms_[n] : nullptr;
}

CTrunkData* CVorlinModel::TrunkAt(int n) {
    return n >= 0 && n < kTrunkCount ? &trunks_[n] : nullptr;
}

const CTrunkData* CVorlinModel::TrunkAt(int n) const {
    return n >= 0 && n < kTrunkCount ? &trunks_[n] : nullptr;
}

// Intercom text and number setters store without comparing: every call marks the row.
template <typename Store>
bool CVorlinModel::SetIntercomRow(int intercom, Numbering numbering, Store store) {
    intercom = ToModelNumber(intercom, numbering);
    if (!IsIntercomNumber(intercom)) {
        return false;
    }
    auto lock = LockIntercoms();
    CIntercomData& data = intercoms_[intercom];
    // The store and the marks all happen while the intercom lock is held, so a write-back holding
    // the lock never sees a changed row without its mark.
    store(data);
    data.flags.Mark(intercombit::kRow);
    MarkDirty(ModelCollection::Intercoms);
    return true;
}

bool CVorlinModel::SetIntercomControllerPort(int intercom, int port, Numbering numbering) {
    port = ToModelNumber(port, numbering);
    // The port is converted before the range test; anything outside 0 to 31 is stored as 0, so a
    // port of 40 becomes 0.
    const int stored = port >= 0 && port < 32 ? port : 0;
    return SetIntercomRow(intercom, numbering, [stored](CIntercomData& d) {
        d.controllerPort_.store(stored, std::memory_order_relaxed);
    });
}

bool CVorlinModel::SetIntercomBaudRate(int intercom, int baudRate, Numbering numbering) {
    return SetIntercomRow(intercom, numbering, [baudRate](CIntercomData& d) {
        d.baudRate_.store(baudRate, std::memory_order_relaxed);
    });
}

bool CVorlinModel::SetIntercomCascadeCost(int intercom, int cost, Numbering numbering) {
    return SetIntercomRow(intercom, numbering, [cost](CIntercomData& d) {
        d.cascadeCost_.store(cost, std::memory_order_relaxed);
    });
}

bool CVorlinModel::SetIntercomCommStatus(int intercom, std::string text, Numbering numbering) {
    // The text is captured by reference and moved into the field under the lock, because queries
    // copy these texts under the same lock.
    return SetIntercomRow(intercom, numbering,
                          [&text](CIntercomData& d) { d.commStatus_ = std::move(text); });
}

bool CVorlinModel::SetIntercomConnType(int intercom, std::string text, Numbering numbering) {
    return SetIntercomRow(intercom, numbering,
                          [&text](CIntercomData& d) { d.connType_ = std::move(text); });
}

bool CVorlinModel::SetIntercomIPAddress1(int intercom, std::string text, Numbering numbering) {
    return SetIntercomRow(intercom, numbering,
                          [&text](CIntercomData& d) { d.ipAddress1_ = std::move(text); });
}

bool CVorlinModel::SetIntercomIPAddress2(int intercom, std::string text, Numbering numbering) {
    return SetIntercomRow(intercom, numbering,
                          [&text](CIntercomData& d) { d.ipAddress2_ = std::move(text); });
}

bool CVorlinModel::AddAlpha(int intercom, int functionType, int number, std::string text,
                            int operation, Numbering numbering) {
    intercom = ToModelNumber(intercom, numbering);
    number = ToModelNumber(number, numbering);
    // After conversion, the number must lie in 0 to kMaxPortNumber and the operation between
    // alphaop::kStore and alphaop::kDeleteFrom; otherwise nothing is queued.
    if (!IsIntercomNumber(intercom) || number < 0 || number > kMaxPortNumber ||
        !IsFunctionType(functionType) || operation < alphaop::kStore ||
        operation > alphaop::kDeleteFrom) {
        return false;
    }
    // The list marker is removed before either path stores the text.
    text = WithoutListMarker(std::move(text));
    if (functionType == kIntercomFunctionType) {
        // The intercom number is already converted, so it is passed as OneBased to avoid
        // converting it a second time.
        return SetIntercomRow(intercom, Numbering::OneBased,
                              [&text](CIntercomData& d) { d.name_ = std::move(text); });
    }
    // Only the alpha lock is held here, never together with another collection lock.
    auto lock = LockAlphas();
    alphas_.push_back(CAlpha{intercom, functionType, number, std::move(text), operation});
    MarkDirty(ModelCollection::Alphas);
    return true;
}

void CVorlinModel::SetIntercomOptions(int intercom, bool alarms, bool notify,
                                      const std::string& comState) {
    auto lock = LockIntercoms();
    // The number is used unchecked, and neither the row nor the dirty byte is marked, so these
    // start-up values cause no write-back.
    CIntercomData& data = intercoms_[intercom];
    data.SetAlarmsEnabled(alarms);
    data.SetNotificationsEnabled(notify);
    data.commStatus_ = comState;
}

void CVorlinModel::SetTrunkOptions(int trunk, bool autoTest, bool alarms, bool notify) {
    // Stores the three switches without taking the trunk lock and without marking the trunk or the
    // trunks dirty byte.
    CTrunkData& data = trunks_[trunk];
    data.SetAutoTestEnabled(autoTest);
    data.SetAlarmsEnabled(alarms);
    data.SetNotificationsEnabled(notify);
}

}  // namespace corvane
