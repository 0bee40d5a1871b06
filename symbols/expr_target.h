// What the evaluator reads from and writes to the target side. The register
// table, target memory and the stack walk are built on this library, so they
// install their entry points here; until one is installed the evaluator knows
// no register names, reads zeros and writes nothing.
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
    // count bytes from an address (the map's fill value outside the map); true
    // when every byte lies inside the map.
    bool (*readBytes)(std::uint32_t address, std::uint8_t* buffer, std::uint32_t count) = nullptr;
    // Writes count bytes; false when they did not stick (ROM, outside the map).
    bool (*writeBytes)(std::uint32_t address, const std::uint8_t* data, std::uint32_t count) = nullptr;
    // Sets the host copy of a register, which goes to the target at the next run.
    void (*setRegister)(int cell, std::uint32_t value) = nullptr;
    // The current frame: the base its frame variables are relative to (the stack
    // pointer at the function's entry), and the stack slot where it saved a
    // register (0 when it did not). Without them the base is the stack pointer.
    std::uint32_t (*frameBase)() = nullptr;
    std::uint32_t (*savedRegisterSlot)(int regNumber) = nullptr;
    // Stacked argument word n of the current function; false when n + 1 is not
    // below the number of stacked words.
    bool (*stackedArgument)(std::uint32_t n, std::uint32_t& word) = nullptr;
};
// Written once by RegInstallEvaluatorAccess and StkInstallFrameAccess (execution/).
extern ExprTargetAccess g_exprTarget;

// The current PC, 0 while no register table is installed.
std::uint32_t ExprCurrentPc();
// General register n (r0 to r31) of the current frame, 0 without a register table.
std::uint32_t ExprRegisterValue(int regNumber);
// Display cell of general register n, -1 without a register table.
int ExprRegisterCell(int regNumber);
