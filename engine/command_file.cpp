#include "engine/command_file.h"

#include "engine/command_log.h"
#include "engine/command_loop.h"
#include "engine/line_editor.h"
#include "engine/macro_statements.h"
#include "engine/macro_store.h"
#include "engine/messages.h"
#include "engine/retmain.h"
#include "platform/host.h"

uint8_t g_commandFileOpen = 0;

namespace {

int g_handle = -1;
uint8_t g_lastByte = 0;
// Characters given of the line being read: what a line holds beyond the
// editor's limit is dropped, since the editor completes the line at its
// limit and the rest would run as a command of its own.
std::size_t g_lineLength = 0;

bool LineEnd(uint8_t b) { return b == '\r' || b == '\n'; }

}  // namespace

void MacCloseCommandFile() {
    if (g_handle >= 0) HostCloseFile(g_handle);
    g_handle = -1;
    g_commandFileOpen = 0;
}

void MacOpenCommandFile() {
    MacCloseCommandFile();
    char name[kFileNameMax];
    if (!MacFileNameFrom(g_arguments.arg[0], name, sizeof name)) return;
    g_handle = HostOpenFile(name, kOpenRead);
    if (g_handle < 0) {
        if (!MacFeedActive()) EngAbort(kMsgFileNotFound);
        return;
    }
    g_commandFileOpen = 1;
    g_lastByte = 0;
    g_lineLength = 0;
}

int MacReadCommandChar() {
    while (g_handle >= 0) {
        uint8_t b = 0;
        if (HostReadFile(g_handle, &b, 1) != 1 || b == kCtrlZ) break;
        // A NUL (as in a UTF-16 file) is no character: it would let the
        // keyboard's input in among the file's.
        if (b == 0) continue;
        const uint8_t previous = g_lastByte;
        g_lastByte = b;
        if (LineEnd(b)) {
            g_lineLength = 0;
            if (b == '\n' && previous == '\r') continue;
            return '\r';
        }
        if (g_lineLength >= kEditLineMax) continue;
        ++g_lineLength;
        return b;
    }
    const bool unfinished = g_handle >= 0 && g_lastByte != 0 && !LineEnd(g_lastByte);
    MacCloseCommandFile();
    // A last line without its line end is still a line of the file: it runs
    // now, instead of waiting in the editor for what is typed next.
    return unfinished ? '\r' : 0;
}
