#include "symbols/type_table.h"

SymProgramInfo g_symProgram;

std::uint32_t* SymTypeSlot(TypeNumber) { return nullptr; }
int SymGrowTypeTable() { return 1; }
TypeNumber SymTypeCounter() { return 0; }
int SymDefineType(TypeNumber, std::span<const std::uint8_t>) { return 1; }
TypeNumber SymAppendType(std::span<const std::uint8_t>) { return 0; }
TypeString SymTypeString(TypeNumber) { return {}; }
