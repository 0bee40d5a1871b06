// Single steps through the board API over real compiled programs on the
// simulated board, checked against the register traces of an independent
// simulator: every step must end where the reference went next.
#include "link_fixture.h"
#include "sim/elf_image.h"
#include "sim/inprocess_link.h"
#include "target/board_api.h"

#include <array>
#include <memory>

namespace {

// The machine state before one instruction runs, so the line after it shows what that instruction
// did.
struct TraceLine {
    uint32_t pc;
    std::array<uint32_t, 32> r;  // r0 unused
    uint32_t psw;
};

std::vector<TraceLine> ReadTrace(const std::string& path) {
    std::vector<TraceLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        TraceLine line{};
        unsigned step = 0;
        // The step number is decimal and is dropped; the hex setting then stays on the stream for
        // the PC, r1 to r31 and the PSW.
        fields >> std::dec >> step >> std::hex >> line.pc;
        for (int i = 1; i < 32; ++i) fields >> line.r[i];
        fields >> line.psw;
        lines.push_back(line);
    }
    return lines;
}

using TraceStep = LinkTest;

// Only the PC is set from the trace. Registers and PSW have to come out right by executing the
// program from its first traced instruction, so one wrong step shows at the first line that
// differs.
TEST_F(TraceStep, EveryStepEndsWhereTheReferenceSimulatorWent) {
    // The simulated board's reference traces, with the programs they were taken of.
    struct Program {
        const char* name;
        const char* elf;
    };
    for (const Program program : {Program{"cond", "traces/build/cond.elf"}, Program{"frame", "traces/build/frame.elf"},
                                  Program{"calls-O2", "build/calls-O2.elf"}}) {
        SCOPED_TRACE(program.name);
        const std::string data = std::string(VELDRAN_TEST_DATA) + "/sim/";
        const std::vector<TraceLine> trace = ReadTrace(data + "traces/" + program.name + ".trace");
        // An unreadable trace file gives an empty list, and the loop below would then pass without
        // a single step.
        ASSERT_GT(trace.size(), 10u);
        v850sim::Board board;
        std::string error;
        ASSERT_TRUE(v850sim::LoadElf(data + program.elf, board.GetBus(), error)) << error;
        auto link = std::make_unique<v850sim::InProcessLink>(board, clock);
        LvdResetState(link.get(), &clock);
        NbxOpenRecord record{0};
        ASSERT_EQ(NbxOpen(record), 1u);
        ASSERT_EQ(NbxInit(1), 0);
        ASSERT_EQ(NbxSetReg(1, kSlotPc, trace[0].pc), 0);
        for (size_t i = 1; i < trace.size(); ++i) {
            ASSERT_EQ(NbxStep(1), 0) << "step " << i;
            std::array<uint32_t, kBoardRegisterWords> regs{};
            ASSERT_EQ(NbxReadAllReg(1, regs), 0);
            const TraceLine& want = trace[i];
            ASSERT_EQ(regs[32], want.pc) << "PC after step " << i << " from " << std::hex << trace[i - 1].pc;
            for (int r = 1; r < 32; ++r) ASSERT_EQ(regs[r], want.r[r]) << "r" << r << " after step " << i;
            // Only the low eight bits of the PSW, its flag bits, are compared.
            ASSERT_EQ(regs[38] & 0xFF, want.psw & 0xFF) << "PSW after step " << i;
        }
        // The link and board end with this pass, so the global state goes back to the fixture's
        // monitor first.
        LvdResetState(&mon, &clock);
    }
}

}  // namespace
