// Synchronisation with the monitor, the board checks, the ROM information and
// the register image.
#include "target/monitor_protocol.h"

#include "platform/board_identity.h"
#include "target/link_errors.h"
#include "target/link_log.h"
#include "target/link_state.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <tuple>

namespace {

constexpr uint8_t kSyncByte = 0xAA;
constexpr uint32_t kEchoWaitMs = 500;
constexpr uint32_t kSettleMs = 500;
constexpr uint32_t kQuietMs = 20;

// After a stop was sent the line settles: what the board still sends is
// taken and logged until it has been quiet for a moment, at most kSettleMs.
void Settle() {
    ByteLink& driver = LvdDriver();
    const uint64_t end = LvdClock().NowMs() + kSettleMs;
    for (uint64_t now = LvdClock().NowMs(); now < end; now = LvdClock().NowMs()) {
        uint8_t stale = 0;
        const int rc = driver.GetChar(stale, static_cast<uint32_t>(std::min<uint64_t>(kQuietMs, end - now)));
        if (rc) return;
        LvdLogByte(kLogReceived, kLogAck, stale, rc);
    }
}

// The synchronisation tries. When the first goes unanswered and no stop was
// sent before (a board left running by a debugger that was killed, say), the
// stop goes out and the line settles before the next try.
bool TrySync(bool stopSent) {
    const int tries = g_link.portCode >= 1 && g_link.portCode <= 8 ? 10 : 5;
    ByteLink& driver = LvdDriver();
    for (int i = 0; i < tries; ++i) {
        if (i == 1 && !stopSent) {
            LvdSndCommand('{');
            Settle();
        }
        // What is left of an exchange that failed would be taken for the echo.
        while (driver.GetCheck() > 0) {
            uint8_t stale = 0;
            const int rc = driver.GetChar(stale, kByteTimeoutMs);
            LvdLogByte(kLogReceived, kLogAck, stale, rc);
            if (rc) break;
        }
        LvdNoteByteSent();
        const int sent = driver.PutChar(kSyncByte);
        LvdLogByte(kLogSent, kLogCommand, kSyncByte, sent);
        if (sent) return false;
        // The echo comes within a millisecond from a board that listens: wait
        // for it, with the old fixed wait as the deadline.
        uint8_t echo = 0;
        const int rc = driver.GetChar(echo, kEchoWaitMs);
        if (rc) continue;
        LvdLogByte(kLogReceived, kLogAck, echo, rc);
        if (echo == kSyncByte) {
            // After a try that was not answered in time its echo may come
            // late, together with this one's: the echo taken may be the
            // earlier one, and this one's would be read as the first byte of
            // the next answer. What is still coming is taken first.
            if (i > 0) Settle();
            return true;
        }
    }
    return false;
}

void BoardCheck() {
    uint32_t id = 0;
    LvdSndCommand('|');
    LvdRcvWord(id);
    if (LvdRcvWord(g_link.romTextAddress)) return;
    g_link.boardId = id;
    if (id != g_link.expectedBoard) g_link.lastError = kLinkWrongBoard;
}

void RomCheck() {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t expected = 0;
    uint32_t sum = 0;
    LvdSndCommand('}');
    LvdRcvWord(start);
    LvdRcvWord(end);
    LvdRcvWord(expected);
    LvdSndCommand('~');
    LvdSndWord(start);
    LvdSndWord(end);
    if (LvdRcvWord(sum)) return;
    if (sum != expected) g_link.lastError = kLinkBadChecksum;
}

// Appends the text at romText[from] up to its NUL (or the field's end) to out,
// never past out's end; returns the offset after the text and its NUL.
size_t TakeText(size_t from, std::span<char> out, size_t& used) {
    const auto& raw = g_link.romText;
    size_t i = from;
    for (; i < raw.size() && raw[i] != 0; ++i) {
        if (used + 1 < out.size()) out[used++] = static_cast<char>(raw[i]);
    }
    out[used] = 0;
    return std::min(i + 1, raw.size());
}

void Append(const char* text, std::span<char> out, size_t& used) {
    for (; *text && used + 1 < out.size(); ++text) out[used++] = *text;
    out[used] = 0;
}

void RomInformation() {
    if (LvdRcvBlock(g_link.romTextAddress, g_link.romText, 1)) return;
    // Three NUL-terminated texts T1, T2, T3 become "T1\nROM: T2 (T3)\n", cut to the field.
    std::span<char> out(g_link.romInfo);
    size_t used = 0;
    size_t at = TakeText(0, out, used);
    Append("\nROM: ", out, used);
    at = TakeText(at, out, used);
    Append(" (", out, used);
    TakeText(at, out, used);
    Append(")\n", out, used);
}

}  // namespace

int LvdConnect(bool checks, bool stopSent) {
    g_link.imagesOnBoard = 0;
    g_link.trapsTookCount = 0;
    g_link.restoredCount = 0;
    g_link.cacheValid = 0;
    g_link.cacheEnabled = 1;
    if (g_link.lastError) {
        LvdDriver().Close();
        LvdDelay(100);
        g_link.lastError = LvdDriver().Open(g_link.portCode, g_link.speed);
        LvdDelay(300);
        // A failed reopen keeps the driver's own code: there is no link to synchronise over.
        if (g_link.lastError) {
            LvdLogError(kLogBegin, LvdCurrentApi(), "LvdConnect()", g_link.lastError);
            LvdLogError(kLogEnd, "LvdConnect()", "LvdError", g_link.lastError);
            return g_link.lastError;
        }
        LvdSndCommand('{');
        LvdDelay(200);
        stopSent = true;
    } else if (!g_link.freshDriver) {
        // A driver just opened was flushed: nothing is left to settle.
        Settle();
    }
    if (!TrySync(stopSent)) {
        g_link.lastError = kLinkNoSync;
        LvdLogError(kLogBegin, LvdCurrentApi(), "LvdConnect()", kLinkNoSync);
        LvdLogError(kLogEnd, "LvdConnect()", "LvdError", kLinkNoSync);
        return g_link.lastError;
    }
    LvdSndCommand(0x00);
    LvdSndCommand(0x00);
    g_link.runStatus = kStopSynchronised;
    g_link.lastError = 0;
    g_link.breakRequested = 0;
    g_link.expectedBoard = kExpectedBoardIdentifier;
    if (checks) {
        BoardCheck();
        RomCheck();
        RomInformation();
    }
    return g_link.lastError;
}

namespace {

// Notes an image as the monitor holds it after a successful exchange of it.
template <typename Image>
int NoteImage(int rc, uint32_t bit, const Image& image, Image& onBoard) {
    g_link.imagesOnBoard &= ~bit;
    if (rc == 0) {
        onBoard = image;
        g_link.imagesOnBoard |= bit;
    }
    return rc;
}

int NoteGeneralImage(int rc) { return NoteImage(rc, kImageGeneral, g_link.gpr, g_link.boardGpr); }

int NoteSystemImage(int rc) { return NoteImage(rc, kImageSystem, g_link.sysreg, g_link.boardSysreg); }

}  // namespace

int LvdReadRegisters() {
    uint8_t ack = 0;
    LvdSndCommand('q');
    for (auto& cell : g_link.gpr) LvdRcvWord(cell.value);
    g_link.gpr[0].value = 0;
    return NoteGeneralImage(LvdRcvAck(ack, kByteTimeoutMs));
}

int LvdWriteRegisters() {
    uint8_t ack = 0;
    LvdSndCommand(0x60);
    std::array<uint32_t, std::tuple_size_v<decltype(g_link.gpr)>> words{};
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = g_link.gpr[i].value;
    LvdSndWords(words);
    return NoteGeneralImage(LvdRcvAck(ack, kByteTimeoutMs));
}

namespace {
constexpr int kReadSysOrder[] = {0, 1, 2, 3, 4, 5, 16, 17, 18, 19, 20, 21};
// ECR, DBPC and DBPSW are read but never written.
constexpr int kWriteSysOrder[] = {0, 1, 2, 3, 5, 16, 17, 20, 21};
}  // namespace

int LvdReadSysRegisters() {
    uint8_t ack = 0;
    LvdSndCommand('r');
    for (int n : kReadSysOrder) LvdRcvWord(g_link.sysreg[n].value);
    return NoteSystemImage(LvdRcvAck(ack, kByteTimeoutMs));
}

int LvdWriteSysRegisters() {
    uint8_t ack = 0;
    LvdSndCommand('a');
    std::array<uint32_t, std::size(kWriteSysOrder)> words{};
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = g_link.sysreg[kWriteSysOrder[i]].value;
    LvdSndWords(words);
    return NoteSystemImage(LvdRcvAck(ack, kByteTimeoutMs));
}

bool LvdImagesOnBoard() {
    if (g_link.imagesOnBoard != (kImageGeneral | kImageSystem)) return false;
    for (std::size_t i = 0; i < g_link.gpr.size(); ++i)
        if (g_link.gpr[i].value != g_link.boardGpr[i].value) return false;
    for (const int n : kWriteSysOrder)
        if (g_link.sysreg[n].value != g_link.boardSysreg[n].value) return false;
    return true;
}

int LvdResetRegisters() {
    g_link.gpr = {};
    g_link.sysreg = {};
    LvdReadSysRegisters();
    LvdReadRegisters();
    // Only the interrupt-disable flag of PSW survives.
    g_link.sysreg[kPsw].value &= 0x20;
    g_link.gpr[kPcIndex].value = kResetPc;
    g_link.gpr[3].value = kResetSp;
    return g_link.lastError;
}
