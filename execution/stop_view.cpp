#include "execution/stop_view.h"

#include "codec/codec.h"
#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/line_sink.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/registers.h"
#include "execution/stack_commands.h"
#include "execution/stack_walk.h"
#include "symbols/expr_value.h"
#include "symbols/source_files.h"

namespace {

uint32_t Pc() { return g_registers.display[kRegPcCell] & ~1u; }

}  // namespace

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
