/*
 * Sends each output character down the first route that applies and stops there, so redirected
 * output reaches neither the command log nor g_lastConsoleChar. ConPuts feeds ConPutc one byte at
 * a time and follows the same routes. Separately, captured bytes go to a sink if one is set,
 * otherwise they collect until EngTakeCapture. ConPollInputChar merges command file characters
 * with the keyboard.
 */
#include "engine/console.h"
#include "engine/console_routing.h"

#include <utility>

#include "engine/command_file.h"
#include "engine/coroutine.h"
#include "engine/coroutine_link.h"
#include "engine/key_wait.h"
#include "engine/keys.h"
#include "engine/line_sink.h"
#include "engine/console_words.h"
#include "engine/macro_switches.h"
#include "engine/format.h"
#include "engine/textscreen.h"
#include "platform/cp932.h"

ConsoleRouting g_consoleRouting;
uint16_t g_screenColumns = 200;

namespace {

std::string g_capture;
CaptureSink g_captureSink = nullptr;
int g_commandFileToggle = 0;

}  // namespace

void ConPutc(int c) {
    const unsigned char ch = static_cast<unsigned char>(c);
    ConsoleRouting& r = g_consoleRouting;
    if (r.windowLineCapture) {
        r.windowLineCapture(ch);
        return;
    }
    if (r.printBuffer) {
        // Bounded by the screen width and by the buffer's own size.
        if (r.printColumn + 1 < g_screenColumns && r.printColumn + 1 < r.printCapacity &&
            (g_engineCoroutine.active || ch < 0xFE)) {
            // With a capacity of 10, the last character lands at column 8 and its NUL at 9; later
            // ones are dropped.
            r.printBuffer[r.printColumn++] = static_cast<char>(ch);
            r.printBuffer[r.printColumn] = 0;
        }
        return;
    }
    // Output made before the text screen exists is dropped.
    const bool screen = g_textScreen.cells != nullptr;
    if (g_textScreen.currentViewport != kViewportCommand) {
        if (screen) ConScreenPutc(ch);
        return;
    }
    if (!g_listing) {
        return;
    }
    if (screen) ConOutputChar(ch);
    if (g_engineCoroutine.active) ConLineSinkPutc(ch);
    if (r.commandLog && ch >= 0x08 && ch <= 0xFD) {
        r.commandLog(ch);
    }
    g_lastConsoleChar = ch;
}

void ConPuts(const char* text) {
    while (*text) ConPutc(static_cast<unsigned char>(*text++));
}

void ConPutsFromColumn(const char* text, std::size_t n) {
    std::size_t i = 0;
    for (; i < n; ++i) {
        if (text[i] == 0) return;
        if (Cp932IsLeadByte(static_cast<uint8_t>(text[i])) && text[i + 1] != 0) {
            // With n = 3 and a double-byte character at bytes 2 and 3, a blank is printed and the
            // text resumes at byte 4.
            if (++i == n) {
                ConPutc(' ');  // the column cuts this character: blank for its second half
                ConPuts(text + i + 1);
                return;
            }
        }
    }
    ConPuts(text + i);
}

void ConPrintFloatField(const char* text) {
    ConPuts("    ");
    // The blank takes the place of a minus sign, so digits line up.
    if (text[0] != '-') ConPutc(' ');
    ConPuts(text);
}

void ConPrintAddress(uint32_t value) { ConPrintf("%08lx ", value); }

void ConPrintAddressLine(uint32_t value) {
    ConPutc('\n');
    ConPrintAddress(value);
}

void EngCapturePutc(uint8_t c) {
    if (g_captureSink) {
        g_captureSink(c);
    } else if (g_capture.size() < kCaptureBytes) {
        g_capture.push_back(static_cast<char>(c));
    }
}

void EngSetCaptureSink(CaptureSink sink) { g_captureSink = sink; }

std::string EngTakeCapture() { return std::exchange(g_capture, std::string()); }

int ConPollInputChar() {
    if (!g_commandFileOpen) {
        return ConGetKey();
    }
    // While a command file is open, every second call returns 0 without reading from it.
    if ((g_commandFileToggle ^= 1) == 0) {
        return 0;
    }
    int fileChar = MacReadCommandChar();
    int key = ConPollKey();
    // Escape discards the character just read, closes the file, turns listing back on and ends the
    // line with a carriage return.
    if (key == kKeyEscape) {
        MacCloseCommandFile();
        g_listing = 1;
        return '\r';
    }
    if (key == kKeyHold) {
        // The key that ends the hold is dropped, and the file character is returned.
        while ((key = ConGetKey()) == kKeyHold) {}
    }
    return fileChar;
}

int ConBreakRequested() { return IsStopKey(ConPollKey()); }
