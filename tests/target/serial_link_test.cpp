#include "platform/driver_errors.h"
#include "platform/port_driver.h"
#include "platform/serial_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The master side of a pseudo-terminal whose slave VELDRAN_COM1 names.
class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_path_ = ptsname(master_);
        setenv("VELDRAN_COM1", slave_path_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VELDRAN_COM1");
        if (master_ >= 0) close(master_);
    }
    // The bytes that reach the master: until `count` have come (or the
    // deadline, which is generous for a loaded machine), and then any more
    // that follow at once, so that a byte too many is seen as well.
    std::vector<uint8_t> MasterReads(std::size_t count, int deadline_ms = 30000) {
        std::vector<uint8_t> got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
        pollfd p{master_, POLLIN, 0};
        for (;;) {
            int wait = 20;
            if (got.size() < count) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
                if (left.count() <= 0) break;
                wait = static_cast<int>(left.count());
            }
            if (poll(&p, 1, wait) <= 0 || !(p.revents & POLLIN)) break;
            uint8_t buffer[64];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

    int master_ = -1;
    std::string slave_path_;
};

TEST_F(PseudoTerminal, ComPortNamedByTheEnvironmentMovesBytesBothWays) {
    EXPECT_EQ(SerialDevicePath(1), slave_path_);
    EXPECT_EQ(SerialDevicePath(2), "/dev/ttyS1");
    SerialLink link;
    ASSERT_EQ(link.Open(1, 768), 0) << "76800 bit/s through the arbitrary-rate interface";
    EXPECT_EQ(link.break_mode(), SerialLink::BreakMode::InBand);

    const uint8_t out[] = {0xAA, 0x00, 0x0D, 0x0A, 0x11, 0x13, 0xFF};
    ASSERT_EQ(link.PutBlock(out), 0);
    EXPECT_EQ(MasterReads(sizeof out), std::vector<uint8_t>(std::begin(out), std::end(out)))
        << "raw: nothing translated";

    ASSERT_EQ(write(master_, out, sizeof out), static_cast<ssize_t>(sizeof out));
    uint8_t first = 0;
    ASSERT_EQ(link.GetChar(first, 30000), 0);
    EXPECT_EQ(first, 0xAA);
    // The rest crosses the pseudo-terminal by the kernel's own work: a
    // deadline for a loaded machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (link.GetCheck() < 6 && std::chrono::steady_clock::now() < end) usleep(1000);
    EXPECT_EQ(link.GetCheck(), 6);
    uint8_t rest[6] = {};
    ASSERT_EQ(link.GetBlock(rest, 30000), 0);
    EXPECT_EQ(std::vector<uint8_t>(rest, rest + 6), std::vector<uint8_t>(out + 1, out + 7));
}

// A run's wait for its stop byte ends when the byte comes, not at a tick.
TEST_F(PseudoTerminal, AWaitForInputEndsWhenAByteWaits) {
    SerialLink link;
    EXPECT_FALSE(link.WaitForInput(0)) << "not open: nothing to wait on";
    ASSERT_EQ(link.Open(1, 96), 0);
    const uint8_t stop[] = {0xFF, 0x01, 0x02};
    ASSERT_EQ(write(master_, stop, sizeof stop), static_cast<ssize_t>(sizeof stop));
    ASSERT_TRUE(link.WaitForInput(30000));
    EXPECT_GT(link.GetCheck(), 0);
    // The bytes read ahead with the first still count as waiting, in order.
    uint8_t first = 0;
    ASSERT_EQ(link.GetChar(first, 30000), 0);
    EXPECT_TRUE(link.WaitForInput(30000));
    uint8_t rest[2] = {};
    ASSERT_EQ(link.GetBlock(rest, 30000), 0);
    EXPECT_EQ(std::vector<uint8_t>({first, rest[0], rest[1]}), std::vector<uint8_t>(std::begin(stop), std::end(stop)));
}

TEST_F(PseudoTerminal, BytesDrainedBeforeTheCloseAllReachTheOtherEnd) {
    SerialLink link;
    EXPECT_EQ(link.Drain(), kDrvNotStarted);
    ASSERT_EQ(link.Open(1, 96), 0);
    // What a close sends: the monitor's quiet stop, straight before the line goes.
    const uint8_t out[] = {0x00, 0x7B};
    ASSERT_EQ(link.PutBlock(out), 0);
    EXPECT_EQ(link.Drain(), 0);
    link.Close();
    EXPECT_EQ(MasterReads(sizeof out), std::vector<uint8_t>(std::begin(out), std::end(out)));
}

TEST_F(PseudoTerminal, ReceiveTimesOutAgainstTheDeadline) {
    SerialLink link;
    ASSERT_EQ(link.Open(1, 96), 0);
    const uint64_t start = HostClock().NowMs();
    uint8_t byte = 0;
    EXPECT_EQ(link.GetChar(byte, 60), kDrvReceiveTimeout);
    EXPECT_GE(HostClock().NowMs() - start, 60u);
    uint8_t block[4];
    EXPECT_EQ(link.GetBlock(block, 30), kDrvReceiveTimeout);
}

TEST_F(PseudoTerminal, BreakIsInBandOnAPtyAndALineBreakOnAUart) {
    SerialLink link;
    ASSERT_EQ(link.Open(1, 96), 0);
    EXPECT_EQ(link.SendBreak(), 0);
    EXPECT_EQ(MasterReads(1), std::vector<uint8_t>{0xFE});
    // A UART's break is a line condition, no byte: a pty shows nothing of it.
    link.set_break_mode(SerialLink::BreakMode::Uart);
    EXPECT_EQ(link.SendBreak(), 0);
    EXPECT_TRUE(MasterReads(1, 100).empty());
}

TEST_F(PseudoTerminal, OpenIsExclusiveAndAGoneBoardIsACommunicationError) {
    SerialLink link;
    ASSERT_EQ(link.Open(1, 96), 0);
    if (geteuid() != 0) {  // the superuser passes an exclusive lock
        SerialLink second;
        EXPECT_EQ(second.Open(1, 96), kDrvCannotConnect);
    }
    EXPECT_EQ(link.GetCheck(), 0) << "a quiet line that holds";
    close(master_);
    master_ = -1;
    // Nothing waits on the hung-up line, yet a read answers at once, so that
    // a poll that asks before it reads learns of the failure.
    EXPECT_GT(link.GetCheck(), 0);
    uint8_t byte = 0;
    EXPECT_EQ(link.GetChar(byte, 1000), kDrvCommunicationError);
    uint8_t block[4];
    EXPECT_EQ(link.GetBlock(block, 1000), kDrvCommunicationError);
    EXPECT_EQ(link.PutChar(0xAA), kDrvCommunicationError);
}

TEST(PortDriver, CardsThatCannotExistAnswerTheirMissingCardErrors) {
    ByteLink& driver = PortDriver();
    EXPECT_EQ(driver.Open(kPortIsa, 0x300), kDrvIsaBadPort);
    EXPECT_EQ(driver.Open(kPortPci, 0), kDrvPciNotFound);
    EXPECT_EQ(driver.Open(kPortLpt, 1), kDrvLptNotFound);
    EXPECT_EQ(driver.PutChar(0), kDrvNotStarted);
    EXPECT_EQ(driver.GetCheck(), 0);
    SerialLink link;
    EXPECT_EQ(link.OpenPath("/nonexistent/tty", 96), kDrvCannotConnect);
}

}  // namespace
