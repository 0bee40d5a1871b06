// The memory commands besides the dump: move, fill, search and compare
// blocks, enter values, show numbers, read and write I/O ports. All refuse
// with message 125 while the target runs.
#pragma once

#include <cstdint>

void MemCmdM();
void MemCmdF();
void MemCmdS();
void MemCmdC();
void MemCmdE();
void MemCmdH();
void MemCmdPI();
void MemCmdPO();

// The `E` command's current address, kept from one `E` to the next.
// Written by MemCmdE and its interactive entry.
extern uint32_t g_enterAddress;
