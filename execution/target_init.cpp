#include "execution/target_init.h"

#include "engine/command_cursor.h"
#include "engine/coroutine.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/run_state.h"
#include "execution/board_wrappers.h"
#include "execution/breakpoints.h"
#include "execution/disasm_access.h"
#include "execution/memory_dump.h"
#include "execution/registers.h"
#include "execution/run_words.h"
#include "execution/runctl.h"
#include "execution/syscall_files.h"
#include "execution/target_config.h"
#include "execution/target_memory.h"
#include "symbols/symbol_database.h"
#include "symbols/watch_list.h"
#include "target/board_api.h"

namespace {

// As "Y *" typed: every watch goes, with its rows in the Watch window.
void ForgetWatches() {
    char all[] = "*";
    char* const kept = g_commandCursor;
    g_commandCursor = all;
    EngCmdY();
    g_commandCursor = kept;
}

}  // namespace

void BrdInit(int) {
    if (g_boardHandle == 0) return;
    int code = 0;
    EngCallOnGuiStack([&] { code = NbxInit(g_boardHandle); });
    BrdReportError(code);
    RegRefreshAfterStop();
    g_boardRunState = kBoardIdle;
}

void BrdInitTarget(int reinit) {
    if (reinit) {
        SymResetKeepHistory();
    } else {
        RegInstallEvaluatorAccess();
        DisInstallTargetAccess();
        ConInstallCodeKeys();
        // The status line shows the board text for its message 0x1000;
        // PRINTF's "&s" reads the program's strings.
        EngSetBoardErrorText([] { return static_cast<const char*>(g_boardText.data()); });
        ConSetTargetByteReader(TgtReadByte);
    }
    BrdInit(reinit);
    CfgReadFile(reinit);
    SyscCloseAll();
    const TargetConfig& c = g_targetConfig;
    const uint32_t low = c.mapWords ? c.map[0] : 0;
    g_registers.display[kRegPcCell] = c.initPcGiven ? c.initPc : low;
    g_registers.display[kRegSpCell] = c.initSpGiven ? c.initSp : low + 0x100;
    g_dumpLayout.start = g_registers.display[kRegPcCell];
    if (reinit) g_stepUnit = 0;
}

void BrdCmdINIT() {
    if (g_targetRunState != kRunStopped) EngAbort(kMsgTargetRunning);
    BrdInitTarget(1);
    if (g_engineError) {
        // INIT keeps its break points and system-call entry then, but the
        // board's break table was emptied: they go back on the board.
        const int16_t error = g_engineError;
        BrkPutAllOnBoard();
        if (g_syscEntry != 0) BrdSetSyscallBreak(g_syscEntry);
        g_engineError = error;
        return;
    }
    BrkClearTable();
    g_syscEntry = 0;
    ForgetWatches();
    g_engineKeyInput.errorWord = 0;
    g_numberRadix = 16;
}
