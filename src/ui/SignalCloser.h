#pragma once

#include <QObject>
#include <string>

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"

class QSocketNotifier;

namespace corvane {

// Brings the stop signals (SIGTERM, SIGINT, SIGHUP) onto the event loop: each one caught
// becomes a SignalReceived there, in whatever event loop runs, a box's too.
class CSignalCloser : public QObject {
    Q_OBJECT

public:
    explicit CSignalCloser(QObject* parent = nullptr);
    // Releases the signals, unless told to ignore them from now on.
    ~CSignalCloser() override;
    CSignalCloser(const CSignalCloser&) = delete;
    CSignalCloser& operator=(const CSignalCloser&) = delete;

    // Catches the signals unless they already are (the program catches them first thing).
    // Only one closer can be installed at a time; error says why it could not be.
    bool Install(std::string& error);
    // The program is stopping: the signals are ignored from now on, also once this closer has
    // gone, so that none ends the stop or the exit after it half-way.
    void IgnoreFromNowOn();

signals:
    void SignalReceived(int signalNumber);

private:
    void OnReadable();

    CDiagLogSource log_{"Signals", "Stop Signals", loglevel::kAlways};
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

}  // namespace corvane
