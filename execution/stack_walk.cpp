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

int32_t SignExtend(uint32_t value, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>((value & ((sign << 1) - 1)) ^ sign) - static_cast<int32_t>(sign);
}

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

// The registers PREPARE's list holds, from r20 up to r31.
uint32_t PrepareList(uint16_t first, uint16_t second) {
    static constexpr uint8_t kSecondBits[11] = {31, 29, 28, 23, 22, 21, 20, 27, 26, 25, 24};
    uint32_t mask = (first & 1) ? 1u << 30 : 0;
    for (int i = 0; i < 11; ++i)
        if (second & (0x20u << i)) mask |= 1u << kSecondBits[i];
    return mask;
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
        const uint16_t h = readHalf(at);
        const uint16_t next = readHalf(at + 2);
        if ((h & 0xFFE0) == 0x1A40) {  // ADD imm5, sp
            taken -= SignExtend(h, 5);
            at += 2;
        } else if (h == 0x1E03) {  // ADDI imm16, sp, sp
            taken -= SignExtend(next, 16);
            at += 4;
        } else if ((h & 0x07FF) == 0x0763) {  // ST.W reg, disp16[sp]
            const int reg = h >> 11;
            if (!shape.saved[reg]) {
                shape.saved[reg] = true;
                shape.savedOffset[reg] = -taken + (SignExtend(next, 16) & ~3);
            }
            at += 4;
        } else if ((h & 0x07FF) == (0x0760 | kFrameRegister)) {  // ST.W reg, disp16[r29]: a parameter stored
            at += 4;
        } else if (h == (kFrameRegister << 11 | 0x0003) ||
                   h == (kFrameRegister << 11 | 0x0603)) {  // MOV sp, r29 / ADDI imm, sp, r29
            at += h & 0x0600 ? 4 : 2;
        } else if ((h & 0xFFC0) == 0x0780 && (next & 0x1F) != 0 &&
                   ((next & 0x1F) == 1 || (next & 0x1F) == 3 || (next & 0x1F) == 0x0B || (next & 0x1F) == 0x13 ||
                    (next & 0x1F) == 0x1B)) {
            const uint32_t list = PrepareList(h, next);
            for (int reg = 20; reg < 32; ++reg) {
                if (!(list & (1u << reg))) continue;
                taken += 4;
                if (!shape.saved[reg]) {
                    shape.saved[reg] = true;
                    shape.savedOffset[reg] = -taken;
                }
            }
            taken += 4 * ((h >> 1) & 0x1F);
            const uint16_t form = next & 0x1F;
            at += form == 0x0B || form == 0x13 ? 6 : form == 0x1B ? 8 : 4;
        } else {
            break;
        }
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
        const uint16_t half[4] = {readHalf(at), readHalf(at + 2), readHalf(at + 4), readHalf(at + 6)};
        const uint16_t h = half[0];
        const uint16_t next = half[1];
        const uint32_t reg1 = h & 0x1F;
        const uint32_t reg2 = h >> 11;
        DisInstruction in;
        if (!DisDecode(half, at, in)) return false;
        if (h == (0x0060 | kLp)) return returns();  // JMP [lp]
        if (h == 0x07E0 && next == 0x0144) {        // CTRET
            out.throughCtpc = true;
            out.entrySp = sp;
            return true;
        }
        if ((h & 0xFFC0) == 0x0640) {  // DISPOSE imm5, list[, [reg]]
            sp += 4 * ((h >> 1) & 0x1Fu);
            const uint32_t list = PrepareList(h, next);
            for (int reg = 31; reg >= 20; --reg) {
                if (!(list & (1u << reg))) continue;
                load(static_cast<uint32_t>(reg), sp);
                sp += 4;
            }
            if ((next & 0x1F) == kLp) return returns();
            if ((next & 0x1F) != 0) return false;
        } else if ((h & 0xFFE0) == 0x1A40) {  // ADD imm5, sp
            sp += static_cast<uint32_t>(SignExtend(h, 5));
        } else if (h == 0x1E03) {  // ADDI imm16, sp, sp
            sp += static_cast<uint32_t>(SignExtend(next, 16));
        } else if (h == (0x1800 | kFrameRegister)) {  // MOV r29, sp
            if (written & (1u << kFrameRegister) || out.loadedFrom[kFrameRegister] != 0) return false;
            sp = frame.regs[kFrameRegister];
        } else if ((h & 0x07FF) == (0x0720 | kSp) && (next & 1)) {  // LD.W disp16[sp], reg
            if (reg2 == kSp) return false;
            load(reg2, sp + static_cast<uint32_t>(SignExtend(next & ~1u, 16)));
        } else if (in.flow == FlowKind::kBranch) {  // BR, JR
            at = static_cast<uint32_t>(in.value[0]);
            continue;
        } else if (in.flow != FlowKind::kOther || (h & 0xFFC0) == 0x0780 || reg2 == kSp || h == (0x0620 | kSp)) {
            // A jump, call or return elsewhere; PREPARE; sp written (MOV imm32, sp too).
            return false;
        } else {
            const std::string_view mnemonic(in.mnemonic);
            // A store to the stack may change what a load ahead reads (SST goes through ep, which may point there).
            if (mnemonic.starts_with("SST.") || (mnemonic.starts_with("ST.") && reg1 == kSp)) return false;
            if (mnemonic == "LDSR") return false;  // CTPC may change
            // Which field an instruction writes depends on its format: take
            // every register field as written.
            write(reg1);
            write(reg2);
            if (in.halfwords() > 1) write(next >> 11);
        }
        at += 2u * in.halfwords();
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
