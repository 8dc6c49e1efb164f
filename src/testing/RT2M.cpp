/*
 * Runs the analyzer's worker thread and the request side that the user-interface thread calls.
 * Start launches Run, which pauses and then calls Pass in a loop. Each pass first handles the
 * pending flags (disconnect, reinit, reset, configuration, changed settings), then runs any test
 * that was asked for, then polls the error queue when that is due. Run catches exceptions from a
 * pass and, by their type, aborts the test, requires a reset, marks a loopback as due or drops
 * contact. StartTest and GetTestResult share the test request with the worker under testMutex_,
 * and the worker answers through FinishTest or AbortTest.
 */
#include "testing/RT2M.h"

#include <exception>

#include "link/AppDied.h"
#include "link/SerialPort.h"
#include "log/LogLevels.h"
#include "platform/ThreadStart.h"
#include "settings/AppSettings.h"
#include "testing/RT2MExceptions.h"

namespace corvane {

// The clock comes from options_ after the move; options_ is declared before clock_, so it is
// already set when clock_ is bound. The band starts at the one for 500.
CRT2M::CRT2M(CVorlinModel& model, const SharedSettings& settings, RT2MOptions options)
    : model_(model),
      settings_(settings),
      options_(std::move(options)),
      clock_(options_.clock != nullptr ? *options_.clock : RealClock()),
      log_("RT-2M", "RT-2M Logging", loglevel::kAlways),
      bandIndex_(RT2MBandIndex(500)) {
    // With no sleep function given, the loop sleeps the real thread; an injected one can return at
    // once.
    if (!options_.sleep) {
        options_.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
    }
}

CRT2M::~CRT2M() {
    // Only a started worker is asked to stop and joined. The port is closed after the join, so the
    // two threads never use it at the same time.
    if (thread_.joinable()) {
        stopRequested_ = true;
        thread_.join();
    }
    ClosePort();
}

void CRT2M::Start() {
    // A second Start while the worker exists does nothing.
    if (thread_.joinable()) {
        return;
    }
    log_.Printf(loglevel::kTrace, "Run the RT-2M interface thread");
    // The flag is cleared before the thread starts; otherwise a Stop from an earlier run would end
    // Run's loop at once.
    stopRequested_ = false;
    thread_ = StartWorkerThread(stopped_, [this] { Run(); });
}

void CRT2M::Stop() {
    // The exchange sets the flag and returns its old value. Run sees the flag after its pause, and
    // the line's checks throw CAppDied when it is seen in the middle of an exchange.
    if (stopRequested_.exchange(true)) {
        log_.Printf(loglevel::kNotice,
                    "Original attempt to terminate the RT-2M interface thread seems to have "
                    "failed; trying again!");
        return;
    }
    log_.Printf(loglevel::kTrace, "Terminate the RT-2M interface thread");
}

// This does not ask the worker to stop; without an earlier Stop it waits for as long as the worker
// runs.
void CRT2M::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CRT2M::StartTest(int /*trunk*/, int allowedLoss, int loopLoss, int& timeOutSeconds) {
    // The timeout is computed once for the current band and cached, with 0 meaning not yet
    // computed. The caller gets it even when its request is refused below.
    int timeout = timeoutSeconds_.load();
    if (timeout == 0) {
        const RT2MParameters p = RT2MParametersFrom(settings_.Snapshot());
        timeout = RT2MTestTimeoutSeconds(p, RT2MBandAt(bandIndex_.load()));
        timeoutSeconds_ = timeout;
    }
    timeOutSeconds = timeout;

    std::lock_guard lock(testMutex_);
    // A caller that asks again has given up on its earlier request: whatever that test
    // still measures is not the answer to this one.
    ++latestRequest_;
    // The new request is not queued. The running test is told to abort, and FinishTest or
    // AbortTest then leaves NoResult, so the caller has to ask again after that.
    if (testInProgress_) {
        log_.Printf(loglevel::kAlways, "Test requested while earlier test in progress!");
        abortRequested_ = true;
        return;
    }
    log_.Printf(loglevel::kTrace, "Test requested: allowed loss %d (x0.1 dB); timeout: %u sec",
                allowedLoss + loopLoss, static_cast<unsigned>(timeout));
    // The worker sees testInProgress_ on its next pass and serves this request.
    abortRequested_ = false;
    result_ = TrunkTestMeasurement{};
    status_ = TestResultState::Running;
    testInProgress_ = true;
}

TestResultState CRT2M::GetTestResult(TrunkTestMeasurement& measurement) {
    std::lock_guard lock(testMutex_);
    // While a test runs, every poll gets a zeroed measurement.
    if (testInProgress_) {
        measurement = TrunkTestMeasurement{};
        return TestResultState::Running;
    }
    log_.Printf(loglevel::kWire, "Test results reported");
    // A finished result stays readable on every call until the next accepted StartTest.
    measurement = result_;
    return status_;
}

void CRT2M::MarkLoopbackDue() const {
    if (options_.loopbackDue) {
        options_.loopbackDue();
    }
}

void CRT2M::Run() {
    log_.Printf(loglevel::kTrace, "RT-2M interface thread running");
    // The sleep before each pass paces the loop. Checking the flag again after the sleep means no
    // pass starts once a stop has been asked for.
    while (!stopRequested_) {
        options_.sleep(options_.loopPause);
        if (stopRequested_) {
            break;
        }
        try {
            Pass();
        } catch (const CRT2MMode&) {
            // Mode and port errors abort the test and require a reset on the next pass. CRT2MDied
            // also drops contact. A test abort or a stop only ends the test.
            AbortTest();
            resetRequired_ = true;
            MarkLoopbackDue();
        } catch (const CRT2MPort&) {
            AbortTest();
            resetRequired_ = true;
            MarkLoopbackDue();
        } catch (const CRT2MDied&) {
            AbortTest();
            resetRequired_ = true;
            MarkLoopbackDue();
            LostContact();
        } catch (const CRT2MTest&) {
            AbortTest();
        } catch (const CAppDied&) {
            AbortTest();
        } catch (const std::exception& e) {
            // Any other failure is logged and also leads to a reset on the next pass.
            log_.Printf(loglevel::kAlways, "RT-2M interface thread failed: %s", e.what());
            AbortTest();
            resetRequired_ = true;
        }
    }
    // A test still asked for gets its answer rather than running for ever.
    AbortTest();
    // stopped_ is set last, so IsStopped is true only after the port is closed.
    contact_ = kNoContact;
    ClosePort();
    log_.Printf(loglevel::kTrace, "RT-2M interface thread terminated");
    stopped_ = true;
}

void CRT2M::Pass() {
    // After a disconnect, later passes find the port closed and end any test until a reinit opens
    // it again.
    if (disconnectRequested_) {
        ClosePort();
        disconnectRequested_ = false;
    }
    // The exchange clears the flag as it reads it. reinitRequested_ starts true, so the first pass
    // opens the port and a reset follows.
    if (reinitRequested_.exchange(false)) {
        ClosePort();
        OpenPort();
        resetRequired_ = true;
    }
    // A device lost on the way (an adapter unplugged) ended that pass with a lost contact
    // and a reset to come; its port is opened again now and then.
    if (port_ && port_->IsDeviceLost()) {
        port_->Reopen();
    }
    // With no open port, a test that was asked for ends with NoResult on every pass.
    if (!port_ || !port_->IsOpen()) {
        AbortTest();
        return;
    }
    // The reset and the restored contact come only after the port has been seen open.
    if (resetRequired_) {
        resetRequired_ = false;
        Reset();
        RestoredContact();
    }
    if (configureAll_) {
        configureAll_ = false;
        Configure();
    }
    if (frequencyChanged_.exchange(false)) {
        SendMultitone();
    }
    if (outputImpedanceChanged_.exchange(false)) {
        SendOutputImpedance();
    }
    if (inputImpedanceChanged_.exchange(false)) {
        SendInputImpedance();
    }
    bool test = false;
    {
        std::lock_guard lock(testMutex_);
        // The flag is read under the lock, but the procedure runs outside it, so StartTest and
        // GetTestResult are not blocked during a measurement.
        test = testInProgress_;
    }
    if (test) {
        RunTestProcedure();
    }
    // An idle poll runs once errorPoll has passed since the last poll. Every judged error list
    // restarts that interval, and so does each failed idle poll.
    if (clock_.Steady() - lastErrorPoll_ >= options_.errorPoll) {
        ReadErrorQueue(true);
    }
}

}  // namespace corvane
