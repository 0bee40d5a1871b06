#include "engine/command_file.h"

#include <array>

#include "engine/command_log.h"
#include "engine/command_loop.h"
#include "engine/key_wait.h"
#include "engine/line_editor.h"
#include "engine/macro_statements.h"
#include "engine/macro_store.h"
#include "engine/retmain.h"
#include "platform/check.h"
#include "platform/host.h"
#include "resources/message_ids.h"

uint8_t g_commandFileOpen = 0;

namespace {

int g_handle = -1;
uint8_t g_lastByte = 0;
// Characters given of the line being read: what a line holds beyond the
// editor's limit is dropped, since the editor completes the line at its
// limit and the rest would run as a command of its own.
std::size_t g_lineLength = 0;
// The file is read a piece at a time, so that a file of NUL bytes or one
// endless line is skipped at the speed of the disk.
std::array<uint8_t, 4096> g_piece{};
std::size_t g_pieceAt = 0;
std::size_t g_pieceEnd = 0;
// Bytes skipped (NULs, the rest of an over-long line) between two looks at
// the window side, so that ESC ends even a file that never ends (/dev/zero).
constexpr std::size_t kSkipsBetweenPolls = 4096;

bool LineEnd(uint8_t b) { return b == '\r' || b == '\n'; }

// False at the end of the file or when it cannot be read.
bool NextByte(uint8_t& b) {
    if (g_pieceAt == g_pieceEnd) {
        const int32_t n = HostReadFile(g_handle, g_piece.data(), g_piece.size());
        if (n <= 0) return false;
        g_pieceAt = 0;
        g_pieceEnd = static_cast<std::size_t>(n);
    }
    VELDRAN_CHECK(g_pieceAt < g_pieceEnd && g_pieceEnd <= g_piece.size());
    b = g_piece[g_pieceAt++];
    return true;
}

}  // namespace

void MacCloseCommandFile() {
    if (g_handle >= 0) HostCloseFile(g_handle);
    g_handle = -1;
    g_commandFileOpen = 0;
    g_pieceAt = g_pieceEnd = 0;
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
    std::size_t skipped = 0;
    while (g_handle >= 0) {
        uint8_t b = 0;
        if (!NextByte(b) || b == kCtrlZ) break;
        const uint8_t previous = g_lastByte;
        // A NUL (as in a UTF-16 file) is no character: it would let the
        // keyboard's input in among the file's.
        const bool skip = b == 0 || (!LineEnd(b) && g_lineLength >= kEditLineMax);
        if (skip) {
            if (++skipped % kSkipsBetweenPolls == 0 && ConStopEndsCommandFile()) return '\r';
            continue;
        }
        g_lastByte = b;
        if (LineEnd(b)) {
            g_lineLength = 0;
            if (b == '\n' && previous == '\r') continue;
            return '\r';
        }
        ++g_lineLength;
        return b;
    }
    const bool unfinished = g_handle >= 0 && g_lastByte != 0 && !LineEnd(g_lastByte);
    MacCloseCommandFile();
    // A last line without its line end is still a line of the file: it runs
    // now, instead of waiting in the editor for what is typed next.
    return unfinished ? '\r' : 0;
}
