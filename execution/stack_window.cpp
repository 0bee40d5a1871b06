/*
 * Formats one row of the stack view into the caller's buffer, by capturing console output and
 * reading the target word at the displayed SP plus four bytes per row.
 */
#include "execution/stack_window.h"

#include "engine/console.h"
#include "engine/format.h"
#include "engine/run_state.h"
#include "execution/registers.h"
#include "execution/target_memory.h"
#include "symbols/public_symbols.h"
#include "symbols/value_rows.h"

uint16_t g_stackViewBits = 0;

void StkWindowLine(char* buffer, std::size_t capacity, int n) {
    if (capacity == 0) return;
    buffer[0] = 0;
    if (n < 0 || n >= kStackWindowLines) return;
    const ValRowCapture capture(buffer, capacity);
    const uint32_t offset = static_cast<uint32_t>(n) * 4;
    const uint32_t address = g_registers.display[kRegSpCell] + offset;
    ConPuts(" SP");
    if (n == 0) {
        ConPuts("    ");
    } else {
        ConPrintf("+%3x", static_cast<unsigned>(offset));
    }
    if (g_stackViewBits & kStackViewAddress) ConPrintf("[%08lX]", static_cast<unsigned long>(address));
    ConPuts(" : ");
    if (g_targetRunState != kRunStopped) {
        ConPuts("FFFFFFFF");
        return;
    }
    const int16_t keptMapError = g_mapError;
    // Cleared so that the test below sees this read alone, then put back: drawing an unmapped row
    // leaves no error for others.
    g_mapError = 0;
    const uint32_t word = TgtReadWord(address);
    const bool unmapped = g_mapError != 0;
    g_mapError = keptMapError;
    if (unmapped) {
        ConPuts("????????");
        return;
    }
    ConPrintf("%08lX", static_cast<unsigned long>(word));
    if (g_stackViewBits & kStackViewSymbol) {
        if (const char* name = SymAddressToText(word, false)) ConPrintf(" %s", name);
    }
}
