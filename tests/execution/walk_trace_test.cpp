// The call-stack walk at every instruction a program runs, against the calls
// it really made: the program is stepped instruction by instruction along an
// independent simulator's register trace, the calls and returns of the trace
// give the return addresses that must be on the stack, and after each step the
// walk must find exactly those, innermost first. Epilogues are where a walk
// that reads only the prologue goes wrong: there the frame is being given
// back (or already is) while the PC still lies in the function.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "execution/registers.h"
#include "execution/stack_walk.h"
#include "support/session.h"
#include "tests/loader/fixture_files.h"

namespace {

struct TraceRow {
    uint32_t pc = 0;
    uint32_t sp = 0;
    uint32_t lp = 0;
};

std::vector<TraceRow> ReadTrace(const std::string& program) {
    std::ifstream in(std::string(VELDRAN_TEST_DATA) + "/sim/traces/" + program + ".trace");
    std::vector<TraceRow> rows;
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        unsigned step = 0;
        std::array<uint32_t, 32> r{};
        TraceRow row;
        fields >> std::dec >> step >> std::hex >> row.pc;
        for (int i = 1; i < 32; ++i) fields >> r[i];
        row.sp = r[3];
        row.lp = r[31];
        rows.push_back(row);
    }
    return rows;
}

std::string Hex(uint32_t address) {
    char text[12];
    std::snprintf(text, sizeof text, " %08X", address);
    return text;
}

// A call in flight: where it returns to and the stack pointer its callee started with.
struct Call {
    uint32_t back;
    uint32_t sp;
};

class WalkAlongTrace : public testing::TestWithParam<const char*> {};

TEST_P(WalkAlongTrace, FindsTheReturnAddressOfEveryCallInFlight) {
    const std::string program = GetParam();
    const std::vector<TraceRow> trace = ReadTrace(program);
    ASSERT_GT(trace.size(), 1000u);
    // With the code pane in disassembly T steps instructions.
    Session s;
    s.Type("L " + FixturePath(program));
    s.Type("U");
    auto& bus = s.Board().GetBus();
    const auto half = [&](uint32_t a) { return static_cast<uint16_t>(bus.Read8(a) | bus.Read8(a + 1) << 8); };
    std::vector<Call> calls;
    std::array<StackFrame, 99> frames;
    int checked = 0;
    for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
        const TraceRow& before = trace[i];
        const TraceRow& after = trace[i + 1];
        ASSERT_EQ(g_registers.display[kRegPcCell], before.pc) << "step " << i;
        const uint16_t h = half(before.pc);
        // JARL disp22 with a link register, or GCC's -O0 "jmp [r10]" after lp was set.
        const bool jarl = (h & 0x07C0) == 0x0780 && (h >> 11) != 0 && (half(before.pc + 2) & 1) == 0;
        const bool jmp = (h & 0xFFE0) == 0x0060;
        const uint32_t next = before.pc + (jarl ? 4 : 2);
        s.Type("T");
        if ((jarl || jmp) && after.pc != next && after.lp == next) calls.push_back({next, after.sp});
        while (!calls.empty() && after.pc == calls.back().back && after.sp >= calls.back().sp) calls.pop_back();
        // Only main and what it calls are walked; the walk ends at main.
        if (calls.empty()) continue;
        const int count = StkWalk(frames);
        std::string want, got;
        for (std::size_t k = calls.size() - 1; k > 0; --k) want += Hex(calls[k].back);
        for (int k = 1; k < count; ++k) got += Hex(frames[k].pc);
        ASSERT_EQ(got, want) << "after step " << i << " at " << std::hex << after.pc;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

INSTANTIATE_TEST_SUITE_P(Traces, WalkAlongTrace, testing::Values("demo-O0", "calls-O2"));

}  // namespace
