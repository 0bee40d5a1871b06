// IF{ cond, }ELSEIF{ cond, }ELSE{ and the closing '}'. The IF level counts
// the open IFs; the taken level equals it while the branch being run (or the
// first branch still to be chosen) belongs to the innermost IF.
#include <cstring>

#include "engine/command_loop.h"
#include "engine/error_words.h"
#include "engine/macro_define.h"
#include "engine/macro_run.h"
#include "engine/macro_statements.h"
#include "engine/scoped_word.h"

namespace {

// The next line to skip: typed lines get the "?" prompt; lines of a macro
// are read without one.
int SkipLine() {
    if (g_macroDepth == 0) return MacReadBodyLine();
    const ScopedWord<uint8_t> body(g_bodyReading, 1);
    return EngNextInputLine();
}

// Opens (or, for }ELSEIF{, re-enters) a branch on cond; true when it is taken.
bool Take(const char* cond) {
    bool ok = true;
    const uint32_t value = MacEvaluate(cond, ok);
    g_ifTakenLevel = g_ifLevel;
    return ok && value != 0;
}

}  // namespace

void MacIf() {
    const char* cond = g_arguments.arg[0];
    while (*cond == ' ' || *cond == '\t') ++cond;
    if (*cond == 0 || g_arguments.count != 1) {
        g_engineError = 1;
        return;
    }
    bool ok = true;
    const uint32_t value = MacEvaluate(cond, ok);
    if (!ok) return;
    ++g_ifLevel;
    g_ifTakenLevel = g_ifLevel;
    if (value == 0) MacSkipIfBranch();
}

void MacElse() {
    if (g_ifLevel == 0 || g_ifLevel != g_ifTakenLevel) {
        g_engineError = 1;
        return;
    }
    --g_ifTakenLevel;
    MacSkipIfBranch();
}

void MacEndIf() {
    if (g_ifLevel == 0) {
        g_engineError = 1;
        return;
    }
    --g_ifLevel;
    g_ifTakenLevel = g_ifLevel;
}

void MacSkipIfBranch() {
    int depth = 0;
    while (SkipLine()) {
        g_engineError = 0;
        EngSplitArguments();
        const char* first = g_arguments.arg[0];
        if (depth == 0 && MacBeginsWith(first, "}ELSE")) {
            if (g_ifTakenLevel != g_ifLevel) continue;
            if (MacBeginsWith(first, "}ELSEIF{")) {
                if (Take(first + std::strlen("}ELSEIF{"))) return;
                g_engineError = 0;
                continue;
            }
            if (MacBeginsWith(first, "}ELSE{")) {
                --g_ifTakenLevel;
                return;
            }
            continue;
        }
        if (first != nullptr && first[0] == '}') {
            if (depth == 0) {
                MacEndIf();
                return;
            }
            --depth;
        }
        if (MacIsBlockOpener(first)) ++depth;
    }
}
