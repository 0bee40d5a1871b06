// The small commands that live with the command loop.
#include "engine/command_table.h"
#include "engine/command_cursor.h"
#include "engine/console_words.h"
#include "engine/number_words.h"
#include "engine/engine_main.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/scanners.h"
#include "engine/request.h"

// The cast makes bytes from 0x80 up count as above a blank. With no argument the cursor stands at
// a NUL or control byte and the old prompt stays.
void EngCmdPrompt() {
    ConSkipBlanks();
    if (static_cast<unsigned char>(*g_commandCursor) > ' ') {
        g_promptChar = static_cast<unsigned char>(*g_commandCursor);
    }
}

// ConMatchKeyword gives 0 for a match. Any other word leaves the radix unchanged and skips the
// window refresh.
void EngCmdNumberRadix() {
    ConSkipBlanks();
    if (ConMatchKeyword("16") == 0) {
        g_numberRadix = 16;
    } else if (ConMatchKeyword("10") == 0) {
        g_numberRadix = 10;
    } else {
        EngReportError(kMsgDataError);
        return;
    }
    EngRefreshWindows();
    ConPostKeyContext();
}

void EngCmdVersion() { EngPrintBanner(); }

void EngCmdExit() {
    ConSkipBlanks();
    EngPostRequest(kRequestExit);
}

void EngCmdNothing() {}
