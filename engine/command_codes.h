// Command codes: the one code byte of a built-in word's body in the name
// table. 0x81 and 0xA0 to 0xFF are commands (the handler table), 0x82 to 0x9F
// statements of the macro language. Every table names its codes from here.
#pragma once

#include <cstdint>

enum CommandCode : std::uint8_t {
    // Statements.
    kStmtWhile = 0x82,        // WHILE{
    kStmtDo = 0x83,           // DO{
    kStmtRepeat = 0x84,       // REPEAT{
    kStmtIf = 0x85,           // IF{
    kStmtElse = 0x86,         // }ELSE{
    kStmtElseIf = 0x87,       // }ELSEIF{
    kStmtFor = 0x88,          // FOR{
    kStmtKill = 0x89,         // KILL
    kStmtMlist = 0x8A,        // MLIST
    kStmtBreak = 0x8B,        // BREAK
    kStmtDefine = 0x8C,       // .
    kStmtWait = 0x8F,         // WAIT
    kStmtSall = 0x92,         // SALL
    kStmtLall = 0x93,         // LALL
    kStmtPrintf = 0x95,       // PRINTF PF
    kStmtComment = 0x96,      // *
    kStmtList = 0x97,         // LIST
    kStmtNlist = 0x98,        // NLIST
    kStmtBel = 0x99,          // BEL
    kStmtHome = 0x9A,         // HOME
    kStmtLocate = 0x9B,       // LOCATE
    kStmtCls = 0x9C,          // CLS
    kStmtLogAppend = 0x9D,    // >>
    kStmtLog = 0x9E,          // >
    kStmtCommandFile = 0x9F,  // <

    // Commands.
    kCmdA = 0xA0,
    kCmdBP = 0xA1,
    kCmdPRMPT = 0xA2,
    kCmdD = 0xA3,  // D DB DW DL DS DD DT
    kCmdX = 0xA4,
    kCmdS = 0xA5,  // S SB SW SL
    kCmdF = 0xA6,  // F FB FW FL
    kCmdG = 0xA7,
    kCmdH = 0xA8,
    kCmdK = 0xA9,
    kCmdU = 0xAA,
    kCmdM = 0xAB,
    kCmdPI = 0xAC,    // PI PIB PIW
    kCmdPO = 0xAD,    // PO POB POW
    kCmdEXIT = 0xAE,  // EXIT (and the macro Q)
    kCmdL = 0xAF,     // L LS LA
    kCmdE = 0xB0,     // E EB EW EL ES ED ET
    kCmdT = 0xB1,
    kCmdC = 0xB2,
    kCmdR = 0xB3,
    kCmdOPTION = 0xB4,
    kCmdHELP = 0xB5,
    kCmdBang = 0xB6,  // !
    kCmdVAL = 0xB9,   // ? VAL
    kCmdINS = 0xBA,
    kCmdVER = 0xBB,
    kCmdPROF = 0xBD,
    kCmdRESET = 0xBF,
    kCmdBH = 0xC0,
    kCmdRTM = 0xC1,
    kCmdTD = 0xC2,
    kCmdINIT = 0xC3,
    kCmdFS = 0xC4,
    kCmdZOL = 0xC5,  // %ZOL
    kCmdRTC = 0xC6,
    kCmdNDP = 0xC7,
    kCmdUPUSH = 0xC8,
    kCmdUPOP = 0xC9,
    kCmdUEND = 0xCA,
    kCmdDEF = 0xCB,  // DEF #DEFINE
    kCmdN = 0xCC,
    kCmdBE = 0xCD,  // BE BD BS BL BC
    kCmdWR = 0xCE,
    kCmdRD = 0xCF,
    kCmdMEM = 0xD0,
    kCmdTASK = 0xD1,
    kCmdTIME = 0xD2,
    kCmdV = 0xD3,
    kCmdP = 0xD5,
    kCmdW = 0xD6,
    kCmdY = 0xD7,
    kCmdSTAT = 0xD8,
    kCmdRegisterGroup = 0xDA,  // no word: a register group of the window side
    kCmdTS = 0xDB,
    kCmdTG = 0xDC,
    kCmdCPR = 0xDD,
    kCmdESC = 0xDF,
    kCmdMAP = 0xE1,
    kCmdTRC = 0xE5,
    kCmdTRG = 0xE6,
    kCmdSYSC = 0xE7,
    kCmdMonitorNoWord = 0xE8,  // no word: a monitor command of the window side
    kCmdENV = 0xE9,
    kCmdNC = 0xEA,
    kCmdNoMatch = 0xFF,  // a line whose word matches no name
};

inline constexpr std::uint8_t kFirstStatementCode = kStmtWhile;
inline constexpr std::uint8_t kLastStatementCode = kStmtCommandFile;
inline constexpr std::uint8_t kFirstCommandCode = kCmdA;
