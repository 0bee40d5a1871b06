#include "execution/line_step.h"

#include <cstdio>
#include <cstring>

#include "codec/codec.h"
#include "engine/error_words.h"
#include "engine/key_wait.h"
#include "execution/board_wrappers.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/range_run.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/stack_walk.h"
#include "execution/step_over.h"
#include "execution/stop_decoding.h"
#include "execution/target_memory.h"
#include "symbols/code_ranges.h"
#include "symbols/expr_value.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "target/link_state.h"

namespace {

uint32_t Pc() { return g_registers.display[kRegPcCell] & ~1u; }

uint32_t Sp() {
    // Between the steps of a line only the PC is read back.
    RegService(0, kRegRead, kRegModeTransfer, static_cast<int>(kRegSpCell));
    return g_registers.display[kRegSpCell];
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
    DisParts in;
    return DisDecodeParts(half, start, in) && in.group == OpGroup::kPrepare;
}

// A stop that ends a line step whatever the PC: a break point that stops or
// a stop request (`stopped`), a failed run, an abnormal stop.
bool CutShort(int stopped) {
    return stopped || g_engineError || g_stopTextFlag || g_lineStepState == kLineStepAbnormal;
}

// The step of one source line. After each run of the board it answers:
// Mine(): did the board stop for the step, not for a break point that stops,
// a stop request, an abnormal stop or a failed run? Done(): does the PC stand
// where the line step ends?
class LineStep {
public:
    explicit LineStep(bool over) : over_(over) {
        start_.known = CvLineAt(Pc(), false, start_.file, start_.line);
        start_.sp = g_registers.display[kRegSpCell];
        StackFrame caller;
        start_.hasCaller = StkUnwind(StkInnermostFrame(), caller);
        start_.returnAddress = caller.pc;
        std::snprintf(file_, sizeof file_, "%s", start_.file);
        line_ = start_.line;
        if (!SymLineEntry(Pc(), rangeStart_, rangeEnd_)) rangeEnd_ = 0;
    }

    // Inside the line's code one run takes the program to the next place
    // where the step decides; elsewhere it goes an instruction at a time.
    void Advance() {
        CallReturn call;
        calls_ = !over_ && RunFindCall(Pc(), call);
        if (!RunThroughRange(rangeStart_, rangeEnd_, stopped_)) stopped_ = RunStepInstruction(over_ && start_.known);
    }

    bool Mine() const { return !CutShort(stopped_); }

    // Follows the line entry the PC runs in: a step that lands in the middle
    // of another line (back from a call, a jump into it) runs the rest of
    // that line too; one that lands on a row of another line that is no
    // statement runs on through that row's code.
    bool Done() {
        const uint32_t pc = Pc();
        if (pc >= rangeStart_ && pc < rangeEnd_ && !calls_) return false;
        char at[kCvNameBytes];
        uint32_t atLine = 0;
        if (!CvLineAt(pc, false, at, atLine)) return ReturnedOutOfLines();
        // Into a function with lines: the step ends behind its prologue.
        if (calls_ && FunctionRange(pc, functionStart_, functionEnd_) && pc == functionStart_) {
            intoFunction_ = true;
            return true;
        }
        if (!SymLineEntry(pc, rangeStart_, rangeEnd_)) rangeStart_ = rangeEnd_ = 0;
        const bool otherLine = atLine != line_ || std::strcmp(at, file_) != 0;
        if (pc == rangeStart_ && otherLine) return RunAtLineStart(pc);
        std::snprintf(file_, sizeof file_, "%s", at);
        line_ = atLine;
        return false;
    }

    // True when Done() found the step entering a function with lines at its
    // first instruction; [start, end) is that function's code.
    bool IntoFunction(uint32_t& start, uint32_t& end) const {
        start = functionStart_;
        end = functionEnd_;
        return intoFunction_;
    }

    int stopped() const { return stopped_; }

private:
    // In code without lines: done when the step returned out of the function
    // it began in (main back in the start-up code), as no line start follows
    // there. A call into such code (the stack no higher than where the line
    // began, not at the return address) is stepped through instead.
    bool ReturnedOutOfLines() const {
        if (ExprFunctionBlock(Pc()) != 0) return false;
        return Sp() > start_.sp || (start_.hasCaller && Pc() == start_.returnAddress);
    }

    // Where the step began: its line, and how its function returns.
    struct Start {
        char file[kCvNameBytes] = {};
        uint32_t line = 0;
        bool known = false;
        uint32_t sp = 0;
        bool hasCaller = false;
        uint32_t returnAddress = 0;
    };

    bool over_;
    Start start_;
    // The line the PC is in and the line entry it runs in.
    char file_[kCvNameBytes] = {};
    uint32_t line_ = 0;
    uint32_t rangeStart_ = 0;
    uint32_t rangeEnd_ = 0;
    bool calls_ = false;  // the last advance stepped into a call
    int stopped_ = 0;
    bool intoFunction_ = false;
    uint32_t functionStart_ = 0;
    uint32_t functionEnd_ = 0;
};

// The step from a function's first instruction to the end of its prologue,
// or until the PC leaves the function. Behind a PREPARE the step goes on to
// the first statement, where GDB's step stops too (its unwinder cannot tell
// such a frame from its caller's until then). Mine(): as the line step's.
// Done(): the PC is there, or left the function.
class PrologueStep {
public:
    PrologueStep(uint32_t start, uint32_t end) : start_(start), end_(end), target_(AfterPrologue(start, end)) {}

    // Through the prologue's code in one run where it can, else one
    // instruction step over calls; behind a PREPARE an instruction at a time.
    void Advance() {
        if (behindPrepare_) {
            stopped_ = RunStepInstruction(true);
        } else if (!RunThroughRange(start_, target_, stopped_)) {
            stopped_ = RunStepInstruction(true);
        }
    }

    bool Mine() const { return !CutShort(stopped_); }

    bool Done() {
        if (!behindPrepare_) {
            if (Pc() != target_ && Inside()) return false;
            if (Pc() != target_ || target_ == start_ || !BeginsWithPrepare(start_)) return true;
            behindPrepare_ = true;
        }
        return !Inside() || RunAtLineStart(Pc());
    }

private:
    bool Inside() const { return Pc() >= start_ && Pc() < end_; }

    uint32_t start_;
    uint32_t end_;
    uint32_t target_;
    bool behindPrepare_ = false;
    int stopped_ = 0;
};

// 1 when a stop ended it.
int StepOverPrologue(uint32_t start, uint32_t end) {
    PrologueStep step(start, end);
    while (!step.Done()) {
        step.Advance();
        if (!step.Mine()) return 1;
        if (ConPollKey() != 0) return 0;
    }
    return 0;
}

}  // namespace

bool RunAtLineStart(uint32_t pc) { return SymStatementAt(pc); }

bool RunLineStepsApply() {
    char file[kCvNameBytes];
    uint32_t line = 0;
    return g_codeView.mode == kCodeSource && CvLineAt(Pc(), false, file, line);
}

int RunStepLine(bool over) {
    // Every run of the step (through the line's code, an instruction, over a
    // call, over a prologue) leaves out what carries nothing new on the link.
    const LineStepRuns runs;
    LineStep step(over);
    g_lineStepState = kLineStepFirst;
    int stopped = 0;
    for (;;) {
        step.Advance();
        stopped = step.stopped();
        if (!step.Mine()) break;
        g_lineStepState = kLineStepMore;
        if (ConPollKey() != 0 || step.Done()) break;
    }
    uint32_t start = 0, end = 0;
    if (step.IntoFunction(start, end)) stopped = StepOverPrologue(start, end);
    g_lineStepState = kLineStepNone;
    RegRefreshAfterStop();
    return stopped;
}
