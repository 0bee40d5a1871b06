/*
 * Loads a program for the typed command, the start-up option or the window side. LdLoadCommand
 * settles flags and name, runs the progress display and calls LdLoadModule, which has the file
 * read, updates symbols and code range and shows the program's start. They share g_ldLoadFlags and
 * g_ldLoadError, which must be set before LdLoadModule runs. After a failed or cancelled load the
 * symbols are reset and the name is forgotten.
 */
#include "loader/load_command.h"

#include <cstring>

#include "engine/scoped_word.h"
#include "engine/console.h"
#include "engine/coroutine.h"
#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/command_state.h"
#include "engine/error_words.h"
#include "engine/engine_hooks.h"
#include "engine/messages.h"
#include "engine/options.h"
#include "engine/key_wait.h"
#include "engine/request.h"
#include "engine/scanners.h"
#include "codec/codec.h"
#include "execution/breakpoints.h"
#include "execution/code_view.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/stop_decoding.h"
#include "execution/syscall_service.h"
#include "loader/elf_reader.h"
#include "loader/load_file.h"
#include "loader/load_progress.h"
#include "loader/load_state.h"
#include "loader/readers.h"
#include "symbols/public_symbols.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"
#include "symbols/type_table.h"
#include "symbols/watch_list.h"
#include "execution/target_memory.h"

namespace {

inline constexpr char kHighlightOn = static_cast<char>(255);
inline constexpr char kHighlightOff = static_cast<char>(254);

// The extension: the text after the last '.' of the file part, or empty.
std::string Extension(const std::string& name) {
    const std::size_t part = SrcLastSeparator(name);
    const std::size_t dot = name.rfind('.');
    // A dot ahead of the last separator belongs to a directory: "dir.x/prog" has no extension.
    if (dot == std::string::npos || (part != std::string::npos && dot < part)) return {};
    return name.substr(dot + 1);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i) {
        // Only the text is raised to capitals, so the prefix must be given in capitals. A longer
        // text such as "elf32" matches "ELF" too.
        if (i >= text.size() || EngUpper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// The default extensions: ".elf" for -XCW when such a file exists, else ".out".
std::string SettleName(std::string name) {
    // In this format "prog" becomes "prog.elf" when that file exists. Otherwise the general rule
    // below applies, and "prog" becomes "prog.out" without a look at the disk.
    if (LdObjectFormat() == kFormatSegments) {
        const std::string ext = Extension(name);
        if (ext.empty() || !StartsWithNoCase(ext, "ELF")) {
            if (LdFileExists(name + ".elf")) return name + ".elf";
        } else if (LdFileExists(name)) {
            return name;
        }
    }
    const std::string ext = Extension(name);
    if (ext.empty()) return name + ".out";
    if (StartsWithNoCase(ext, "OUT")) return name;
    // Another extension is kept unless the longer name exists: "prog.v2" gives "prog.v2.out" if
    // there is such a file, else "prog.v2".
    return LdFileExists(name + ".out") ? name + ".out" : name;
}

void CopyLastName(const char* text) {
    std::strncpy(g_ldLastName.data(), text, g_ldLastName.size() - 1);
    // strncpy writes no closing zero when the text fills the room it is given.
    g_ldLastName.back() = 0;
}

// Runs a command handler as if `text` had been typed, the cursor `at` bytes
// into it (the load's own command line is no longer needed).
void RunAsTyped(void (*handler)(), const char* text, std::size_t at) {
    std::strncpy(g_commandBuffer.data(), text, g_commandBuffer.size() - 1);
    // With "BC*" and 2 the handler starts at the '*', as if the command letters had been consumed.
    g_commandCursor = g_commandBuffer.data() + at;
    handler();
}

void ReportResult(std::int16_t result) {
    // A board failure prints nothing here. The other results become message numbers by adding 42,
    // so both lists must keep the same order. The error word is then cleared, and g_ldLoadError
    // carries the failure on.
    if (result != kLdBoardFailed) EngReportError(static_cast<MessageId>(result + 42));
    g_engineError = 0;
}

// A load's code range: the size derived once from the lowest start and highest end.
void BeginCodeRange() {
    // Low above high marks an empty range. A code size already recorded is taken in first, so that
    // an appended program extends the old range.
    g_ldCodeLow = 0xFFFFFFFF;
    g_ldCodeHigh = 0;
    if (g_symProgram.codeSize != 0)
        LdWidenCodeRange(g_symBounds.ldCodeStart, g_symBounds.ldCodeStart + g_symProgram.codeSize);
}
void EndCodeRange() {
    // A load that brought no code leaves the recorded range as it was.
    if (g_ldCodeHigh <= g_ldCodeLow) return;
    g_symBounds.ldCodeStart = g_ldCodeLow;
    g_symProgram.codeSize = g_ldCodeHigh - g_ldCodeLow;
}

// The code view after a load: the source of main when the program has lines
// for it, else the code at the PC.
void ShowProgramStart() {
    const std::uint32_t pc = g_registers.display[kRegPcCell];
    g_listAddress = pc;
    std::uint16_t line = 0;
    if (g_stepUnit == 2 && g_ldHasLines && g_ldMainSymbol != 0) {
        // The symbol number counts from 1, with 0 for no main, hence the - 1.
        if (const char* file = SymAddressToSource(SymPublicRecord(g_ldMainSymbol - 1)->address, line)) {
            bool shown = false;
            ConInCodeViewport([&] {
                shown = ConDrawSource(file, line, true) == 0;
                if (shown) ConSetCodeMode(kCodeSource);
            });
            // If the source could not be drawn, the code at the PC is shown instead.
            if (shown) return;
        }
    }
    if (g_stepUnit != 2 || !g_ldHasLines) g_stepUnit = 0;
    ConShowCodeAtPc(SymAddressToSource(pc, line), line);
}

}  // namespace

void LdNoteStartupModule(const std::string& name) {
    CopyLastName(name.c_str());
    // The flag lets the next load without a typed name use this one without the "Sure ?" question.
    g_ldStartupLoadPending = 1;
}

bool LdTakeStartupLoad() {
    if (!g_engineOptions.loadAtStart) return false;
    // Cleared as it is taken, so a second call does not start the load again.
    g_engineOptions.loadAtStart = 0;
    LdNoteStartupModule(g_engineOptions.loadModule);
    return true;
}

std::uint16_t LdCommandSuffixFlags() {
    // Looks back from the cursor over blanks to the last letter of the command word: "LS " gives S
    // and kLdSymbolsOnly, while a plain L gives 0.
    const char* p = g_commandCursor;
    while (p > g_commandBuffer.data() && (p[-1] == ' ' || p[-1] == '\t')) --p;
    if (p == g_commandBuffer.data()) return 0;
    switch (EngUpper(static_cast<unsigned char>(p[-1]))) {
        case 'A': return kLdAppend;
        case 'P': return kLdCodeOnly;
        case 'S': return kLdSymbolsOnly;
        default: return 0;
    }
}

void LdCmdL() {
    g_ldEchoName = 0;
    g_ldProgressMode = 0;
    LdLoadCommand();
    // Flags of 0 mean a full load; the append, code-only and symbols-only forms post no request.
    if (g_engineError == 0 && g_ldLoadFlags == 0) {
        EngPostRequest(kRequestProgramLoaded);
        EngYield();
    }
}

void LdLoadCommand() {
    if (RunTargetRunning()) {
        EngReportError(kMsgTargetRunning);
        return;
    }
    g_ldLoadFlags = LdCommandSuffixFlags();
    ConSkipBlanks();
    if (*g_commandCursor != 0) {
        // The name ends at the end of the line; a name too long for the buffer is refused.
        if (std::strlen(g_commandCursor) >= g_ldLastName.size()) {
            ConPutc('\n');
            EngReportError(kMsgFileNotFound);
            return;
        }
        CopyLastName(g_commandCursor);
        // Blanks after the name are no part of it.
        for (std::size_t n = std::strlen(g_ldLastName.data());
             n > 0 && (g_ldLastName[n - 1] == ' ' || g_ldLastName[n - 1] == '\t');) {
            g_ldLastName[--n] = 0;
        }
    } else {
        // Without a typed name the last one is loaded again, but after a Y; any other key leaves
        // the program as it is.
        if (!g_ldStartupLoadPending) {
            if (g_ldLastName[0] == 0) {
                ConPutc('\n');
                EngReportError(kMsgFileNotFound);
                return;
            }
            ConPutc(' ');
            ConPutc(kHighlightOn);
            ConPuts(g_ldLastName.data());
            ConPutc(kHighlightOff);
            ConPuts("\nSure ? (Y/N) ");
            const int key = [] {
                ScopedWord<uint16_t> asking(g_askingQuestion, 1);
                return ConGetKey();
            }();
            ConPutc(key);
            if (key != 'Y' && key != 'y') return;
        }
        g_ldStartupLoadPending = 0;
    }
    if (g_ldProgressMode == 0) {
        ConPutc('\n');
        EngYield();
        g_ldEchoName = 1;
    }
    GuiProgressBegin(g_ldLastName.data());
    const std::string name = SettleName(g_ldLastName.data());
    if (g_ldEchoName && g_ldLastName[0] != 0) {
        ConPuts("Load ");
        ConPuts(name.c_str());
        ConPutc('\n');
    }
    g_ldLoadError = 0;
    LdLoadModule(name);
    if (g_ldLoadError == 0 && !LdProgressCancelled()) GuiProgressStep(100);
    // LdLoadModule clears the error word on its way, so the load's verdict is taken from
    // g_ldLoadError.
    g_engineError = static_cast<std::int16_t>(g_ldLoadError);
    const bool cancelled = LdProgressCancelled();
    if (g_engineError != 0 || cancelled) {
        // A cancel is no error, so both words are cleared. Symbols and name are still dropped
        // below, since the program may have been loaded in part.
        if (cancelled) g_engineError = 0, g_ldLoadError = 0;
        SymResetKeepHistory();
        g_ldLastName[0] = 0;
        g_stepUnit = 0;
        g_listAddress = g_registers.display[kRegPcCell];
        ConShowCodeAtPc(nullptr, 0);
    }
    GuiProgressEnd(g_engineError);
    if (g_engineError == 0 && !cancelled) {
        g_engineHooks.notifyToolStatus(kToolStatusLoaded);
        std::uint32_t hook = 0;
        // This has to follow LdLoadModule, which runs SyscCmdSYSC with OFF along the way.
        if (SymLookupAddress(kSyscHookSymbol, hook)) SyscSetEntry(hook);
    }
}

void LdLoadModule(const std::string& path) {
    const bool codeOnly = g_ldLoadFlags & kLdCodeOnly;
    std::int16_t result;
    if (codeOnly) {
        // Flags of 0 leave the symbols out. This branch also passes by the symbol reset, the code
        // range and the breakpoint and watch commands, so what is known of the program stays in
        // use.
        result = LdLoadFromFile(path, 0);
        if (result != kLdOk) {
            ReportResult(result);
            g_ldLoadError = 1;
            return;
        }
    } else {
        BrkSaveText(true);
        // An appending load keeps the symbols already there and adds to them.
        if (!(g_ldLoadFlags & kLdAppend)) {
            SymResetKeepHistory();
            g_symProgram.debugAreaFull = false;
        }
        BeginCodeRange();
        result = LdLoadFromFile(path, kLdWithSymbols);
        EndCodeRange();
        if (result == kLdNoDebugInfo) {
            // Code and publics stand; the missing debug information is only told.
            EngPrintMessage(static_cast<MessageId>(kLdNoDebugInfo + 42));
            result = kLdOk;
        }
        if (result != kLdOk) {
            if (result == kLdDebugAreaFull) g_symProgram.debugAreaFull = true;
            ReportResult(result);
            g_ldLoadError = 1;
        }
        // These two run after a failure as well, as a load that broke off may already have
        // overwritten part of the old program.
        RunAsTyped(BrkCmdBE, "BC*", 2);
        RunAsTyped(SyscCmdSYSC, " OFF", 0);
        // An error left by the two handlers must not count against the load.
        g_engineError = 0;
        g_statusMessageCode = 0;
        // The code view is left to LdLoadCommand in these cases, and the watches stay.
        if (g_ldLoadError || LdProgressCancelled()) return;
        // The watches named the old program's variables.
        RunAsTyped(EngCmdY, "*", 0);
        g_ldHasLines = SymModuleCount() != 0;
    }
    // The program's directory is where its sources are looked for first.
    const std::size_t cut = SrcLastSeparator(path);
    // The separator is kept: "/a/b/prog.out" gives "/a/b/", and a bare name gives an empty
    // directory.
    SrcSetModuleDirectory(cut == std::string::npos ? "" : path.substr(0, cut + 1).c_str());
    MemWriteNotify();
    SymSortIndex();
    // ShowProgramStart reads this number, so the lookup comes before it; "_main" serves programs
    // whose symbols carry a leading underscore.
    g_ldMainSymbol = SymFindPublic("main", 0);
    if (g_ldMainSymbol == 0) g_ldMainSymbol = SymFindPublic("_main", 0);
    ShowProgramStart();
    EngRefreshWindows();
}
