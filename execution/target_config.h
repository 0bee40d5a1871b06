// The configuration file "DEZA850ZIV1E.CFG" in the current directory: the
// target's memory map (which guards every target access), the initial PC and
// stack pointer, and the base of the peripheral I/O area. Read at engine start
// and again by INIT as part of the target initialisation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr const char* kConfigFileName = "DEZA850ZIV1E.CFG";
inline constexpr std::size_t kCfgMaxPairs = 20;

struct TargetConfig {
    // Up to 20 pairs {low, high} of inclusive addresses, then an end pair {0, 0}
    // when there is room. Before the first MAP line of a reading the map holds
    // the single pair {0, 0xFFFFFFFF} (every address mapped) with mapWords 0.
    std::array<uint32_t, 2 * kCfgMaxPairs + 2> map{0, 0xFFFFFFFF};
    uint16_t mapWords = 0;  // words of map in use, 0 to 40
    uint32_t initPc = 0;
    bool initPcGiven = false;
    uint32_t initSp = 0;
    bool initSpGiven = false;
    uint32_t basePio = 0;
    bool basePioGiven = false;
    // The board's CPU kind, kept for the I/O register viewer.
    uint16_t cpuCode = 0;
};
// Written by CfgReadFile and CfgParseValue; EngFindMapRange maps the whole space when no map was given.
extern TargetConfig g_targetConfig;

// Keys of the file, matched in this order as case-insensitive prefixes.
enum CfgKey : int { kCfgMap, kCfgInitPc, kCfgInitSp, kCfgBasePio, kCfgFlashMem };

// Start-up messages shown in the error box.
enum CfgStartupMessage : int { kCfgBadLine = 0, kCfgNotFound = 1, kCfgIllegalOption = 21 };

// Reads the file (asking the board for its environment around it). At engine
// start (reinit 0) a missing file or a bad line ends the program after its
// message; under INIT (reinit 1) the messages are shown and reading goes on.
// Returns 0.
int CfgReadFile(int reinit);
// Reads the lines of a file's bytes into g_targetConfig (cleared first). A bad
// line shows start-up message 0 with its text; at engine start that ends the
// program. Returns the number of bad lines.
int CfgReadLines(std::span<const char> bytes, int reinit);
// Reads one key's value (the text after the key) into g_targetConfig; values
// are always hexadecimal, whatever the engine's radix. Sets the engine error
// flag on a bad value.
void CfgParseValue(int key, const char* text);
// Builds start-up message n in the engine's language with `appended` behind
// it and shows it in the engine error box.
void CfgShowStartupMessage(int n, const char* appended = "");
// The MAP command: lists the pairs of the memory map.
void CfgCmdMAP();
