// The simulated CPU on any code: whatever the bytes, it stays inside its
// memory and its code cache, and runs exactly as a CPU that decodes every
// instruction afresh (the cache forgotten before each one), stores into its
// own code included. Input: a byte that places the code, 31 words for r1 to
// r31, the code.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "sim/cpu.h"

namespace {

using namespace v850sim;

constexpr uint64_t kInstructions = 500;

// Where the code goes: the start of external RAM, its end (instructions that
// run off it are fetched from the bus), internal RAM.
constexpr uint32_t kPlaces[] = {kExtRamBase, kExtRamBase + kExtRamSize - 64, kIntRamBase};

void Prepare(Bus& bus, Cpu& cpu, uint32_t at, std::span<const uint8_t> code, std::span<const uint8_t> regs) {
    bus.Load(at, code);
    CpuState& s = cpu.State();
    for (unsigned i = 1; i < 32; ++i) {
        uint32_t v = 0;
        if (regs.size() >= 4 * i) std::memcpy(&v, regs.data() + 4 * (i - 1), 4);
        // Mostly addresses near the code, so that loads and stores reach it.
        s.r[i] = (i & 1) ? at + (v & 0xFF) : v;
    }
    s.pc = at;
}

// Runs one instruction at a time (the I/O counter reads the same in both
// runs), stepping over traps and illegal codes so that the rest of the input
// runs as well; with afresh, the code cache is forgotten before each one.
void RunAll(Bus& bus, Cpu& cpu, bool afresh) {
    for (uint64_t done = 0; done < kInstructions; ++done) {
        if (afresh) bus.Code().ForgetAll();
        const uint64_t before = cpu.Retired();
        const CpuEvent event = cpu.Run(1);
        if (cpu.Retired() == before && event != CpuEvent::kBudgetSpent) cpu.State().pc += 2;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t at = kPlaces[data[0] % std::size(kPlaces)];
    const std::span<const uint8_t> rest(data + 1, size - 1);
    const std::span<const uint8_t> regs = rest.first(std::min<size_t>(rest.size(), 124));
    const std::span<const uint8_t> code =
        rest.subspan(regs.size()).first(std::min<size_t>(rest.size() - regs.size(), 4096));

    Bus cached_bus, fresh_bus;
    Cpu cached(cached_bus), fresh(fresh_bus);
    Prepare(cached_bus, cached, at, code, regs);
    Prepare(fresh_bus, fresh, at, code, regs);
    RunAll(cached_bus, cached, false);
    RunAll(fresh_bus, fresh, true);
    const CpuState& a = cached.State();
    const CpuState& b = fresh.State();
    if (a.r != b.r || a.pc != b.pc || a.sr != b.sr) std::abort();
    for (uint32_t i = 0; i < code.size() + 256; ++i)
        if (cached_bus.Peek(at + i) != fresh_bus.Peek(at + i)) std::abort();
    return 0;
}
