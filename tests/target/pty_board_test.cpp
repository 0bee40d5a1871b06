// The whole link on real time: the simulated board program serving its
// monitor on a pseudo-terminal, the serial back end opening the slave that
// VELDRAN_COM1 names, and the break signal sent in-band.
#include "link_fixture.h"
#include "support/child_process.h"
#include "target/board_api.h"
#include "target/link_errors.h"
#include "target/monitor_protocol.h"

#include <chrono>
#include <fstream>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint32_t kCode = 0x03E01000;

class PtyBoard : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        path_ = std::filesystem::current_path() / "board";
        setenv("VELDRAN_COM1", path_.c_str(), 1);
        LvdResetState();
    }
    void TearDown() override {
        unsetenv("VELDRAN_COM1");
        StopBoard();
        LvdResetState(&mon, &clock);
        LinkTest::TearDown();
    }
    // Starts the board program on the pty linked at path_, with a fault plan if given.
    void StartBoard(const std::string& faults = "") {
        const std::string program = std::string(VELDRAN_BIN_DIR) + "/v850sim";
        const std::string plan = (std::filesystem::current_path() / "faults.txt").string();
        if (!faults.empty()) std::ofstream(plan) << faults << "\n";
        std::filesystem::remove(path_);
        pid_ = ForkEndingWithTheTest();
        if (pid_ == 0) {
            if (faults.empty())
                execl(program.c_str(), program.c_str(), "--pty", path_.c_str(), static_cast<char*>(nullptr));
            else
                execl(program.c_str(), program.c_str(), "--pty", path_.c_str(), "--faults", plan.c_str(),
                      static_cast<char*>(nullptr));
            _exit(127);
        }
        WaitWhileRunning(pid_, [this] { return std::filesystem::is_symlink(path_); });
        ASSERT_TRUE(std::filesystem::is_symlink(path_)) << "v850sim did not start";
    }
    // Exit code of the board program once it has ended, else -1.
    int BoardExit() {
        const int status = WaitExit(pid_);
        if (status >= 0) pid_ = -1;
        return status;
    }
    void StopBoard() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    std::filesystem::path path_;
    pid_t pid_ = -1;
};

TEST_F(PtyBoard, DebuggerReachesTheBoardProgramThroughItsSerialBackEnd) {
    StartBoard();
    NbxOpenRecord record{0};
    ASSERT_EQ(NbxOpen(record), 1u) << record.error_code;
    ASSERT_EQ(NbxInit(1), 0);
    char text[128] = "\r";
    NbxCommand(1, text);
    EXPECT_STREQ(text, "V850E/MS1 simulated board\nROM: v850sim monitor 1.0 (virtual)\n");

    // A NOP, then a BR to itself.
    const std::vector<uint8_t> code = {0x00, 0x00, 0x85, 0x05};
    uint32_t count = 4;
    ASSERT_EQ(NbxWriteMemory(1, {4, 0, kCode}, count, code), 0);
    ASSERT_EQ(NbxSetReg(1, kSlotPc, kCode), 0);
    EXPECT_EQ(NbxStep(1), 0);
    uint32_t pc = 0;
    EXPECT_EQ(NbxGetReg(1, kSlotPc, pc), 0);
    EXPECT_EQ(pc, kCode + 2);

    // The program loops on its branch: it runs until it is stopped.
    EXPECT_EQ(NbxRun(1), 0);
    uint16_t info = 0;
    EXPECT_EQ(NbxInfo(1, info), 0);
    EXPECT_EQ(info, kInfoRunning);
    EXPECT_EQ(NbxBreak(1), 0);
    // A deadline of a minute for a loaded machine; the stop comes at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (info == kInfoRunning && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        NbxInfo(1, info);
    }
    EXPECT_EQ(info, kInfoStopped) << "the in-band break stops the program";
    uint32_t status = 0;
    EXPECT_EQ(NbxGetBreakStatus(1, status), 0);
    EXPECT_EQ(status, kStopBreakByte);
    EXPECT_EQ(NbxGetReg(1, kSlotPc, pc), 0);
    EXPECT_EQ(pc, kCode + 2);
    EXPECT_EQ(NbxClose(1), 0);
}

TEST_F(PtyBoard, BoardKilledMidTransferIsReachedAgainAfterItsRestart) {
    StartBoard("die-after 600");
    NbxOpenRecord record{0};
    ASSERT_EQ(NbxOpen(record), 1u) << record.error_code;
    ASSERT_EQ(NbxInit(1), 0);
    const std::vector<uint8_t> block(256, 0x5A);
    int error = 0;
    for (int i = 0; i < 10 && error == 0; ++i) {
        uint32_t count = static_cast<uint32_t>(block.size());
        error = NbxWriteMemory(1, {4, 0, kCode}, count, block);
    }
    EXPECT_NE(error, 0);
    EXPECT_EQ(BoardExit(), 3) << "the board program died mid-transfer";
    EXPECT_NE(NbxReset(1), 0) << "nobody there";

    StartBoard();
    EXPECT_EQ(NbxReset(1), 0);
    std::vector<uint8_t> back(4);
    uint32_t count = 4;
    EXPECT_EQ(NbxReadMemory(1, {4, 0, kCode}, count, back), 0);
    EXPECT_EQ(NbxClose(1), 0);
}

TEST_F(PtyBoard, BoardKilledWhileTheProgramRunsEndsTheStopPollWithALinkError) {
    StartBoard();
    NbxOpenRecord record{0};
    ASSERT_EQ(NbxOpen(record), 1u) << record.error_code;
    ASSERT_EQ(NbxInit(1), 0);
    const std::vector<uint8_t> loop = {0x85, 0x05};  // a BR to itself
    uint32_t count = 2;
    ASSERT_EQ(NbxWriteMemory(1, {2, 0, kCode}, count, loop), 0);
    ASSERT_EQ(NbxSetReg(1, kSlotPc, kCode), 0);
    ASSERT_EQ(NbxRun(1), 0);
    StopBoard();
    // A minute of polls as the deadline of this test's own wait; the first
    // poll after the hang-up already answers.
    uint16_t info = kInfoRunning;
    int error = 0;
    for (int i = 0; i < 6000 && error == 0; ++i) {
        error = NbxInfo(1, info);
        if (error == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(error, kLinkSequenceFailed) << "the stop byte the poll waited for did not come";
    EXPECT_EQ(NbxStep(1), kLinkSequenceFailed) << "the error is kept until a reconnection";

    StartBoard();
    EXPECT_EQ(NbxReset(1), 0);
    EXPECT_EQ(NbxStep(1), 0);
    EXPECT_EQ(NbxClose(1), 0);
}

}  // namespace
