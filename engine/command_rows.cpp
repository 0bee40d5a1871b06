// The commands whose handlers live in the engine.
#include "engine/command_table.h"
#include "engine/define_table.h"
#include "engine/lap_timer.h"
#include "engine/window_services.h"

namespace {

constexpr CommandRow kRows[] = {
    {kCmdPRMPT, EngCmdPrompt}, {kCmdEXIT, EngCmdExit}, {kCmdVER, EngCmdVersion}, {kCmdN, EngCmdNumberRadix},
    {kCmdMEM, EngCmdNothing},  {kCmdHELP, EngCmdHelp}, {kCmdDEF, EngCmdDefine},  {kCmdTIME, EngCmdTime},
};

}  // namespace

// The span refers to kRows, which has static storage, so a caller may keep it for the life of the
// program without copying rows.
std::span<const CommandRow> EngCommandRows() { return kRows; }
