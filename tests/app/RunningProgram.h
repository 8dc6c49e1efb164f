#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fakes/TempDir.h"

extern char** environ;

namespace corvane::testing {

// The profile that names the controller's serial line.
inline std::string SerialProfile(const std::string& serialPort) {
    return "[Settings\\Configuration]\nQuillexConnectionType=0\nQuillexSerialPort=" + serialPort +
           "\n";
}

// The count of a text in the log.
inline size_t Occurrences(const std::string& log, const std::string& text) {
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

// How the program is started.
struct ProgramStart {
    // Variables added to the environment.
    std::vector<std::string> environment;
    std::string program = CORVANE_BINARY;
    // A command that runs the program after it (as prlimit and setpriv do), with its arguments.
    std::vector<std::string> through;
    // Standard output and error go into this file of the tree; empty: standard input, output
    // and error closed, as a service manager may start it.
    std::string output = "output.txt";
};

// The program itself (or another build of it), started in bin/ of a temporary tree with a
// temporary config folder that holds the given profile (an empty one leaves a profile already
// there as it is).
class RunningProgram {
public:
    RunningProgram(const TempDir& tree, const std::string& profile, ProgramStart start = {})
        : tree_(tree), output_(start.output) {
        namespace fs = std::filesystem;
        fs::create_directories(tree.Path() / "bin");
        fs::create_directories(tree.Path() / "config/Qelvo");
        const fs::path ini = tree.Path() / "config/Qelvo/vorlin.ini";
        if (!profile.empty() || !fs::exists(ini)) {
            std::ofstream(ini, std::ios::binary) << profile;
        }
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
                entry.rfind("QT_QPA_PLATFORM=", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("XDG_CONFIG_HOME=" + (tree.Path() / "config").string());
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.insert(env.end(), start.environment.begin(), start.environment.end());
        std::vector<char*> envp;
        for (auto& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::vector<std::string> args = start.through;
        args.push_back(start.program);
        args.push_back("-nologo");
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);

        const fs::path old = fs::current_path();
        fs::current_path(tree.Path() / "bin");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string output = (tree.Path() / start.output).string();
        if (start.output.empty()) {
            for (int fd = 0; fd <= 2; ++fd) {
                posix_spawn_file_actions_addclose(&actions, fd);
            }
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT, 0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        spawned_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        fs::current_path(old);
    }
    ~RunningProgram() {
        if (spawned_ && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Spawned() const { return spawned_; }

    std::string Log() const {
        namespace fs = std::filesystem;
        std::string all;
        const fs::path logs = tree_.Path() / "Logs";
        if (fs::is_directory(logs)) {
            for (const auto& entry : fs::directory_iterator(logs)) {
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                all += text.str();
            }
        }
        return all;
    }
    std::string Output() const {
        std::ifstream in(tree_.Path() / output_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Waits, bounded, until the log holds the text or the program ended.
    bool WaitForLog(const std::string& text) {
        using namespace std::chrono_literals;
        for (auto waited = 0ms; waited < 60s; waited += 20ms) {
            if (Log().find(text) != std::string::npos) {
                return true;
            }
            if (Exited()) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // The exit status (128 + the signal for one that ended it), or -1 when the program did not
    // end within the bound.
    int WaitForExit() {
        using namespace std::chrono_literals;
        for (auto waited = 0ms; waited < 60s; waited += 20ms) {
            if (Exited()) {
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    void Signal(int signalNumber) { ::kill(pid_, signalNumber); }
    // SIGTERM and SIGINT in turn, a millisecond apart, until the program has ended; at most
    // the given count.
    void SignalUntilExit(int most) {
        for (int sent = 0; sent < most && !Exited(); ++sent) {
            ::kill(pid_, sent % 2 == 0 ? SIGTERM : SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    bool Exited() {
        if (!exited_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) {
            exited_ = true;
        }
        return exited_;
    }

    const TempDir& tree_;
    std::string output_;
    pid_t pid_ = -1;
    bool spawned_ = false;
    bool exited_ = false;
    int status_ = 0;
};

}  // namespace corvane::testing
