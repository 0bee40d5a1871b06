// Every built-in word with its code, as the name table holds them. A command
// word with no handler row yet stays here and has its code in the pending list.
#include "commands/registry.h"

namespace {

// The order is free as far as the name table goes, since BuildTables sorts a copy, but the first
// word of a code names it in fault texts. Words may share a code: S, SB, SW and SL are all 0xA5. A
// word with a code from 0xA0 up needs a handler row, a pending line or an entry in kErrorCodes, or
// CmdInstall stops the program; statement codes below that are not checked. Q is absent because
// BuildTables adds it with a text body.
constexpr BuiltinCommand kWords[] = {
    {"WHILE{", kStmtWhile}, {"DO{", kStmtDo}, {"REPEAT{", kStmtRepeat}, {"IF{", kStmtIf},
    {"}ELSE{", kStmtElse}, {"}ELSEIF{", kStmtElseIf}, {"FOR{", kStmtFor}, {"KILL", kStmtKill},
    {"MLIST", kStmtMlist}, {"BREAK", kStmtBreak}, {".", kStmtDefine}, {"WAIT", kStmtWait},
    {"SALL", kStmtSall}, {"LALL", kStmtLall}, {"PRINTF", kStmtPrintf}, {"PF", kStmtPrintf},
    {"*", kStmtComment}, {"LIST", kStmtList}, {"NLIST", kStmtNlist}, {"BEL", kStmtBel},
    {"HOME", kStmtHome}, {"LOCATE", kStmtLocate}, {"CLS", kStmtCls}, {">>", kStmtLogAppend},
    {">", kStmtLog}, {"<", kStmtCommandFile},
    {"A", kCmdA}, {"BP", kCmdBP}, {"PRMPT", kCmdPRMPT},
    {"D", kCmdD}, {"DB", kCmdD}, {"DW", kCmdD}, {"DL", kCmdD}, {"DS", kCmdD}, {"DD", kCmdD}, {"DT", kCmdD},
    {"X", kCmdX}, {"S", kCmdS}, {"SB", kCmdS}, {"SW", kCmdS}, {"SL", kCmdS},
    {"F", kCmdF}, {"FB", kCmdF}, {"FW", kCmdF}, {"FL", kCmdF},
    {"G", kCmdG}, {"H", kCmdH}, {"K", kCmdK}, {"U", kCmdU}, {"M", kCmdM},
    {"PI", kCmdPI}, {"PIB", kCmdPI}, {"PIW", kCmdPI}, {"PO", kCmdPO}, {"POB", kCmdPO}, {"POW", kCmdPO},
    {"EXIT", kCmdEXIT}, {"L", kCmdL}, {"LS", kCmdL}, {"LA", kCmdL},
    {"E", kCmdE}, {"EB", kCmdE}, {"EW", kCmdE}, {"EL", kCmdE}, {"ES", kCmdE}, {"ED", kCmdE}, {"ET", kCmdE},
    {"T", kCmdT}, {"C", kCmdC}, {"R", kCmdR}, {"OPTION", kCmdOPTION}, {"HELP", kCmdHELP}, {"!", kCmdBang},
    {"?", kCmdVAL}, {"VAL", kCmdVAL}, {"INS", kCmdINS}, {"VER", kCmdVER}, {"PROF", kCmdPROF},
    {"RESET", kCmdRESET}, {"BH", kCmdBH}, {"RTM", kCmdRTM}, {"TD", kCmdTD}, {"INIT", kCmdINIT},
    {"FS", kCmdFS}, {"%ZOL", kCmdZOL}, {"RTC", kCmdRTC}, {"NDP", kCmdNDP},
    {"UPUSH", kCmdUPUSH}, {"UPOP", kCmdUPOP}, {"UEND", kCmdUEND},
    {"DEF", kCmdDEF}, {"#DEFINE", kCmdDEF}, {"N", kCmdN},
    {"BE", kCmdBE}, {"BD", kCmdBE}, {"BS", kCmdBE}, {"BL", kCmdBE}, {"BC", kCmdBE},
    {"WR", kCmdWR}, {"RD", kCmdRD}, {"MEM", kCmdMEM}, {"TASK", kCmdTASK}, {"TIME", kCmdTIME}, {"V", kCmdV},
    {"P", kCmdP}, {"W", kCmdW}, {"Y", kCmdY}, {"STAT", kCmdSTAT}, {"TS", kCmdTS}, {"TG", kCmdTG},
    {"CPR", kCmdCPR}, {"ESC", kCmdESC}, {"MAP", kCmdMAP}, {"TRC", kCmdTRC}, {"TRG", kCmdTRG},
    {"SYSC", kCmdSYSC}, {"ENV", kCmdENV}, {"NC", kCmdNC},
};

// Words whose command is the plain command error, as the debugger has always answered them.
constexpr CommandCode kErrorCodes[] = {kCmdBang, kCmdFS, kCmdTASK};

}  // namespace

// The span views a constant array of static storage, so BuildTables can keep pointers to the names
// for the whole run.
std::span<const BuiltinCommand> CmdBuiltinWords() { return kWords; }
// These codes keep their words in kWords; CmdAssembleHandlers leaves their slots to
// EngIllegalCommand and refuses a row or a pending line for them.
std::span<const CommandCode> CmdErrorCodes() { return kErrorCodes; }
