// The program's string table: numbered texts in code page 932, built from
// resources/strings.txt. Engine message n is entry n + 1.
#pragma once

#include <cstdint>
#include <string_view>

// The text of an entry; empty when the table has no such entry.
std::string_view StringTableEntry(uint16_t entry);
bool StringTableHas(uint16_t entry);
