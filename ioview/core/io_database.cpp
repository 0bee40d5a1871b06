/*
 * Loads a definition file into the register tree and answers the requests for register values,
 * typed numbers and the shared text. A load finds the file, reads it whole, preprocesses it and
 * hands the result to pass 1 of the parser. The tree root is set to 1 only after both stages
 * succeed, so a failed load leaves it at 0. The parser reads out of g_db.text, which must
 * therefore stay until IoDbClose.
 */
#include "ioview/core/io_database.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "app/core/io_file_name.h"
#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/line_buffer.h"
#include "engine/scanners.h"
#include "engine/scoped_word.h"
#include "execution/io_ports.h"
#include "execution/target_config.h"
#include "ioview/core/io_parse_error.h"
#include "ioview/core/io_parser.h"
#include "ioview/core/io_preprocessor.h"
#include "ioview/core/io_store.h"
#include "ioview/core/io_text.h"
#include "ioview/core/io_tree.h"

namespace {

namespace fs = std::filesystem;

struct Database {
    fs::path programDirectory;
    // Also set after the default lookup, so that an empty result is not looked up again.
    bool directoryGiven = false;
    // The preprocessed text the parser reads while the database is loaded.
    std::string text;
    // Outlives IoDbClose and a new load, which replace only the preprocessed text.
    std::string sharedText = "12345678";
};
// Written by IoSetProgramDirectory, IoDbLoadText, IoDbClose and IoDbWriteTextField.
Database g_db;

// The casts keep bytes above 0x7F from reaching EngUpper as negative numbers.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return EngUpper(static_cast<unsigned char>(x)) == EngUpper(static_cast<unsigned char>(y));
    });
}

// The file in the program directory: the exact name, else the first name
// (in sorted order) that matches it in any case.
fs::path FindDefinitionFile(const char* name) {
    const fs::path exact = IoProgramDirectory() / name;
    std::error_code error;
    if (fs::is_regular_file(exact, error)) return exact;
    std::vector<fs::path> matches;
    for (const fs::directory_entry& entry : fs::directory_iterator(IoProgramDirectory(), error))
        if (SameIgnoringCase(entry.path().filename().string(), name) && entry.is_regular_file(error))
            matches.push_back(entry.path());
    // Directory order is unspecified; sorting makes the pick repeatable. Of IO.DEF and io.def the
    // first wins, as capitals sort lower.
    std::sort(matches.begin(), matches.end());
    return matches.empty() ? fs::path{} : matches.front();
}

bool ReadWhole(const fs::path& path, std::string& bytes) {
    // An empty path is how FindDefinitionFile reports that nothing matched.
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

const char* IoDbFileName() { return GuiIoFileName(); }

void IoSetProgramDirectory(const std::filesystem::path& directory) {
    g_db.programDirectory = directory;
    g_db.directoryGiven = true;
}

const std::filesystem::path& IoProgramDirectory() {
    if (!g_db.directoryGiven) {
        std::error_code error;
        g_db.programDirectory = fs::read_symlink("/proc/self/exe", error).parent_path();
        g_db.directoryGiven = true;
    }
    return g_db.programDirectory;
}

std::uint32_t IoDbLoad() {
    std::string source;
    if (!ReadWhole(FindDefinitionFile(IoDbFileName()), source)) {
        // Closing first takes down the tree of an earlier load, so it does not stay up behind the
        // error.
        IoDbClose();
        IoDbClearError();
        IoDbSetError(kIoErrNoFile, 0);
        return 0;
    }
    return IoDbLoadText(source);
}

std::uint32_t IoDbLoadText(std::string_view source) {
    IoStoresKeepAcrossReset();
    IoDbClearError();
    IoTreeSetRoot(0);
    IoPoolReset();
    IoDbSetLineReporting(false);
    IoDbClose();
    IoPpOpen(source);
    char cpu[32];
    // A CPU code of 42 gives "CPUID_0042 1".
    ConFormatToBuffer(cpu, sizeof cpu, "CPUID_%04u 1", g_targetConfig.cpuCode);
    IoPpPredefine("R850IZA1 1");
    IoPpPredefine(cpu);
    IoPpProcess();
    // The error line and the output are both fetched before IoPpClose ends the preprocessor.
    const std::uint32_t ppErrorLine = IoPpErrorLine();
    g_db.text = IoPpOutput();
    IoPpClose();
    IoParseUseText(g_db.text);
    const int parsed = IoDbParsePass1();
    // A line the preprocessor could not take is error 3 there, unless the
    // parser stopped at an earlier line.
    if (ppErrorLine != 0) {
        std::uint16_t character = 0;
        std::uint32_t line = 0;
        if (parsed == 0 || IoDbError(character, line) == 0 || line == 0 || line > ppErrorLine) {
            IoDbClearError();
            IoDbSetErrorAt(kIoErrSyntax, 0, ppErrorLine);
        }
        return 0;
    }
    if (parsed != 0) return 0;
    IoTreeSetRoot(1);
    return IoDbLineCount();
}

void IoDbClose() {
    IoTreeSetRoot(0);
    // The parser is taken off the text before the text is released.
    IoParseUseText({});
    g_db.text.clear();
    g_db.text.shrink_to_fit();
}

std::uint32_t IoDbReadValue(std::uint32_t address, std::uint16_t size) {
    switch (size) {
        case 1: return PortRead8(address);
        case 2: return PortRead16(address);
        case 4: return PortRead32(address);
        default: return 0;
    }
}

void IoDbWriteValue(std::uint32_t address, std::uint32_t value, std::uint16_t size) {
    switch (size) {
        // Narrow writes keep the low bits: 0x1234 with size 1 writes 0x34.
        case 1: PortWrite8(address, static_cast<std::uint8_t>(value)); break;
        case 2: PortWrite16(address, static_cast<std::uint16_t>(value)); break;
        case 4: PortWrite32(address, value); break;
        default: break;
    }
}

int IoDbEvaluate(const char* text, std::uint32_t& value, std::uint16_t radix) {
    char line[kLineBufferSize];
    ConFormatToBuffer(line, sizeof line, "%s", text);
    // The scanners read through the command cursor, so it points at a private copy during the call
    // and is put back afterwards. The flag is cleared next so that only this scan's error counts.
    // value is written even when 1 is returned.
    const ScopedWord<char*> cursor(g_commandCursor, line);
    g_engineError = 0;
    value = radix == 16 ? ConScanValue() : ConScanDecimal();
    if (g_engineError != 0) {
        g_engineError = 0;
        return 1;
    }
    return 0;
}

int IoDbReadTextField(std::uint16_t, std::span<char> buffer) {
    IoCopyText(g_db.sharedText, buffer);
    return 0;
}

int IoDbWriteTextField(std::uint16_t, const char* text) {
    const std::string_view typed(text);
    // Cutting at a character boundary keeps a double-byte character whole: seven single-byte
    // characters followed by a double-byte one leave seven bytes.
    g_db.sharedText.assign(typed.substr(0, IoCharBoundary(typed, kIoTextFieldMax)));
    return 0;
}
