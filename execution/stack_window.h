// The stack window's lines: the words above the stopped program's stack
// pointer, one a line, with their address and the symbol at their value as
// the stack display word asks.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kStackWindowLines = 128;

enum StackViewBit : uint16_t {
    kStackViewSymbol = 0x01,
    kStackViewAddress = 0x02,
};
// The stack window's display word, kept with its layout.
// Written by the stack window's display toggles (StackModel::Command).
extern uint16_t g_stackViewBits;

// Line n: " SP", "+offset", the address when shown, " : " and the word
// ("FFFFFFFF" while the program runs, "????????" where nothing is mapped),
// and the symbol at the word's value when shown and stopped.
void StkWindowLine(char* buffer, std::size_t capacity, int n);
