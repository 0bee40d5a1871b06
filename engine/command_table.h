// The dispatcher's view of the commands: the name table (built-in commands and
// user macros, in descending byte order of the names) and the handler table of
// command codes 0xA0 to 0xFF. The command registry (commands/) builds the
// tables and installs them before the engine starts; until then the engine
// knows no built-in word.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/command_codes.h"

// A built-in entry: its name and the one code byte of its body.
struct BuiltinCommand {
    // A string literal of the command words' table: lives as long as the program.
    std::string_view name;
    CommandCode code;
};
// Every built-in word, statements and commands, in descending byte order.
std::span<const BuiltinCommand> EngBuiltinCommands();

// One name-table entry: name, NUL, body (a built-in's body is its code byte and CR).
struct NameEntry {
    const char* name;
    const char* body;
};
// The name table as the dispatcher walks it. Until the macro store exists it
// holds the built-in words only.
std::span<const NameEntry> EngNameTable();

using CommandHandler = void (*)();
// Handler of command code 0xA0 + i; codes without a command run EngIllegalCommand.
CommandHandler EngCommandHandler(uint8_t code);

// A handler row as each layer exports it for the command registry.
struct CommandRow {
    CommandCode code;
    CommandHandler handler;
};
// The engine's own rows (engine/command_rows.cpp).
std::span<const CommandRow> EngCommandRows();

// What the registry installs: every built-in word, the name table of the
// built-ins alone and the handlers of codes 0xA0 to 0xFF. The spans must
// outlive the engine.
struct CommandTables {
    // Into the sorted word vector of CmdInstall's static tables: lives as long as the program.
    std::span<const BuiltinCommand> builtins;
    // Into the name vector of the same static tables, whose bodies it points at: lives as long as the program.
    std::span<const NameEntry> names;
    // Into the handler array of the same static tables, code 0xA0 + i at i: lives as long as the program.
    std::span<const CommandHandler> handlers;
};
void EngInstallCommandTables(const CommandTables& tables);
// Runs macro-language statement code 0x82 to 0x9F.
void EngRunStatement(uint8_t code);

// Handlers that live with the command loop.
void EngCmdPrompt();
void EngCmdNumberRadix();
void EngCmdVersion();
void EngCmdExit();
void EngCmdNothing();
