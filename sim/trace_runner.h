// The trace run: a program loaded from an ELF file, run from its entry, one
// line of register state per instruction in the reference traces' format
// ("# step pc r1 ... r31 psw" header, then "%05d" and 33 "%08x" words).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace v850sim {

inline constexpr uint64_t kDefaultTraceStepLimit = 20000;

// Runs until the instruction at the PC is a branch to itself, the step limit,
// or a stop of the CPU (HALT, debug trap, reserved instruction). The ROM is
// writable here, as in the reference simulator, whose low memory is RAM.
// Returns 0, or 1 with a message on err when the program cannot be loaded.
int RunTrace(const std::string& elf_path, uint64_t step_limit, bool trace, std::ostream& out, std::ostream& err);

}  // namespace v850sim
