/*
 * Loads an ELF program into a fresh bus and steps the CPU one instruction at a time, so that the
 * registers can be printed after each step. Checks before and after a step decide whether it runs
 * and whether it gets a line.
 */
#include "sim/trace_runner.h"

#include <cstdio>

#include "sim/cpu.h"
#include "sim/elf_image.h"

namespace v850sim {
namespace {

void PrintState(std::ostream& out, uint64_t step, const CpuState& s) {
    // Room for a step number of up to 20 digits, a space, the PC, 32 words of nine characters, the
    // newline and the NUL: 319 of 322 bytes.
    char line[16 + 34 * 9];
    int n = std::snprintf(line, sizeof line, "%05llu %08x", static_cast<unsigned long long>(step), s.pc);
    for (unsigned i = 1; i < 32; ++i) n += std::snprintf(line + n, sizeof line - n, " %08x", s.r[i]);
    std::snprintf(line + n, sizeof line - n, " %08x\n", s.sr[kPsw]);
    out << line;
}

// BR to itself (Bcond always with displacement 0) or JR 0.
bool IsBranchToSelf(Bus& bus, uint32_t pc) {
    const uint16_t h1 = bus.Read16(pc);
    return h1 == 0x0585 || (h1 == 0x0780 && bus.Read16(pc + 2) == 0);
}

}  // namespace

int RunTrace(const std::string& elf_path, uint64_t step_limit, bool trace, std::ostream& out, std::ostream& err) {
    Bus bus;
    bus.SetRomWritable(true);
    std::string error;
    const auto entry = LoadElf(elf_path, bus, error);
    if (!entry) {
        err << "v850sim: " << error << "\n";
        return 1;
    }
    Cpu cpu(bus);
    cpu.State().pc = *entry;
    if (trace) {
        out << "# step pc";
        for (unsigned i = 1; i < 32; ++i) out << " r" << i;
        out << " psw\n";
        PrintState(out, 0, cpu.State());
    }
    for (uint64_t step = 1; step <= step_limit && !IsBranchToSelf(bus, cpu.State().pc); ++step) {
        const CpuEvent event = cpu.Run(1);
        // Any other event ends the run without a line, while HALT still gets its line below.
        if (event != CpuEvent::kBudgetSpent && event != CpuEvent::kHalt) break;
        if (trace) PrintState(out, step, cpu.State());
        if (event == CpuEvent::kHalt) break;
    }
    return 0;
}

}  // namespace v850sim
