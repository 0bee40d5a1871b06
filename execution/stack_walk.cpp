#include "execution/stack_walk.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "codec/codec.h"
#include "execution/registers.h"
#include "execution/run_words.h"
#include "execution/target_memory.h"
#include "symbols/code_ranges.h"
#include "symbols/public_symbols.h"
#include "symbols/symbol_database.h"
#include "symbols/type_table.h"
#include "symbols/scope_records.h"

namespace {

constexpr int kSp = 3;
constexpr int kFrameRegister = 29;
constexpr int kLp = 31;
constexpr int kCtpc = 16;  // system register number
// A prologue is short: the scan never reads more instructions than this.
constexpr int kPrologueInstructions = 64;
// An epilogue is short too: the instructions read ahead of the PC for one.
constexpr int kEpilogueInstructions = 32;
// Words above the stack pointer tried for a return address when lp is not one.
constexpr int kReturnSearchWords = 32;
constexpr int kMaxFrames = 99;

// A return address lies in the loaded program's code; without a program, in mapped memory.
bool Plausible(uint32_t address) {
    if ((address & 1) != 0 || address == 0) return false;
    if (g_symProgram.codeSize == 0) return TgtIsMapped(address) != 0;
    return SymInCodeRange(address, g_symBounds.ldCodeStart, g_symProgram.codeSize);
}

// A target word; false (and the map error cleared) outside the memory map.
bool ReadWord(uint32_t address, uint32_t& value) {
    const int16_t saved = g_mapError;
    g_mapError = 0;
    value = TgtReadWord(address);
    const bool ok = g_mapError == 0;
    g_mapError = saved;
    return ok;
}

uint16_t ReadHalf(uint32_t address) {
    const int16_t saved = g_mapError;
    const uint16_t h = TgtReadHalf(address);
    g_mapError = saved;
    return h;
}

// The instruction at an address, its first `halves` halfwords (2 or 4) read
// through readHalf and the others taken as 0.
bool DecodeAt(uint16_t (*readHalf)(uint32_t), uint32_t address, int halves, DisParts& out) {
    uint16_t half[4] = {readHalf(address), readHalf(address + 2), 0, 0};
    for (int i = 2; i < halves; ++i) half[i] = readHalf(address + 2u * static_cast<uint32_t>(i));
    return DisDecodeParts(half, address, out);
}

bool Is(const DisParts& in, OpGroup group, std::string_view mnemonic) {
    return in.group == group && mnemonic == in.mnemonic;
}

// True when the register is the instruction's memory base.
bool BasedOn(const DisParts& in, int reg) { return in.base >= 0 && in.reg[in.base] == reg; }

// ADD imm5, sp and ADDI imm16, sp, sp: what they add to sp.
bool StackAdjustment(const DisParts& in, int32_t& added) {
    const bool add = Is(in, OpGroup::kImmediate5, "ADD") && in.reg[0] == kSp;
    const bool addi = Is(in, OpGroup::kImmediate16, "ADDI") && in.reg[0] == kSp && in.reg[1] == kSp;
    added = in.imm[0];
    return add || addi;
}

// MOV from, to between two registers.
bool Moves(const DisParts& in, int from, int to) {
    return Is(in, OpGroup::kRegisterPair, "MOV") && in.reg[0] == from && in.reg[1] == to;
}

// ST.W (or ST.H) reg, disp16[base].
bool StoresTo(const DisParts& in, int base) { return in.group == OpGroup::kStoreHalf && BasedOn(in, base); }

// A parameter stored in the frame (ST.W reg, disp16[r29]) or the frame
// register set from sp (MOV sp, r29; ADDI imm, sp, r29).
bool SetsUpFrame(const DisParts& in) {
    const bool addi = Is(in, OpGroup::kImmediate16, "ADDI") && in.reg[0] == kSp && in.reg[1] == kFrameRegister;
    return StoresTo(in, kFrameRegister) || Moves(in, kSp, kFrameRegister) || addi;
}

// One function's prologue read up to one PC: what it took from the stack and
// where it stored registers, as offsets from the stack pointer at its entry.
struct PrologueShape {
    uint32_t function = 0;
    uint32_t pc = 0;
    int64_t taken = 0;
    std::array<int64_t, 32> savedOffset{};
    std::array<bool, 32> saved{};
};

// The shapes read during one walk: the frames of a recursion share theirs, so
// a walk reads each prologue once instead of once a frame. Only a walk keeps
// them (between walks the program or its memory may change).
struct WalkShapes {
    std::array<PrologueShape, 8> shapes;
    std::size_t added = 0;  // the oldest is replaced once all are in use
};
WalkShapes* g_walkShapes = nullptr;

class WalkScope {
public:
    WalkScope() : outer_(g_walkShapes) { g_walkShapes = &shapes_; }
    ~WalkScope() { g_walkShapes = outer_; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    WalkShapes shapes_;
    WalkShapes* outer_;
};

PrologueShape ScanShape(uint32_t function, uint32_t pc, uint16_t (*readHalf)(uint32_t)) {
    PrologueShape shape{.function = function, .pc = pc};
    int64_t& taken = shape.taken;
    uint32_t at = function;
    for (int n = 0; function != 0 && at < pc && n < kPrologueInstructions; ++n) {
        DisParts in;
        int32_t added = 0;
        // What the scan follows lies in an instruction's first two halfwords
        // (the value of PREPARE's longer forms is no part of the frame); more
        // could fetch a further line of the link's read cache at the PC.
        if (!DecodeAt(readHalf, at, 2, in)) break;
        if (StackAdjustment(in, added)) {
            taken -= added;
        } else if (StoresTo(in, kSp)) {  // a register saved: ST.W reg, disp16[sp]
            const int reg = in.reg[0];
            if (!shape.saved[reg]) {
                shape.saved[reg] = true;
                shape.savedOffset[reg] = -taken + (in.imm[0] & ~3);
            }
        } else if (in.group == OpGroup::kPrepare) {  // PREPARE list, imm5[, value]
            const uint32_t list = DisListRegisters(in.imm[0]);
            for (int reg = 20; reg < 32; ++reg) {
                if (!(list & (1u << reg))) continue;
                taken += 4;
                if (!shape.saved[reg]) {
                    shape.saved[reg] = true;
                    shape.savedOffset[reg] = -taken;
                }
            }
            taken += 4 * in.imm[1];
        } else if (!SetsUpFrame(in)) {
            break;
        }
        at += in.length;
    }
    return shape;
}

// What the rest of an epilogue does from the PC on: the stack pointer it
// returns with (the one at the function's entry) and where it loads each
// register from (0: not loaded).
struct EpilogueShape {
    uint32_t entrySp = 0;
    std::array<uint32_t, 32> loadedFrom{};
    bool throughCtpc = false;  // CTRET: a routine that CALLT called
};

// Follows the instructions from the frame's PC to the function's return as
// the processor will run them: stack adjustments, MOV r29, sp, loads from the
// stack, DISPOSE, unconditional branches, and instructions that touch neither
// the stack pointer nor the stack. True when they end in a return through
// lp whose value is known; anything else (a conditional branch, a call, a
// store to the stack, a write of sp the scan cannot follow) means the PC is
// not in an epilogue, and the prologue tells the frame.
bool ScanEpilogue(const StackFrame& frame, uint16_t (*readHalf)(uint32_t), EpilogueShape& out) {
    uint32_t sp = frame.sp;
    uint32_t written = 0;  // registers the instructions ahead may change
    const auto write = [&](uint32_t reg) {
        written |= 1u << reg;
        out.loadedFrom[reg] = 0;
    };
    const auto load = [&](uint32_t reg, uint32_t from) {
        written &= ~(1u << reg);
        out.loadedFrom[reg] = from;
    };
    const auto returns = [&] {
        out.entrySp = sp;
        return (written & (1u << kLp)) == 0;
    };
    uint32_t at = frame.pc;
    for (int n = 0; n < kEpilogueInstructions; ++n) {
        DisParts in;
        int32_t added = 0;
        if (!DecodeAt(readHalf, at, 4, in)) return false;
        if (in.group == OpGroup::kJumpRegister && in.reg[0] == kLp) return returns();  // JMP [lp]
        if (Is(in, OpGroup::kNoOperands, "CTRET")) {
            out.throughCtpc = true;
            out.entrySp = sp;
            return true;
        }
        if (in.group == OpGroup::kDispose) {  // DISPOSE imm5, list[, [reg]]
            sp += 4 * static_cast<uint32_t>(in.imm[0]);
            const uint32_t list = DisListRegisters(in.imm[1]);
            for (int reg = 31; reg >= 20; --reg) {
                if (!(list & (1u << reg))) continue;
                load(static_cast<uint32_t>(reg), sp);
                sp += 4;
            }
            if (in.registers == 0) {
                at += in.length;
                continue;
            }
            return in.reg[0] == kLp ? returns() : false;
        }
        // Which field an instruction writes depends on its format: reg2 is
        // taken as written, and so is the 32-bit MOV's register.
        const bool writesSp = in.field[1] == kSp || (Is(in, OpGroup::kImmediate16, "MOV") && in.reg[0] == kSp);
        if (StackAdjustment(in, added)) {
            sp += static_cast<uint32_t>(added);
        } else if (Moves(in, kFrameRegister, kSp)) {
            if (written & (1u << kFrameRegister) || out.loadedFrom[kFrameRegister] != 0) return false;
            sp = frame.regs[kFrameRegister];
        } else if (Is(in, OpGroup::kLoadHalf, "LD.W") && BasedOn(in, kSp)) {  // LD.W disp16[sp], reg
            if (in.reg[1] == kSp) return false;
            load(in.reg[1], sp + static_cast<uint32_t>(in.imm[0]));
        } else if (in.flow == FlowKind::kBranch) {  // BR, JR
            at = static_cast<uint32_t>(in.imm[0]);
            continue;
        } else if (in.flow != FlowKind::kOther || in.group == OpGroup::kPrepare || writesSp) {
            // A jump, call or return elsewhere; PREPARE; sp written.
            return false;
        } else {
            // A store to the stack may change what a load ahead reads (SST goes through ep, which may point there).
            const bool store = in.group == OpGroup::kStoreByte || in.group == OpGroup::kStoreHalf;
            const bool shortStore = in.group == OpGroup::kShortStoreByte || in.group == OpGroup::kShortStoreHalf;
            if (shortStore || (store && BasedOn(in, kSp))) return false;
            if (Is(in, OpGroup::kSystemRegister, "LDSR")) return false;  // CTPC may change
            // Every register field is taken as written.
            write(in.field[0]);
            write(in.field[1]);
            if (in.length > 2) write(in.field[2]);
        }
        at += in.length;
    }
    return false;
}

// The shape from target memory, read once a walk.
const PrologueShape& TargetShape(uint32_t function, uint32_t pc, PrologueShape& scanned) {
    WalkShapes* w = g_walkShapes;
    const std::size_t inUse = w != nullptr ? std::min(w->added, w->shapes.size()) : 0;
    for (std::size_t i = 0; i < inUse; ++i) {
        if (w->shapes[i].function == function && w->shapes[i].pc == pc) return w->shapes[i];
    }
    scanned = ScanShape(function, pc, ReadHalf);
    if (w == nullptr) return scanned;
    PrologueShape& kept = w->shapes[w->added++ % w->shapes.size()];
    kept = scanned;
    return kept;
}

// The name of a public symbol without its leading '_'.
std::string_view BareName(uint32_t function) {
    const uint32_t rank = SymFindAtOrBelow(function);
    const PublicSymbol* symbol = rank != 0 ? SymPublicByRank(rank - 1) : nullptr;
    if (symbol == nullptr || symbol->address != function) return {};
    std::string_view name = SymPublicName(*symbol);
    if (!name.empty() && name.front() == '_') name.remove_prefix(1);
    return name;
}

}  // namespace

uint32_t StkFunctionInfo(uint32_t address) {
    uint32_t best = 0;
    const uint32_t rank = SymFindAtOrBelow(address);
    const PublicSymbol* symbol = rank != 0 ? SymPublicByRank(rank - 1) : nullptr;
    if (symbol != nullptr && symbol->address <= address) best = symbol->address;
    uint32_t block = SymFindFunctionScope(address);
    // The function is the outermost block around the address.
    for (int depth = 0; block != 0 && depth < 64; ++depth) {
        const uint32_t parent = SymParentScope(block);
        if (parent == 0) break;
        block = parent;
    }
    if (const ScopeRecord* scope = block != 0 ? SymScopeRecord(block - 1) : nullptr) {
        if (scope->address != 0xFFFFFFFF && scope->address <= address && scope->address > best) best = scope->address;
    }
    return best;
}

StackFrame StkInnermostFrame() {
    StackFrame frame;
    for (int r = 0; r < 32; ++r) frame.regs[r] = g_registers.display[r];
    frame.pc = g_registers.display[kRegPcCell];
    frame.sp = frame.regs[kSp];
    frame.function = StkFunctionInfo(frame.pc);
    StkScanPrologue(frame);
    StkScanEpilogue(frame);
    return frame;
}

bool StkScanEpilogue(StackFrame& frame, uint16_t (*readHalf)(uint32_t)) {
    if (frame.function == 0) return false;
    EpilogueShape shape;
    if (!ScanEpilogue(frame, readHalf != nullptr ? readHalf : ReadHalf, shape)) return false;
    // At the entry lp is the return address, unless the routine returns through CTPC.
    if (frame.atEntry && !shape.throughCtpc) return false;
    frame.entrySp = shape.entrySp;
    frame.savedAt = shape.loadedFrom;
    frame.returnsThroughCtpc = shape.throughCtpc;
    return true;
}

void StkScanPrologue(StackFrame& frame, uint16_t (*readHalf)(uint32_t)) {
    frame.savedAt.fill(0);
    frame.atEntry = frame.function == frame.pc;
    PrologueShape scanned;
    const PrologueShape* shape = &scanned;
    if (readHalf == nullptr) {
        shape = &TargetShape(frame.function, frame.pc, scanned);
    } else {
        scanned = ScanShape(frame.function, frame.pc, readHalf);
    }
    frame.entrySp = frame.sp + static_cast<uint32_t>(shape->taken);
    for (int reg = 0; reg < 32; ++reg)
        if (shape->saved[reg]) frame.savedAt[reg] = frame.entrySp + static_cast<uint32_t>(shape->savedOffset[reg]);
}

bool StkIsMain(uint32_t function) {
    const std::string_view name = BareName(function);
    return name.size() >= 4 && (name[0] & 0xDF) == 'M' && (name[1] & 0xDF) == 'A' && (name[2] & 0xDF) == 'I' &&
           (name[3] & 0xDF) == 'N' && (name.size() == 4 || name[4] == '+');
}

bool StkCallerFrame(const StackFrame& frame, StackFrame& caller) {
    if (StkIsMain(frame.function)) return false;
    return StkUnwind(frame, caller);
}

bool StkUnwind(const StackFrame& frame, StackFrame& caller) {
    if (frame.function == 0) return false;
    caller = frame;
    caller.returnsThroughCtpc = false;
    caller.outer = true;
    // A CALLT routine returns to CTPC, which only the innermost frame can see.
    const uint32_t ctpc = g_registers.display[kRegSysBase + kCtpc];
    uint32_t returnAddress = frame.returnsThroughCtpc ? ctpc : frame.regs[kLp];
    if (!frame.atEntry) {
        // The caller sees the registers this frame stored as they were stored.
        for (int reg = 0; reg < 32; ++reg) {
            if (frame.savedAt[reg] == 0) continue;
            uint32_t value = 0;
            if (!ReadWord(frame.savedAt[reg], value)) return false;
            caller.regs[reg] = value;
            caller.liveAt[reg] = frame.savedAt[reg];
        }
        returnAddress = frame.returnsThroughCtpc ? ctpc : caller.regs[kLp];
    }
    uint32_t sp = frame.entrySp;
    for (int n = 0; !Plausible(returnAddress); ++n) {
        if (n == kReturnSearchWords) return false;
        if ((sp & 3) != 0) {
            returnAddress = 0xFFFFFFFC;
        } else if (!ReadWord(sp, returnAddress)) {
            return false;
        }
        sp += 4;
    }
    caller.pc = returnAddress;
    caller.sp = frame.entrySp;
    caller.regs[kSp] = frame.entrySp;
    caller.function = StkFunctionInfo(returnAddress);
    StkScanPrologue(caller);
    return true;
}

int StkWalk(std::array<StackFrame, 99>& frames) {
    if (RunTargetRunning()) return 0;
    const WalkScope walk;
    frames[0] = StkInnermostFrame();
    int count = 1;
    while (count < kMaxFrames) {
        StackFrame caller;
        if (!StkCallerFrame(frames[count - 1], caller)) break;
        bool repeated = false;
        for (int i = 0; i < count && !repeated; ++i) repeated = frames[i].pc == caller.pc && frames[i].sp == caller.sp;
        if (repeated) break;
        frames[count++] = caller;
    }
    return count;
}

bool StkFindFrame(uint32_t address, StackFrame& found) {
    if (RunTargetRunning()) return false;
    const uint32_t function = StkFunctionInfo(address);
    const WalkScope walk;
    StackFrame frame = StkInnermostFrame();
    std::array<std::pair<uint32_t, uint32_t>, kMaxFrames> seen{};
    for (int n = 0; n < kMaxFrames; ++n) {
        if (frame.function == function) {
            found = frame;
            return true;
        }
        for (int i = 0; i < n; ++i)
            if (seen[i].first == frame.pc && seen[i].second == frame.sp) return false;
        seen[n] = {frame.pc, frame.sp};
        StackFrame caller;
        if (!StkCallerFrame(frame, caller)) return false;
        frame = caller;
    }
    return false;
}
