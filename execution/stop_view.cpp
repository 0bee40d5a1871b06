#include "execution/stop_view.h"

#include "codec/codec.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/registers.h"

void RunShowCodeAtPc()
{
    const uint32_t pc = g_registers.display[kRegPcCell] & ~1u;
    char file[kCvNameBytes];
    uint32_t line = 0;
    const bool source = CvLineAt(pc, false, file, line);
    g_listAddress = pc;
    ConShowCodeAtPc(source ? file : nullptr, line);
}
