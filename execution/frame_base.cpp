#include "execution/frame_base.h"

#include "symbols/expr_target.h"
#include "symbols/expr_value.h"
#include "symbols/public_symbols.h"
#include "symbols/code_ranges.h"
#include "symbols/scope_records.h"
#include "execution/target_memory.h"

namespace {

constexpr int kStackPointer = 3;
// A prologue is short; the walk never goes further than this from the start.
constexpr uint32_t kPrologueLimit = 256;

int32_t SignExtend(uint32_t value, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>((value & ((sign << 1) - 1)) ^ sign) - static_cast<int32_t>(sign);
}

int PopCount(uint32_t v) {
    int n = 0;
    for (; v != 0; v &= v - 1) ++n;
    return n;
}

// The function holding the address: the outermost block of the debug
// information that holds it (static functions have no public symbol), else
// the public symbol at or below it.
uint32_t FunctionStart(uint32_t pc) {
    const uint32_t block = ExprFunctionBlock(pc);
    if (const ScopeRecord* record = block != 0 ? SymScopeRecord(block - 1) : nullptr;
        record != nullptr && record->address != kCodeRangeChained) {
        return record->address;
    }
    const uint32_t rank = SymFindAtOrBelow(pc);
    const PublicSymbol* symbol = rank != 0 ? SymPublicByRank(rank - 1) : nullptr;
    return symbol != nullptr ? symbol->address : pc;
}

uint32_t CurrentFrameBase() {
    const uint32_t pc = ExprCurrentPc();
    return StkEntryStackPointer(FunctionStart(pc), pc, ExprRegisterValue(kStackPointer), TgtReadHalf);
}

}  // namespace

uint32_t StkEntryStackPointer(uint32_t start, uint32_t pc, uint32_t sp, uint16_t (*readHalf)(uint32_t)) {
    int64_t allocated = 0;  // bytes the prologue took from the stack before the PC
    for (uint32_t at = start; at < pc && at - start < kPrologueLimit;) {
        const uint16_t h = readHalf(at);
        const uint16_t next = readHalf(at + 2);
        if ((h & 0xFFE0) == 0x1A40) {  // ADD imm5, sp
            allocated -= SignExtend(h, 5);
            at += 2;
        } else if (h == 0x1E03) {  // ADDI imm16, sp, sp
            allocated -= SignExtend(next, 16);
            at += 4;
        } else if ((h & 0xFFC0) == 0x0780 && (next & 0x1F) == 1) {  // PREPARE list12, imm5
            const int registers = PopCount(next & 0xFFE0) + (h & 1);
            allocated += 4 * registers + 4 * ((h >> 1) & 0x1F);
            at += 4;
        } else if ((h & 0x7FF) == 0x763 || (h & 0x7FF) == 0x77D) {  // ST.W reg, disp16[sp or r29]
            at += 4;
        } else if (h == 0xE803) {  // MOV sp, r29
            at += 2;
        } else {
            break;
        }
    }
    return sp + static_cast<uint32_t>(allocated);
}

void StkInstallFrameAccess() {
    // Only the frame of the function holding the PC is known here: variables
    // of other functions have no frame.
    g_symFrame.enterFrame = [](uint32_t codeAddress, bool& atEntry) {
        const uint32_t pc = ExprCurrentPc();
        const uint32_t start = FunctionStart(pc);
        atEntry = pc == start;
        return FunctionStart(codeAddress) == start;
    };
    g_symFrame.framePointer = CurrentFrameBase;
    g_symFrame.registerValue = [](uint32_t reg) { return ExprRegisterValue(static_cast<int>(reg)); };
}
