#include "commands/registry.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "commands/commands_pending.h"
#include "engine/command_loop.h"
#include "engine/command_table.h"
#include "engine/define_table.h"
#include "engine/lap_timer.h"
#include "engine/window_services.h"
#include "execution/board_wrappers.h"
#include "execution/breakpoints.h"
#include "execution/code_listing.h"
#include "execution/memory_commands.h"
#include "execution/memory_dump.h"
#include "loader/image_commands.h"
#include "loader/load_command.h"
#include "execution/monitor_commands.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/syscall_service.h"
#include "execution/target_config.h"
#include "execution/watch_commands.h"
#include "execution/window_services.h"
#include "symbols/symbol_commands.h"
#include "symbols/value_command.h"
#include "symbols/value_option.h"
#include "symbols/watch_list.h"

namespace {

// Every built-in word with its code: statements 0x82 to 0x9F, commands from 0xA0.
constexpr BuiltinCommand kBuiltins[] = {
    {"WHILE{", 0x82}, {"DO{", 0x83}, {"REPEAT{", 0x84}, {"IF{", 0x85}, {"}ELSE{", 0x86},
    {"}ELSEIF{", 0x87}, {"FOR{", 0x88}, {"KILL", 0x89}, {"MLIST", 0x8A}, {"BREAK", 0x8B},
    {".", 0x8C}, {"WAIT", 0x8F}, {"SALL", 0x92}, {"LALL", 0x93}, {"PRINTF", 0x95}, {"PF", 0x95},
    {"*", 0x96}, {"LIST", 0x97}, {"NLIST", 0x98}, {"BEL", 0x99}, {"HOME", 0x9A}, {"LOCATE", 0x9B},
    {"CLS", 0x9C}, {">>", 0x9D}, {">", 0x9E}, {"<", 0x9F},
    {"A", 0xA0}, {"BP", 0xA1}, {"PRMPT", 0xA2},
    {"D", 0xA3}, {"DB", 0xA3}, {"DW", 0xA3}, {"DL", 0xA3}, {"DS", 0xA3}, {"DD", 0xA3}, {"DT", 0xA3},
    {"X", 0xA4}, {"S", 0xA5}, {"SB", 0xA5}, {"SW", 0xA5}, {"SL", 0xA5},
    {"F", 0xA6}, {"FB", 0xA6}, {"FW", 0xA6}, {"FL", 0xA6},
    {"G", 0xA7}, {"H", 0xA8}, {"K", 0xA9}, {"U", 0xAA}, {"M", 0xAB},
    {"PI", 0xAC}, {"PIB", 0xAC}, {"PIW", 0xAC}, {"PO", 0xAD}, {"POB", 0xAD}, {"POW", 0xAD},
    {"EXIT", 0xAE}, {"L", 0xAF}, {"LS", 0xAF}, {"LA", 0xAF},
    {"E", 0xB0}, {"EB", 0xB0}, {"EW", 0xB0}, {"EL", 0xB0}, {"ES", 0xB0}, {"ED", 0xB0}, {"ET", 0xB0},
    {"T", 0xB1}, {"C", 0xB2}, {"R", 0xB3}, {"OPTION", 0xB4}, {"HELP", 0xB5}, {"!", 0xB6},
    {"?", 0xB9}, {"VAL", 0xB9}, {"INS", 0xBA}, {"VER", 0xBB}, {"PROF", 0xBD}, {"RESET", 0xBF},
    {"BH", 0xC0}, {"RTM", 0xC1}, {"TD", 0xC2}, {"INIT", 0xC3}, {"FS", 0xC4}, {"%ZOL", 0xC5},
    {"RTC", 0xC6}, {"NDP", 0xC7}, {"UPUSH", 0xC8}, {"UPOP", 0xC9}, {"UEND", 0xCA},
    {"DEF", 0xCB}, {"#DEFINE", 0xCB}, {"N", 0xCC},
    {"BE", 0xCD}, {"BD", 0xCD}, {"BS", 0xCD}, {"BL", 0xCD}, {"BC", 0xCD},
    {"WR", 0xCE}, {"RD", 0xCF}, {"MEM", 0xD0}, {"TASK", 0xD1}, {"TIME", 0xD2}, {"V", 0xD3},
    {"P", 0xD5}, {"W", 0xD6}, {"Y", 0xD7}, {"STAT", 0xD8}, {"TS", 0xDB}, {"TG", 0xDC},
    {"CPR", 0xDD}, {"ESC", 0xDF}, {"MAP", 0xE1}, {"TRC", 0xE5}, {"TRG", 0xE6}, {"SYSC", 0xE7},
    {"ENV", 0xE9}, {"NC", 0xEA},
};

// `Q` is the one built-in with a text body.
constexpr const char* kQuitName = "Q";
constexpr const char* kQuitBody = "EXIT %0";

struct Tables {
    std::vector<BuiltinCommand> builtins;
    std::vector<std::string> bodies;
    std::vector<NameEntry> names;
    std::array<CommandHandler, 96> handlers{};
};

bool DescendingBytes(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

Tables BuildTables() {
    Tables t;
    t.builtins.assign(std::begin(kBuiltins), std::end(kBuiltins));
    std::sort(t.builtins.begin(), t.builtins.end(),
              [](const BuiltinCommand& a, const BuiltinCommand& b) { return DescendingBytes(a.name, b.name); });
    t.bodies.reserve(t.builtins.size() + 1);
    struct Named {
        std::string_view name;
        std::size_t body;
    };
    std::vector<Named> named;
    for (const auto& b : t.builtins) {
        t.bodies.push_back(std::string(1, static_cast<char>(b.code)) + "\r");
        named.push_back({b.name, t.bodies.size() - 1});
    }
    t.bodies.push_back(kQuitBody);
    named.push_back({kQuitName, t.bodies.size() - 1});
    std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return DescendingBytes(a.name, b.name); });
    for (const auto& n : named) t.names.push_back({n.name.data(), t.bodies[n.body].c_str()});

    t.handlers.fill(EngIllegalCommand);
    const struct {
        uint8_t code;
        CommandHandler handler;
    } rows[] = {
        {0xA2, EngCmdPrompt}, {0xAE, EngCmdExit}, {0xBB, EngCmdVersion},
        {0xB9, ValCmdValue}, {0xCC, EngCmdNumberRadix}, {0xD0, EngCmdNothing},
        {0xB3, RegCmdR}, {0xC3, BrdCmdINIT}, {0xC7, EngCmdNothing}, {0xD8, RegCmdSTAT},
        {0xDA, EngCmdNothing}, {0xE1, CfgCmdMAP},
        {0xA1, BrkCmdBP}, {0xCD, BrkCmdBE}, {0xA7, RunCmdG}, {0xB1, RunCmdT}, {0xD5, RunCmdP},
        {0xDF, RunCmdESC}, {0xE7, SyscCmdSYSC}, {0xBF, BrdCmdRESET}, {0xEA, BrdCmdNC},
        {0xBD, BrdCmdUnsupported}, {0xC0, BrdCmdUnsupported}, {0xC1, BrdCmdUnsupported},
        {0xC5, BrdCmdUnsupported}, {0xC6, BrdCmdUnsupported}, {0xDD, BrdCmdUnsupported},
        {0xE8, BrdCmdUnsupported}, {0xE9, BrdCmdUnsupported},
        {0xA3, MemCmdD}, {0xA5, MemCmdS}, {0xA6, MemCmdF}, {0xA8, MemCmdH}, {0xAB, MemCmdM},
        {0xAC, MemCmdPI}, {0xAD, MemCmdPO}, {0xB0, MemCmdE}, {0xB2, MemCmdC},
        {0xCE, ImgCmdWR}, {0xCF, ImgCmdRD}, {0xAF, LdCmdL}, {0xB5, EngCmdHelp},
        {0xA0, AsmCmdA}, {0xAA, ListCmdU}, {0xD3, ListCmdV}, {0xC8, ListCmdUPUSH}, {0xC9, ListCmdUPOP},
        {0xCA, ListCmdUEND}, {0xA4, SymCmdX},
        {0xB4, EngCmdOption}, {0xCB, EngCmdDefine}, {0xD2, EngCmdTime}, {0xD6, EngCmdW}, {0xD7, EngCmdY},
        {0xBA, EngCmdIns},
    };
    for (const auto& r : rows) t.handlers[r.code - 0xA0] = r.handler;
    for (uint8_t code : EngPendingCommandCodes()) t.handlers[code - 0xA0] = EngPendingCommand;
    return t;
}

}  // namespace

void CmdInstall() {
    static const Tables tables = BuildTables();
    EngInstallCommandTables({tables.builtins, tables.names, tables.handlers});
    CmdInstallEngineHooks();
    ExeInstallGuiOperations();
}
