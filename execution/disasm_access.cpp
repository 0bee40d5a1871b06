/*
 * Fills g_disHooks with the functions through which the disassembler reaches target memory,
 * registers, symbols and the expression evaluator. DisInstallTargetAccess has to run before those
 * hooks are used. The symbol lookups write the name into the caller's buffer and treat an empty
 * name as no symbol.
 */
#include "execution/disasm_access.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "codec/codec_hooks.h"
#include "execution/board_wrappers.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "engine/error_words.h"
#include "symbols/expr.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "execution/target_memory.h"

namespace {

bool CopyName(SymbolHandle handle, char* name, std::size_t capacity) {
    SymNameText(handle, std::span<char>(name, capacity));
    return name[0] != 0;
}

bool SymbolAtOrBelow(DisSymbolKind kind, uint32_t address, uint32_t codeAddress, uint32_t& start, char* name,
                     std::size_t capacity) {
    if (kind == DisSymbolKind::kPublic) {
        const uint32_t p = SymFindAtOrBelow(address);
        // Ranks count from 1 and 0 means none, so rank 1 is record 0.
        const PublicSymbol* record = p != 0 ? SymPublicByRank(p - 1) : nullptr;
        if (record == nullptr || record->address > address) return false;
        const std::string_view text = SymPublicName(*record);
        // The name is a string_view, which need not end in a NUL, so its length is passed along. A
        // 20-character name in a 16-byte buffer is cut to 15; the capacity must not be 0, or
        // capacity - 1 would wrap.
        std::snprintf(name, capacity, "%.*s", static_cast<int>(std::min(text.size(), capacity - 1)), text.data());
        start = record->address;
        return name[0] != 0;
    }
    const uint32_t n = kind == DisSymbolKind::kFunctionStatic ? SymFindStaticAt(codeAddress, address)
                                                              : SymFindVariableAt(codeAddress, address, 129);
    const ScopeRecord* record = n != 0 ? SymScopeRecord(n - 1) : nullptr;
    if (record == nullptr || record->address > address) return false;
    start = record->address;
    return CopyName(record->name, name, capacity);
}

bool RegisterVariable(uint32_t codeAddress, uint32_t reg, char* name, std::size_t capacity) {
    const uint32_t n = SymFindVariableAt(codeAddress, reg, reg);
    const ScopeRecord* record = n != 0 ? SymScopeRecord(n - 1) : nullptr;
    // The search takes a plain number, here the register's, so the kind test is what makes sure
    // that the record found describes a register variable.
    return record != nullptr && record->kind == kScopeRegister && CopyName(record->name, name, capacity);
}

// An assembler operand: the whole text as one command-mode expression.
bool EvalOperand(const char* text, int32_t& value) {
    const char* cursor = text;
    value = static_cast<int32_t>(ExprEvalNumber(cursor));
    // Text left behind the expression makes the operand invalid, even when the evaluator reported
    // no error.
    const bool ok = g_engineError == 0 && *cursor == 0;
    // Cleared after the result is worked out, so a bad operand is told by the return value alone
    // and leaves no error for later code.
    g_engineError = 0;
    return ok;
}

}  // namespace

void DisInstallTargetAccess() {
    g_disHooks.readHalf = TgtReadHalf;
    g_disHooks.mapError = [] { return g_mapError; };
    g_disHooks.setMapError = [](int16_t value) { g_mapError = value; };
    g_disHooks.linkLost = BrdConnectionLost;
    g_disHooks.targetStopped = [] { return !RunTargetRunning(); };
    g_disHooks.registerValue = [](uint32_t number) {
        // Numbers below kDisSysRegBase are cell numbers already; the others are moved to the
        // system cells, so kDisSysRegBase + 2 becomes kRegSysBase + 2. A cell out of range reads
        // as 0.
        const std::size_t cell = number < kDisSysRegBase ? number : kRegSysBase + (number - kDisSysRegBase);
        return cell < kRegCells ? g_registers.display[cell] : 0u;
    };
    g_disHooks.symbolAtOrBelow = SymbolAtOrBelow;
    g_disHooks.registerVariable = RegisterVariable;
    g_disHooks.evalNumber = EvalOperand;
}
