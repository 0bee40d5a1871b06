// The screen keys of the code pane (pages and lines, the text cursor, the
// jump history, the code-cursor mode, the source/disassembly switch), and
// what the code pane forgets when a new program comes.
#include "engine/command_pane.h"
#include "engine/key_wait.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "execution/code_view.h"
#include "execution/disasm_access.h"
#include "execution/runctl.h"
#include "store/reset_keepers.h"
#include "symbols/source_files.h"
#include "symbols/symbol_database.h"

namespace {

bool CodeKey(uint16_t key, uint16_t shift, uint8_t control)
{
    // Ctrl-A and Ctrl-F move by words in code-cursor source mode; otherwise they are the line editor's.
    if (control != 0) {
        if (!g_codeCursorMode || g_codeView.mode != kCodeSource || (control != 1 && control != 6))
            return false;
        if (control == 1)
            ConWordLeft();
        else
            ConWordRight();
        return true;
    }
    const bool shifted = (shift & kShiftShift) && !(shift & kShiftCtrl);
    const bool code = g_codeCursorMode != 0;
    switch (key) {
    case kKeyPageUp:
        if (shifted)
            ConJumpHistory(false);
        else if (code)
            ConPageUp(false);
        else
            ConCommandPageUp(0);
        return true;
    case kKeyPageDown:
        if (shifted)
            ConJumpHistory(true);
        else if (code)
            ConPageDown(false);
        else
            ConCommandPageDown(0);
        return true;
    case kKeyUp:
        if (code)
            ConLineUp();
        else
            ConCommandLineUp();
        return true;
    case kKeyDown:
        if (code)
            ConLineDown();
        else
            ConCommandLineDown();
        return true;
    case kKeyLeft:
        ConCursorLeft(false);
        return true;
    case kKeyRight:
        ConCursorRight(false);
        return true;
    case kKeyHome:
        ConToggleCodeCursor();
        return true;
    case kKeyF1 + 2:  // F3: source or disassembly at the PC
        if (RunRefuseWhileRunning())
            return true;
        ConSwitchCodeMode(g_codeView.mode == kCodeSource ? kCodeDisassembly : kCodeSource, false);
        return true;
    default:
        return false;
    }
}

// A reset of the symbol database (a load) forgets the positions shown and
// what the source reader knew of the old program's files.
void ForgetProgram()
{
    ConClearJumpHistory();
    SrcResetCache();
}

}  // namespace

void ConInstallCodeKeys()
{
    g_screenKeyHandler = CodeKey;
    static const bool added = SymAddResetKeeper({[] {}, ForgetProgram});
    (void)added;
}
