// Each instruction group's decoder and encoder, found by the group: the
// disassembler's table search runs the decoder of the row it tries, the line
// assembler's row search the encoder.
#pragma once

#include <cstdint>

#include "codec/codec.h"

// What an encoder is given besides g_disInstruction, which holds the row's
// fixed bits at the decode address.
struct AsmEncoding {
    const OpcodeRow* row;
    const char* mnemonic;  // lower case, as typed
    uint16_t condition;    // the suffix's code, 0xFFFF without one
    OpFormat format;
    const int32_t* v;  // X, Y, Z in the order written
};

enum class EncodeResult : uint8_t {
    kEncoded,
    kRejectRow,  // the row does not take these operands; the next row of the same table may
    kLineError,  // the line is wrong
};

struct GroupCodec {
    OpGroup group;
    // Fills the operand values of the row in `in`; false rejects the row.
    bool (*decode)(DisInstruction& in);
    // Packs the operands into g_disInstruction's halfwords.
    EncodeResult (*encode)(const AsmEncoding& e);
};

const GroupCodec& OpGroupCodec(OpGroup group);

// The low `bits` bits of value as a signed number.
int32_t OpSignExtend(uint32_t value, int bits);
