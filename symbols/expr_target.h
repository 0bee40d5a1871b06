// What the evaluator reads from the target side. The register table and target
// memory are built on this library, so they install their entry points here;
// until one is installed the evaluator knows no register names and reads no
// memory words.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int kRegisterCellPc = 32;

struct ExprTargetAccess {
    // Display cell of a register named by the register table or its aliases
    // (compared without regard to case); -1 when there is none.
    int (*registerCell)(std::string_view name) = nullptr;
    std::uint32_t (*registerValue)(int cell) = nullptr;
    // The 32-bit target word at an address (the map's fill value outside it).
    std::uint32_t (*readWord)(std::uint32_t address) = nullptr;
};
extern ExprTargetAccess g_exprTarget;

// The current PC, 0 while no register table is installed.
std::uint32_t ExprCurrentPc();
