/*
 * Pairs the symbol layer's command ids with their handlers in a constant table, handed out as a
 * span without copying.
 */
#include "symbols/command_rows.h"

#include "symbols/symbol_commands.h"
#include "symbols/value_command.h"
#include "symbols/value_option.h"
#include "symbols/watch_list.h"

namespace {

constexpr CommandRow kRows[] = {
    {kCmdVAL, ValCmdValue}, {kCmdINS, EngCmdIns}, {kCmdOPTION, EngCmdOption}, {kCmdY, EngCmdY}, {kCmdX, SymCmdX},
};

}  // namespace

std::span<const CommandRow> SymCommandRows() { return kRows; }
