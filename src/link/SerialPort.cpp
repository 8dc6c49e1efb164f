/*
 * Drives a POSIX tty as a raw serial port, locked exclusively, with every blocking call bounded by
 * a deadline on the injected clock. OpenDevice opens the device without blocking and takes an
 * flock. It saves the line settings, sets a raw 8-bit format and the speed, and makes reads return
 * at once, so Poll through the clock keeps all the waits. Write, WaitForEvent and Read loop on
 * nonblocking calls and poll. A hard error or a hang-up goes through LoseDevice, which closes the
 * descriptor and marks the device lost. Reopen later opens it again with the stored name, rate and
 * flow control.
 */
#include "link/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "link/SerialPortName.h"
#include "log/LogLevels.h"

namespace corvane {
namespace {

// Pairs a numeric rate with its termios speed constant; only the rates listed in kBaudRates can be
// opened.
struct BaudRate {
    int rate;
    speed_t constant;
};

constexpr BaudRate kBaudRates[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// B0 for a rate the line cannot run at.
speed_t BaudConstant(int baudRate) {
    // An unlisted rate such as 14400 gives B0, which OpenDevice refuses.
    for (const BaudRate& b : kBaudRates) {
        if (b.rate == baudRate) {
            return b.constant;
        }
    }
    return B0;
}

void SetLineFormat(termios& tio, bool ctsFlowControl) {
    // Clears the character size, parity, two stop bits and hardware flow control, then sets 8 data
    // bits with the receiver on and the modem status lines ignored.
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    if (ctsFlowControl) {
        tio.c_cflag |= CRTSCTS;
    }
    // No XON/XOFF, no translation of received bytes; nulls and breaks pass as data.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                     ICRNL | IUCLC | IMAXBEL);
    tio.c_oflag &= ~OPOST;
    // Echo, canonical line editing and signal characters are off, so every byte reaches read() as
    // it came.
    tio.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
}

}  // namespace

CSerialPort::CSerialPort(const std::string& name, const std::string& description,
                         SerialPortTimeouts timeouts, const IClock& clock)
    : log_(name, description, loglevel::kAlways, false), timeouts_(timeouts), clock_(clock) {}

CSerialPort::~CSerialPort() {
    Close();
}

SteadyTime CSerialPort::Deadline(std::chrono::milliseconds limit) const {
    return clock_.Steady() + limit;
}

// Waits for the events until the deadline.
CSerialPort::PollResult CSerialPort::Poll(short events, SteadyTime deadline) const {
    // revents starts at 0 and is filled in by the clock's poll.
    pollfd p{fd_, events, 0};
    const int n = clock_.Poll(p, deadline);
    if (n < 0) {
        return PollResult::kFailed;
    }
    if (n == 0) {
        return PollResult::kTimeout;
    }
    // An error, a hang-up or an invalid descriptor is reported even if the awaited event is also
    // set.
    if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return PollResult::kHangUp;
    }
    return PollResult::kReady;
}

// Returns true only for kReady. A timeout leaves the port open, while a failed poll or a hang-up
// also closes it through LoseDevice.
bool CSerialPort::ReportPollFailure(PollResult result, const char* failedText) {
    switch (result) {
        case PollResult::kReady:
            return true;
        case PollResult::kTimeout:
            log_.Printf(loglevel::kFailure, "WaitForSingleObject has timed out!");
            break;
        case PollResult::kFailed:
            log_.Printf(loglevel::kFailure, "%s", failedText);
            LoseDevice();
            break;
        case PollResult::kHangUp:
            log_.Printf(loglevel::kFailure, "An error occurred in the overlapped operation!");
            LoseDevice();
            break;
    }
    return false;
}

bool CSerialPort::Open(const std::string& portName, int baudRate, bool ctsFlowControl) {
    log_.Printf(loglevel::kTrace, "Open the serial port");
    // Close also clears deviceLost_, so an explicit Open starts without a pending reopen.
    Close();
    portName_ = portName;
    baudRate_ = baudRate;
    ctsFlowControl_ = ctsFlowControl;
    // A failed explicit open logs at kAlways; Reopen's tries log at trace.
    return OpenDevice(loglevel::kAlways);
}

bool CSerialPort::Reopen() {
    // With no loss pending, Reopen only reports whether the port is open.
    if (!deviceLost_) {
        return IsOpen();
    }
    const SteadyTime now = clock_.Steady();
    // Tries are spaced by timeouts_.reopen. Example: a loss at t=0 with 5000 ms allows a first try
    // at 5000; if that try fails, the next waits until 10000.
    if (now < nextReopen_) {
        return false;
    }
    nextReopen_ = now + timeouts_.reopen;
    log_.Printf(loglevel::kTrace, "Open the serial port");
    if (!OpenDevice(loglevel::kTrace)) {
        // LoseDevice zeroes failedReopens_, so only the first failed try after each loss is logged
        // as a notice.
        log_.Printf(failedReopens_++ == 0 ? loglevel::kNotice : loglevel::kTrace,
                    "Could not reopen the port %s (error %d)", portName_.c_str(),
                    openFailure_.error);
        return false;
    }
    deviceLost_ = false;
    log_.Printf(loglevel::kNotice, "Reopened the port %s", portName_.c_str());
    return true;
}

void CSerialPort::LoseDevice() {
    // A port already closed is not lost again, so a later failure neither logs again nor moves the
    // reopen time.
    if (fd_ < 0) {
        return;
    }
    // A device that is gone has no settings to put back.
    ::close(fd_);
    fd_ = -1;
    deviceLost_ = true;
    failedReopens_ = 0;
    nextReopen_ = clock_.Steady() + timeouts_.reopen;
    log_.Printf(loglevel::kNotice,
                "The port %s hung up or failed: it is closed, and reopened every %lld ms",
                portName_.c_str(), static_cast<long long>(timeouts_.reopen.count()));
}

bool CSerialPort::OpenDevice(int failureLevel) {
    openFailure_ = {};
    const std::string path = SerialDevicePath(portName_);
    // O_NONBLOCK keeps open and the later reads and writes from blocking. O_NOCTTY keeps the tty
    // from becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // A device already locked by another process is refused. The failure is recorded as the open
    // step, with the errno of whichever call failed.
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        openFailure_ = {SerialOpenStep::kOpen, errno};
        if (fd >= 0) {
            ::close(fd);
        }
        log_.Printf(failureLevel, "Could not open the port");
        return false;
    }
    // Each failure after the open puts back what the port had and closes it.
    const auto fail = [this, fd](SerialOpenStep step, const char* text) {
        openFailure_ = {step, errno};
        log_.Printf(loglevel::kFailure, "%s", text);
        // When tcgetattr failed, saved_ holds nothing read from this device, so it is not written
        // back.
        if (step != SerialOpenStep::kGetSettings) {
            ::tcsetattr(fd, TCSANOW, &saved_);
        }
        ::close(fd);
        return false;
    };

    log_.Printf(loglevel::kTrace, "Device Control Block (DCB) settings");
    if (::tcgetattr(fd, &saved_) != 0) {
        return fail(SerialOpenStep::kGetSettings, "Could not read the Device Control Block (DCB)!");
    }
    termios tio = saved_;
    const speed_t speed = BaudConstant(baudRate_);
    if (speed == B0) {
        log_.Printf(loglevel::kFailure, "Unsupported baud rate %d!", baudRate_);
        // errno is set by hand so the failure record carries an error for the unsupported rate.
        errno = EINVAL;
        return fail(SerialOpenStep::kSetSettings, "Could not set the Device Control Block (DCB)!");
    }
    SetLineFormat(tio, ctsFlowControl_);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        return fail(SerialOpenStep::kSetSettings, "Could not set the Device Control Block (DCB)!");
    }

    log_.Printf(loglevel::kTrace, "Read/Write time-outs settings");
    // The settings are read back after being set, so the time-out change builds on what the driver
    // kept.
    if (::tcgetattr(fd, &tio) != 0) {
        return fail(SerialOpenStep::kGetTimeouts, "Could not read the time-outs!");
    }
    // Reads return at once; the time-outs are kept by poll().
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        return fail(SerialOpenStep::kSetTimeouts, "Could not set the time-outs!");
    }

    // Pseudo-terminals and some adapters have no modem lines; that is not an error.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd, TIOCMBIS, &lines) != 0) {
        log_.Printf(loglevel::kTrace, "DTR and RTS are not supported by the device (error %d)",
                    errno);
    }
    // fd_ is set only after every step has passed, so IsOpen stays false during and after a failed
    // open.
    fd_ = fd;
    return true;
}

bool CSerialPort::Write(const uint8_t* bytes, size_t count) {
    log_.Dump(loglevel::kWire, "Write", bytes, count);
    if (fd_ < 0) {
        log_.Printf(loglevel::kFailure, "The serial port is not opened!");
        return false;
    }
    // One deadline covers the whole write, however many partial writes it takes.
    const SteadyTime deadline = Deadline(timeouts_.write);
    bool waited = false;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Any error other than EINTR or EAGAIN loses the device. EAGAIN or a zero-byte write waits
        // for POLLOUT until the deadline.
        if (n < 0 && errno != EAGAIN) {
            log_.Printf(loglevel::kFailure, "WriteFile failed, but isn't delayed!");
            LoseDevice();
            return false;
        }
        waited = true;
        if (!ReportPollFailure(Poll(POLLOUT, deadline),
                               "An error has occurred in WaitForSingleObject!")) {
            return false;
        }
    }
    log_.Printf(loglevel::kTrace,
                waited ? "WriteFile completed successfully!" : "WriteFile completed immediately!");
    return true;
}

bool CSerialPort::WaitForEvent() {
    if (fd_ < 0) {
        log_.Printf(loglevel::kFailure, "The Serial Port is not opened!");
        return false;
    }
    log_.Printf(loglevel::kTrace, "Wait for an event to occur for the port");
    if (!ReportPollFailure(Poll(POLLIN, Deadline(timeouts_.wait)),
                           "Error in the WaitForSingleObject!")) {
        return false;
    }
    log_.Printf(loglevel::kTrace, "Event occurred for the port");
    return true;
}

bool CSerialPort::Read(uint8_t* buffer, size_t capacity, size_t& count) {
    return Read(buffer, capacity, count, timeouts_.read);
}

bool CSerialPort::Read(uint8_t* buffer, size_t capacity, size_t& count,
                       std::chrono::milliseconds wait) {
    // count and readTimedOut_ are reset first, so every return leaves them describing this call.
    count = 0;
    readTimedOut_ = false;
    if (fd_ < 0) {
        log_.Printf(loglevel::kFailure, "The Serial Port is not opened!");
        return false;
    }
    if (buffer == nullptr || capacity == 0) {
        log_.Printf(loglevel::kFailure, "ReadFile failed, error: %d", EINVAL);
        return false;
    }
    const SteadyTime deadline = Deadline(wait);
    bool waited = false;
    for (;;) {
        // Returns the first nonempty chunk and does not wait to fill the capacity.
        const ssize_t n = ::read(fd_, buffer, capacity);
        if (n > 0) {
            count = static_cast<size_t>(n);
            log_.Printf(loglevel::kTrace, waited ? "ReadFile completed successfully!"
                                                 : "ReadFile completed immediately!");
            log_.Dump(loglevel::kWire, "Read", buffer, count);
            return true;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            log_.Printf(loglevel::kFailure, "ReadFile failed, error: %d", errno);
            LoseDevice();
            return false;
        }
        // A raw tty reads 0 bytes when none are there; after poll said there were, the
        // line has ended.
        if (n == 0 && waited) {
            log_.Printf(loglevel::kFailure, "An error occurred in the overlapped operation!");
            LoseDevice();
            return false;
        }
        waited = true;
        const PollResult result = Poll(POLLIN, deadline);
        // Recorded before ReportPollFailure, so ReadTimedOut tells a plain timeout apart from a
        // failure.
        readTimedOut_ = result == PollResult::kTimeout;
        if (!ReportPollFailure(result, "An error has occurred in WaitForSingleObject!")) {
            return false;
        }
    }
}

void CSerialPort::DiscardInput() {
    if (fd_ >= 0) {
        ::tcflush(fd_, TCIFLUSH);
    }
}

bool CSerialPort::Close() {
    // Cleared even when no port is open, so Reopen stops trying after any Close.
    deviceLost_ = false;
    if (fd_ < 0) {
        return false;
    }
    const int fd = fd_;
    // fd_ is cleared before the closing calls, so the port counts as closed even if they fail.
    fd_ = -1;
    // Settings are written back only after RestoreSettingsOnClose was called.
    if (restoreOnClose_ && ::tcsetattr(fd, TCSANOW, &saved_) != 0) {
        log_.Printf(loglevel::kFailure, "Could not restore the port's settings!");
    }
    if (::close(fd) != 0) {
        log_.Printf(loglevel::kFailure, "Could not close the port!");
        return false;
    }
    return true;
}

}  // namespace corvane
