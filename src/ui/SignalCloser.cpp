/*
 * Carries the stop signals onto the Qt event loop. Install catches them and watches StopSignalFd
 * with a QSocketNotifier. OnReadable then emits SignalReceived for each byte that IsStopSignal
 * accepts. A file-wide flag allows one installed closer at a time.
 */
#include "ui/SignalCloser.h"

#include <unistd.h>

#include <QSocketNotifier>

#include "log/LogLevels.h"
#include "platform/StopSignals.h"

namespace corvane {
namespace {

bool closerInstalled = false;

}  // namespace

CSignalCloser::CSignalCloser(QObject* parent) : QObject(parent) {}

CSignalCloser::~CSignalCloser() {
    // The notifier is deleted before the signals are released, so nothing still watches the
    // descriptor afterwards.
    delete notifier_;
    if (installed_) {
        ReleaseStopSignals();
        closerInstalled = false;
    }
}

bool CSignalCloser::Install(std::string& error) {
    if (installed_ || closerInstalled) {
        error = "a signal closer is already installed";
        return false;
    }
    if (!CatchStopSignals(error)) {
        return false;
    }
    installed_ = true;
    closerInstalled = true;
    notifier_ = new QSocketNotifier(StopSignalFd(), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &CSignalCloser::OnReadable);
    return true;
}

void CSignalCloser::IgnoreFromNowOn() {
    IgnoreStopSignals();
}

void CSignalCloser::OnReadable() {
    unsigned char bytes[16];
    // At most 16 bytes are read per wake-up, and any left over make the notifier fire again. A
    // failed read returns a negative n, and the loop then does nothing.
    const ssize_t n = ::read(StopSignalFd(), bytes, sizeof bytes);
    for (ssize_t i = 0; i < n; ++i) {
        if (IsStopSignal(bytes[i])) {
            emit SignalReceived(bytes[i]);
        } else {
            // Only the handler writes into the pipe; anything else is no signal.
            log_.Printf(loglevel::kAlways, "Byte %d in the signal pipe ignored: no stop signal",
                        bytes[i]);
        }
    }
}

}  // namespace corvane
