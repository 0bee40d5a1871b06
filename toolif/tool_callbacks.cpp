/*
 * Builds the table of functions that the tool library calls, and carries those calls out on the
 * window side. Memory, registers and symbols are handled directly, with engine errors turned into
 * result codes by Bracketed. Work that belongs to the engine goes through Post, which fills
 * g_toolRequest and lets GuiWynPostRequest tick until the engine takes it. Running and Refused
 * guard the calls that need a stopped target, and successful writes also post a refresh so that
 * the windows show the new values.
 */
#include "toolif/tool_callbacks.h"

#include <cstring>
#include <functional>
#include <string_view>

#include "engine/messages.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "execution/registers.h"
#include "execution/stop_decoding.h"
#include "execution/target_memory.h"
#include "platform/cp932.h"
#include "symbols/public_symbols.h"
#include "symbols/source_modules.h"
#include "toolif/tool_library.h"
#include "toolif/tool_request.h"

namespace {

constexpr uint32_t kLastSystemRegister = 0x14;

// The target runs from the start of a run or step until its stop is seen.
bool Running() { return g_toolStatus != 0; }

// Callbacks 3 to 6 run an engine routine under a save point of their own,
// and only while no window-side error waits; the engine's error flag is left
// as it is. False when the routine reported an error (it stays waiting, for
// the window side's timer to show).
template <typename Routine>
bool Bracketed(Routine routine) {
    // With an older error still waiting, a failure of this routine could not be told apart from
    // it, so the routine is not started.
    if (g_engineKeyInput.errorWord != 0) return false;
    EngPushRetmain();
    struct Pop {
        // The destructor removes the save point on a normal return and on a jump alike, which
        // keeps pushes and pops paired.
        ~Pop() { EngPopRetmain(); }
    } pop;
    try {
        // The engine's jump to its save point arrives as an exception and ends here, so it does
        // not unwind into the library. The error word, not the jump, decides the result.
        routine();
    } catch (const RetmainJump&) {}
    return g_engineKeyInput.errorWord == 0;
}

// The board answers ones where nothing is mapped: an access outside the
// configuration file's map fails as the engine's own commands do, and the
// map error word is left for the next command.
void Access(uint32_t address, uint16_t count, const std::function<void()>& access) {
    const int16_t kept = g_mapError;
    // The whole range must be mapped: if only 12 of 16 bytes are, nothing is accessed. A count of
    // 0 passes without a lookup.
    const bool mapped = count == 0 || TgtMappedLength(address, count, true) == count;
    g_mapError = kept;
    if (mapped) {
        access();
    } else {
        EngReportError(kMsgBusError);
    }
}

// The bracketed callbacks refuse during a notice: the engine is inside its
// own work then, and a read there would not report its failure.
bool Refused() { return Running() || GuiWynInNotice(); }

// Copies a text into a buffer of `capacity` bytes, cut before a character
// that would not fit whole; always ends with a NUL.
void CopyText(char* buffer, std::size_t capacity, std::string_view text) {
    // The capacity must be at least 1, because the closing NUL is written even when nothing fits.
    std::size_t n = 0;
    while (n < text.size()) {
        // A lead byte at the very end of the text has no second byte and counts as a single one,
        // so the copy does not read past the text.
        const std::size_t width = Cp932IsLeadByte(static_cast<uint8_t>(text[n])) && n + 1 < text.size() ? 2 : 1;
        // Stopping at equality keeps a byte for the NUL. With capacity 4, "abcd" becomes "abc",
        // and a two-byte character after "ab" is left out whole.
        if (n + width >= capacity) break;
        n += width;
    }
    // An empty view may hold a null pointer, which must not be passed to memcpy.
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

uint32_t Post(uint32_t code, uint32_t argument, std::string_view text = {}) {
    g_toolRequest.argument = argument;
    CopyText(g_toolRequest.text.data(), g_toolRequest.text.size(), text);
    // The code is what the engine's poll tests, so it is set after the argument and text are
    // complete.
    g_toolRequest.code = code;
    GuiWynPostRequest();
    // This reports that the request was stored, not that the engine has carried it out.
    return WYN_DONE;
}

// For requests that make sense only on a stopped target; while it runs, nothing is stored and a
// request already there is left alone.
uint32_t PostWhenStopped(uint32_t code, uint32_t argument) {
    return Running() ? WYN_TARGET_RUNNING : Post(code, argument);
}

uint32_t Zero() { return WYN_DONE; }
uint32_t Unsupported() { return WYN_NOT_SUPPORTED; }

uint32_t StoreOne(uint32_t, uint32_t, uint32_t* out) {
    *out = 1;
    return WYN_DONE;
}

uint32_t StoreZero(uint16_t* flag) {
    *flag = 0;
    return WYN_DONE;
}

uint32_t ReadMemory(uint32_t address, uint32_t count, uint16_t* done, void* buffer) {
    // A refusal returns before *done is touched; past this point *done is 0 unless the whole block
    // was read.
    if (Refused()) return WYN_TARGET_RUNNING;
    *done = 0;
    // Only the low 16 bits count, so one call moves at most 65535 bytes.
    const auto n = static_cast<uint16_t>(count);
    if (!Bracketed([&] { Access(address, n, [&] { TgtReadBlock(static_cast<uint8_t*>(buffer), address, n); }); })) {
        return WYN_READ_MEMORY_FAILED;
    }
    *done = n;
    return WYN_DONE;
}

uint32_t WriteMemory(uint32_t address, uint32_t count, const void* buffer, uint16_t* done) {
    if (Refused()) return WYN_TARGET_RUNNING;
    *done = 0;
    const auto n = static_cast<uint16_t>(count);
    if (!Bracketed(
            [&] { Access(address, n, [&] { TgtWriteBlock(static_cast<const uint8_t*>(buffer), address, n); }); })) {
        return WYN_WRITE_MEMORY_FAILED;
    }
    *done = n;
    // The refresh is posted only after a complete write; a failed one has already returned.
    return Post(kToolRefresh, 0);
}

// The last number is included: 0x114 is accepted and 0x115 is not.
bool IsSystemRegister(uint32_t number) { return number >= 0x100 && number - 0x100 <= kLastSystemRegister; }

uint32_t ReadRegister(uint32_t number, uint32_t* value) {
    if (Refused()) return WYN_TARGET_RUNNING;
    number &= 0xFFFF;
    // r0 to r31 and the PC are plain array reads that need no bracket, so they are answered even
    // while an engine error waits.
    if (number <= WYN_REGISTER_PC) {
        *value = g_registers.display[number];
        return WYN_DONE;
    }
    // Stays the answer for numbers that name nothing, such as 33 to 0xFF. Number 0x105 reads the
    // entry at kRegSysBase + 5.
    uint32_t result = WYN_NO_SUCH_REGISTER;
    if (!Bracketed([&] {
            if (!IsSystemRegister(number)) return;
            *value = g_registers.display[kRegSysBase + number - 0x100];
            result = WYN_DONE;
        })) {
        return WYN_READ_REGISTER_FAILED;
    }
    return result;
}

uint32_t WriteRegister(uint32_t number, uint32_t value) {
    if (Refused()) return WYN_TARGET_RUNNING;
    number &= 0xFFFF;
    if (number <= WYN_REGISTER_PC) {
        g_registers.display[number] = value;
        // A new PC changes what the code panes must show, so they are redrawn too; other registers
        // need only the list windows.
        return Post(number == WYN_REGISTER_PC ? kToolRedrawRefresh : kToolRefresh, 0);
    }
    uint32_t result = WYN_NO_SUCH_REGISTER;
    if (!Bracketed([&] {
            if (!IsSystemRegister(number)) return;
            g_registers.display[kRegSysBase + number - 0x100] = value;
            result = WYN_DONE;
        })) {
        return WYN_WRITE_REGISTER_FAILED;
    }
    // An unknown number changed nothing, so its code is returned without a refresh.
    return result == WYN_DONE ? Post(kToolRefresh, 0) : result;
}

uint32_t FindSymbol(const char* name, uint32_t* address) {
    uint32_t found = 0;
    if (!SymLookupAddress(name, found)) return WYN_NO_SUCH_SYMBOL;
    *address = found;
    return WYN_DONE;
}

uint32_t SymbolAt(uint32_t address, char* name, std::size_t capacity, uint32_t* offset) {
    // The position counts from 1, with 0 for no symbol at or below the address, hence the minus
    // one for the rank. For a symbol at 0x1000, address 0x1008 gives offset 8.
    const uint32_t position = SymFindAtOrBelow(address);
    const PublicSymbol* symbol = position ? SymPublicByRank(position - 1) : nullptr;
    if (!symbol) return WYN_NO_SUCH_SYMBOL;
    *offset = address - symbol->address;
    CopyText(name, capacity, SymPublicName(*symbol));
    return WYN_DONE;
}

uint32_t AddressToSymbol(uint32_t address, char* name, uint32_t* offset) {
    return SymbolAt(address, name, WYN_SYMBOL_NAME_BYTES, offset);
}

uint32_t IsRunning(uint16_t* flag) {
    *flag = Running() ? 1 : 0;
    return WYN_DONE;
}

uint32_t ShowSource(uint32_t address) {
    uint16_t line = 0;
    const char* file = SymAddressToSource(address, line);
    if (!file) return WYN_NO_SOURCE_POSITION;
    // Not held back by a running target, unlike ShowCode and ShowMemory. The line travels as the
    // argument and the file name as the text.
    return Post(kToolShowLine, line, file);
}

uint32_t ShowCode(uint32_t address) { return PostWhenStopped(kToolShowAddress, address); }
uint32_t ShowMemory(uint32_t address) { return PostWhenStopped(kToolShowMemory, address); }

uint32_t AddressToLine(uint32_t address, char* file, char* function, uint16_t* line) {
    uint16_t found = 0;
    const char* name = SymAddressToLine(address, found);
    if (!name) return WYN_NO_SUCH_SYMBOL;
    *line = found;
    CopyText(file, WYN_FILE_NAME_BYTES, name);
    // Emptied first, so a line without a usable function name still succeeds, with an empty
    // string.
    function[0] = 0;
    char symbol[WYN_FUNCTION_NAME_BYTES];
    uint32_t offset = 0;
    // Only names with a leading underscore count as functions, and it is dropped: "_main" is
    // returned as "main".
    if (SymbolAt(address, symbol, sizeof symbol, &offset) == WYN_DONE && symbol[0] == '_') {
        CopyText(function, WYN_FUNCTION_NAME_BYTES, symbol + 1);
    }
    return WYN_DONE;
}

uint32_t Go() { return PostWhenStopped(kToolGo, 0); }
uint32_t Trace() { return PostWhenStopped(kToolTrace, 0); }
// Posted without the running check, since a running target is the very case it is for.
uint32_t Stop() { return Post(kToolStop, 0); }
uint32_t SetBreak(uint32_t address) { return PostWhenStopped(kToolSetBreak, address); }
uint32_t ClearBreak(uint32_t address) { return PostWhenStopped(kToolClearBreak, address); }

ToolCallbackTable MakeTable() {
    ToolCallbackTable t{};
    t.size = sizeof t;
    t.version = WYN_TABLE_VERSION;
    t.callback0 = Zero;
    t.callback1 = Zero;
    t.callback2 = StoreOne;
    t.ReadMemory = ReadMemory;
    t.WriteMemory = WriteMemory;
    t.ReadRegister = ReadRegister;
    t.WriteRegister = WriteRegister;
    t.FindSymbol = FindSymbol;
    t.AddressToSymbol = AddressToSymbol;
    t.IsRunning = IsRunning;
    t.ShowSource = ShowSource;
    t.ShowCode = ShowCode;
    t.ShowMemory = ShowMemory;
    t.AddressToLine = AddressToLine;
    t.Go = Go;
    t.Trace = Trace;
    t.Stop = Stop;
    t.callback17 = Unsupported;
    t.callback18 = StoreZero;
    t.SetBreak = SetBreak;
    t.ClearBreak = ClearBreak;
    t.callback21 = Zero;
    // Filling the rest leaves no null entry in the table, so a library may call any slot.
    for (WynPlainCallback& entry : t.unsupported) entry = Unsupported;
    return t;
}

}  // namespace

const ToolCallbackTable& GuiToolCallbacks() {
    // Built at the first call and kept at one address, so the library may hold on to the pointer
    // it got from WynInit.
    static const ToolCallbackTable table = MakeTable();
    return table;
}
