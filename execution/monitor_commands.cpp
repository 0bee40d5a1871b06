/*
 * Passes text to the board's monitor and prints the replies, and adds the reset command, a block
 * move in target memory and a wait for a key. Monitor text reaches SendToMonitor through
 * MonitorFrom, either directly from the command or line by line from a prompt loop when the
 * command had no text.
 */
#include "execution/monitor_commands.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/console.h"
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/format.h"
#include "engine/line_editor.h"
#include "engine/messages.h"
#include "engine/scanners.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "execution/board_wrappers.h"
#include "execution/registers.h"
#include "target/board_api.h"
#include "execution/target_memory.h"

namespace {

constexpr char kMonitorTextCommand = '\xFC';
constexpr char kMonitorPrompt = '#';
constexpr uint32_t kMovePiece = 256;
constexpr int kCtrlC = 3;

bool g_memoFileFailed = false;

// Sends one text to the monitor and prints the reply. An empty text asks for
// the monitor's ROM information (a lone CR).
void SendToMonitor(const char* text) {
    std::array<char, 256> buffer{};
    if (*text == 0) {
        buffer[0] = '\r';
    } else {
        buffer[0] = kMonitorTextCommand;
        // At most 254 characters are copied behind the command byte, so the last byte of the
        // zero-filled buffer still ends the text.
        std::strncpy(buffer.data() + 1, text, buffer.size() - 2);
    }
    const int length = NbxCommand(g_boardHandle, buffer);
    if (length <= 0) return;
    // The reply arrives in the buffer that held the request. The limit keeps a place for the
    // terminator: a length of 256 gives end 255. As length is positive here, buffer[end - 1] below
    // is a valid element.
    const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(length), buffer.size() - 1);
    buffer[end] = 0;
    ConPuts(buffer.data());
    if (buffer[end - 1] != '\n') ConPutc('\n');
}

void MonitorFrom(const char* text) {
    ConPutc('\n');
    text = ConSkipSpaces(text);
    if (*text != 0) {
        SendToMonitor(text);
        return;
    }
    const uint16_t keptMode = g_codeCursorMode;
    g_codeCursorMode = 0;
    for (;;) {
        ConPutc(kMonitorPrompt);
        LineBuffer line{};
        ConEditLine(line.data());
        // Blanks before the "&" are allowed, but "&x" is sent as text. An empty line is sent too,
        // as the lone CR.
        if (std::strcmp(ConSkipSpaces(line.data()), "&") == 0) break;
        ConPutc('\n');
        SendToMonitor(line.data());
    }
    g_codeCursorMode = keptMode;
}

}  // namespace

void BrdCmdMonitor() {
    const char* text = ConSkipSpaces(g_inputLine.data());
    if (*text == '&') ++text;
    MonitorFrom(text);
}

void BrdCmdNC() {
    LineBuffer text{};
    // The cursor supplies only the text behind the command, so "nc" is put back in front; the '&'
    // is skipped again in the call below.
    ConFormatToBuffer(text.data(), text.size(), "&nc%s", g_commandCursor);
    MonitorFrom(text.data() + 1);
}

void BrdCmdRESET() {
    BrdReset();
    RegRefreshAfterStop();
    EngRefreshWindows();
}

void BrdCmdUnsupported() { EngAbort(kMsgCommandError); }

void MemMoveBlock(uint32_t destination, uint32_t source, uint32_t count, bool backward) {
    // A piece is read completely before it is written, so overlap within one piece does no harm;
    // across pieces the caller's choice of direction has to prevent overwriting unread source
    // bytes.
    std::array<uint8_t, kMovePiece> piece{};
    while (count > 0 && g_engineError == 0) {
        const uint32_t n = std::min(count, kMovePiece);
        // Going backward, the address names the last byte of the piece. With source 0x11FF and
        // count 0x200, the first piece starts at 0x1100 and the second, from 0x10FF, at 0x1000.
        const uint32_t from = backward ? source - n + 1 : source;
        const uint32_t to = backward ? destination - n + 1 : destination;
        TgtReadBlock(piece.data(), from, static_cast<uint16_t>(n));
        if (g_engineError) return;
        TgtWriteBlock(piece.data(), to, static_cast<uint16_t>(n));
        source = backward ? source - n : source + n;
        destination = backward ? destination - n : destination + n;
        count -= n;
    }
    MemWriteNotify();
}

bool MemIs20BitAddress(uint32_t address) { return address <= 0xFFFFF; }

int ConWaitKey() {
    for (;;) {
        // A result of 0 is taken as no key yet, so the loop polls until a character other than
        // Ctrl-C arrives.
        const int c = ConPollInputChar();
        if (c != 0 && c != kCtrlC) return c;
    }
}

bool CfgMemoFileFailed() { return g_memoFileFailed; }
void CfgSetMemoFileFailed(bool failed) { g_memoFileFailed = failed; }

bool BrdPowerLost() { return false; }
