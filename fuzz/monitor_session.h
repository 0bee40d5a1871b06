// One session of board calls, the same for the fuzzer (replies from its input)
// and for recording its seeds (replies from the simulated board,
// monitor_record): connect, identify, registers, memory, a break point, a
// step, a run and its stop.
//
// The board's side of the session is one stream of bytes, in the order the
// host asks: each byte received (GetChar, GetBlock) is the next byte, and
// each question how many bytes wait (GetCheck) takes one byte of its own,
// the count (at most 255).
#pragma once

#include <array>
#include <cstdint>

#include "target/board_api.h"
#include "target/link_state.h"

inline void RunMonitorSession(ByteLink& link, Clock& clock) {
    constexpr uint32_t kCode = 0x03E00000;
    constexpr uint32_t kIo = 0xFFFFF100;
    // Every call starts from a fresh link state, so that one bad reply does not
    // leave a sticky error that turns every later call away unread.
    const auto fresh = [&] { LvdResetState(&link, &clock); };
    fresh();
    NbxOpenRecord record{};
    NbxOpen(record);
    NbxInit(1);
    fresh();
    std::array<char, 128> text{};
    text[0] = '\r';
    NbxCommand(1, text);
    NbxGetErrorString(1, 14, text);
    fresh();
    std::array<uint32_t, kBoardRegisterWords> registers{};
    NbxReadAllReg(1, registers);
    NbxSetReg(1, kSlotPc, kCode);
    fresh();
    std::array<uint8_t, 256> bytes{};
    uint32_t count = bytes.size();
    NbxReadMemory(1, BoardAddress{1, 0, kCode}, count, bytes);
    count = 4;
    NbxReadMemory(1, BoardAddress{4, 0, kCode + 0x102}, count, bytes);
    fresh();
    count = 4;
    NbxWriteMemory(1, BoardAddress{4, 0, kCode + 0x100}, count, std::span(bytes).first(4));
    count = 37;
    NbxWriteMemory(1, BoardAddress{4, 0, kCode + 0x201}, count, std::span(bytes).first(37));
    NbxFillMemory(1, BoardAddress{2, 0, kCode + 0x300}, 0x40, 2, 0x1234);
    fresh();
    count = 8;
    NbxInIo(1, BoardAddress{8, 0, kIo}, count, std::span(bytes).first(8));
    count = 4;
    NbxOutIo(1, BoardAddress{4, 0, kIo}, count, std::span(bytes).first(4));
    fresh();
    NbxEnvRecord env{};
    std::array<uint8_t, kBoardEnvDataSize> envData{};
    NbxGetEnv(1, env, envData);
    NbxSetEnv(1, envData);
    fresh();
    // Steps from what the board says its PC holds: the step planner decodes
    // whatever instruction comes back.
    NbxSetBreakpoint(1, BoardAddress{kBreakNormal, 0, kCode + 8});
    NbxSetBreakpoint(1, BoardAddress{kBreakSysCall, 0, kCode + 0x40});
    uint32_t status = 0;
    for (int i = 0; i < 3; ++i) {
        NbxStep(1);
        NbxGetBreakStatus(1, status);
    }
    NbxRemoveBreakPoint(1, BoardAddress{kBreakNormal, 0, kCode + 8});
    fresh();
    NbxSetBreakpoint(1, BoardAddress{kBreakNormal, 0, kCode + 8});
    NbxRun(1);
    uint16_t info = 0;
    NbxInfo(1, info);
    NbxInfo(1, info);
    NbxBreak(1);
    NbxGetBreakStatus(1, status);
    NbxReset(1);
    NbxClose(1);
}
