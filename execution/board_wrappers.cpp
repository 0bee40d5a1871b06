/*
 * Puts the board driver's calls behind functions that report failures in one way. BrdReportError
 * records the code in g_engineError, BrdNoteError leaves that word alone, and both end in
 * PostBoardText, which fetches the driver's text and posts it to the status bar. BrdConnect must
 * run first, since it fills the handle that the others pass on. BrdGetEnvironment must run before
 * BrdSetEnvironment, which hands back the data area kept here.
 */
#include "execution/board_wrappers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/command_cursor.h"
#include "engine/coroutine.h"
#include "engine/engine_main.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/options.h"
#include "engine/status_word.h"
#include "platform/host.h"
#include "target/board_api.h"
#include "target/link_state.h"
#include "platform/fresh_words.h"

uint32_t g_boardHandle = 0;
std::array<char, 128> g_boardText{};
uint32_t g_runActive = 0;
// Set by codes 101 and 117 and cleared by the next call that succeeds; a different error leaves it
// as it is.
uint16_t g_busError = 0;
uint16_t g_lineStepState = kLineStepNone;

namespace {

// The board's handle and environment stay: the board is opened before the
// engine starts, once a process.
void FreshWrapperWords() {
    g_boardText = {};
    g_runActive = 0;
    g_busError = 0;
    g_lineStepState = kLineStepNone;
}
const bool kFreshAdded = AddFreshWords(FreshWrapperWords);

}  // namespace

namespace {

constexpr int kBusErrorA = 101;
constexpr int kBusErrorB = 117;
constexpr int kQuietCode = 116;
// The longest stretch given to one fill call. It must stay a multiple of 4, so that each further
// piece starts on a unit boundary.
constexpr uint32_t kFillPiece = 0x10000;

// The environment's data area, handed back to the board as it came.
std::array<uint8_t, kBoardEnvDataSize> g_environment{};

int PostBoardText(int code) {
    if (code == 0) {
        g_busError = 0;
        return 0;
    }
    g_noBeep = 1;
    // The text must be in place before the post, because the status word only says that the board
    // text is to be shown, not which.
    NbxGetErrorString(g_boardHandle, code, g_boardText);
    if (code == kBusErrorA || code == kBusErrorB) g_busError = 1;
    EngPostMessage(kStatusBoardText, kPostWord);
    return code;
}

// The first member is the unit width for memory access; Break puts the breakpoint kind there
// instead.
BoardAddress Access(uint32_t address, uint16_t width) { return BoardAddress{width, 0, address}; }

// Shows the opening failure and answers 1: the driver's text, then the line
// that tells the user the program ends.
int ShowOpenFailure(int code, std::size_t textSize) {
    std::string text(textSize, '\0');
    NbxGetErrorString(g_boardHandle, code, text);
    // Cuts the zero padding off. Otherwise the added line would stand behind the first NUL and the
    // message box would not show it.
    text.resize(std::strlen(text.c_str()));
    text += "\nExit VELDRAN";
    HostMessageBox("VELDRAN ERROR", text.c_str(), kBoxOk);
    return 1;
}

void Break(uint32_t address, uint16_t kind, bool set) {
    const BoardAddress where = Access(address, kind);
    const int code = set ? NbxSetBreakpoint(g_boardHandle, where) : NbxRemoveBreakPoint(g_boardHandle, where);
    // Stores the code once more, unlike the memory wrappers: 116, which BrdReportError turns into
    // 0, stays visible here, and success clears an older error.
    g_engineError = static_cast<int16_t>(BrdReportError(code));
}

}  // namespace

int BrdReportError(int code) {
    // Success leaves g_engineError alone, so an earlier error survives later calls that work.
    if (code == 0) return PostBoardText(0);
    // Code 116 does not count as an engine error, yet its text is posted and it is returned, so a
    // caller that tests the result still sees a failure.
    g_engineError = code == kQuietCode ? 0 : static_cast<int16_t>(code);
    return PostBoardText(code);
}

int BrdNoteError(int code) { return PostBoardText(code); }

// The width must be 1 to 4. The bytes are joined low byte first, so 34 12 gives 0x1234. A failed
// read answers 0, just like memory that holds 0, and does not set g_engineError.
uint32_t BrdReadSized(uint32_t address, uint16_t width) {
    uint8_t bytes[4] = {};
    uint32_t count = width;
    if (BrdNoteError(NbxReadMemory(g_boardHandle, Access(address, width), count, {bytes, width})) != 0) return 0;
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

void BrdWriteSized(uint32_t address, uint16_t width, uint32_t value) {
    uint8_t bytes[4];
    // Width 2 with value 0x12345678 writes 78 56; the upper bytes are left out.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    uint32_t count = width;
    BrdNoteError(NbxWriteMemory(g_boardHandle, Access(address, width), count, {bytes, width}));
}

int BrdReadBlock(uint8_t* buffer, uint32_t address, uint16_t count) {
    uint32_t n = count;
    return BrdReportError(NbxReadMemory(g_boardHandle, Access(address, 4), n, {buffer, count}));
}

int BrdWriteBlock(const uint8_t* buffer, uint32_t address, uint16_t count) {
    uint32_t n = count;
    return BrdReportError(NbxWriteMemory(g_boardHandle, Access(address, 4), n, {buffer, count}));
}

int BrdFillMemory(const FillRequest& request) {
    // itemSize is a power of two: 0, 1 and 2 mean 1, 2 and 4 bytes, and anything larger counts as
    // 2.
    const uint16_t width = static_cast<uint16_t>(1u << std::min<uint16_t>(request.itemSize, 2));
    const std::size_t items = std::clamp<std::size_t>(request.itemCount, 1, request.items.size());
    uint8_t pattern[16 * 4];
    for (std::size_t i = 0; i < items; ++i) {
        for (uint16_t b = 0; b < width; ++b) pattern[i * width + b] = static_cast<uint8_t>(request.items[i] >> (8 * b));
    }
    const uint32_t patternBytes = static_cast<uint32_t>(items * width);
    // The pattern repeats from the start address: the byte at start + i is
    // pattern[i % patternBytes]. Written as blocks of the pattern's length.
    const auto writePattern = [&](uint32_t address, uint32_t count, uint32_t phase) {
        uint8_t piece[sizeof pattern];
        for (uint32_t done = 0; done < count;) {
            const uint32_t n = std::min(count - done, patternBytes);
            // phase is the pattern offset of the block's first byte, so a block that starts in
            // mid-pattern continues it without a break.
            for (uint32_t i = 0; i < n; ++i) piece[i] = pattern[(phase + done + i) % patternBytes];
            uint32_t written = n;
            if (BrdReportError(NbxWriteMemory(g_boardHandle, Access(address + done, width), written, {piece, n})) != 0)
                return 1;
            done += n;
        }
        return 0;
    };
    // A pattern of several items is written out as data; the board's fill takes just one unit.
    if (items > 1) return writePattern(request.start, request.length, 0);
    // One item: the board fills whole aligned units; bytes before the first
    // and after the last are written as the pattern, so that nothing outside
    // the range changes and every byte of it is filled.
    const uint32_t head = std::min(request.length, (width - request.start % width) % width);
    // Width 4, start 0x1002 and length 11 give a head of 2 bytes, a middle of 8 and a tail of 1.
    const uint32_t middle = (request.length - head) / width * width;
    if (writePattern(request.start, head, 0) != 0) return 1;
    uint32_t unit = 0;
    // The unit is rotated by the head, because the pattern starts at the start address and not at
    // the boundary. Item 0x11223344 with a head of 2 continues with bytes 22 11 44 33, so the unit
    // is 0x33441122.
    for (uint16_t b = 0; b < width; ++b) unit |= static_cast<uint32_t>(pattern[(head + b) % width]) << (8 * b);
    for (uint32_t done = 0; done < middle;) {
        const uint32_t piece = std::min(middle - done, kFillPiece);
        if (BrdReportError(
                NbxFillMemory(g_boardHandle, Access(request.start + head + done, width), piece, width, unit)) != 0) {
            return 1;
        }
        done += piece;
    }
    // The middle is a whole number of units, so the tail's offset in the pattern is the same as
    // the head's length.
    return writePattern(request.start + head + middle, request.length - head - middle, head);
}

void BrdSetBreak(uint32_t address) { Break(address, kBreakNormal, true); }
void BrdRemoveBreak(uint32_t address) { Break(address, kBreakNormal, false); }
void BrdSetSyscallBreak(uint32_t address) { Break(address, kBreakSysCall, true); }
void BrdRemoveSyscallBreak(uint32_t address) { Break(address, kBreakSysCall, false); }

uint16_t BrdGetEnvironment() {
    NbxEnvRecord env{};
    BrdNoteError(NbxGetEnv(g_boardHandle, env, g_environment));
    return static_cast<uint16_t>(env.cpu_code);
}

void BrdSetEnvironment() { BrdNoteError(NbxSetEnv(g_boardHandle, g_environment)); }

int BrdBreak() {
    if (!g_runActive) return 0;
    BrdReportError(NbxBreak(g_boardHandle));
    // Tells that a break was requested, not that it succeeded; 0 means that nothing was running.
    return 1;
}

void BrdBreakNow() { BrdReportError(NbxBreak(g_boardHandle)); }

void BrdWaitForStop(uint32_t ms) {
    // When the driver answers false, the same time is slept instead, so a caller polling in a loop
    // does not spin.
    if (!NbxWaitForStop(g_boardHandle, ms)) HostSleep(ms);
}

uint32_t BrdBreakStatus() {
    uint32_t status = 0;
    BrdReportError(NbxGetBreakStatus(g_boardHandle, status));
    return status;
}

void BrdReset() {
    int code = 0;
    // The result comes back through the captured reference and is reported once the call has
    // returned.
    EngCallOnGuiStack([&] { code = NbxReset(g_boardHandle); });
    BrdReportError(code);
}

bool BrdConnectionLost() { return g_link.lastError != 0; }

void BrdClose() { NbxClose(g_boardHandle); }
void BrdCloseAtExit() { BrdClose(); }

// Answers 0 when connected, and 1 after the user has been told of the failure.
int BrdConnect() {
    NbxOpenRecord record{};
    record.language = 1;
    // Log name and link options are set before NbxOpen, so that they are known when the board is
    // opened.
    LvdSetLogProduct("VELDRAN", g_bannerTexts.fileVersion.data());
    LvdParseLinkOptions(g_engineOptionText.data());
    g_boardHandle = NbxOpen(record);
    // Without a handle the reason is found only in the record; once opened, the calls return their
    // codes themselves.
    if (g_boardHandle == 0) return ShowOpenFailure(record.error_code, 100);
    if (const int code = NbxInit(g_boardHandle)) {
        g_engineError = static_cast<int16_t>(code);
        return ShowOpenFailure(code, g_boardText.size());
    }
    // One buffer carries the command, a bare CR, in and the reply out. The reply is not used here.
    char reply[128] = "\r";
    EngCallOnGuiStack([&] { NbxCommand(g_boardHandle, reply); });
    return 0;
}

void BrdPrintMonitorBanner() {
    if (g_boardHandle == 0) return;  // no board was opened: no monitor to ask
    char reply[128] = "\r";
    NbxCommand(g_boardHandle, reply);
    // Forces an end within the buffer, as the print below needs a NUL even after a reply that
    // fills it.
    reply[sizeof reply - 1] = 0;
    ConPrintf("%s\n", reply);
}
