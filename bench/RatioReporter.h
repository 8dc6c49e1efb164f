#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace corvane {

// Prints the runs as usual and keeps the fastest time of each benchmark for the ratios
// (with --benchmark_repetitions, the run least disturbed by other load on the machine), and
// the largest value of each counter, by the benchmark's name and arguments ("BM_X/1"). A run
// that ended in an error has no figures to keep.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string name = run.run_name.function_name;
                const double t = run.GetAdjustedRealTime();
                if (!times.count(name) || t < times[name]) {
                    times[name] = t;
                }
                const std::string withArgs =
                    name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
                for (const auto& [counter, value] : run.counters) {
                    double& largest = counters[withArgs][counter];
                    largest = std::max(largest, static_cast<double>(value));
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;
};

}  // namespace corvane
