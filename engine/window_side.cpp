/*
 * Passes a face's callbacks to the services that call them, and gives fallback answers to requests
 * that no window has served.
 */
#include "engine/window_side.h"
#include "engine/request.h"

#include <utility>

#include "engine/line_sink.h"
#include "engine/messages.h"
#include "engine/retmain.h"

WindowSide g_windowSide;

void EngInstallWindowSide(WindowSide side) {
    HostSetMessageBox(side.messageBox);
    HostSetBeep(side.beep);
    ConSetLineSink(side.lineSink);
    EngSetFatalHandler(side.fatal);
    // Must come last, since the calls above still read the entries of side.
    g_windowSide = std::move(side);
}

void EngServeDefaultRequest(EngineRequest& q) {
    switch (q.code) {
        case kRequestErrorBox: EngShowMessageBufferBox(); break;
        case kRequestChooseModule:
            // The high half carries the cancel answer and the low half is kept: 0x00020005 becomes
            // 0xFFFF0005.
            q.param1 = (q.param1 & 0xFFFF) | 0xFFFF0000u;  // no dialog: cancel
            break;
        case kRequestShowPcWhere:
            q.param4 = 0;  // one code pane: never the paired window
            break;
        case kRequestFind:  // no window search: nothing found
            q.param13 = 0;
            q.param2 = 0;
            break;
        default: break;
    }
    // Runs for unknown codes too, so no request stays pending.
    q.code = kRequestNone;
}
