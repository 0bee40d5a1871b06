/*
 * Serves the system calls that a program on the board makes by reaching an entry address with a
 * marked code in r1. SyscSetEntry places a break there; at a stop, SyscService checks the PC and
 * the marker, takes the argument from r2, does the console or file work and leaves a result in the
 * host copy of r2. File calls go through SyscHostFileCall, which reads a three-word parameter
 * block from target memory and moves data in pieces. Failed accesses to target memory are
 * contained by TargetAccess and become the call's answer.
 */
#include "execution/syscall_service.h"

#include <array>
#include <optional>
#include <string>

#include "engine/console.h"
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/keys.h"
#include "engine/messages.h"
#include "engine/key_wait.h"
#include "engine/polling.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/scoped_word.h"
#include "execution/board_wrappers.h"
#include "execution/breakpoints.h"
#include "execution/registers.h"
#include "execution/run_words.h"
#include "execution/syscall_files.h"
#include "execution/target_memory.h"
#include "platform/fresh_words.h"

uint32_t g_syscEntry = 0;
uint8_t g_syscServing = 0;

namespace {

void FreshSyscallWords() {
    g_syscEntry = 0;
    g_syscServing = 0;
}
const bool kFreshAdded = AddFreshWords(FreshSyscallWords);

}  // namespace

namespace {

constexpr uint32_t kSyscMarker = 0xFE;

uint32_t& Reg(std::size_t n) { return g_registers.display[n]; }

// Runs a target access with the engine's error flag kept: a failure there is
// the program's, answered with -1, and must not end the command that waits.
template <class Access>
bool TargetAccess(Access access) {
    const int16_t kept = g_engineError;
    // Without this an error from before would make the present access look failed.
    g_engineError = 0;
    access();
    const bool ok = g_engineError == 0;
    g_engineError = kept;
    return ok;
}

// The NUL-terminated string at the target address, at most kSyscStringMax
// bytes; nothing when it is longer or cannot be read.
std::optional<std::string> TargetString(uint32_t address) {
    std::string text;
    bool terminated = false;
    const bool ok = TargetAccess([&] {
        // The bound is inclusive: a string of exactly kSyscStringMax bytes needs one read more for
        // its NUL.
        for (uint32_t i = 0; i <= kSyscStringMax && !g_engineError; ++i) {
            const uint8_t c = TgtReadByte(address + i);
            if (c == 0) {
                terminated = true;
                return;
            }
            text += static_cast<char>(c);
        }
    });
    // Both are tested, because a failed read could also deliver a 0 that looks like the end of the
    // string.
    if (!ok || !terminated) return std::nullopt;
    return text;
}

// Between the pieces of a long transfer: ESC or Ctrl-C ends it with what
// was done, and the ESC stays waiting so that it also stops the program.
bool StopAsked() {
    const int key = ConPeekKey();
    if (key == kKeyBreak) g_keyChar = kKeyEscape;
    return IsStopKey(key);
}

// Reads the words at block, block + 4 and block + 8. Their meaning depends on the call: for a read
// or write they are handle, buffer address and byte count.
std::array<uint32_t, 3> ReadBlock(uint32_t block, bool& ok) {
    std::array<uint32_t, 3> words{};
    ok = TargetAccess([&] {
        for (uint32_t i = 0; i < words.size(); ++i) words[i] = TgtReadWord(block + 4 * i);
    });
    return words;
}

int32_t ReadIntoTarget(uint32_t handle, uint32_t buffer, uint32_t count) {
    // Tested ahead of the loop, so that a count of 0 on a bad handle gives -1 and not 0.
    if (!SyscHandleOpen(handle)) return -1;
    std::array<uint8_t, kSyscTransferBytes> piece{};
    uint32_t done = 0;
    while (done < count && !StopAsked()) {
        // A count of 10000 is read as 4096, 4096 and 1808 bytes, which also keeps each length
        // within the 16 bits that TgtWriteBlock is given.
        const uint32_t want = std::min<uint32_t>(count - done, kSyscTransferBytes);
        const int32_t got = SyscReadPiece(handle, std::span(piece.data(), want));
        if (got < 0) return -1;
        if (got == 0) break;
        const uint32_t at = buffer + done;
        if (!TargetAccess([&] { TgtWriteBlock(piece.data(), at, static_cast<uint16_t>(got)); })) return -1;
        done += static_cast<uint32_t>(got);
        // A short piece ends the call with what came: asking a terminal or pipe again could wait
        // for more input.
        if (static_cast<uint32_t>(got) < want) break;
    }
    return static_cast<int32_t>(done);
}

// ESC between pieces gives the bytes written so far, a multiple of 4096. A failure gives -1 even
// when earlier pieces are already in the file.
int32_t WriteFromTarget(uint32_t handle, uint32_t buffer, uint32_t count) {
    if (!SyscHandleOpen(handle)) return -1;
    std::array<uint8_t, kSyscTransferBytes> piece{};
    uint32_t done = 0;
    while (done < count && !StopAsked()) {
        const uint32_t n = std::min<uint32_t>(count - done, kSyscTransferBytes);
        const uint32_t at = buffer + done;
        if (!TargetAccess([&] { TgtReadBlock(piece.data(), at, static_cast<uint16_t>(n)); })) return -1;
        if (SyscWritePiece(handle, std::span<const uint8_t>(piece.data(), n)) < 0) return -1;
        done += n;
    }
    return static_cast<int32_t>(done);
}

uint32_t TakeWaitingKey() { return static_cast<uint32_t>(ConTakeTypedKey()); }

// Printed piece by piece as it is read, however long, up to its NUL, a byte
// that cannot be read, or ESC between the pieces (a string without its NUL
// runs on through memory as it would on any host).
void PutTargetString(uint32_t address) {
    bool ended = false;
    while (!ended) {
        std::string piece;
        const bool ok = TargetAccess([&] {
            while (piece.size() < kSyscTransferBytes && !g_engineError) {
                // The address is advanced in the outer variable, so the next piece goes on where
                // this one ended.
                const uint8_t c = TgtReadByte(address++);
                if (g_engineError) return;
                if (c == 0) {
                    ended = true;
                    return;
                }
                piece += static_cast<char>(c);
            }
        });
        // Printed outside the target access and before ok is tested, so the bytes ahead of an
        // unreadable one still appear.
        for (char c : piece) {
            SyscPutTargetChar(static_cast<uint8_t>(c));
            // Only strings get the added line feed; a CR sent by kSyscPutChar goes out alone.
            if (c == '\r') ConPutc('\n');
        }
        if (!ok || StopAsked()) return;
    }
}

}  // namespace

void SyscPutTargetChar(uint8_t c) {
    const bool control = c < 0x20 || c == 0x7F;
    if (control && c != '\r' && c != '\n' && c != '\t' && c != '\b') {
        ConPutc('^');
        // Flipping bit 6 gives the caret letter: 0x01 becomes 0x41, shown as ^A, and 0x7F becomes
        // 0x3F, shown as ^?.
        ConPutc(c ^ 0x40);
        return;
    }
    ConPutc(c);
}

int32_t SyscHostFileCall(uint8_t code, uint32_t block) {
    bool ok = false;
    const std::array<uint32_t, 3> w = ReadBlock(block, ok);
    // Close reports failure as 0, the other file calls as -1, so an unreadable block has to answer
    // in the same terms.
    if (!ok) return code == kSyscClose ? 0 : -1;
    switch (code) {
        case kSyscCreate:
        case kSyscOpen: {
            const std::optional<std::string> name = TargetString(w[0]);
            if (!name) return -1;
            return code == kSyscCreate ? SyscCreateFile(name->c_str(), w[2]) : SyscOpenFile(name->c_str(), w[1], w[2]);
        }
        case kSyscClose: return SyscCloseFile(w[0]);
        case kSyscRead: return ReadIntoTarget(w[0], w[1], w[2]);
        case kSyscWrite: return WriteFromTarget(w[0], w[1], w[2]);
        case kSyscSeek: return SyscSeekFile(w[0], static_cast<int32_t>(w[1]), w[2]);
        default: return -1;
    }
}

int SyscService() {
    // Bits 8 to 15 of r1 hold the marker and bits 0 to 7 the code, so 0xFE02 is code 2; higher
    // bits are ignored. The test for 0 keeps a PC of 0 from counting as the entry when none is
    // set.
    if (g_syscEntry == 0 || Reg(kRegPcCell) != g_syscEntry || ((Reg(1) >> 8) & 0xFF) != kSyscMarker) return 0;
    const uint8_t code = static_cast<uint8_t>(Reg(1));
    const ScopedWord<uint8_t> serving(g_syscServing, 1);
    switch (code) {
        case kSyscPutChar: SyscPutTargetChar(static_cast<uint8_t>(Reg(2))); break;
        case kSyscGetKey: Reg(2) = TakeWaitingKey(); break;
        case kSyscPutString: PutTargetString(Reg(2)); break;
        case kSyscCreate:
        case kSyscOpen:
        case kSyscClose:
        case kSyscRead:
        case kSyscWrite:
        // r2 carries the block address in and the result out, so it is read before it is
        // overwritten.
        case kSyscSeek: Reg(2) = static_cast<uint32_t>(SyscHostFileCall(code, Reg(2))); break;
        default: break;
    }
    // With a break point enabled at the entry itself, the call is served first and the stop is
    // then kept.
    if (BrkEnabledAt(g_syscEntry)) {
        BrdBreakNow();
        return 0;
    }
    // A single step also ends here after its call. So 0 does not tell whether a call was served,
    // only that the program is not to run on from here.
    return g_boardRunState == kBoardStep ? 0 : 1;
}

int SyscSetEntry(uint32_t address) {
    bool nop = false;
    // The entry must hold the halfword 0, a NOP. An unreadable address and any other instruction
    // both give 1 and leave the former entry in force.
    if (!TargetAccess([&] { nop = TgtReadHalf(address) == 0; }) || !nop) return 1;
    if (address == g_syscEntry) return 0;
    // The old break goes before the new one is set, so at most one entry has a break; this needs
    // the old address, still in g_syscEntry.
    if (g_syscEntry != 0) BrdRemoveSyscallBreak(g_syscEntry);
    g_syscEntry = address;
    BrdSetSyscallBreak(address);
    return 0;
}

void SyscClearEntry() {
    if (g_syscEntry != 0) BrdRemoveSyscallBreak(g_syscEntry);
    // Done even when no entry was set; it also drops a waiting kBoardSyscallResume, which would
    // make the next start a resume.
    g_boardRunState = kBoardIdle;
    g_syscEntry = 0;
}

void SyscCmdSYSC() {
    if (RunTargetRunning()) EngAbort(kMsgTargetRunning);
    ConSkipBlanks();
    if (*g_commandCursor == 0) {
        ConPrintf("\nSYSTEM CALL = %s", g_syscEntry != 0 ? "ON" : "OFF");
        if (g_syscEntry != 0) ConPrintf(" Entry Point=%08lx", g_syscEntry);
        return;
    }
    if (ConMatchKeyword("OFF") == 0) {
        SyscClearEntry();
        return;
    }
    const uint32_t address = ConScanAddress();
    // The scan's error is tested first, so an address that did not scan never becomes the entry.
    if (g_engineError || SyscSetEntry(address) != 0) EngAbort(kMsgAddressError);
}
