/*
 * Keeps the installed command tables and answers the dispatcher's lookups from them, with the name
 * table taken from the macro store once that has entries.
 */
#include "engine/command_table.h"

#include "engine/command_loop.h"
#include "engine/macro_statements.h"
#include "engine/macro_store.h"

namespace {

constinit CommandTables g_tables;

}  // namespace

void EngInstallCommandTables(const CommandTables& tables) { g_tables = tables; }

std::span<const BuiltinCommand> EngBuiltinCommands() { return g_tables.builtins; }

std::span<const NameEntry> EngNameTable() {
    // The macro store holds the table once the built-ins are defined.
    return g_macroStore.count != 0 ? MacNameTable() : g_tables.names;
}

CommandHandler EngCommandHandler(uint8_t code) {
    // Code 0xA3 gives index 3. Before installation the handler span is empty, so the bound check
    // yields EngIllegalCommand.
    const std::size_t at = code - 0xA0u;
    return code >= 0xA0 && at < g_tables.handlers.size() ? g_tables.handlers[at] : EngIllegalCommand;
}

void EngRunStatement(uint8_t code) { MacRunStatement(code); }
