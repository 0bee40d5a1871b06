#include "execution/stop_view.h"

#include "codec/codec.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/key_wait.h"
#include "engine/line_sink.h"
#include "execution/board_wrappers.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/stack_commands.h"
#include "execution/stop_decoding.h"
#include "symbols/expr_value.h"
#include "symbols/source_files.h"

namespace {

uint32_t Pc() { return g_registers.display[kRegPcCell] & ~1u; }

// True when the step returned into code without source lines (main back in
// the start-up code): no line start follows there, so the line step would
// run on instruction by instruction for ever. A call into such code (the
// stack no higher than where the line began) is stepped through instead.
bool ReturnedOutOfLines(uint32_t startSp) {
    char file[kCvNameBytes];
    uint32_t line = 0;
    // The last line of a module reaches no further than its first
    // instruction; the function the debug information describes still holds
    // the rest of it.
    if (CvLineAt(Pc(), false, file, line) || ExprFunctionBlock(Pc()) != 0) return false;
    // Between the steps of a line only the PC is read back.
    RegService(0, kRegRead, kRegModeTransfer, static_cast<int>(kRegSpCell));
    return g_registers.display[kRegSpCell] > startSp;
}

}  // namespace

bool RunAtLineStart(uint32_t pc) {
    char file[kCvNameBytes];
    uint32_t line = 0;
    return CvLineAt(pc, true, file, line);
}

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
    char file[kCvNameBytes];
    uint32_t line = 0;
    const bool known = CvLineAt(Pc(), false, file, line);
    const uint32_t startSp = g_registers.display[kRegSpCell];
    g_lineStepState = kLineStepFirst;
    int stopped = 0;
    for (;;) {
        stopped = RunStepInstruction(over && known);
        if (stopped || g_engineError || g_stopTextFlag || g_lineStepState == kLineStepAbnormal) break;
        g_lineStepState = kLineStepMore;
        if (RunAtLineStart(Pc()) || ReturnedOutOfLines(startSp) || ConPollKey() != 0) break;
    }
    g_lineStepState = kLineStepNone;
    RegRefreshAfterStop();
    return stopped;
}
