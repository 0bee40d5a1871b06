// The table search: the first row whose match fits and whose group's decoder
// takes the encoding names the instruction.
#include <cstring>

#include "codec/codec.h"
#include "codec/group_codec.h"

DisInstruction g_disInstruction;

namespace {

bool SearchTable(DisInstruction& in, const OpcodeRow* rows) {
    for (const OpcodeRow* row = rows; row->mask != 0; ++row) {
        if ((in.half[0] & row->mask) != (row->match & row->mask)) continue;
        if (row->mask2 != 0 && (in.half[1] & row->mask2) != row->match2) continue;
        in.row = row;
        std::memcpy(in.mnemonic, row->mnemonic, sizeof row->mnemonic);
        in.mnemonic[sizeof row->mnemonic] = 0;
        in.format = row->format;
        in.flow = row->flow;
        // A non-zero match2 doubles as the second-halfword flag; a row whose match2 is zero leaves
        // the flag to its decoder, as DecodeSetCondition does.
        in.secondFlag = row->match2;
        in.extraHalves = 0;
        in.branchTarget = false;
        in.callt = false;
        in.value[0] = in.value[1] = in.value[2] = 0;
        // A refusing decoder may already have changed the mnemonic or values, so the steps above
        // set them afresh for each candidate row.
        if (OpGroupCodec(row->group).decode(in)) return true;
    }
    return false;
}

}  // namespace

bool DisMatchOpcode() {
    DisInstruction& in = g_disInstruction;
    if (SearchTable(in, g_v850eOpcodes) || SearchTable(in, g_v850Opcodes)) return true;
    in.row = nullptr;
    // With both counts cleared, halfwords() gives 1 for an unknown encoding.
    in.secondFlag = 0;
    in.extraHalves = 0;
    return false;
}

bool DisDecode(const uint16_t half[4], uint32_t address, DisInstruction& out) {
    // DisMatchOpcode works on the global, so it is lent to this decode and put back, found or not.
    const DisInstruction kept = g_disInstruction;
    DisInstruction& in = g_disInstruction;
    std::memcpy(in.half, half, sizeof in.half);
    in.address = address;
    const bool found = DisMatchOpcode();
    out = in;
    g_disInstruction = kept;
    return found;
}
