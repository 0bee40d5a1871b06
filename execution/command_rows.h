// The command rows of the execution layer (board, break points, run control, registers, memory), for the command
// registry.
#pragma once

#include <span>

#include "engine/command_table.h"

std::span<const CommandRow> ExeCommandRows();
