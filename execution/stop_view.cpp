#include "execution/stop_view.h"

#include <cstdio>
#include <cstring>

#include "codec/codec.h"
#include "execution/target_memory.h"
#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/key_wait.h"
#include "engine/line_sink.h"
#include "execution/board_wrappers.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/range_run.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/stack_commands.h"
#include "execution/stack_walk.h"
#include "execution/step_over.h"
#include "execution/stop_decoding.h"
#include "symbols/code_ranges.h"
#include "symbols/expr_value.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/source_files.h"

namespace {

uint32_t Pc() { return g_registers.display[kRegPcCell] & ~1u; }

uint32_t Sp() {
    // Between the steps of a line only the PC is read back.
    RegService(0, kRegRead, kRegModeTransfer, static_cast<int>(kRegSpCell));
    return g_registers.display[kRegSpCell];
}

// Where the line step began: its line, and how its function returns.
struct LineStepStart {
    char file[kCvNameBytes] = {};
    uint32_t line = 0;
    bool known = false;
    uint32_t sp = 0;
    bool hasCaller = false;
    uint32_t returnAddress = 0;
};

// True when the step returned out of the function it began in into code
// without source lines (main back in the start-up code): no line start
// follows there, so the step ends. A call into such code (the stack no
// higher than where the line began, not at the return address) is stepped
// through instead.
bool ReturnedOutOfLines(const LineStepStart& start) {
    if (ExprFunctionBlock(Pc()) != 0) return false;
    return Sp() > start.sp || (start.hasCaller && Pc() == start.returnAddress);
}

// The code range of the function the debug information describes at pc.
bool FunctionRange(uint32_t pc, uint32_t& low, uint32_t& high) {
    const uint32_t block = ExprFunctionBlock(pc);
    const ScopeRecord* function = block != 0 ? SymScopeRecord(block - 1) : nullptr;
    return function != nullptr && SymCodeRangeBounds(function->address, function->size, low, high) && high > low;
}

// Where a step into a function stops: behind the line entry at its first
// instruction (the prologue), at the end of the line that lands in the
// middle of, while that is still inside the function; its start when the
// function is that one entry.
uint32_t AfterPrologue(uint32_t start, uint32_t end) {
    uint32_t entryStart = 0, target = 0;
    if (!SymLineEntry(start, entryStart, target) || target >= end) return start;
    uint32_t lineEnd = 0;
    if (SymLineEntry(target, entryStart, lineEnd) && entryStart != target && lineEnd < end) target = lineEnd;
    return target;
}

// True when the function begins with PREPARE, which saves registers and
// makes the frame before its first line's code.
bool BeginsWithPrepare(uint32_t start) {
    const uint32_t word = TgtReadWord(start);
    const uint16_t half[4] = {static_cast<uint16_t>(word), static_cast<uint16_t>(word >> 16), 0, 0};
    DisInstruction in;
    return DisDecode(half, start, in) && std::strcmp(in.mnemonic, "PREPARE") == 0;
}

// One instruction step over calls; true when a stop ended it.
bool StepStopped() {
    return RunStepInstruction(true) || g_engineError || g_stopTextFlag || g_lineStepState == kLineStepAbnormal;
}

// One run through the code of [low, high) from the PC where it can, else one
// instruction step over calls; true when a stop ended it.
bool AdvanceStopped(uint32_t low, uint32_t high) {
    int stopped = 0;
    if (!RunThroughRange(low, high, stopped)) return StepStopped();
    return stopped || g_engineError || g_stopTextFlag || g_lineStepState == kLineStepAbnormal;
}

// Steps on (over calls) from a function's first instruction to the end of
// its prologue, or until the PC leaves the function. Behind a PREPARE the
// step goes on to the first statement, where GDB's step stops too (its
// unwinder cannot tell such a frame from its caller's until then). 1 when a
// stop ended it.
int StepOverPrologue(uint32_t start, uint32_t end) {
    const uint32_t target = AfterPrologue(start, end);
    const auto inside = [&] { return Pc() >= start && Pc() < end; };
    while (Pc() != target && inside()) {
        if (AdvanceStopped(start, target)) return 1;
        if (ConPollKey() != 0) return 0;
    }
    if (Pc() == target && target != start && BeginsWithPrepare(start)) {
        while (inside() && !RunAtLineStart(Pc())) {
            if (StepStopped()) return 1;
            if (ConPollKey() != 0) return 0;
        }
    }
    return 0;
}

}  // namespace

bool RunAtLineStart(uint32_t pc) { return SymStatementAt(pc); }

void RunShowCodeAtPc() {
    const uint32_t pc = Pc();
    char file[kCvNameBytes];
    uint32_t line = 0;
    const bool source = CvLineAt(pc, false, file, line);
    g_listAddress = pc;
    ConShowCodeAtPc(source ? file : nullptr, line);
}

namespace {

// Line mode: the stop's source line on a line of its own, "file:line", a tab
// and its text, when its file can be read.
void PrintStopSource(uint32_t pc) {
    char file[kCvNameBytes];
    uint32_t line = 0;
    if (!ConLineSinkInstalled() || !CvLineAt(pc, false, file, line)) return;
    g_srcOutputMode = kSrcFetch;
    if (SrcShowLine(file, line) == 0) return;
    ConPrintf("\n%s:%lu\t", file, line);
    ConPuts(g_srcLine);
}

}  // namespace

void RunPrintLinePosition(uint32_t address) {
    char file[kCvNameBytes];
    uint32_t line = 0;
    if (ConLineSinkInstalled() && CvLineAt(address, false, file, line)) ConPrintf(" %s:%lu", file, line);
}

void RunPrintStopLine(uint32_t pc) {
    ConPrintAddressLine(pc);
    // A function the debug information describes is shown as its frame, with
    // its parameters; other code as the instruction at the PC.
    if (ExprFunctionBlock(pc) != 0) {
        char frame[kFrameTextBytes];
        StkFrameText(StkInnermostFrame(), frame);
        ConPuts(frame);
        PrintStopSource(pc);
        return;
    }
    char text[kDisTextBytes];
    if (CvAddressText(pc, text)) ConPuts(text);
    DisInstructionText(pc, text);
    ConPutc('\t');
    ConPuts(text);
}

bool RunLineStepsApply() {
    char file[kCvNameBytes];
    uint32_t line = 0;
    return g_codeView.mode == kCodeSource && CvLineAt(Pc(), false, file, line);
}

int RunStepLine(bool over) {
    LineStepStart start;
    start.known = CvLineAt(Pc(), false, start.file, start.line);
    start.sp = g_registers.display[kRegSpCell];
    StackFrame caller;
    start.hasCaller = StkUnwind(StkInnermostFrame(), caller);
    start.returnAddress = caller.pc;
    // The line being stepped and the line entry the PC runs in: a step that
    // lands in the middle of another line (back from a call, a jump into it)
    // runs the rest of that line too; one that lands on a row of another
    // line that is no statement runs on through that row's code.
    char file[kCvNameBytes];
    std::snprintf(file, sizeof file, "%s", start.file);
    uint32_t line = start.line;
    uint32_t rangeStart = 0, rangeEnd = 0;
    if (!SymLineEntry(Pc(), rangeStart, rangeEnd)) rangeEnd = 0;
    g_lineStepState = kLineStepFirst;
    int stopped = 0;
    for (;;) {
        CallReturn call;
        const bool calls = !over && RunFindCall(Pc(), call);
        // Inside the line's code one run takes the program to the next place
        // where a step decides; elsewhere it goes an instruction at a time.
        if (!RunThroughRange(rangeStart, rangeEnd, stopped)) stopped = RunStepInstruction(over && start.known);
        if (stopped || g_engineError || g_stopTextFlag || g_lineStepState == kLineStepAbnormal) break;
        g_lineStepState = kLineStepMore;
        if (ConPollKey() != 0) break;
        const uint32_t pc = Pc();
        if (pc >= rangeStart && pc < rangeEnd && !calls) continue;
        char at[kCvNameBytes];
        uint32_t atLine = 0;
        if (!CvLineAt(pc, false, at, atLine)) {
            if (ReturnedOutOfLines(start)) break;
            continue;
        }
        // Into a function with lines: it stops behind the prologue.
        uint32_t low = 0, high = 0;
        if (calls && FunctionRange(pc, low, high) && pc == low) {
            stopped = StepOverPrologue(low, high);
            break;
        }
        if (!SymLineEntry(pc, rangeStart, rangeEnd)) rangeStart = rangeEnd = 0;
        const bool otherLine = atLine != line || std::strcmp(at, file) != 0;
        if (pc == rangeStart && otherLine) {
            if (RunAtLineStart(pc)) break;
            continue;
        }
        std::snprintf(file, sizeof file, "%s", at);
        line = atLine;
    }
    g_lineStepState = kLineStepNone;
    RegRefreshAfterStop();
    return stopped;
}
