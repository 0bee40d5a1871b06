#include "symbols/command_rows.h"

#include "symbols/value_command.h"

namespace {

constexpr CommandRow kRows[] = {
    {kCmdVAL, ValCmdValue},
};

}  // namespace

std::span<const CommandRow> SymCommandRows() { return kRows; }
