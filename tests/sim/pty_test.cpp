// The v850sim program on a pseudo-terminal: a host opens the slave, closes
// it, opens it again; a fault file changes what the monitor says; a die-after
// fault ends the process mid-transfer; a program can be in memory from the start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/board_identity.h"
#include "support/child_process.h"

namespace {

class PtyBoard {
public:
    explicit PtyBoard(const std::string& faults_text = "", const std::vector<std::string>& extra = {}) {
        dir_ = testing::TempDir() + "v850sim_pty_" + std::to_string(getpid()) + "_" + std::to_string(++serial_);
        mkdir(dir_.c_str(), 0700);
        path_ = dir_ + "/board";
        std::vector<std::string> args = {std::string(VELDRAN_BIN_DIR) + "/v850sim", "--pty", path_};
        if (!faults_text.empty()) {
            const std::string plan = dir_ + "/faults.txt";
            std::ofstream(plan) << faults_text;
            args.insert(args.end(), {"--faults", plan});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = ForkEndingWithTheTest();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        WaitWhileRunning(pid_, [this] { return access(path_.c_str(), F_OK) == 0; });
    }
    ~PtyBoard() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        unlink(path_.c_str());
        unlink((dir_ + "/faults.txt").c_str());
        rmdir(dir_.c_str());
    }
    const std::string& Path() const { return path_; }
    // Exit status once the process has ended, else -1.
    int Exit() {
        const int status = WaitExit(pid_);
        if (status >= 0) pid_ = -1;
        return status;
    }

private:
    static inline int serial_ = 0;
    std::string dir_, path_;
    pid_t pid_ = -1;
};

class Host {
public:
    explicit Host(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {
        termios t{};
        if (fd_ >= 0 && tcgetattr(fd_, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(fd_, TCSANOW, &t);
        }
    }
    ~Host() {
        if (fd_ >= 0) close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }
    void Send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // The n bytes expected, or fewer when they did not come within half a
    // minute (a deadline for a loaded machine, not a time the board takes).
    std::vector<uint8_t> Receive(size_t n, int timeout_ms = 30000) {
        std::vector<uint8_t> out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                uint8_t b[256];
                const ssize_t got = read(fd_, b, std::min(sizeof b, n - out.size()));
                if (got > 0) out.insert(out.end(), b, b + got);
            }
        }
        return out;
    }

private:
    int fd_;
};

std::vector<uint8_t> Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

std::vector<uint8_t> Command(uint8_t command, std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes = {command};
    for (uint32_t w : words) {
        const auto le = Le32(w);
        bytes.insert(bytes.end(), le.begin(), le.end());
    }
    return bytes;
}

// The first word of a reply of n bytes, or nothing when fewer arrived.
std::optional<uint32_t> FirstWord(Host& host, size_t n) {
    const auto reply = host.Receive(n);
    if (reply.size() != n) return std::nullopt;
    return uint32_t(reply[0]) | uint32_t(reply[1]) << 8 | uint32_t(reply[2]) << 16 | uint32_t(reply[3]) << 24;
}

TEST(Pty, HostOpensClosesAndOpensAgain) {
    PtyBoard board;
    {
        Host host(board.Path());
        ASSERT_TRUE(host.Ok());
        host.Send({0xAA});
        EXPECT_EQ(host.Receive(1), std::vector<uint8_t>{0xAA});
        // Write a word the second connection must still find.
        host.Send(Command('E', {0x03E00100, 0xCAFEF00D}));
        EXPECT_EQ(host.Receive(1).size(), 1u);
    }
    // The board listens again once it has taken the hang-up: a connection
    // made before then goes unanswered and is made again.
    std::optional<Host> again;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        again.emplace(board.Path());
        if (again->Ok()) {
            again->Send({0xAA});
            if (again->Receive(1, 100) == std::vector<uint8_t>{0xAA}) break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        again.reset();
    }
    ASSERT_TRUE(again.has_value()) << "the board did not listen again";
    again->Send(Command('B', {0x03E00100}));
    EXPECT_EQ(FirstWord(*again, 5), 0xCAFEF00Du);
}

TEST(Pty, FaultFileChangesTheBoardIdentifier) {
    PtyBoard board("# a board of another type\nboard-id 0x12345678\n");
    Host host(board.Path());
    ASSERT_TRUE(host.Ok());
    host.Send({'|'});
    EXPECT_EQ(FirstWord(host, 8), 0x12345678u);
}

TEST(Pty, LoadPutsTheProgramInMemoryBeforeTheHostComes) {
    PtyBoard board("", {"--load", std::string(VELDRAN_TEST_DATA) + "/sim/build/demo-O0.elf"});
    Host host(board.Path());
    ASSERT_TRUE(host.Ok());
    host.Send(Command('B', {0x03E00000}));
    EXPECT_EQ(FirstWord(host, 5), 0x7FF00623u);  // mov 0x3e77ff0, sp
}

TEST(Pty, DieAfterEndsTheProcessMidTransfer) {
    PtyBoard board("die-after 3\n");
    Host host(board.Path());
    ASSERT_TRUE(host.Ok());
    host.Send({0xAA});
    EXPECT_EQ(host.Receive(1), std::vector<uint8_t>{0xAA});
    host.Send({'P', 0x00});
    EXPECT_EQ(board.Exit(), 3);
}

}  // namespace
