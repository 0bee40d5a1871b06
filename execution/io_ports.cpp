/*
 * Reads and writes I/O ports through the board interface, with values laid out lowest byte first.
 * The functions end in In or Out, which pass the board's result to BrdReportError; callers get no
 * failure result of their own.
 */
#include "execution/io_ports.h"

#include "execution/board_wrappers.h"
#include "target/board_api.h"

namespace {

uint32_t In(uint32_t address, uint16_t width, uint8_t* bytes) {
    uint32_t count = width;
    BrdReportError(NbxInIo(g_boardHandle, BoardAddress{width, 0, address}, count, {bytes, width}));
    uint32_t value = 0;
    // Bytes 34 12 give 0x1234. For a width of 8 the value covers only the first four bytes, and
    // the full result is in `bytes`.
    for (int i = width < 4 ? width - 1 : 3; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

void Out(uint32_t address, uint16_t width, const uint8_t* bytes) {
    uint32_t count = width;
    BrdReportError(NbxOutIo(g_boardHandle, BoardAddress{width, 0, address}, count, {bytes, width}));
}

void OutValue(uint32_t address, uint16_t width, uint32_t value) {
    uint8_t bytes[4];
    // All four bytes are filled, but Out sends only the first `width`: 0x1234 with width 2 goes
    // out as 34 12.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    Out(address, width, bytes);
}

}  // namespace

uint8_t PortRead8(uint32_t address) {
    uint8_t bytes[1] = {};
    return static_cast<uint8_t>(In(address, 1, bytes));
}

uint16_t PortRead16(uint32_t address) {
    uint8_t bytes[2] = {};
    return static_cast<uint16_t>(In(address, 2, bytes));
}

uint32_t PortRead32(uint32_t address) {
    uint8_t bytes[4] = {};
    return In(address, 4, bytes);
}

void PortWrite8(uint32_t address, uint8_t value) { OutValue(address, 1, value); }
void PortWrite16(uint32_t address, uint16_t value) { OutValue(address, 2, value); }
void PortWrite32(uint32_t address, uint32_t value) { OutValue(address, 4, value); }
// The caller's buffer must hold eight bytes; the returned value is dropped.
void PortRead64(uint32_t address, uint8_t* buffer8) { In(address, 8, buffer8); }
void PortWrite64(uint32_t address, const uint8_t* buffer8) { Out(address, 8, buffer8); }
