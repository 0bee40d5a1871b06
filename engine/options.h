// Start-up options of the engine. The parser is pure: it reads an option text
// into an EngineOptions record and reports the first illegal option; EngMain
// applies the record to the engine's settings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Upper bound of a -SD$ file's content.
inline constexpr std::size_t kMaxSourcePathFile = 16383;

// The option text the window side hands over (at most 8191 characters). After
// start-up the buffer holds the -SD path instead, so it is sized for the
// longest path a -SD$ file may give.
inline constexpr std::size_t kOptionTextMax = 8191;
inline constexpr std::size_t kOptionTextSize = kMaxSourcePathFile + 1;
// Written by the face's command line (terminal main, desktop command line)
// before the engine starts, then by the engine's start with the -SD path.
extern std::array<char, kOptionTextSize> g_engineOptionText;

struct EngineOptions {
    uint32_t symbolAreaUnits = 2048;  // -B first number × 64 (0 gives 2048)
    uint32_t symbolBlockLimit = 4;    // computed after all options
    uint32_t macroAreaUnits = 2048;   // in 16-byte units
    bool linkPortSet = false;
    uint32_t linkPortCode = 0;  // 1-8 COMn, 9 ISA, 10 PCI, 11 LPT
    bool linkSpeedSet = false;
    uint32_t linkSpeed = 0;  // serial speed / 100, ISA port address, LPT number
    std::string sourceExtension = ".C";
    uint16_t languageWord = 1;
    uint16_t keyJournalRecord = 0;  // -LOG
    uint16_t keyJournalReplay = 0;  // -KEY
    std::string keyJournalFile;
    uint16_t setupAfterError = 0;  // -Q
    bool sourcePathSet = false;
    std::string sourcePath;  // -SD
    uint16_t tabWidth = 8;
    bool roveKeys = false;  // -TROVE
    uint16_t objectFormat = 0x10;
    uint16_t shortModuleNames = 0;
    uint16_t frameRegister = 0;
    uint16_t framePatternAddi = 0;
    uint16_t framePatternMov = 0;
    uint16_t noEffectN = 0;
    uint16_t noEffectTsr = 0;
    std::string loadModule;
    uint16_t loadAtStart = 0;
    // Empty when every option was read; else the box text of the illegal one.
    std::string illegalOptionText;
};

// Reads the files that -SD$ names. Returns false when the file cannot be
// opened or read, or is empty.
using OptionFileReader = bool (*)(const std::string& path, std::string& content);
bool HostReadOptionFile(const std::string& path, std::string& content);

// Parses an option text into `options` (which holds the defaults and the link
// layer's settings on entry). Returns false after an illegal option; the
// options before it stay in force.
bool EngParseOptions(const char* text, EngineOptions& options, OptionFileReader readFile = HostReadOptionFile);

// The options in force after start-up. Written by the engine's start; the
// load command clears loadAtStart once it has loaded.
extern EngineOptions g_engineOptions;
