#include "execution/stack_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/console.h"
#include "engine/console_routing.h"
#include "engine/error_words.h"
#include "engine/key_wait.h"
#include "execution/registers.h"
#include "execution/run_words.h"
#include "execution/stop_view.h"
#include "execution/target_memory.h"
#include "store/symbol_handle.h"
#include "symbols/expr.h"
#include "symbols/expr_target.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/expr_value.h"
#include "symbols/type_ops.h"
#include "symbols/value_list.h"
#include "symbols/value_print.h"
#include "platform/fresh_words.h"

namespace {

std::array<StackFrame, 99> g_frames;
int g_frameCount = 0;
std::array<std::array<char, kFrameTextBytes>, 99> g_backtrace;

// The frame the evaluator reads frame variables in; the innermost one unless
// a walk made an outer one current.
// Written by AppendParameters and the evaluator's frame finder (StkInstallFrameAccess).
StackFrame g_current;
// Set while a frame's own parameters are shown: that frame stays current even
// where an inner frame of the same function (a recursion) would be found first.
// Written by AppendParameters, around the parameters it shows.
bool g_pinned = false;

void FreshFrameWords() {
    g_frames = {};
    g_frameCount = 0;
    g_backtrace = {};
    g_current = {};
    g_pinned = false;
}
const bool kFreshAdded = AddFreshWords(FreshFrameWords);

void Append(char* text, const char* more) {
    const std::size_t n = std::strlen(text);
    std::snprintf(text + n, kFrameTextBytes - n, "%s", more);
}

// The function's outermost block (1-based scope record), 0 when the debug
// information has none.
uint32_t FunctionBlock(uint32_t pc) {
    uint32_t block = SymFindFunctionScope(pc);
    for (int depth = 0; block != 0 && depth < 64; ++depth) {
        const uint32_t parent = SymParentScope(block);
        if (parent == 0) break;
        block = parent;
    }
    return block;
}

// A value in the short form, as console output captures it; "?" when it
// cannot be read.
std::string ShortText(TypedValue value) {
    char shown[kFrameTextBytes] = {};
    g_engineError = 0;
    if ((value.flags & kStorageClassMask) != kStorageUnavailable) ExprLoad(value);
    if (g_engineError == 0) {
        const ConsoleRouting routing = g_consoleRouting;
        g_consoleRouting.printBuffer = shown;
        g_consoleRouting.printColumn = 0;
        g_consoleRouting.printCapacity = sizeof shown;
        ValPrintTyped(value, kValShortForm);
        g_consoleRouting = routing;
    }
    g_engineError = 0;
    return shown[0] != 0 ? shown : "?";
}

// The stacked argument words of a function the debug information does not
// describe: as many as its public symbol's function type counts, at most 10.
uint32_t StackedWords(const StackFrame& frame) {
    if (FunctionBlock(frame.pc) != 0) return 0;
    const uint32_t rank = frame.function != 0 ? SymFindAtOrBelow(frame.function) : 0;
    const PublicSymbol* symbol = rank != 0 ? SymPublicByRank(rank - 1) : nullptr;
    if (symbol == nullptr || symbol->address != frame.function) return 0;
    return std::min<uint32_t>(ValArgumentCount(symbol->type), 10);
}

// Word n above the frame's stack pointer at its entry: where its caller left the stacked arguments.
bool StackedWord(const StackFrame& frame, uint32_t n, uint32_t& word) {
    const int16_t saved = g_mapError;
    g_mapError = 0;
    word = TgtReadWord(frame.entrySp + 4 * n);
    const bool ok = g_mapError == 0;
    g_mapError = saved;
    return ok;
}

void AppendParameters(const StackFrame& frame, char* text) {
    const uint32_t block = FunctionBlock(frame.pc);
    const ScopeRecord* function = block != 0 ? SymScopeRecord(block - 1) : nullptr;
    if (function == nullptr) {
        for (uint32_t n = 0, words = StackedWords(frame); n < words; ++n) {
            uint32_t word = 0;
            if (!StackedWord(frame, n, word)) break;
            char hex[12];
            std::snprintf(hex, sizeof hex, n == 0 ? "%08X" : ",%08X", word);
            Append(text, hex);
        }
        return;
    }
    // The frame's own parameters, in the frame: an inlined copy's variable of
    // the same name does not stand for them.
    const StackFrame saved = g_current;
    g_current = frame;
    g_pinned = true;
    bool first = true;
    ValForEachArgument(StkCodeAddress(frame), [&](TypedValue value, std::string_view name, const ScopeRecord&) {
        if (!first) Append(text, ",");
        first = false;
        Append(text, std::string(name).c_str());
        Append(text, "=");
        Append(text, ShortText(value).c_str());
        return true;
    });
    g_engineError = 0;
    g_current = saved;
    g_pinned = false;
}

// The static record that names the frame's function, when one starts exactly there.
const ScopeRecord* FileStaticAt(const StackFrame& frame) {
    if (frame.function == 0) return nullptr;
    const uint32_t n = SymFindStaticAt(frame.pc, frame.function);
    const ScopeRecord* record = n != 0 ? SymScopeRecord(n - 1) : nullptr;
    return record != nullptr && record->address == frame.function ? record : nullptr;
}

}  // namespace

void StkFrameText(const StackFrame& frame, char* text) {
    text[0] = 0;
    const uint32_t rank = frame.function != 0 ? SymFindAtOrBelow(frame.function) : 0;
    const PublicSymbol* symbol = rank != 0 ? SymPublicByRank(rank - 1) : nullptr;
    if (symbol != nullptr && symbol->address == frame.function) {
        std::string_view name = SymPublicName(*symbol);
        if (!name.empty() && name.front() == '_') name.remove_prefix(1);
        std::snprintf(text, kFrameTextBytes, "%.*s", static_cast<int>(std::min<std::size_t>(name.size(), 150)),
                      name.data());
    } else if (const ScopeRecord* local = FileStaticAt(frame)) {
        // A static function is named by the record of its file.
        SymNameText(local->name, std::span<char>(text, 150));
    } else {
        std::snprintf(text, kFrameTextBytes, "%08X", frame.function != 0 ? frame.function : frame.pc);
    }
    Append(text, "(");
    AppendParameters(frame, text);
    Append(text, ")");
}

int StkBuildBacktrace() {
    g_frameCount = StkWalk(g_frames);
    for (int i = 0; i < g_frameCount; ++i) StkFrameText(g_frames[i], g_backtrace[i].data());
    return g_frameCount;
}

void StkBacktraceLine(char* buffer, int n) {
    std::snprintf(buffer, kFrameTextBytes, "%s", n >= 0 && n < g_frameCount ? g_backtrace[n].data() : "");
}

bool StkReturnAddress(uint32_t& address, uint32_t& callerSp) {
    StackFrame caller;
    if (!StkCallerFrame(StkInnermostFrame(), caller)) return false;
    address = caller.pc;
    callerSp = caller.sp;
    return true;
}

void StkInstallFrameAccess() {
    g_symFrame.enterFrame = [](uint32_t codeAddress, bool& atEntry) {
        if (g_pinned && StkFunctionInfo(codeAddress) == g_current.function) {
            atEntry = g_current.atEntry;
            return true;
        }
        StackFrame found;
        if (!StkFindFrame(codeAddress, found)) return false;
        g_current = found;
        atEntry = found.atEntry;
        return true;
    };
    g_symFrame.framePointer = [] { return g_current.entrySp; };
    g_symFrame.registerValue = [](uint32_t reg) { return reg < 32 ? g_current.regs[reg] : 0u; };
    g_symFrame.codeAddress = [] { return StkCodeAddress(g_current); };
    // A caller's register is known where a callee saved it and in the
    // registers the calling convention makes callees keep (r20 to r29); the
    // stack (r3), global (r4) and zero registers are the same in every frame.
    g_symFrame.registerKnown = [](uint32_t reg) {
        if (!g_current.outer) return true;
        if (reg >= 32) return false;
        return g_current.liveAt[reg] != 0 || reg == 0 || reg == 3 || reg == 4 || (reg >= 20 && reg <= 29);
    };
    g_exprTarget.frameBase = [] { return g_current.entrySp; };
    g_exprTarget.savedRegisterSlot = [](int reg) { return reg >= 0 && reg < 32 ? g_current.liveAt[reg] : 0u; };
    // ?n: the stacked argument words of the function holding the PC.
    g_exprTarget.stackedArgument = [](uint32_t n, uint32_t& word) {
        if (RunTargetRunning()) return false;
        const StackFrame frame = StkInnermostFrame();
        return n < StackedWords(frame) && StackedWord(frame, n, word);
    };
}

void StkCmdK() {
    if (RunTargetRunning()) return;
    const int count = StkBuildBacktrace();
    // The newest call last.
    for (int i = count - 1; i >= 0; --i) {
        if (ConBreakRequested()) return;
        ConPutc('\n');
        ConPuts(g_backtrace[i].data());
        // A caller's line is the one of its call, just before the return address.
        RunPrintLinePosition(i == 0 ? g_frames[i].pc : g_frames[i].pc - 1);
    }
}
