/*
 * Tests CSerialPort and SerialDevicePath on Linux against pseudo-terminals, with the test playing
 * the device by reading and writing the master end. Each fixture makes a fresh pair and a port
 * with short timeouts. The tests check opening and closing, exclusive ownership, raw byte
 * transfer, timeouts, hang-ups and long or stuck writes, largely through the lines logged under
 * "QX_SPort". One case swaps in a manual clock and a symlinked device name to follow how a lost
 * port is reopened on its interval.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fakes/ManualClock.h"
#include "fakes/TempDir.h"
#include "link/LinkTestSupport.h"
#include "link/SerialPort.h"
#include "link/SerialPortName.h"
#include "log/LogLevels.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// A pseudo-terminal pair: the test plays the device on the master.
class Pty {
public:
    Pty() {
        // cfmakeraw gives the slave no input or output processing, so bytes written on the master
        // arrive unchanged.
        termios raw{};
        ::cfmakeraw(&raw);
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, &raw, nullptr) == 0) {
            // If openpty fails the name stays empty, and SetUp turns that into an immediate
            // failure.
            name_ = name;
        }
    }
    ~Pty() {
        CloseMaster();
        if (slave_ >= 0) {
            ::close(slave_);
        }
    }
    const std::string& Name() const { return name_; }
    int Master() const { return master_; }
    void Send(const Bytes& bytes) const {
        // An ASSERT inside this void helper fails the test on a short write, but it returns only
        // from the helper.
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Closing the master and our slave hangs the line up.
    void HangUp() {
        CloseMaster();
        ::close(slave_);
        slave_ = -1;
    }

private:
    void CloseMaster() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }
    int master_ = -1;
    int slave_ = -1;
    std::string name_;
};

constexpr SerialPortTimeouts kFast{300ms, 150ms, 150ms};

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(pty.Name().empty()); }

    testing::LinkLog log;
    Pty pty;
    CSerialPort port{"QX_SPort", "QX_SPort log", kFast};
};

TEST(SerialDevicePathTest, MapsOldComNamesAndKeepsPaths) {
    // COM1, COM2, com10 and COM256 map to a ttyS number one lower, so COM10 becomes /dev/ttyS9,
    // with case ignored. COM0, COM1000, a bare or non-numeric COM, a trailing space, the empty
    // name and real paths all pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM2", "/dev/ttyS1"},
        {"com10", "/dev/ttyS9"},
        {"COM256", "/dev/ttyS255"},
        {"COM0", "COM0"},
        {"COM", "COM"},
        {"COMx", "COMx"},
        {"COM1000", "COM1000"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyS0", "/dev/ttyS0"},
        {"", ""},
        {"COM1 ", "COM1 "},
    };
    for (const auto& [name, path] : cases) {
        EXPECT_EQ(SerialDevicePath(name), path) << name;
    }
}

TEST_F(SerialPortTest, EveryCallOnAClosedPortFailsWithItsMessage) {
    const Bytes frame{0xF0, 0x24};
    EXPECT_FALSE(port.Write(frame.data(), frame.size()));
    EXPECT_FALSE(port.WaitForEvent());
    uint8_t buffer[16];
    // Starts at 99 to show that a failed read still resets the count to 0.
    size_t count = 99;
    EXPECT_FALSE(port.Read(buffer, sizeof(buffer), count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(port.Close());

    const auto lines = log.Lines("QX_SPort");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Write  f0 24");  // the bytes are dumped before the check
    EXPECT_EQ(lines[1], "The serial port is not opened!");
    // The lines are compared exactly, including their differing capitals, so rewording any of
    // these messages breaks the test.
    EXPECT_EQ(lines[2], "The Serial Port is not opened!");
    EXPECT_EQ(lines[3], "The Serial Port is not opened!");
}

TEST_F(SerialPortTest, OpensAPseudoTerminalAlthoughItHasNoModemLines) {
    ASSERT_TRUE(port.Open(pty.Name(), 38400));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(log.Has("QX_SPort", "Open the serial port"));
    EXPECT_TRUE(log.Has("QX_SPort", "Device Control Block (DCB) settings"));
    EXPECT_TRUE(log.Has("QX_SPort", "Read/Write time-outs settings"));
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    // Closing an already closed port reports failure.
    EXPECT_FALSE(port.Close());
}

TEST_F(SerialPortTest, SetsARawLineSoEveryByteValuePasses) {
    ASSERT_TRUE(port.Open(pty.Name(), 9600));
    Bytes all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<uint8_t>(b));
    }
    pty.Send(all);
    Bytes got;
    while (got.size() < all.size()) {
        uint8_t buffer[512];
        size_t count = 0;
        ASSERT_TRUE(port.Read(buffer, sizeof(buffer), count));
        got.insert(got.end(), buffer, buffer + count);
    }
    EXPECT_EQ(got, all);
}

TEST_F(SerialPortTest, FailedOpensLeaveNothingOpen) {
    EXPECT_FALSE(port.Open("/dev/corvane-no-such-port", 38400));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(log.Has("QX_SPort", "Could not open the port"));

    // 12345 is not a supported rate, so the open fails even though the device exists. The second
    // port opening the same pty afterwards shows that neither failed attempt kept hold of it.
    EXPECT_FALSE(port.Open(pty.Name(), 12345));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(log.Has("QX_SPort", "Unsupported baud rate 12345!"));

    // The device is not held by the failed attempt.
    CSerialPort other("QX_SPort", "QX_SPort log", kFast);
    EXPECT_TRUE(other.Open(pty.Name(), 38400));
}

TEST_F(SerialPortTest, IsOpenedExclusively) {
    ASSERT_TRUE(port.Open(pty.Name(), 38400));
    CSerialPort other("QX_SPort", "QX_SPort log", kFast);
    // While the first port holds the device a second open fails, and after Close it succeeds.
    EXPECT_FALSE(other.Open(pty.Name(), 38400));
    port.Close();
    EXPECT_TRUE(other.Open(pty.Name(), 38400));
}

TEST_F(SerialPortTest, OpeningAgainReleasesTheFirstDevice) {
    Pty second;
    ASSERT_TRUE(port.Open(pty.Name(), 38400));
    ASSERT_TRUE(port.Open(second.Name(), 38400));
    CSerialPort other("QX_SPort", "QX_SPort log", kFast);
    EXPECT_TRUE(other.Open(pty.Name(), 38400));  // not leaked, so not locked
    // The second pty is now held by port, so another open of it is refused.
    EXPECT_FALSE(other.Open(second.Name(), 38400));
}

TEST_F(SerialPortTest, WaitAndReadTimeOutWithoutInput) {
    ASSERT_TRUE(port.Open(pty.Name(), 38400));
    EXPECT_FALSE(port.WaitForEvent());
    uint8_t buffer[16];
    size_t count = 0;
    EXPECT_FALSE(port.Read(buffer, sizeof(buffer), count));
    // A timed-out read is marked as such so callers can tell it from a failure; the hang-up test
    // below expects the opposite.
    EXPECT_TRUE(port.ReadTimedOut());
    // One timeout line comes from the wait and one from the read.
    EXPECT_EQ(log.Count("QX_SPort", "WaitForSingleObject has timed out!"), 2);
}

TEST_F(SerialPortTest, WaitAndReadReportTheBytesThatCame) {
    ASSERT_TRUE(port.Open(pty.Name(), 38400));
    pty.Send({0xF0, 0x24, 0x01});
    ASSERT_TRUE(port.WaitForEvent());
    uint8_t buffer[16];
    size_t count = 0;
    ASSERT_TRUE(port.Read(buffer, sizeof(buffer), count));
    EXPECT_EQ(Bytes(buffer, buffer + count), (Bytes{0xF0, 0x24, 0x01}));
    EXPECT_TRUE(log.Has("QX_SPort", "Event occurred for the port"));
    EXPECT_TRUE(log.Has("QX_SPort", "Read  f0 24 01"));
}

TEST_F(SerialPortTest, ReadTakesNoMoreThanTheBufferHolds) {
    ASSERT_TRUE(port.Open(pty.Name(), 38400));
    pty.Send(Bytes(100, 0x41));
    uint8_t buffer[40];
    size_t count = 0;
    ASSERT_TRUE(port.Read(buffer, sizeof(buffer), count));
    EXPECT_LE(count, sizeof(buffer));
    // A null buffer of size zero is refused, not read into.
    EXPECT_FALSE(port.Read(nullptr, 0, count));
}

TEST_F(SerialPortTest, AHungUpLineIsAFailureNotAnEvent) {
    ASSERT_TRUE(port.Open(pty.Name(), 38400));
    pty.HangUp();
    EXPECT_FALSE(port.WaitForEvent());
    uint8_t buffer[16];
    size_t count = 0;
    EXPECT_FALSE(port.Read(buffer, sizeof(buffer), count));
    EXPECT_FALSE(port.ReadTimedOut());  // a failure the caller must not wait out
    const Bytes frame{0xF0};
    EXPECT_FALSE(port.Write(frame.data(), frame.size()));
    EXPECT_FALSE(log.Has("QX_SPort", "Event occurred for the port"));
}

// An adapter unplugged and plugged back: its by-id name goes with it and comes back naming
// a new device.
TEST_F(SerialPortTest, ALostDeviceIsReopenedAtItsIntervalOnceItsNameIsBack) {
    // Setting this source's level to notice hides trace lines, so the exact list checked below
    // holds only the three notices.
    Profile().WriteProfileInt(CDiagLogSource::kLevelSection, "QX_SPort", loglevel::kNotice);
    testing::ManualClock clock;
    // The fourth timeout is the reopen interval, 5 s, as the logged loss message states. The
    // manual clock decides when it has passed.
    CSerialPort lost("QX_SPort", "QX_SPort log", {300ms, 150ms, 150ms, 5s}, clock);
    testing::TempDir dir;
    const std::string byId = dir / "usb-Qelvo_Quillex-if00-port0";
    // The port is opened through a symlink, so removing the link and making it again stands for
    // the name going away and coming back.
    std::filesystem::create_symlink(pty.Name(), byId);
    ASSERT_TRUE(lost.Open(byId, 38400));

    pty.HangUp();
    std::filesystem::remove(byId);
    EXPECT_FALSE(lost.WaitForEvent());
    EXPECT_TRUE(lost.IsDeviceLost());
    EXPECT_FALSE(lost.IsOpen());
    // Reopen is called at each whole second from 0 to 11 s. Attempts fall due only at 5 s and 10
    // s, and both fail because the link is gone; the clock ends at 12 s.
    for (int second = 0; second < 12; ++second) {  // tried at 5 s and 10 s
        EXPECT_FALSE(lost.Reopen());
        clock.Advance(1s);
    }
    Pty back;
    std::filesystem::create_symlink(back.Name(), byId);
    // At 12 s the next attempt, due at 15 s, is not yet made even though the name is back;
    // advancing three seconds reaches it.
    EXPECT_FALSE(lost.Reopen());  // not before 15 s
    clock.Advance(3s);
    ASSERT_TRUE(lost.Reopen());
    EXPECT_FALSE(lost.IsDeviceLost());
    back.Send({0x41});
    uint8_t byte = 0;
    size_t count = 0;
    ASSERT_TRUE(lost.Read(&byte, 1, count));
    EXPECT_EQ(byte, 0x41);
    // Only the loss, the first failed try and the return are logged above the trace level.
    const std::vector<std::string> expected{
        "The port " + byId + " hung up or failed: it is closed, and reopened every 5000 ms",
        "Could not reopen the port " + byId + " (error 2)", "Reopened the port " + byId};
    // The second failed attempt, at 10 s, is not logged; only the first failure is.
    EXPECT_EQ(log.Lines("QX_SPort"), expected);

    // A port its owner closes is not reopened.
    back.HangUp();
    EXPECT_FALSE(lost.Read(&byte, 1, count));
    EXPECT_TRUE(lost.IsDeviceLost());
    // Close clears the lost state, so no Reopen call tries again even after the interval passes.
    lost.Close();
    EXPECT_FALSE(lost.IsDeviceLost());
    clock.Advance(10s);
    EXPECT_FALSE(lost.Reopen());
}

TEST_F(SerialPortTest, WritesEveryByteOfALongBlock) {
    // Ten-second timeouts let the write wait while a reader drains the master in chunks.
    CSerialPort patient("QX_SPort", "QX_SPort log", {10s, 10s, 10s});
    ASSERT_TRUE(patient.Open(pty.Name(), 38400));
    // A 256 KiB block needs many partial writes to get through the terminal. The i*7 pattern makes
    // lost or reordered bytes show in the comparison.
    Bytes block(256 * 1024);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<uint8_t>(i * 7);
    }
    Bytes received;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        // The reader stops once it has everything, or once the write has returned and a 100 ms
        // poll finds nothing. received is touched only by this thread until join.
        while (!done || received.size() < block.size()) {
            pollfd p{pty.Master(), POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                if (done) {
                    break;
                }
                continue;
            }
            uint8_t buffer[8192];
            const ssize_t n = ::read(pty.Master(), buffer, sizeof(buffer));
            if (n > 0) {
                received.insert(received.end(), buffer, buffer + n);
            }
        }
    });
    const bool written = patient.Write(block.data(), block.size());
    done = true;
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(received, block);
}

TEST_F(SerialPortTest, AWriteThatCannotFinishFails) {
    ASSERT_TRUE(port.Open(pty.Name(), 38400));
    const Bytes block(1024 * 1024, 0x55);  // more than the terminal holds; nobody reads
    // With nobody reading, the terminal fills and Write gives up at its timeout instead of
    // blocking, and no completion line is logged.
    EXPECT_FALSE(port.Write(block.data(), block.size()));
    EXPECT_TRUE(log.Has("QX_SPort", "WaitForSingleObject has timed out!"));
    EXPECT_FALSE(log.Has("QX_SPort", "WriteFile completed successfully!"));
}

}  // namespace
}  // namespace corvane
