#include "engine/coroutine_link.h"
#include "engine/scrollback_ring.h"
#include "engine/textscreen.h"

void ConOutputChar(uint8_t c) {
    TextScreen& s = g_textScreen;
    if (s.currentViewport == kViewportCommand && !EngIsActive()) {
        EngCapturePutc(c);
        return;
    }
    // The ring sees the byte first: the cursor column then still tells whether
    // the byte lands inside the row.
    if (s.currentViewport == kViewportCommand) ConRingPutc(c);
    ConScreenPutc(c);
}
