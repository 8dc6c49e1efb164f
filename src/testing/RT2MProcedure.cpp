// The multitone trunk test: an initial test, then a walk over the candidate trunk latencies
// that measures the headroom and repeats the test with the input range it gives.
#include <cmath>

#include "log/LogLevels.h"
#include "platform/Format.h"
#include "settings/AppSettings.h"
#include "testing/RT2M.h"
#include "testing/RT2MErrorTable.h"
#include "testing/RT2MExceptions.h"
#include "testing/RT2MReply.h"

namespace corvane {
namespace {

constexpr int kAttempts = 3;
// Retest codes that Measure reports as kNoTrigger and kOverload; any other retest code gives
// kFailed.
constexpr unsigned kNoTriggerCode = 203;
constexpr unsigned kOverloadCode = 210;
// The range never goes below this; a headroom that asks for less means no signal.
constexpr double kLowestRange = -60.0;

// The range that takes the largest signal the analyzer's inputs can carry.
double MaximumRange() {
    // About 21.58 + 6 = 27.58 dB.
    return 20.0 * std::log10(12.0) + 6.0;
}

}  // namespace

bool CRT2M::TestAbortRequested() const {
    std::lock_guard lock(testMutex_);
    // A test aborts on an explicit abort, or when a newer request has been accepted since this one
    // started.
    return abortRequested_ || runningRequest_ != latestRequest_;
}

CRT2M::Reading CRT2M::Measure(bool level, unsigned durationMs, double& decibels) {
    // The duration plus 500 ms, rounded up to whole seconds. For example, 2300 ms gives (2300 +
    // 500 + 999) / 1000 = 3 s.
    const std::chrono::seconds limit((durationMs + 500 + 999) / 1000);
    const RT2MBand& band = RT2MBandAt(bandIndex_.load());
    // A failed start or a retransmit-class answer takes another attempt; after three attempts the
    // analyzer counts as dead.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (TestAbortRequested()) {
            throw CRT2MTest{};
        }
        if (!Transmit("OUTPUT:MTONE:START")) {
            continue;
        }
        log_.Printf(loglevel::kWire, "Issued command %s", "OUTPUT:MTONE:START");
        // The analyzer answers its error queue once the measurement is done.
        const SteadyTime started = clock_.Steady();
        std::optional<std::vector<unsigned>> codes;
        // The error queue is polled until it gives a valid list, with an abort checked on every
        // poll. The limit is only checked when a fetch fails.
        while (!codes) {
            options_.sleep(options_.resultPoll);
            if (TestAbortRequested()) {
                throw CRT2MTest{};
            }
            codes = FetchErrors();
            if (!codes && clock_.Steady() - started > limit) {
                throw CRT2MDied{};
            }
        }
        const Judgement j = JudgeErrors(*codes);
        if (j.reset) {
            throw CRT2MMode{};
        }
        // Retest is checked before retransmit, so a list that holds both gives a retest reading.
        if (j.retest) {
            const unsigned code = *j.retest;
            log_.Printf(loglevel::kFailure, "Retest required due to error %u: %s", code,
                        LookupRT2MError(code).text);
            if (code == kNoTriggerCode) {
                return Reading::kNoTrigger;
            }
            return code == kOverloadCode ? Reading::kOverload : Reading::kFailed;
        }
        if (j.retransmit) {
            continue;
        }
        if (level) {
            const std::optional<RT2MLevelReading> r =
                ParseRT2MLevel(IssueQuery("MEASUREMENT1:LEVEL?"));
            // A level for any bin other than the band's counts as a failed reading.
            if (!r || r->bin != band.bin) {
                return Reading::kFailed;
            }
            decibels = r->decibels;
            return Reading::kOk;
        }
        const std::optional<double> h = ParseRT2MHeadroom(IssueQuery("MEASUREMENT1:HEADROOM?"));
        if (!h) {
            return Reading::kFailed;
        }
        decibels = *h;
        return Reading::kOk;
    }
    throw CRT2MDied{};
}

void CRT2M::SetTestTimers(unsigned pretrigger, unsigned multitoneLength, unsigned latency) {
    IssueCommand(StrFormat("OUTPUT:MTONE:PRETRIGGERLENGTH %u", pretrigger));
    IssueCommand(StrFormat("OUTPUT:MTONE:MTONELENGTH %u", multitoneLength));
    IssueCommand(StrFormat("INPUT:TRIGGER:TIMEOUT %u", RT2MTriggerTimeout(latency)));
}

void CRT2M::RunTestProcedure() {
    {
        std::lock_guard lock(testMutex_);
        // Records which request is being served, so that a later StartTest that bumps
        // latestRequest_ is seen by TestAbortRequested.
        runningRequest_ = latestRequest_;
    }
    parameters_ = RT2MParametersFrom(settings_.Snapshot());
    const RT2MParameters& p = parameters_;
    const RT2MBand& band = RT2MBandAt(bandIndex_.load());
    const std::vector<unsigned> candidates = RT2MLatencyCandidates(p, band.analysisDelayMs);

    unsigned latency = candidates.front();
    // The initial test uses the first candidate latency, an input range 6 dB above the output
    // level, and a pretrigger that includes the trunk setup delay.
    SendInputRange(p.outputLevelDb + 6.0);
    IssueCommand("INPUT:SYNC INTERNAL");
    SetTestTimers(p.trunkSetupDelay + p.pretriggerLength, p.multitoneLength, latency);
    double level = 0;
    const Reading initial = Measure(true, RT2MTestDuration(p, band, latency, true), level);
    if (initial == Reading::kOk) {
        log_.Printf(loglevel::kTrace,
                    "Initial test succeeded: output level: %d (x0.1 dB); input level %d (x0.1 dB)",
                    outputLevelTenths_, RT2MTenths(level));
        FinishTest(TestResultState::Measured, level);
        return;
    }
    log_.Printf(loglevel::kTrace, "Initial test failed: measuring headroom and trunk latency");
    // An overload moves to the maximum range. It is also remembered, so that a later reading above
    // the noise floor fails the test instead of trying a longer latency.
    bool overload = initial == Reading::kOverload;
    if (overload) {
        SendInputRange(MaximumRange());
    }
    IssueCommand("INPUT:SYNC INTNOHEADER");

    for (size_t i = 0; i < candidates.size(); ++i) {
        latency = candidates[i];
        // For the headroom measurement, the multitone length is set to the candidate latency.
        IssueCommand(StrFormat("OUTPUT:MTONE:MTONELENGTH %u", latency));
        double headroom = 0;
        const unsigned duration = latency + band.analysisDelayMs;
        Reading r = Measure(false, duration, headroom);
        // An overload is measured again only while the range is below the maximum; at the maximum
        // it counts as a failure.
        while (r == Reading::kOverload && MaximumRange() > inputRange_) {
            overload = true;
            SendInputRange(MaximumRange());
            r = Measure(false, duration, headroom);
        }
        if (r != Reading::kOk) {
            log_.Printf(
                loglevel::kTrace,
                "Headroom measurement failed: the trunk (or the RT-2M itself) may be faulty");
            FinishTest(TestResultState::Failed, std::nullopt);
            return;
        }
        // The range is lowered by the headroom beyond 6 dB. For example, a range of 10 with a
        // headroom of 16 gives 10 - (16 - 6) = 0.
        const double range = inputRange_ - (headroom - 6.0);
        // A headroom above the noise floor, or a range below -60, ends the test when an overload
        // was seen; otherwise the next, longer latency is tried.
        if (headroom > p.noiseFloor || range < kLowestRange) {
            if (overload) {
                log_.Printf(loglevel::kTrace,
                            "Measured headroom of %.1f dBVp exceeds noise floor of %.1f dBVp: the "
                            "trunk may be disconnected (or faulty)",
                            headroom, p.noiseFloor);
                FinishTest(TestResultState::Failed, std::nullopt);
                return;
            }
            log_.Printf(loglevel::kTrace,
                        "Measured headroom of %.1f dBVp exceeds noise floor of %.1f dBVp: the "
                        "trunk latency may exceed %u msec",
                        headroom, p.noiseFloor, latency);
            continue;
        }
        log_.Printf(loglevel::kTrace,
                    "Measured headroom of %.1f dBVp within noise floor of %.1f dBVp; trunk "
                    "latency within %u msec",
                    headroom, p.noiseFloor, latency);
        SendInputRange(range);
        IssueCommand("INPUT:SYNC INTERNAL");
        SetTestTimers(p.pretriggerLength, p.multitoneLength, latency);
        // Each candidate not yet tried buys one more try at this latency.
        const size_t repeats = candidates.size() - 1 - i;
        // With four candidates and a match at i = 1, repeats is 2, which allows up to three final
        // measurements.
        for (size_t k = 0;; ++k) {
            if (Measure(true, RT2MTestDuration(p, band, latency, false), level) == Reading::kOk) {
                log_.Printf(loglevel::kTrace,
                            "Final test succeeded: output level: %d (x0.1 dB); input level %d "
                            "(x0.1 dB)",
                            outputLevelTenths_, RT2MTenths(level));
                FinishTest(TestResultState::Measured, level);
                return;
            }
            if (k >= repeats) {
                break;
            }
            log_.Printf(loglevel::kTrace, "Final test failed: repeating test");
        }
        // A final test that fails every try ends the walk; no later candidate is tried.
        break;
    }
    // Also reached when every candidate measured above the noise floor.
    log_.Printf(loglevel::kTrace, "Test failed: the trunk may be faulty");
    FinishTest(TestResultState::Failed, std::nullopt);
}

void CRT2M::FinishTest(TestResultState status, std::optional<double> receivedDb) {
    std::lock_guard lock(testMutex_);
    testInProgress_ = false;
    // Asked again while it ran: the caller no longer waits for this one.
    const bool current = runningRequest_ == latestRequest_ && !abortRequested_;
    abortRequested_ = false;
    if (!current) {
        log_.Printf(loglevel::kTrace, "Test aborted");
        status_ = TestResultState::NoResult;
        result_ = TrunkTestMeasurement{};
        return;
    }
    // Both frequencies are the band's nominal one. The received level is in tenths of a dB, or 0
    // when there is none, and the flag is 1 only for Measured.
    const int nominal = RT2MBandAt(bandIndex_.load()).nominalHz;
    result_.transmittedLevel = outputLevelTenths_;
    result_.transmittedFrequency = nominal;
    result_.receivedFrequency = nominal;
    result_.receivedLevel = receivedDb ? RT2MTenths(*receivedDb) : 0;
    result_.flag = status == TestResultState::Measured ? 1 : 0;
    status_ = status;
}

void CRT2M::AbortTest() {
    std::lock_guard lock(testMutex_);
    // Only a test in progress becomes NoResult. The abort flag is always cleared, so that a stale
    // abort cannot hit the next request.
    if (testInProgress_) {
        log_.Printf(loglevel::kTrace, "Test aborted");
        status_ = TestResultState::NoResult;
        testInProgress_ = false;
    }
    abortRequested_ = false;
}

}  // namespace corvane
