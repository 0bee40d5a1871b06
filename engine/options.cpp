/*
 * Reads the start-up option text into an EngineOptions record. EngParseOptions lends the engine's
 * command cursor to a private copy of the text and walks it, handing each '-' option to an
 * OptionReader, which consumes the option's characters and stores its settings. The first word
 * without '-' ends the walk as the load module, and an illegal option ends it with a box text. The
 * scanners work on global words, so cursor, error and radix are saved before the walk and put back
 * after it.
 */
#include "engine/options.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/number_words.h"
#include "engine/scanners.h"
#include "platform/host.h"
#include "platform/serial_speed.h"
#include "platform/fresh_words.h"

std::array<char, kOptionTextSize> g_engineOptionText{};
EngineOptions g_engineOptions;

namespace {

// The start-up keeps the option words its text does not give: a -X of an
// earlier start would choose the next one's readers.
void FreshOptionWords() { g_engineOptions = {}; }
const bool kFreshAdded = AddFreshWords(FreshOptionWords);

}  // namespace

namespace {

// "不正なオプション指定 : " in code page 932.
constexpr char kIllegalOptionPrefix[] =
    "\x95\x73\x90\xB3\x82\xC8\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x8E\x77\x92\xE8 : ";

// Sizes are counted in 16-byte units, 64 to a KB. The product is formed in 64 bits, so 67108864
// KB, which would wrap to 0, gives this limit instead.
constexpr uint32_t kMaxUnits = 0xFFFFFFFFu;

char Peek() { return *g_commandCursor; }
unsigned char PeekByte() { return static_cast<unsigned char>(*g_commandCursor); }

// A number at the cursor when one starts there (not at ',', ';' or the end).
bool NumberFollows() {
    const unsigned char c = PeekByte();
    return c > ' ' && c != ',' && c != ';';
}

// Size in KB × 64, capped at 32 bits.
uint32_t KbTimes64(uint32_t kb) { return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{kb} * 64, kMaxUnits)); }

// A file name: plain up to the next blank, or between double quotes.
std::string PathWord() {
    std::string word;
    if (Peek() == '"') {
        ++g_commandCursor;
        while (Peek() && Peek() != '"') word.push_back(*g_commandCursor++);
        if (Peek() == '"') ++g_commandCursor;
    } else {
        while (PeekByte() > ' ') word.push_back(*g_commandCursor++);
    }
    return word;
}

// A key-journal file name: up to a character at or below blank or a byte of 0x80 and above.
std::string JournalName() {
    ConSkipBlanks();
    std::string word;
    while (PeekByte() > ' ' && PeekByte() < 0x80) word.push_back(*g_commandCursor++);
    return word;
}

// Holds a reference to the caller's record, so options read before an illegal one remain stored.
// The cursor is the global g_commandCursor, which must point behind the '-' when Read is called.
class OptionReader {
public:
    OptionReader(EngineOptions& o, OptionFileReader readFile) : o_(o), readFile_(readFile) {}

    // Reads one option whose '-' the cursor has passed; false when it is illegal.
    bool Read() {
        const int letter = EngUpper(static_cast<unsigned char>(*g_commandCursor));
        // A '-' at the very end of the text is illegal, and returning here keeps the cursor from
        // passing the closing zero.
        if (letter == 0) return false;
        ++g_commandCursor;
        switch (letter) {
            case 'B':
            case 'G': return ConMatchKeyword("PS") == 0 ? Speed() : Areas();
            // A known letter without its keyword is still legal: it sets nothing, and parsing goes
            // on from where the cursor stands.
            case 'C': return ConMatchKeyword("OM") == 0 ? SerialPort() : true;
            case 'E': Extension(); return true;
            case 'I': return ConMatchKeyword("SA") == 0 ? IsaPort() : true;
            case 'J': o_.languageWord = 1; return true;
            case 'K':
                if (ConMatchKeyword("EY") == 0) Journal(false);
                return true;
            case 'L':
                if (ConMatchKeyword("OG") == 0) {
                    Journal(true);
                    return true;
                }
                return ConMatchKeyword("PT") == 0 ? ParallelPort() : true;
            case 'N': o_.noEffectN = 1; return true;
            case 'P':
                if (ConMatchKeyword("CI") == 0) SetPort(10, 0);
                return true;
            case 'Q': o_.setupAfterError = 1; return true;
            case 'S': return ConMatchKeyword("D") == 0 ? SourcePath() : true;
            case 'T': Tab(); return true;
            case 'X': ObjectFormat(); return true;
            default: return false;  // D F H M O R U V W and everything outside B to X
        }
    }

private:
    // Ports outside the COM range have no serial speed, so the speed word carries their address or
    // number. Both flags are set, so a later port option replaces an earlier one completely.
    void SetPort(uint32_t code, uint32_t word) {
        o_.linkPortSet = o_.linkSpeedSet = true;
        o_.linkPortCode = code;
        o_.linkSpeed = word;
    }

    bool Speed() {
        // A speed that SerialSpeedWord answers with 0 makes the option illegal and leaves the
        // previous speed in force.
        const uint32_t word = SerialSpeedWord(ConScanDecimal());
        if (word == 0 || g_engineError) return false;
        o_.linkSpeedSet = true;
        o_.linkSpeed = word;
        return true;
    }

    bool Areas() {
        if (NumberFollows()) {
            const uint32_t kb = ConScanDecimal();
            o_.symbolAreaUnits = kb == 0 ? 2048 : KbTimes64(kb);
        }
        // Only the number behind the first separator counts. With 1024,512 the symbol area gets
        // 65536 units and the macro area 32768; with ,,512 the number is read and dropped. A macro
        // size under 3 KB is raised to 192 units.
        for (bool first = true; Peek() == ',' || Peek() == ';'; first = false) {
            ++g_commandCursor;
            if (!NumberFollows()) continue;
            const uint32_t kb = ConScanDecimal();
            if (first) o_.macroAreaUnits = std::max<uint32_t>(KbTimes64(kb), 192);
        }
        return g_engineError == 0;
    }

    bool SerialPort() {
        ConSkipBlanks();
        if (EngUpper(PeekByte()) == 'D') ++g_commandCursor;
        const char digit = Peek();
        if (digit < '1' || digit > '8') return false;
        ++g_commandCursor;
        o_.linkPortSet = true;
        o_.linkPortCode = static_cast<uint32_t>(digit - '0');
        ConSkipBlanks();
        // Without a colon only the port is set, and the speed keeps the value the record had.
        if (Peek() != ':') return true;
        ++g_commandCursor;
        return Speed();
    }

    // Takes at most eight characters behind the dot; the rest of the word is consumed so that it
    // is not read as the load module. An empty word keeps the former extension.
    void Extension() {
        std::string extension = ".";
        while (PeekByte() > ' ' && extension.size() < 9) extension.push_back(*g_commandCursor++);
        while (PeekByte() > ' ') ++g_commandCursor;
        if (extension.size() > 1) o_.sourceExtension = extension;
    }

    bool IsaPort() {
        ConSkipBlanks();
        if (Peek() != ':') return false;
        ++g_commandCursor;
        ConSkipBlanks();
        uint32_t address = 0;
        for (int shift : {8, 4, 0}) {
            if (Peek() == 0) return false;
            address += static_cast<uint32_t>((*g_commandCursor++ - '0') << shift);
        }
        SetPort(9, address);
        return true;
    }

    // Recording and replay exclude each other: the last of the two options decides both flags and
    // the file name.
    void Journal(bool record) {
        o_.keyJournalFile = JournalName();
        o_.keyJournalRecord = record ? 1 : 0;
        o_.keyJournalReplay = record ? 0 : 1;
    }

    bool ParallelPort() {
        ConSkipBlanks();
        const char digit = Peek();
        if (digit < '1' || digit > '3') return false;
        ++g_commandCursor;
        SetPort(11, static_cast<uint32_t>(digit - '0'));
        return true;
    }

    bool SourcePath() {
        // Behind '$' stands a file whose content becomes the path. A failed read makes the option
        // illegal, and sourcePathSet is then not touched.
        if (Peek() != '$') {
            o_.sourcePath = PathWord();
            o_.sourcePathSet = true;
            return true;
        }
        ++g_commandCursor;
        std::string content;
        if (!readFile_(PathWord(), content)) return false;
        // The reader is supplied by the caller and may return more; the limit leaves room for the
        // closing zero in g_engineOptionText.
        content.resize(std::min(content.size(), kMaxSourcePathFile));
        o_.sourcePath = std::move(content);
        o_.sourcePathSet = true;
        return true;
    }

    void Tab() {
        if (ConMatchKeyword("AB") == 0) {
            // Widths above 16 become 16, so TAB40 gives 16.
            o_.tabWidth = static_cast<uint16_t>(std::min<uint32_t>(ConScanDecimal(), 16));
            return;
        }
        if (ConMatchKeyword("SR") == 0) {
            o_.noEffectTsr = 1;
            return;
        }
        std::string word;
        while (PeekByte() > ' ') word.push_back(static_cast<char>(EngUpper(PeekByte()))), ++g_commandCursor;
        if (word == "ROVE") o_.roveKeys = true;
    }

    // A format letter may be followed by R and a register number. Bare -X selects format 0x10;
    // with R but no format letter, only frameRegister changes.
    void ObjectFormat() {
        bool letter = true;
        switch (EngUpper(PeekByte())) {
            case 'C':
                ++g_commandCursor;
                o_.objectFormat = 1;
                if (EngUpper(PeekByte()) == 'W') ++g_commandCursor, o_.objectFormat = 5;
                break;
            case 'G':
                ++g_commandCursor;
                o_.objectFormat = 4;
                if (EngUpper(PeekByte()) == 'X') ++g_commandCursor, o_.shortModuleNames = 1;
                break;
            case 'N':
                ++g_commandCursor;
                o_.objectFormat = 3;
                break;
            default:
                letter = false;
                if (PeekByte() > ' ' && EngUpper(PeekByte()) != 'R') {
                    ++g_commandCursor;  // any other letter is consumed and changes nothing
                } else if (PeekByte() <= ' ') {
                    o_.objectFormat = 0x10;
                }
                break;
        }
        // This must come before the R part, so that a number given there replaces the default 3.
        if (letter) o_.frameRegister = 3;
        if (EngUpper(PeekByte()) == 'R') {
            ++g_commandCursor;
            o_.frameRegister = static_cast<uint16_t>(ConScanDecimal());
        }
        if (letter) {
            // Register 3 is replaced by 29 in the patterns. The number is placed from bit 11
            // upwards: 29 gives 0xEE03 and 0xE803, while R20 gives 0xA603 and 0xA003.
            const uint32_t n = o_.frameRegister == 3 ? 29 : o_.frameRegister;
            o_.framePatternAddi = static_cast<uint16_t>(n * 2048 + 0x603);
            o_.framePatternMov = static_cast<uint16_t>(n * 2048 + 3);
        }
    }

    EngineOptions& o_;
    OptionFileReader readFile_;
};

}  // namespace

// Reads at most kMaxSourcePathFile bytes, so a longer file is cut. The handle is closed before the
// result is tested, so a failed read does not leak it.
bool HostReadOptionFile(const std::string& path, std::string& content) {
    const int handle = HostOpenFile(path.c_str(), kOpenRead);
    if (handle < 0) return false;
    content.assign(kMaxSourcePathFile, '\0');
    const int32_t got = HostReadFile(handle, content.data(), content.size());
    HostCloseFile(handle);
    if (got <= 0) return false;
    content.resize(static_cast<std::size_t>(got));
    return true;
}

bool EngParseOptions(const char* text, EngineOptions& options, OptionFileReader readFile) {
    // The option text is scanned with the engine's own cursor and scanners,
    // over a copy (the text may be the full 8192-byte option buffer).
    std::vector<char> work(text, text + strnlen(text, kOptionTextMax));
    work.push_back(0);
    char* const keptCursor = std::exchange(g_commandCursor, work.data());
    // Clearing the error word lets the loop tell a scan error in this text from one that was
    // pending before.
    const int16_t keptError = std::exchange(g_engineError, 0);
    const uint16_t keptRadix = g_numberRadix;

    OptionReader reader(options, readFile);
    bool legal = true;
    for (;;) {
        ConSkipBlanks();
        if (*g_commandCursor == 0) break;
        char* start = g_commandCursor;
        if (*start != '-') {
            // The window side's option text ends with a blank, which names no file.
            options.loadModule = start;
            options.loadModule.erase(options.loadModule.find_last_not_of(' ') + 1);
            options.loadAtStart = 1;
            break;
        }
        ++g_commandCursor;
        // Some readers return true even after a bad number, so the error word is tested too. The
        // box text runs from this option to the end of the text.
        if (!reader.Read() || g_engineError) {
            options.illegalOptionText = std::string(kIllegalOptionPrefix) + start;
            legal = false;
            break;
        }
    }
    // Computed after the loop because a later option may change the area: 320000 units give 5, the
    // default 2048 gives the minimum 4.
    options.symbolBlockLimit = std::max<uint32_t>(options.symbolAreaUnits / 64000, 4);

    g_commandCursor = keptCursor;
    g_engineError = keptError;
    g_numberRadix = keptRadix;
    return legal;
}
