#include "execution/target_config.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/command_cursor.h"
#include "engine/console_words.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/line_buffer.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "execution/board_wrappers.h"
#include "platform/cp932.h"
#include "platform/host.h"
#include "platform/fresh_words.h"

TargetConfig g_targetConfig;

namespace {

void FreshConfigWords() { g_targetConfig = {}; }
const bool kFreshAdded = AddFreshWords(FreshConfigWords);

}  // namespace

namespace {

struct KeyWord {
    const char* word;
    CfgKey key;
};
constexpr KeyWord kKeys[] = {
    {"MAP", kCfgMap},          {"INIT_PC", kCfgInitPc},     {"INIT_SP", kCfgInitSp},
    {"BASE_PIO", kCfgBasePio}, {"FLASH_MEM", kCfgFlashMem},
};

constexpr char kCtrlZ = 26;
// A value text longer than this cannot be a number: the line is bad (a cut
// text could read as a different number).
constexpr std::size_t kValueMax = 255;

struct StartupText {
    int n;
    const char* japanese;
    const char* english;
};
constexpr StartupText kStartupTexts[] = {
    {kCfgBadLine, "\n環境ファイル(DEZA850ZIV1E.CFG)のフォーマットが異常です\nDEZA850ZIV1E.CFG:",
     "\nWrong configuration file(DEZA850ZIV1E.CFG) format\nDEZA850ZIV1E.CFG:"},
    {kCfgNotFound, "\n環境ファイル(DEZA850ZIV1E.CFG)が見つかりません",
     "\nNot found Configuration file(DEZA850ZIV1E.CFG)"},
    {kCfgIllegalOption, "\n不正なオプション指定 : ", "\nIllegal Option : "},
};

bool IsBlankAt(std::string_view line, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == ' ' || c == '\t') return true;
    // The full-width blank of code page 932.
    return c == 0x81 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0x40;
}

void ClearConfig() {
    const uint16_t cpu = g_targetConfig.cpuCode;
    g_targetConfig = TargetConfig{};
    g_targetConfig.cpuCode = cpu;
}

// At engine start every configuration error ends the program.
[[noreturn]] void EndProgram() { EngFatalExit(); }

// Reads a hexadecimal value at the command cursor; the radix the user chose
// with N does not apply to the file.
uint32_t ScanHexValue() {
    const uint16_t kept = g_numberRadix;
    g_numberRadix = 16;
    const uint32_t value = ConScanNextValue();
    g_numberRadix = kept;
    return value;
}

void AppendPair(uint32_t low, uint32_t high) {
    TargetConfig& c = g_targetConfig;
    if (c.mapWords >= 2 * kCfgMaxPairs) {
        g_engineError = 1;
        return;
    }
    c.map[c.mapWords] = low;
    c.map[c.mapWords + 1] = high;
    c.mapWords += 2;
    c.map[c.mapWords] = 0;
    c.map[c.mapWords + 1] = 0;
}

// True when a number in the value text has more hexadecimal places than 32
// bits hold: the scanner would keep only its low 32 bits, so that
// "INIT_PC 123456789" would start the program at 23456789.
bool HasOverlongNumber(std::string_view value) {
    for (std::size_t i = 0; i < value.size();) {
        if (!std::isalnum(static_cast<unsigned char>(value[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < value.size() && std::isalnum(static_cast<unsigned char>(value[end]))) ++end;
        std::string_view word = value.substr(i, end - i);
        i = end;
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) word.remove_prefix(2);
        if (!std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            continue;
        const std::size_t first = word.find_first_not_of('0');
        if (first != std::string_view::npos && word.size() - first > 8) return true;
    }
    return false;
}

// One line without its line end: 0 when it is good, empty or a comment.
bool ReadLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlankAt(line, i)) i += static_cast<unsigned char>(line[i]) == 0x81 ? 2 : 1;
    if (i == line.size() || line[i] == ';') return true;
    const KeyWord* found = nullptr;
    for (const KeyWord& k : kKeys) {
        const std::size_t n = std::strlen(k.word);
        if (line.size() - i < n) continue;
        bool same = true;
        for (std::size_t j = 0; j < n && same; ++j) {
            same = std::toupper(static_cast<unsigned char>(line[i + j])) == k.word[j];
        }
        if (same) {
            found = &k;
            i += n;
            break;
        }
    }
    if (found == nullptr) return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < line.size() && static_cast<unsigned char>(line[end]) > ' ' && line[end] != ';') ++end;
    if (end - i > kValueMax || HasOverlongNumber(line.substr(i, end - i))) return false;
    const std::string value(line.substr(i, end - i));
    g_engineError = 0;
    CfgParseValue(found->key, value.c_str());
    return g_engineError == 0;
}

void ReportBadLine(std::string_view line, int reinit) {
    // The message buffer holds the text and as much of the line as fits.
    const std::string_view cut = line.substr(0, kLineBufferSize / 2);
    CfgShowStartupMessage(kCfgBadLine, std::string(cut).c_str());
    if (!reinit) EndProgram();
}

// A configuration file is a few dozen short lines; anything this large, or
// not a regular file (a FIFO that would block the start, a link to a device
// that never ends), is no configuration file.
constexpr std::size_t kMaxConfigBytes = 1 << 20;

// False when the file cannot be opened or read as a configuration file.
bool ReadConfigFile(std::vector<char>& bytes) {
    const int file = HostOpenRegularFile(kConfigFileName);
    if (file < 0) return false;
    char piece[4096];
    int32_t n = 0;
    while (bytes.size() <= kMaxConfigBytes && (n = HostReadFile(file, piece, sizeof piece)) > 0) {
        bytes.insert(bytes.end(), piece, piece + n);
    }
    HostCloseFile(file);
    return n >= 0 && bytes.size() <= kMaxConfigBytes;
}

}  // namespace

void CfgParseValue(int key, const char* text) {
    std::string copy(text);
    char* const keptCursor = g_commandCursor;
    g_commandCursor = copy.data();
    switch (key) {
        case kCfgMap: {
            const uint32_t low = ScanHexValue();
            if (!g_engineError && *g_commandCursor != ',') g_engineError = 1;
            const uint32_t high = ScanHexValue();
            if (g_engineError || *g_commandCursor != 0) break;
            // A range whose end lies below its start makes the line bad; the
            // pair is kept all the same (it holds no address).
            AppendPair(low, high);
            if (high < low) g_engineError = 1;
            break;
        }
        case kCfgInitPc:
        case kCfgInitSp:
        case kCfgBasePio: {
            const uint32_t value = ScanHexValue();
            if (g_engineError || *g_commandCursor != 0) break;
            TargetConfig& c = g_targetConfig;
            if (key == kCfgInitPc) c.initPc = value, c.initPcGiven = true;
            if (key == kCfgInitSp) c.initSp = value, c.initSpGiven = true;
            if (key == kCfgBasePio) c.basePio = value, c.basePioGiven = true;
            break;
        }
        default:  // FLASH_MEM: this board has no flash memory to describe
            g_engineError = 1;
            break;
    }
    // Characters left behind the value make it no value.
    if (*g_commandCursor != 0) g_engineError = 1;
    g_commandCursor = keptCursor;
}

int CfgReadLines(std::span<const char> bytes, int reinit) {
    ClearConfig();
    const int16_t keptError = g_engineError;
    int bad = 0;
    std::size_t pos = 0;
    while (pos < bytes.size() && bytes[pos] != kCtrlZ) {
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        const std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        if (end < bytes.size() && bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
        if (!ReadLine(line)) {
            ++bad;
            g_engineError = 0;
            ReportBadLine(line, reinit);
        }
    }
    g_engineError = keptError ? keptError : (bad ? 1 : 0);
    return bad;
}

int CfgReadFile(int reinit) {
    const uint16_t cpu = BrdGetEnvironment();
    std::vector<char> bytes;
    if (!ReadConfigFile(bytes)) {
        CfgShowStartupMessage(kCfgNotFound);
        if (!reinit) EndProgram();
        return 0;
    }
    g_targetConfig.cpuCode = cpu;
    CfgReadLines(bytes, reinit);
    BrdSetEnvironment();
    return 0;
}

void CfgShowStartupMessage(int n, const char* appended) {
    for (const StartupText& t : kStartupTexts) {
        if (t.n != n) continue;
        std::string text = Utf8ToCp932(g_languageWord ? t.japanese : t.english);
        text += appended;
        text.resize(std::min(text.size(), kLineBufferSize - 1));
        HostErrorBox(0, text.c_str());
        return;
    }
}

void CfgCmdMAP() {
    const TargetConfig& c = g_targetConfig;
    const std::size_t pairs = std::max<std::size_t>(c.mapWords / 2, 1);
    ConPuts("\nMAP: ");
    for (std::size_t i = 0; i < pairs; ++i) {
        ConPrintf(i == 0 ? "[%2d] %08lX - %08lX\n" : "     [%2d] %08lX - %08lX\n", i, c.map[2 * i], c.map[2 * i + 1]);
    }
}
