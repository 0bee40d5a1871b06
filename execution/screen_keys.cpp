// The screen-key actions of the code pane and the run keys (pages and lines
// of the active pane, the text cursor and its words, the jump history, the
// code-cursor mode, the source/disassembly switch, and go, trace, step and
// return), and what the code pane forgets when a new program comes.
#include <cstring>

#include "codec/codec.h"
#include "engine/command_pane.h"
#include "engine/command_state.h"
#include "engine/key_translate.h"
#include "engine/key_wait.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/pending.h"
#include "engine/retmain.h"
#include "engine/scoped_word.h"
#include "engine/status_word.h"
#include "execution/code_find.h"
#include "execution/code_view.h"
#include "execution/code_view_commands.h"
#include "execution/disasm_access.h"
#include "execution/module_choice.h"
#include "execution/runctl.h"
#include "store/reset_keepers.h"
#include "symbols/value_command.h"
#include "symbols/watch_list.h"
#include "symbols/source_files.h"
#include "symbols/symbol_database.h"

namespace {

// Status-line notices: the key cannot act now; the word is no watch.

bool CodeCursor() { return g_codeCursorMode != 0; }
bool SourceCursor() { return CodeCursor() && g_codeView.mode == kCodeSource; }

int Beep() {
    ConBeep();
    return 0;
}

int PageUp() {
    if (CodeCursor())
        ConPageUp(ConKeyPrefixed());
    else
        ConCommandPageUp(ConKeyPrefixed() ? 1 : 0);
    return 0;
}

int PageDown() {
    if (CodeCursor())
        ConPageDown(ConKeyPrefixed());
    else
        ConCommandPageDown(ConKeyPrefixed() ? 1 : 0);
    return 0;
}

int LineUp() {
    if (CodeCursor())
        ConLineUp();
    else
        ConCommandLineUp();
    return 0;
}

int LineDown() {
    if (CodeCursor())
        ConLineDown();
    else
        ConCommandLineDown();
    return 0;
}

// -TROVE's Ctrl-E and Ctrl-X: lines in code-cursor mode, history recall otherwise.
int RoveUp() { return CodeCursor() ? LineUp() : ConEditorPair('u'); }
int RoveDown() { return CodeCursor() ? LineDown() : ConEditorPair('n'); }

int CursorLeft() {
    if (!SourceCursor()) return ConEditorPair('l');
    ConCursorLeft(ConKeyPrefixed());
    return 0;
}

int CursorRight() {
    if (!SourceCursor()) return ConEditorPair('r');
    ConCursorRight(ConKeyPrefixed());
    return 0;
}

// Ctrl-A and Ctrl-F: words in code-cursor source mode, the line editor's
// otherwise; Ctrl-Q Ctrl-F finds, Ctrl-F in disassembly moves the cursor
// column to the next field.
int WordLeft() {
    if (!CodeCursor()) return ConEditorPair('a');
    if (!SourceCursor()) return Beep();
    ConWordLeft();
    return 0;
}

int WordRight() {
    if (ConKeyPrefixed()) {
        ConFindText(kFindNew);
        return 0;
    }
    if (!CodeCursor()) return ConEditorPair('f');
    if (SourceCursor())
        ConWordRight();
    else if (g_codeView.mode == kCodeDisassembly)
        ConCycleDisCursorColumn();
    return 0;
}

// Ctrl-L: find again; with Ctrl-Q in code-cursor mode the line dialog.
int FindAgainOrLineDialog() {
    if (CodeCursor() && g_codeView.mode == kCodeDisassembly && RunTargetRunning()) {
        EngPostMessage(NoticeId(kStringCommandUnavailable), kPostNotice);
        return 0;
    }
    if (!ConKeyPrefixed())
        ConFindText(kFindRepeatAgain);
    else if (CodeCursor())
        EngPostRequest(kRequestLineDialog);
    return 0;
}

template <uint16_t Flags>
int Find() {
    ConFindText(Flags);
    return 0;
}

int ChooseModule() {
    ConChooseModule();
    return 0;
}

int ToggleCodeCursor() {
    ConToggleCodeCursor();
    return 0;
}

int HistoryForward() { return ConJumpHistory(true) ? 0 : Beep(); }
int HistoryBack() { return ConJumpHistory(false) ? 0 : Beep(); }

// The source/disassembly switch at the cursor row or at the PC.
template <bool AtCursor>
int SwitchCodeMode() {
    if (g_codeView.mode == kCodeSource && RunTargetRunning()) return 0;
    ConSwitchCodeMode(g_codeView.mode == kCodeSource ? kCodeDisassembly : kCodeSource, AtCursor);
    return 0;
}

// A run from a key: errors in a box, screen keys off for the run, and the
// command line emptied after it. At the prompt the command loop takes over
// again, so that the next line starts below what the run printed.
template <void (*Run)()>
int RunKey() {
    if (RunTargetRunning()) return 0;
    {
        const ScopedWord<uint16_t> box(g_boxMode, 1);
        const ScopedWord<uint16_t> keys(g_screenKeyMode, 0);
        Run();
    }
    if (g_readingCommand) EngJumpRetmain();
    return ConEditorPair('C');
}

void Go() { ConRunWithText("", RunCmdG); }
void Return() { ConRunWithText("@", RunCmdG); }
// By instruction in disassembly mode, by source line in source mode.
uint16_t StepUnit() { return g_codeView.mode == kCodeSource ? 2 : 0; }
void Trace() { RunStepLoop(1, StepUnit(), false); }
void Step() { RunStepLoop(1, static_cast<uint16_t>(StepUnit() + 1), false); }

// The expression under the code cursor, for the keys that take it.
struct CursorWord {
    char text[256] = {};
    bool found = false;
    explicit CursorWord(int mode) : found(SourceCursor() && ConWordAtCursor(text, sizeof text, mode)) {}
};

void InspectWord(int mode) {
    const CursorWord word(mode);
    if (word.found) ConRunWithText(word.text, EngCmdIns);
}

int Inspect() {
    ConInspectCursorWord();
    return 0;
}

// Ctrl+F8: the same, a bracket's contents when the cursor is on one; Ctrl-V
// is the line editor's insert switch otherwise.
int InspectInScope() {
    if (SourceCursor()) {
        if (!RunTargetRunning()) InspectWord(1);
        return 0;
    }
    if (!g_keyAsCharacter) return Beep();
    return RunTargetRunning() ? 0 : ConEditorPair('i');
}

// Ctrl+F7: the word becomes a watch; Ctrl-W is the line editor's otherwise.
int Watch() {
    if (ConKeyPrefixed() || !SourceCursor()) {
        if (!g_keyAsCharacter) return Beep();
        return ConKeyPrefixed() ? 0 : ConEditorPair('u');
    }
    if (RunTargetRunning()) return 0;
    const CursorWord word(0);
    if (!word.found || EngAddWatch(kWatchFromCursor, word.text) != 0)
        EngPostMessage(NoticeId(kStringCannotWatch), kPostNotice);
    return 0;
}

// Ctrl+F9: the word (or in disassembly the field under the cursor) is typed
// into the command line; Ctrl-G deletes otherwise.
int WordToCommandLine() {
    if (!CodeCursor()) return g_keyAsCharacter ? ConEditorPair('d') : Beep();
    if (g_codeView.mode == kCodeDisassembly) {
        char field[kDisTextBytes];
        if (ConInstructionAtCursor(field, sizeof field)) ConFeedKeys(field, 1);
        return 0;
    }
    const CursorWord word(0);
    if (!word.found) return Beep();
    ConFeedKeys(word.text, 1);
    return 0;
}

// Ctrl+F10: the word goes to the clipboard.
int WordToClipboard() {
    const CursorWord word(0);
    if (!word.found) return Beep();
    std::strncpy(g_messageBuffer.data(), word.text, g_messageBuffer.size() - 1);
    EngPostRequest(kRequestClipboard);
    return 0;
}

int ToggleBreak() {
    if (!RunTargetRunning()) ConToggleBreakAtCursor();
    return 0;
}

int NextModule() {
    ConShowNextModule();
    return 0;
}

// A reset of the symbol database (a load) forgets the positions shown and
// what the source reader knew of the old program's files.
void ForgetProgram() {
    ConClearJumpHistory();
    ConForgetFinds();
    SrcResetCache();
}

}  // namespace

void ConInspectCursorWord() {
    if (SourceCursor() && !RunTargetRunning())
        InspectWord(0);
    else
        EngPostMessage(NoticeId(kStringCannotInspect), kPostNotice);
}

void ConInstallCodeKeys() {
    static const bool added = SymAddResetKeeper({[] {}, ForgetProgram});
    (void)added;
    ConSetKeyAction(10, WordLeft);
    ConSetKeyAction(19, WordRight);
    ConSetKeyAction(16, PageUp);
    ConSetKeyAction(17, PageDown);
    ConSetKeyAction(18, LineUp);
    ConSetKeyAction(25, LineDown);
    ConSetKeyAction(61, RoveDown);
    ConSetKeyAction(62, RoveUp);
    ConSetKeyAction(23, CursorLeft);
    ConSetKeyAction(24, CursorRight);
    ConSetKeyAction(29, ToggleCodeCursor);
    ConSetKeyAction(31, SwitchCodeMode<true>);
    ConSetKeyAction(40, SwitchCodeMode<false>);
    ConSetKeyAction(68, HistoryForward);
    ConSetKeyAction(69, HistoryBack);
    ConSetKeyAction(42, RunKey<Go>);
    ConSetKeyAction(44, RunKey<Trace>);
    ConSetKeyAction(46, RunKey<Step>);
    ConSetKeyAction(60, RunKey<Return>);
    ConSetKeyAction(43, RunKey<ConRunToCursor>);
    ConSetKeyAction(45, ToggleBreak);
    ConSetKeyAction(30, NextModule);
    ConSetKeyAction(11, Inspect);
    ConSetKeyAction(26, InspectInScope);
    ConSetKeyAction(27, Watch);
    ConSetKeyAction(22, WordToCommandLine);
    ConSetKeyAction(33, WordToClipboard);
    ConSetKeyAction(20, FindAgainOrLineDialog);
    ConSetKeyAction(32, Find<kFindRepeat>);
    ConSetKeyAction(41, Find<kFindNew>);
    ConSetKeyAction(38, ChooseModule);
}
