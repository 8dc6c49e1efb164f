/*
 * Runs the Tonexa test set from one worker thread, while caller threads only set atomic flags or
 * swap requests and results under resultMutex_. Start launches Run, which repeats RunPass until
 * stopRequested_ is set; Stop sets that flag and wakes any Pause, and Join waits for the thread.
 * StartTest numbers each request and leaves it in pending_. The worker takes it with TakeRequest,
 * runs it, and Publish stores the outcome only if its number is still the latest. Opening the port
 * on a reinit request raises all three resend flags, so every transmit setting goes out again once
 * contact is made.
 */
#include "testing/Tonexa.h"

#include <algorithm>
#include <limits>

#include "link/AppDied.h"
#include "link/SerialPort.h"
#include "log/LogLevels.h"
#include "model/NameTables.h"
#include "model/VorlinModel.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/ThreadStart.h"
#include "platform/UiBridge.h"
#include "settings/AppSettings.h"

namespace corvane {
namespace {

// The value is widened to int64 by the caller, so the multiplication cannot overflow before
// clamping: a TxLevel of 300,000,000 gives 3,000,000,000, which is clamped to 2,147,483,647.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

// clock_ is declared after options_, so it reads options_.clock after the move; when no clock is
// given, RealClock() is used.
CTonexa::CTonexa(CVorlinModel& model, const SharedSettings& settings, TonexaOptions options)
    : model_(model),
      settings_(settings),
      options_(std::move(options)),
      clock_(options_.clock != nullptr ? *options_.clock : RealClock()) {}

// Stops and joins so the worker never runs on a destroyed object.
CTonexa::~CTonexa() {
    Stop();
    Join();
}

// A joinable thread makes this a no-op even if Run has already returned, so a restart needs Join
// first. The stop flag is cleared before the thread starts, or Run's loop would end at once.
void CTonexa::Start() {
    if (thread_.joinable()) {
        return;
    }
    log_.Printf(loglevel::kTrace, "Start the Tonexa thread");
    stopRequested_ = false;
    thread_ = StartWorkerThread(stopped_, [this] { Run(); });
}

// Setting the flag under pauseMutex_ means a Pause that has just checked its predicate cannot miss
// this wake-up.
void CTonexa::Stop() {
    {
        std::lock_guard lock(pauseMutex_);
        stopRequested_ = true;
    }
    pauseWake_.notify_all();
}

void CTonexa::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

// The time-out is reported even when the test set is out of contact. The tolerance is summed in
// int64 so that two large ints cannot overflow. The level is scaled by 10, for example -12 becomes
// -120.
void CTonexa::StartTest(int /*trunk*/, int allowedLoss, int loopLoss, int& timeOutSeconds) {
    timeOutSeconds = options_.testTimeOutSeconds;
    const AppSettings settings = settings_.Snapshot();
    TestRequest request;
    request.tolerance = int64_t{allowedLoss} + loopLoss;
    request.transmittedLevel = ClampToInt32(int64_t{settings.TonexaTxLevel} * 10);
    request.lowFrequencyRange = settings.UseLowFrequencyTestRange;

    std::lock_guard lock(resultMutex_);
    // A new number makes any running test's Publish a no-op, and abortTest_ makes RunTest stop
    // repeating at its next check.
    request.number = ++latestRequest_;
    result_ = TrunkTestMeasurement{};
    result_.transmittedLevel = request.transmittedLevel;
    result_.transmittedFrequency = settings.TonexaTxFrequency;
    // Whatever runs now belongs to an older request.
    abortTest_ = true;
    if (!IsConnected()) {
        log_.Printf(loglevel::kFailure, "Test requested while the Tonexa is not communicating");
        // Clearing pending_ here means a request the worker has not yet taken is dropped in favour
        // of this NoResult answer.
        pending_.reset();
        status_ = TestResultState::NoResult;
        return;
    }
    pending_ = request;
    status_ = TestResultState::Running;
}

// While the test runs, the caller gets an empty measurement. Afterwards it gets the transmitted
// values set by StartTest together with any received values set by Publish.
TestResultState CTonexa::GetTestResult(TrunkTestMeasurement& measurement) {
    log_.Printf(loglevel::kTrace, "Get status of the ongoing test request");
    std::lock_guard lock(resultMutex_);
    if (status_ == TestResultState::Running) {
        log_.Printf(loglevel::kTrace, "Test in progress");
        measurement = TrunkTestMeasurement{};
        return status_;
    }
    log_.Printf(loglevel::kTrace, "Test completed");
    measurement = result_;
    return status_;
}

// Passing false cancels a reinit that the worker has not yet taken with its exchange.
void CTonexa::SetReinitRequested(bool requested) {
    reinitRequested_ = requested;
}

// A disconnect also abandons any running test. The worker closes the port on its next pass and
// then clears the flag.
void CTonexa::SetDisconnectRequested(bool requested) {
    if (requested) {
        abortTest_ = true;
    }
    disconnectRequested_ = requested;
}

// With no reading, the received fields keep the values StartTest reset them to.
void CTonexa::Publish(uint64_t number, TestResultState status, const TonexaReading* reading) {
    std::lock_guard lock(resultMutex_);
    if (number != latestRequest_) {
        log_.Printf(loglevel::kFailure, "Result of an abandoned test request dropped");
        return;
    }
    status_ = status;
    if (reading != nullptr) {
        result_.receivedLevel = reading->level;
        result_.receivedFrequency = reading->frequency;
    }
    result_.flag = 0;
}

// The swap leaves pending_ empty, so each request is run once. abortTest_ is cleared under the
// same lock StartTest uses to set it, so an abort for a newer request is never lost.
std::optional<CTonexa::TestRequest> CTonexa::TakeRequest() {
    std::lock_guard lock(resultMutex_);
    std::optional<TestRequest> request;
    request.swap(pending_);
    if (request) {
        abortTest_ = false;
    }
    return request;
}

// A request that cannot be run is answered at once rather than left to time out.
void CTonexa::AnswerPendingRequest() {
    std::lock_guard lock(resultMutex_);
    if (pending_) {
        log_.Printf(loglevel::kFailure, "Test request answered: the Tonexa is not communicating");
        pending_.reset();
        status_ = TestResultState::NoResult;
    }
}

// The predicate is checked before waiting, so a stop that was already requested returns at once.
void CTonexa::Pause(std::chrono::milliseconds interval) {
    std::unique_lock lock(pauseMutex_);
    pauseWake_.wait_for(lock, interval, [this] { return stopRequested_.load(); });
}

void CTonexa::CheckStop() const {
    if (stopRequested_.load()) {
        throw CAppDied{};
    }
}

// Clearing lastKeepAlive_ makes the first pass send a keep-alive at once. stopped_ is set last,
// after the port is closed and any pending request is answered.
void CTonexa::Run() {
    lastKeepAlive_.reset();
    while (!stopRequested_.load()) {
        RunPass();
    }
    ClosePort();
    contact_ = kContactLost;
    AnswerPendingRequest();
    stopped_ = true;
}

void CTonexa::RunPass() {
    Pause(options_.passInterval);
    if (stopRequested_.load()) {
        return;
    }
    // The port stays closed after a disconnect until a reinit request opens it again.
    if (disconnectRequested_.load()) {
        ClosePort();
        disconnectRequested_ = false;
    }
    if (reinitRequested_.exchange(false)) {
        OpenPort();
        resendFrequency_ = true;
        resendLevel_ = true;
        resendImpedance_ = true;
    }
    // With no usable port, no test can run, so a waiting request is answered at once.
    if (!port_ || !ReopenIfLost()) {
        AnswerPendingRequest();
        return;
    }
    try {
        const SteadyTime now = clock_.Steady();
        // The time is stamped before the Transact, so a failed keep-alive is not retried until the
        // next interval.
        if (!lastKeepAlive_ || now - *lastKeepAlive_ >= options_.keepAliveInterval) {
            lastKeepAlive_ = now;
            log_.Printf(loglevel::kTrace, "Build 'Take Control' Message");
            Transact(TonexaKeepAliveCommand());
        }
        // After a lost contact, a pass with no keep-alive due reaches here. Settings and tests
        // then wait for a later keep-alive to succeed, and requests are answered as NoResult
        // meanwhile.
        if (contact_.load() != kInContact) {
            AnswerPendingRequest();
            Pause(options_.outOfContactInterval);
            return;
        }
        SendSettings();
        CheckStop();
        if (std::optional<TestRequest> request = TakeRequest()) {
            RunTest(*request);
        }
    } catch (const CTXDied&) {
        // Any command may have failed partway, so all settings are sent again once contact
        // returns.
        resendFrequency_ = true;
        resendLevel_ = true;
        resendImpedance_ = true;
        AnswerPendingRequest();
        if (options_.loopbackDue) {
            options_.loopbackDue();
        }
    } catch (const CAppDied&) {
        // The loop ends on the stop flag.
    }
}

// Closing first moves the contact from in contact to unknown. If the open fails, port_ stays null,
// and every later pass answers requests until another reinit.
void CTonexa::OpenPort() {
    ClosePort();
    // A port opened afresh is checked at once rather than a keep-alive interval later.
    lastKeepAlive_.reset();
    const std::string portName = settings_.Snapshot().TonexaSerialPort;
    const std::string& device = LoadString(ids::kDeviceTypeFirst + devicetype::kTonexa);
    port_ = std::make_unique<CSerialPort>("TX_SPort", "TX_SPort log", options_.serial, clock_);
    if (!port_->Open(portName, options_.baudRate)) {
        log_.Printf(loglevel::kAlways, "Failed to open the serial port %s", portName.c_str());
        port_.reset();
        Ui().PostMessageBox(InsertArgs(LoadString(ids::kFailedToOpenComPort), {device, portName}),
                            LoadString(ids::kAppCaption), mb::kOk);
    }
}

// A port whose device was lost (an adapter unplugged) is opened again now and then; true
// when the port is open.
bool CTonexa::ReopenIfLost() {
    if (!port_->IsDeviceLost()) {
        return true;
    }
    if (!port_->Reopen()) {
        return false;
    }
    // Checked at once rather than a keep-alive interval later.
    lastKeepAlive_.reset();
    return true;
}

// Without a port the test set cannot answer: it is no longer in contact, but nothing was
// lost that deserves an alarm.
void CTonexa::ClosePort() {
    // compare_exchange only moves the state from in contact to unknown. A contact already lost
    // stays lost, so its alarm stands until a reply resolves it.
    port_.reset();
    int expected = kInContact;
    contact_.compare_exchange_strong(expected, kContactUnknown);
}

}  // namespace corvane
