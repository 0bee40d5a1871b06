// v850sim_bench: simple instructions per second of the CPU core. A loop of
// register adds, logic, compares and a taken branch runs from external RAM.
#include <chrono>
#include <cstdio>
#include <vector>

#include "sim/cpu.h"

int main() {
    using namespace v850sim;
    Bus bus;
    // loop: add r1, r2; xor r2, r3; or r4, r5; sub r6, r7; mov 5, r8; cmp r1, r2;
    //       addi 1, r9, r9; br loop
    const std::vector<uint8_t> code = {
        0xC1, 0x11, 0x22, 0x19, 0x04, 0x29, 0xA6, 0x39, 0x05, 0x42, 0xE1, 0x11, 0x09, 0x4E, 0x01, 0x00, 0x85, 0xFD,
    };
    bus.Load(kExtRamBase, code);
    Cpu cpu(bus);
    cpu.State().pc = kExtRamBase;
    cpu.State().r[1] = 1;
    const uint64_t count = 500'000'000;
    const auto start = std::chrono::steady_clock::now();
    cpu.Run(count);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu instructions in %.3f s: %.1f million instructions per second\n",
                static_cast<unsigned long long>(cpu.Retired()), seconds, cpu.Retired() / seconds / 1e6);
    return cpu.Retired() == count ? 0 : 1;
}
