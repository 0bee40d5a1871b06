// The engine's hooks, filled with the routines of the layers above it.
#include "commands/registry.h"

#include "engine/engine_hooks.h"
#include "engine/options.h"
#include "execution/board_wrappers.h"
#include "execution/breakpoints.h"
#include "execution/monitor_commands.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/target_init.h"
#include "execution/target_memory.h"
#include "symbols/expr.h"
#include "symbols/public_symbols.h"
#include "symbols/symbol_commands.h"
#include "symbols/symbol_database.h"
#include "target/link_state.h"
#include "toolif/tool_library.h"
#include "toolif/tool_request.h"

namespace {

// Each option is copied only when its own flag is set, so one that was not given leaves the value
// g_link already holds.
void StartTarget() {
    // The link options were read once by the link layer when the board was
    // opened; they go into the same link settings again.
    if (g_engineOptions.linkPortSet) g_link.portCode = g_engineOptions.linkPortCode;
    if (g_engineOptions.linkSpeedSet) g_link.speed = g_engineOptions.linkSpeed;
    // Comes last so that the initialisation finds the option values already in g_link.
    BrdInitTarget(0);
}

// Binds fixed arguments to RegService so that it fits a hook called without any.
void AssignRegister() { RegService(0, 1, kRegModeName, 0); }

}  // namespace

void CmdInstallEngineHooks() {
    // The whole structure is replaced in one assignment, so a hook set before this call is lost
    // and one left out of the list falls back to its default. Designated initialisers must follow
    // the order in which the members are declared, so a new hook goes in at its member's place.
    g_engineHooks = {
        .startTarget = StartTarget,
        .initSymbols = SymInitDatabase,
        .printMonitorBanner = BrdPrintMonitorBanner,
        .pollWhileRunning = RunPollWhileRunning,
        .pollStop = RunPollStop,
        .requestStop = RunRequestStop,
        .targetRunning = RunTargetRunning,
        .completeStop = RunCompleteStop,
        .stopHook = RunStopHook,
        .suspend = RunSuspend,
        .resume = RunResume,
        .resetBoard = BrdReset,
        .dropReadCache = TgtDropReadCache,
        .sortSymbols = SymSortIndex,
        .monitorCommand = BrdCmdMonitor,
        .isRegisterName = RegIsRegisterName,
        .assignRegister = AssignRegister,
        .defineSymbol = MacDefineSymbol,
        .breakCommandText = BrkCommandText,
        .evalNumber = ExprEvalNumber,
        .evalCValue = ExprEvalCValue,
        .notifyToolStatus = [](std::uint16_t status) { GuiNotifyToolStatus(status); },
        .runToolRequest = EngRunToolRequest,
    };
}
