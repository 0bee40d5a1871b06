// PI and PO: peripheral I/O ports read and written one access at a time.
#include <array>

#include "engine/console.h"
#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/number_words.h"
#include "engine/format.h"
#include "engine/key_wait.h"
#include "engine/messages.h"
#include "engine/key_wait.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "execution/io_ports.h"
#include "execution/memory_format.h"
#include "execution/memory_commands.h"
#include "execution/runctl.h"
#include "platform/clock.h"

namespace {

// Reads and writes I/O ports 8, 16 or 32 bits wide. Both commands call ScanPortUnit first, because
// it sets the cursor behind the two command letters and fetches the width that ScanPort needs for
// its alignment check. MemCmdPI then walks a port range or polls one port until a key is pressed,
// and MemCmdPO writes a value once or repeatedly. After each access g_engineError is tested, and a
// failure ends the command.
uint16_t ScanPortUnit() {
    if (RunTargetRunning()) EngAbort(kMsgTargetRunning);
    g_commandCursor = g_commandBuffer.data() + 2;
    ConScanSizeLetter();
    const uint16_t unit = g_unitLetter;
    if (unit != 'B' && unit != 'W' && unit != 'D') EngAbort(kMsgAddressError);
    return unit;
}

uint32_t ScanPort(uint16_t unit) {
    const uint32_t port = ConScanAddress();
    const uint32_t align = unit == 'W' ? 2 : unit == 'D' ? 4 : 1;
    // The port must be a multiple of the access width: 6 is accepted for 'W' (6 % 2 = 0) but
    // refused for 'D' (6 % 4 = 2).
    if (g_engineError || port % align != 0) EngAbort(kMsgAddressError);
    return port;
}

uint32_t ReadPort(uint32_t port, uint16_t unit) {
    const uint32_t v = unit == 'W' ? PortRead16(port) : unit == 'D' ? PortRead32(port) : PortRead8(port);
    // A failed access was reported by the board wrappers; the command ends.
    if (g_engineError) EngJumpRetmain();
    return v;
}

void PrintPortLine(uint32_t port, uint16_t unit, uint32_t v) {
    const int bits = unit == 'W' ? 16 : unit == 'D' ? 32 : 8;
    // The longest text is 32 digits and 7 blanks, 39 characters, so the last zero-filled element
    // remains as the terminator.
    std::array<char, 40> text{};
    std::size_t n = 0;
    for (int b = bits - 1; b >= 0; --b) {
        text[n++] = static_cast<char>('0' + ((v >> b) & 1));
        // A blank follows each group of four bits except the last: the byte A5 becomes "1010
        // 0101".
        if (b % 4 == 0 && b != 0) text[n++] = ' ';
    }
    const char* format = unit == 'W'   ? "%08lx   %04lx       %s"
                         : unit == 'D' ? "%08lx   %08lx   %s"
                                       : "%08lx    %02lx        %s";
    MemPrintf(format, static_cast<unsigned long>(port), static_cast<unsigned long>(v), text.data());
}

bool AtOption(char letter) {
    // The tests run left to right and stop at the first mismatch, so nothing behind the
    // terminating zero is read.
    return g_commandCursor[0] == ',' && g_commandCursor[1] == '/' && EngUpper(g_commandCursor[2]) == letter;
}

bool KeyPressed() { return ConPollKey() != 0; }

}  // namespace

void MemCmdPI() {
    const uint16_t unit = ScanPortUnit();
    const uint32_t port = ScanPort(unit);
    const uint32_t step = unit == 'W' ? 2 : unit == 'D' ? 4 : 1;
    if (AtOption('C')) {
        g_commandCursor += 3;
        const bool scroll = AtOption('S');
        if (scroll) g_commandCursor += 3;
        ConSkipBlanks();
        if (*g_commandCursor != 0) EngAbort(kMsgAddressError);
        ConPuts("\naddress  : data     : bit data\n");
        // The first pass skips the key test, so the port is read and shown at least once even if a
        // key is already waiting.
        for (bool first = true; first || !KeyPressed(); first = false) {
            // A carriage return overwrites the same line with the new reading; with the 'S' option
            // each reading gets its own line.
            if (!first) ConPutc(scroll ? '\n' : '\r');
            PrintPortLine(port, unit, ReadPort(port, unit));
        }
        return;
    }
    // Without a second address the range is just this port, and the loop below makes one access.
    uint32_t end = port;
    if (*g_commandCursor == ',') {
        ++g_commandCursor;
        end = ConScanAddress();
    }
    ConSkipBlanks();
    if (g_engineError || *g_commandCursor != 0 || end < port) EngAbort(kMsgAddressError);
    ConPuts("\naddress  : data     : bit data\n");
    // The counter has 64 bits because with an end of 0xFFFFFFFF a 32-bit one would wrap to 0 and
    // the loop would not finish.
    for (uint64_t a = port; a <= end; a += step) {
        if (a != port) ConPutc('\n');
        PrintPortLine(static_cast<uint32_t>(a), unit, ReadPort(static_cast<uint32_t>(a), unit));
        if (ConBreakRequested()) return;
    }
}

void MemCmdPO() {
    const uint16_t unit = ScanPortUnit();
    const uint32_t port = ScanPort(unit);
    if (*g_commandCursor != ',') EngAbort(kMsgAddressError);
    ++g_commandCursor;
    const uint32_t data = ConScanValue();
    if (g_engineError) EngAbort(kMsgDataError);
    bool repeat = false;
    uint32_t wait = 1;
    if (AtOption('C')) {
        g_commandCursor += 3;
        repeat = true;
        ConSkipBlanks();
        if (*g_commandCursor != 0) {
            wait = ConScanDecimal();
            if (g_engineError) EngAbort(kMsgDataError);
        }
    }
    ConSkipBlanks();
    if (*g_commandCursor != 0) EngAbort(kMsgAddressError);
    // The body runs once without 'C'. With it, the write repeats until a key is found, and the key
    // is polled only after the full wait.
    do {
        if (unit == 'W')
            PortWrite16(port, static_cast<uint16_t>(data));
        else if (unit == 'D')
            PortWrite32(port, data);
        else
            PortWrite8(port, static_cast<uint8_t>(data));
        if (g_engineError) EngJumpRetmain();
        for (uint32_t ms = 0; repeat && ms < wait; ++ms) HostClock().SleepMs(1);
    } while (repeat && !KeyPressed());
}
