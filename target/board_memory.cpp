// Memory, I/O and register calls of the board API.
#include "target/board_api.h"

#include "target/board_call.h"
#include "target/link_state.h"
#include "target/monitor_protocol.h"

#include <algorithm>

namespace {

bool SingleWidth(uint32_t width) { return width == 1 || width == 2 || width == 4; }

// Lowest byte first, as many bytes as the span holds: 0x12345678 into two bytes gives 78 56, and
// the rest is dropped.
void StoreLittle(std::span<uint8_t> out, uint32_t value) {
    for (auto& b : out) {
        b = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// Walks from the last byte down, so the first one ends up lowest: 34 12 gives 0x1234. Fewer than
// four bytes leave the upper bits zero; callers pass at most four.
uint32_t LoadLittle(std::span<const uint8_t> in) {
    uint32_t value = 0;
    for (size_t i = in.size(); i-- > 0;) value = (value << 8) | in[i];
    return value;
}

// The common start of a memory or I/O call: the count cut to the buffer, the
// width and count logged, and the refusal (count 0) when the link cannot serve it.
bool RefuseTransfer(BoardCall& call, const BoardAddress& at, uint32_t& count, size_t buffer_size) {
    // Cut before anything is moved, so that the callers' buffer.first(count) stays inside the
    // buffer.
    count = std::min<uint32_t>(count, static_cast<uint32_t>(buffer_size));
    call.Info("kind   ", at.width);
    call.Info("len    ", count);
    if (!call.Refused()) return false;
    count = 0;
    return true;
}

// Ends a memory or I/O call: the count stays only on success.
int EndTransfer(BoardCall& call, uint32_t& count) {
    // A transfer that failed part way also reports 0, although some bytes may have been moved.
    if (g_link.lastError) count = 0;
    return call.End(g_link.lastError);
}

// The image cell of a register slot, or nullptr for a slot that names none.
RegisterCell* Slot(uint32_t slot) {
    // The PC sits in the same array, right behind r0 to r31.
    if (slot <= kSlotPc) return &g_link.gpr[slot];
    // The slot is at least 33 here, so the unsigned subtraction cannot wrap.
    if (slot - kSlotSystem < g_link.sysreg.size()) return &g_link.sysreg[slot - kSlotSystem];
    return nullptr;
}

// An I/O access of width 8 is done as 4-byte accesses.
uint32_t IoUnit(uint32_t width) { return width == 8 ? 4 : SingleWidth(width) ? width : 1; }

}  // namespace

int NbxReadMemory(BoardHandle, const BoardAddress& at, uint32_t& count, std::span<uint8_t> buffer) {
    BoardCall call("NbxReadMemory()", "address", at.address);
    if (RefuseTransfer(call, at, count, buffer.size())) return call.result();
    // A count of exactly one unit is done as a single access: width 4 with count 4 comes here,
    // width 4 with count 8 goes as a block.
    if (count == at.width && SingleWidth(at.width)) {
        uint32_t value = 0;
        LvdReadAny(at.address, value, at.width);
        StoreLittle(buffer.first(count), value);
    } else {
        LvdRcvBlock(at.address, buffer.first(count), at.width);
    }
    return EndTransfer(call, count);
}

int NbxWriteMemory(BoardHandle, const BoardAddress& at, uint32_t& count, std::span<const uint8_t> buffer) {
    BoardCall call("NbxWriteMemory()", "address", at.address);
    if (RefuseTransfer(call, at, count, buffer.size())) return call.result();
    // Uses the count after the cut, so the range matches the bytes about to be written.
    LvdInvalidateCache(at.address, count);
    if (count == at.width && SingleWidth(at.width))
        LvdWriteAny(at.address, LoadLittle(buffer.first(count)), at.width);
    else
        LvdSndBlock(at.address, buffer.first(count), at.width);
    return EndTransfer(call, count);
}

int NbxFillMemory(BoardHandle, const BoardAddress& at, uint32_t length, uint32_t pattern_size, uint32_t pattern) {
    // A fill has no buffer to cut the length to, so it logs and checks by itself instead of
    // through RefuseTransfer.
    BoardCall call("NbxFillMemory()", "address", at.address);
    call.Info("kind   ", at.width);
    call.Info("len    ", length);
    call.Info("count  ", pattern_size);
    if (call.Refused()) return call.result();
    if (pattern_size == at.width && SingleWidth(at.width)) {
        LvdInvalidateCache(at.address, length);
        LvdFill(at.address, pattern, length, at.width);
    }
    return call.End(g_link.lastError);
}

int NbxInIo(BoardHandle, const BoardAddress& at, uint32_t& count, std::span<uint8_t> buffer) {
    BoardCall call("NbxInIo()", "address", at.address);
    if (RefuseTransfer(call, at, count, buffer.size())) return call.result();
    const uint32_t unit = IoUnit(at.width);
    // Width 8 with count 8 becomes two reads, at +0 and +4. With count 6 the second read still
    // takes four bytes, but only two are stored. The first link error ends the loop.
    for (uint32_t done = 0; done < count && !g_link.lastError; done += unit) {
        uint32_t value = 0;
        LvdInIo(at.address + done, value, unit);
        StoreLittle(buffer.subspan(done, std::min(unit, count - done)), value);
    }
    return EndTransfer(call, count);
}

int NbxOutIo(BoardHandle, const BoardAddress& at, uint32_t& count, std::span<const uint8_t> buffer) {
    BoardCall call("NbxOutIo()", "address", at.address);
    if (RefuseTransfer(call, at, count, buffer.size())) return call.result();
    const uint32_t unit = IoUnit(at.width);
    // Each access sends a full unit: when the count is no multiple of it, the missing upper bytes
    // of the last one are zero.
    for (uint32_t done = 0; done < count && !g_link.lastError; done += unit)
        LvdOutIo(at.address + done, LoadLittle(buffer.subspan(done, std::min(unit, count - done))), unit);
    return EndTransfer(call, count);
}

int NbxReadAllReg(BoardHandle, std::span<uint32_t, kBoardRegisterWords> words) {
    BoardCall call("NbxReadAllReg()", "status", g_link.runStatus);
    if (call.Refused()) return call.result();
    // The values come from the register image; the board is not asked.
    for (int i = 0; i <= kPcIndex; ++i) words[i] = g_link.gpr[i].value;
    // The two lists fix the word order. A word index is not a slot number for NbxGetReg, which
    // counts system registers by their own number.
    const int first_block[] = {kEipc, kEipsw, kFepc, kFepsw, kEcr, kPsw};
    for (int i = 0; i < 6; ++i) words[33 + i] = g_link.sysreg[first_block[i]].value;
    const int second_block[] = {kCtpc, kCtpsw, kDbpc, kDbpsw, kCtbp};
    for (int i = 0; i < 5; ++i) words[40 + i] = g_link.sysreg[second_block[i]].value;
    return call.End(0);
}

int NbxGetReg(BoardHandle, uint32_t slot, uint32_t& value) {
    BoardCall call("NbxGetReg()", "regn  ", slot);
    if (call.Refused()) return call.result();
    const RegisterCell* cell = Slot(slot);
    // A slot that names no register reads as 0 and still succeeds.
    value = cell ? cell->value : 0;
    call.Info("regv  ", value);
    return call.End(0);
}

int NbxGetReg64(BoardHandle board, uint32_t slot, uint64_t& value) {
    BoardCall call("NbxGetReg64()", "regn  ", slot);
    uint32_t low = 0;
    // The inner call does the refusal check and logs its own BEGIN and END between those of this
    // call.
    const int rc = NbxGetReg(board, slot, low);
    const RegisterCell* cell = Slot(slot);
    // The upper half is taken only on success: high 1 and low 2 give 0x100000002. After a refusal
    // the value is 0, whereas NbxGetReg leaves its argument untouched.
    value = low | (static_cast<uint64_t>(rc == 0 && cell ? cell->high : 0) << 32);
    return call.End(rc);
}

int NbxSetReg(BoardHandle, uint32_t slot, uint32_t value) {
    BoardCall call("NbxSetReg()", "regn  ", slot);
    // Logged before the check and before bit 0 of a PC is cleared, so the log shows the value as
    // the caller gave it.
    call.Info("regv  ", value);
    if (call.Refused()) return call.result();
    RegisterCell* cell = Slot(slot);
    // The CPU's PC has no bit 0: the step planner reads the instruction where
    // the board will run it.
    if (slot == kSlotPc) value &= ~1u;
    // A write to an unknown slot, DBPC or DBPSW is dropped, and the call still returns 0.
    if (cell && slot != kSlotSystem + kDbpc && slot != kSlotSystem + kDbpsw) cell->value = value;
    return call.End(0);
}

int NbxSetReg64(BoardHandle board, uint32_t slot, uint64_t value) {
    BoardCall call("NbxSetReg64()", "regn  ", slot);
    // Just the lower 32 bits are set: 0x100000002 stores 2, and the cell's high half keeps its old
    // content.
    return call.End(NbxSetReg(board, slot, static_cast<uint32_t>(value)));
}
