// The command rows of the symbol layer, for the command registry.
#pragma once

#include <span>

#include "engine/command_table.h"

std::span<const CommandRow> SymCommandRows();
