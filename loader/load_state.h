// The load command's state: what the last load was asked to do and what it
// left for the commands after it.
#pragma once

#include <array>
#include <cstdint>

// Reader results (0 success); a result n is reported as message n + 42.
enum LdResult : std::int16_t {
    kLdOk = 0,
    kLdNoFile = -7,        // message 35
    kLdNoBuffer = -2,      // message 40
    kLdNoDebugInfo = 1,    // message 43
    kLdBadFormat = 2,      // message 44
    kLdDebugAreaFull = 3,  // message 45
    // A block write to the board failed; the board wrapper has reported it.
    kLdBoardFailed = 100,
};

// Load variant from the command word's last letter.
enum LdLoadFlag : std::uint16_t {
    kLdCodeOnly = 1,
    kLdSymbolsOnly = 4,
    kLdAppend = 8,
};

// A reader's flags: bit 0 reads the module's symbols too.
inline constexpr std::uint16_t kLdWithSymbols = 1;

// Object formats (the -X start-up option).
enum LdObjectFormat : std::uint16_t {
    kFormatDefault = 16,
    kFormatCompiler1 = 1,  // -XC
    kFormatVdebug = 3,     // -XN
    kFormatLoadMaps = 4,   // -XG
    kFormatSegments = 5,   // -XCW
};

inline constexpr std::size_t kLdNameBytes = 256;

// Written by LdLoadCommand and LdCmdL.
extern std::uint16_t g_ldLoadFlags;
// Written by LdLoadCommand and LdNoteStartupModule.
extern std::array<char, kLdNameBytes> g_ldLastName;
// Written by LdNoteStartupModule and LdLoadCommand.
extern std::uint16_t g_ldStartupLoadPending;
// Written by LdCmdL and LdLoadCommand.
extern std::uint32_t g_ldEchoName;
// Written by LdLoadCommand and LdLoadModule.
extern std::uint32_t g_ldLoadError;
// The program's code range while a load reads it: lowest start and highest end.
// Both written by a load: BeginCodeRange and LdWidenCodeRange.
extern std::uint32_t g_ldCodeLow;
extern std::uint32_t g_ldCodeHigh;
// First type number of the program's own types (after the common type table).
// Written by LdLoadCommonTypes.
extern std::uint32_t g_ldFirstProgramType;
// 1-based public record of "main", else "_main", 0 when neither exists (going to main).
// Written by LdLoadModule.
extern std::uint32_t g_ldMainSymbol;
// 1 when the program has source modules (stepping by line).
// Written by LdLoadModule.
extern std::uint16_t g_ldHasLines;

std::uint16_t LdObjectFormat();
// Widens the code range being loaded by [low, high).
void LdWidenCodeRange(std::uint32_t low, std::uint32_t high);
