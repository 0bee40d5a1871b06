// Scripts of the monitor exchanges that many tests share.
#pragma once

#include "link_fixture.h"
#include "platform/board_identity.h"

#include <cstring>

inline constexpr uint32_t kRomText = 0x00001F00;

inline Bytes RomTexts(const char* t1, const char* t2, const char* t3) {
    Bytes raw(128, 0);
    size_t at = 0;
    for (const char* t : {t1, t2, t3}) {
        std::memcpy(raw.data() + at, t, std::strlen(t));
        at += std::strlen(t) + 1;
    }
    return raw;
}

// The whole exchange of a connection with checks; it ends after the failing check.
inline void ScriptConnect(ScriptedMonitor& mon, uint32_t board_id = kExpectedBoardIdentifier, uint32_t sum = 0x1234,
                          const Bytes& texts = RomTexts("T1", "T2", "T3")) {
    mon.Host({0xAA}).Board({0xAA}).Host({0x00, 0x00});
    mon.Host(Cmd('|')).Board(W(board_id) + W(kRomText));
    if (board_id != kExpectedBoardIdentifier) return;
    mon.Host(Cmd('}')).Board(W(0) + W(0x1FFFF) + W(0x1234));
    mon.Host(Cmd('~') + W(0) + W(0x1FFFF)).Board(W(sum));
    if (sum != 0x1234) return;
    mon.Host(Cmd('P') + W(kRomText) + W(kRomText + 128)).Board(texts + kAck);
}

inline Bytes GeneralOut() {
    Bytes out;
    for (const auto& cell : g_link.gpr) out = out + W(cell.value);
    return out;
}

inline Bytes SystemOut() {
    Bytes out;
    for (int n : {0, 1, 2, 3, 5, 16, 17, 20, 21}) out = out + W(g_link.sysreg[n].value);
    return out;
}

// The general registers as the board reports them after a stop at pc.
inline Bytes GeneralIn(uint32_t pc) {
    Bytes in;
    for (int i = 0; i < 32; ++i) in = in + W(g_link.gpr[i].value);
    return in + W(pc);
}

inline Bytes SystemIn() {
    Bytes in;
    for (int n : {0, 1, 2, 3, 4, 5, 16, 17, 18, 19, 20, 21}) in = in + W(g_link.sysreg[n].value);
    return in;
}

// Arming one trap: the old halfword read with the cache off, the trap written, read back.
inline void ScriptArm(ScriptedMonitor& mon, uint32_t at, uint16_t old, uint16_t reads_back = kTrapInstruction) {
    mon.Host(Cmd('A') + W(at)).Board(H(old) + kAck);
    mon.Host(Cmd('D') + W(at) + H(kTrapInstruction)).Board(kAck);
    mon.Host(Cmd('A') + W(at)).Board(H(reads_back) + kAck);
}

inline void ScriptDisarm(ScriptedMonitor& mon, uint32_t at, uint16_t saved) {
    mon.Host(Cmd('A') + W(at)).Board(H(kTrapInstruction) + kAck);
    mon.Host(Cmd('D') + W(at) + H(saved)).Board(kAck);
}

// Registers out, 'b' and 'g'; the image must hold what the run will send.
inline void ScriptStart(ScriptedMonitor& mon) {
    mon.Host(B(0x60) + GeneralOut()).Board(kAck);
    mon.Host(Cmd('a') + SystemOut()).Board(kAck);
    mon.Host(Cmd('b')).Board(kAck).Host(Cmd('g'));
}

inline void ScriptStop(ScriptedMonitor& mon, uint8_t stop_byte, uint32_t pc) {
    mon.Board({stop_byte});
    mon.Host(Cmd('U')).Board(kAck).Host(Cmd('w')).Board(kAck);
    mon.Host(Cmd('r')).Board(SystemIn() + kAck);
    mon.Host(Cmd('q')).Board(GeneralIn(pc) + kAck);
}
