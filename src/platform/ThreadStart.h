#pragma once

#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace corvane {

// The system refused a thread (no memory for its stack, the process limit): the program cannot
// run as it must, and its start-up ends saying which thread it was.
class ThreadRefused : public std::runtime_error {
public:
    explicit ThreadRefused(const std::string& text) : std::runtime_error(text) {}
};

// Runs start, which starts the named thread; the system's refusal becomes a ThreadRefused.
template <typename Start>
void StartNamedThread(const std::string& name, Start start) {
    try {
        start();
    } catch (const std::system_error& e) {
        throw ThreadRefused(name + ": " + e.code().message());
    }
}

// A worker's thread running run; stopped reads false while it may run. When the system refuses
// the thread, stopped stays true, so a stop has nothing to wait for, and the refusal is thrown.
template <typename Run>
std::thread StartWorkerThread(std::atomic<bool>& stopped, Run run) {
    stopped = false;
    try {
        return std::thread(std::move(run));
    } catch (...) {
        stopped = true;
        throw;
    }
}

}  // namespace corvane
