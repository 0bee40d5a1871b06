// What the disassembler and the line assembler need from the layers above it: target memory,
// registers and symbols. The execution layer installs the hooks; with none
// installed memory reads as all ones, the link is up and no names are found.
#pragma once

#include <cstddef>
#include <cstdint>

enum class DisSymbolKind : uint8_t {
    kPublic,          // a public symbol
    kFunctionStatic,  // a static at function level in the function holding the code address
    kStaticVariable,  // a static variable visible at the code address
};

struct DisHooks {
    // A halfword of target memory; an address outside the memory map sets the map error word.
    uint16_t (*readHalf)(uint32_t address) = nullptr;
    // The map error word of target memory (0 clear).
    int16_t (*mapError)() = nullptr;
    void (*setMapError)(int16_t value) = nullptr;
    // True once the board connection is marked lost.
    bool (*linkLost)() = nullptr;
    // True while the program is stopped, so that registers can be read.
    bool (*targetStopped)() = nullptr;
    // A general register (0 to 31) or, from 32 on, system register n - 32, refreshed from the board.
    uint32_t (*registerValue)(uint32_t number) = nullptr;
    // The symbol of a kind nearest at or below address (codeAddress names the
    // function for the local kinds): its address and NUL-terminated name. False when none.
    bool (*symbolAtOrBelow)(DisSymbolKind kind, uint32_t address, uint32_t codeAddress, uint32_t& start, char* name,
                            std::size_t capacity) = nullptr;
    // The register variable of the function at codeAddress held in the register; false when none.
    bool (*registerVariable)(uint32_t codeAddress, uint32_t reg, char* name, std::size_t capacity) = nullptr;
    // The line assembler's operand values: a command-mode expression over the
    // whole text (NUL-terminated); false when it is not one.
    bool (*evalNumber)(const char* text, int32_t& value) = nullptr;
};

extern DisHooks g_disHooks;

inline constexpr uint32_t kDisSysRegBase = 32;
