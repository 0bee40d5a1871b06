/*
 * Ties the command codes of the execution layer to their handlers in one constant table and hands
 * that table out as a span. Nothing is parsed or run here; the handlers live in the modules
 * included above.
 */
#include "execution/command_rows.h"

#include "execution/board_wrappers.h"
#include "execution/breakpoints.h"
#include "execution/code_listing.h"
#include "execution/memory_commands.h"
#include "execution/memory_dump.h"
#include "execution/monitor_commands.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/stack_commands.h"
#include "execution/syscall_service.h"
#include "execution/target_config.h"
#include "execution/target_init.h"
#include "execution/trace.h"
#include "execution/watch_commands.h"

namespace {

// The rows are fixed at compile time, so they need no set-up before the first call of
// ExeCommandRows. Each code name stands in one row only, while a handler may serve several: the
// codes with BrdCmdUnsupported share one answer, and those with EngCmdNothing another.
constexpr CommandRow kRows[] = {
    // Board and monitor.
    {kCmdINIT, BrdCmdINIT},
    {kCmdRESET, BrdCmdRESET},
    {kCmdNC, BrdCmdNC},
    {kCmdPROF, BrdCmdUnsupported},
    {kCmdBH, BrdCmdUnsupported},
    {kCmdRTM, BrdCmdUnsupported},
    {kCmdZOL, BrdCmdUnsupported},
    {kCmdRTC, BrdCmdUnsupported},
    {kCmdCPR, BrdCmdUnsupported},
    {kCmdMonitorNoWord, BrdCmdUnsupported},
    {kCmdENV, BrdCmdUnsupported},
    {kCmdMAP, CfgCmdMAP},
    // Registers.
    {kCmdR, RegCmdR},
    {kCmdSTAT, RegCmdSTAT},
    {kCmdNDP, EngCmdNothing},
    {kCmdRegisterGroup, EngCmdNothing},
    // Break points and run control.
    {kCmdBP, BrkCmdBP},
    {kCmdBE, BrkCmdBE},
    {kCmdG, RunCmdG},
    {kCmdT, RunCmdT},
    {kCmdP, RunCmdP},
    {kCmdESC, RunCmdESC},
    {kCmdSYSC, SyscCmdSYSC},
    // Trace.
    {kCmdTD, TrcCmdTD},
    {kCmdTS, TrcCmdTS},
    {kCmdTG, TrcCmdTG},
    {kCmdTRC, TrcCmdTRC},
    {kCmdTRG, TrcCmdTRG},
    // Memory.
    {kCmdD, MemCmdD},
    {kCmdS, MemCmdS},
    {kCmdF, MemCmdF},
    {kCmdH, MemCmdH},
    {kCmdM, MemCmdM},
    {kCmdPI, MemCmdPI},
    {kCmdPO, MemCmdPO},
    {kCmdE, MemCmdE},
    {kCmdC, MemCmdC},
    // The code view and the line assembler.
    {kCmdA, AsmCmdA},
    {kCmdU, ListCmdU},
    {kCmdV, ListCmdV},
    {kCmdUPUSH, ListCmdUPUSH},
    {kCmdUPOP, ListCmdUPOP},
    {kCmdUEND, ListCmdUEND},
    {kCmdK, StkCmdK},
    // Watches.
    {kCmdW, EngCmdW},
};

}  // namespace

// The span refers to the static table, so it stays valid for the whole run, and its length follows
// the array when a row is added.
std::span<const CommandRow> ExeCommandRows() { return kRows; }
