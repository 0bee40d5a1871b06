// One session of board calls, the same for the fuzzer (replies from its input)
// and for recording its seeds (replies from the simulated board): connect,
// identify, registers, memory, a break point, a step, a run and its stop.
#pragma once

#include <array>
#include <cstdint>

#include "target/board_api.h"
#include "target/link_state.h"

inline void RunMonitorSession(ByteLink& link, Clock& clock) {
    constexpr uint32_t kCode = 0x03E00000;
    // Every call starts from a fresh link state, so that one bad reply does not
    // leave a sticky error that turns every later call away unread.
    const auto fresh = [&] { LvdResetState(&link, &clock); };
    fresh();
    NbxOpenRecord record{};
    NbxOpen(record);
    NbxInit(1);
    fresh();
    std::array<uint32_t, kBoardRegisterWords> registers{};
    NbxReadAllReg(1, registers);
    fresh();
    std::array<uint8_t, 256> bytes{};
    uint32_t count = bytes.size();
    NbxReadMemory(1, BoardAddress{1, 0, kCode}, count, bytes);
    fresh();
    count = 4;
    NbxWriteMemory(1, BoardAddress{4, 0, kCode + 0x100}, count, std::span(bytes).first(4));
    fresh();
    NbxEnvRecord env{};
    std::array<uint8_t, kBoardEnvDataSize> envData{};
    NbxGetEnv(1, env, envData);
    fresh();
    NbxSetBreakpoint(1, BoardAddress{kBreakNormal, 0, kCode + 8});
    NbxStep(1);
    uint32_t status = 0;
    NbxGetBreakStatus(1, status);
    fresh();
    NbxRun(1);
    uint16_t info = 0;
    NbxInfo(1, info);
    NbxBreak(1);
    NbxGetBreakStatus(1, status);
    NbxClose(1);
}
