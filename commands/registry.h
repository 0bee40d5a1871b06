// The command registry: every built-in word (command_words.cpp), the handler
// rows that each layer exports and the pending list, assembled into the
// engine's dispatch tables. How a command is added: command_registry.cpp.
#pragma once

#include <array>
#include <span>
#include <string>

#include "engine/command_table.h"

// Installs the command tables, the engine's hooks (engine_services.cpp) and
// the window side's operations. A face calls it once, before the engine
// starts; a faulty registry stops the program here with the fault on stderr.
void CmdInstall();
void CmdInstallEngineHooks();

// Every built-in word with its code, in the order written.
std::span<const BuiltinCommand> CmdBuiltinWords();
// The codes whose words answer the plain command error.
std::span<const CommandCode> CmdErrorCodes();
// The rows of every layer, lowest layer first.
std::span<const std::span<const CommandRow>> CmdLayerRows();

struct AssembledHandlers {
    std::array<CommandHandler, 96> handlers{};  // code 0xA0 + i at i
    std::string fault;                          // empty when the rows fit together
};
// Builds the handler table: each row's handler at its code, the pending codes
// at CmdPendingCommand, everything else at EngIllegalCommand. Refuses (fault
// set) a row outside the command codes or without a handler, a code in two
// rows, a code both handled and pending, an error code handled or pending,
// and a command word whose code is none of handled, pending or error.
AssembledHandlers CmdAssembleHandlers(std::span<const std::span<const CommandRow>> layers,
                                      std::span<const CommandCode> pending, std::span<const CommandCode> errors,
                                      std::span<const BuiltinCommand> words);
