#include "execution/step_over.h"

#include "codec/codec.h"
#include "engine/error_words.h"
#include "execution/board_wrappers.h"
#include "execution/registers.h"
#include "execution/run_words.h"
#include "execution/stop_decoding.h"
#include "execution/target_memory.h"

namespace {

constexpr int kLinkRegister = 31;

// A general register as the board holds it before the call. Between the
// steps of a line only the PC is read back, so the host copy of the others is
// old then and they are read from the board. Otherwise the host copy holds the
// board's values and any change typed since, which the run writes first.
uint32_t RegisterBeforeRun(int row) {
    if (g_lineStepState == kLineStepMore) RegService(0, kRegRead, kRegModeTransfer, row);
    return g_registers.display[static_cast<std::size_t>(row)];
}

}  // namespace

bool RunFindCall(uint32_t pc, CallReturn& back) {
    const uint32_t word = TgtReadWord(pc);
    const uint16_t half[4] = {static_cast<uint16_t>(word), static_cast<uint16_t>(word >> 16), 0, 0};
    // The opcode table tells JARL from LD.BU and PREPARE, which share its first halfword.
    DisInstruction in;
    if (!DisDecode(half, pc, in)) return false;
    const uint32_t next = pc + 2u * in.halfwords();
    bool call = false;
    if (in.flow == FlowKind::kJumpAndLink) {
        // "jarl .+4, lp" only falls through to the instruction behind it.
        call = in.value[1] != 0 && static_cast<uint32_t>(in.value[0]) != next;
    } else if (in.flow == FlowKind::kRegisterJump) {
        call = in.value[0] != kLinkRegister && RegisterBeforeRun(kLinkRegister) == next;
    }
    if (!call) return false;
    back.address = next;
    back.sp = RegisterBeforeRun(static_cast<int>(kRegSpCell));
    return true;
}

bool RunStopCutShort() {
    return g_engineError || g_stopTextFlag || g_stopWord == kStopByWindow || g_stopWord == kStopByEsc;
}

bool ReturnRun::Mine() const { return !RunStopCutShort() && g_registers.display[kRegPcCell] == back.address; }

bool ReturnRun::Done() const {
    if (!ownBreak) return true;
    // A stop during a line step reads back only the PC.
    RegService(0, kRegRead, kRegModeTransfer, static_cast<int>(kRegSpCell));
    return g_registers.display[kRegSpCell] >= back.sp;
}
