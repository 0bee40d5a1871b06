#include "monitor_scripts.h"
#include "target/link_errors.h"
#include "target/monitor_protocol.h"

namespace {

using MonitorProtocol = LinkTest;

TEST_F(MonitorProtocol, ConnectSynchronisesChecksTheBoardAndBuildsTheRomInformation) {
    ScriptConnect(mon);
    EXPECT_EQ(LvdConnect(true), 0);
    EXPECT_STREQ(g_link.romInfo.data(), "T1\nROM: T2 (T3)\n");
    EXPECT_EQ(g_link.runStatus, kStopSynchronised);
    EXPECT_EQ(g_link.boardId, kExpectedBoardIdentifier);
    // The line settles until it has been quiet for 20 ms; the echo, which the
    // scripted monitor gives at once, is not waited for any longer.
    EXPECT_EQ(clock.NowMs(), 20u) << "a quiet line, then the echo at once";
}

TEST_F(MonitorProtocol, OverlongRomTextsAreCutToTheirField) {
    Bytes raw(128, 'x');  // no NUL anywhere
    ScriptConnect(mon, kExpectedBoardIdentifier, 0x1234, raw);
    EXPECT_EQ(LvdConnect(true), 0);
    const std::string info = g_link.romInfo.data();
    EXPECT_EQ(info.size(), 127u);
    EXPECT_EQ(info, std::string(127, 'x'));
}

TEST_F(MonitorProtocol, BoardChecksFailWithTheirCodes) {
    ScriptConnect(mon, 0x12345678);
    EXPECT_EQ(LvdConnect(true), kLinkWrongBoard);
    EXPECT_EQ(LvdSndCommand('q'), kLinkWrongBoard) << "sticky, nothing sent";
}

TEST_F(MonitorProtocol, WrongChecksumGives16) {
    ScriptConnect(mon, kExpectedBoardIdentifier, 0x9999);
    EXPECT_EQ(LvdConnect(true), kLinkBadChecksum);
}

TEST_F(MonitorProtocol, NoEchoGivesUpAfterTenTriesOnSerialAndFiveOnCards) {
    for (const auto& [port, tries] : {std::pair{1u, 10}, std::pair{kPortPci, 5}}) {
        LvdResetState(&mon, &clock);
        g_link.portCode = port;
        mon.host_bytes_sent = 0;
        for (int i = 0; i < tries; ++i) mon.Host({0xAA});
        EXPECT_EQ(LvdConnect(false), kLinkNoSync);
        EXPECT_EQ(mon.host_bytes_sent, tries);
    }
}

// A slow board (a loaded machine, a debugger killed while the program ran):
// the first try goes unanswered, the stop's byte comes only at the next try,
// and that try's echo only together with the echo of the one after it. The
// second echo is not the first byte of what follows.
TEST_F(MonitorProtocol, ALateEchoIsNotTakenForTheNextAnswer) {
    mon.Host({0xAA}).Host(Cmd('{'));
    mon.Host({0xAA}).Board({0xFF});
    mon.Host({0xAA}).Board({0xAA, 0xAA});
    mon.Host({0x00, 0x00}).Host(Cmd('|')).Board(W(kExpectedBoardIdentifier) + W(kRomText));
    mon.Host(Cmd('}')).Board(W(0) + W(0x1FFFF) + W(0x1234));
    mon.Host(Cmd('~') + W(0) + W(0x1FFFF)).Board(W(0x1234));
    mon.Host(Cmd('P') + W(kRomText) + W(kRomText + 128)).Board(RomTexts("T1", "T2", "T3") + kAck);
    EXPECT_EQ(LvdConnect(true, false), 0);
    EXPECT_EQ(g_link.boardId, kExpectedBoardIdentifier);
}

TEST_F(MonitorProtocol, ReconnectAfterAnErrorReopensTheDriver) {
    g_link.lastError = kDrvReceiveTimeout;
    mon.Host(Cmd('{')).Host({0xAA}).Board({0xAA}).Host({0x00, 0x00});
    EXPECT_EQ(LvdConnect(false), 0);
    EXPECT_EQ(mon.closes, 1);
    EXPECT_EQ(mon.opens, 1);
    EXPECT_EQ(g_link.lastError, 0);
}

TEST_F(MonitorProtocol, FailedReopenKeepsTheDriversCode) {
    g_link.lastError = kDrvReceiveTimeout;
    mon.open_result = kDrvCannotConnect;
    EXPECT_EQ(LvdConnect(false), kDrvCannotConnect);
}

TEST_F(MonitorProtocol, BlockWriteAtAnOddAddressSplitsHeadPiecesAndTail) {
    Bytes data(265);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    // Head 0x1001..0x1003 singly, 260 aligned bytes as 256 + 4, tail 0x1108, 0x1109.
    for (uint32_t i = 0; i < 3; ++i) mon.Host(Cmd('C') + W(0x1001 + i) + B(data[i])).Board(kAck);
    mon.Host(Cmd('Q') + W(0x1004) + W(0x1104) + Bytes(data.begin() + 3, data.begin() + 259)).Board(kAck);
    mon.Host(Cmd('Q') + W(0x1104) + W(0x1108) + Bytes(data.begin() + 259, data.begin() + 263)).Board(kAck);
    for (uint32_t i = 263; i < 265; ++i) mon.Host(Cmd('C') + W(0x1001 + i) + B(data[i])).Board(kAck);
    EXPECT_EQ(LvdSndBlock(0x1001, data, 4), 0);
}

TEST_F(MonitorProtocol, BlockReadAtAnOddAddressReadsHeadAndTailThroughTheCache) {
    Bytes line0 = Fill(16, 0x11);
    Bytes line1 = Fill(16, 0x22);
    mon.Host(Cmd('P') + W(0x1000) + W(0x1010)).Board(line0 + kAck);
    mon.Host(Cmd('P') + W(0x1004) + W(0x1010)).Board(Fill(12, 0x33) + kAck);
    mon.Host(Cmd('P') + W(0x1010) + W(0x1020)).Board(line1 + kAck);
    Bytes buffer(16);
    EXPECT_EQ(LvdRcvBlock(0x1001, buffer, 4), 0);
    EXPECT_EQ(buffer, Fill(3, 0x11) + Fill(12, 0x33) + Fill(1, 0x22));
}

TEST_F(MonitorProtocol, CachedReadsCostOneExchangePerLine) {
    Bytes line(16);
    for (int i = 0; i < 16; ++i) line[i] = static_cast<uint8_t>(0xA0 + i);
    mon.Host(Cmd('P') + W(0x2000) + W(0x2010)).Board(line + kAck);
    uint32_t v = 0;
    EXPECT_EQ(LvdReadAny(0x2004, v, 4), 0);
    EXPECT_EQ(v, 0xA7A6A5A4u);
    EXPECT_EQ(LvdReadAny(0x2003, v, 2), 0);
    EXPECT_EQ(v, 0xA4A3u);
    EXPECT_EQ(LvdReadAny(0x2009, v, 4), 0);
    EXPECT_EQ(v, 0xACABAAA9u);
    EXPECT_EQ(LvdReadAny(0x200F, v, 1), 0);
    EXPECT_EQ(v, 0xAFu);
}

// A stack walk reads code and stack in turns: lines in different slots stay
// side by side; a line of the same slot takes the slot's place, and a run
// drops them all.
TEST_F(MonitorProtocol, CachedLinesStaySideBySideUntilARun) {
    mon.Host(Cmd('P') + W(0x03E00040) + W(0x03E00050)).Board(Fill(16, 0x11) + kAck);
    mon.Host(Cmd('P') + W(0x03E77FD0) + W(0x03E77FE0)).Board(Fill(16, 0x22) + kAck);
    uint32_t v = 0;
    EXPECT_EQ(LvdReadAny(0x03E00044, v, 4), 0);
    EXPECT_EQ(LvdReadAny(0x03E77FD8, v, 4), 0);
    EXPECT_EQ(LvdReadAny(0x03E00048, v, 2), 0) << "still cached: no exchange";
    EXPECT_EQ(v, 0x1111u);
    EXPECT_EQ(LvdReadAny(0x03E77FDC, v, 4), 0);
    EXPECT_EQ(v, 0x22222222u);
    // 0x03E00140 falls in the slot of 0x03E00040.
    mon.Host(Cmd('P') + W(0x03E00140) + W(0x03E00150)).Board(Fill(16, 0x33) + kAck);
    mon.Host(Cmd('P') + W(0x03E00040) + W(0x03E00050)).Board(Fill(16, 0x44) + kAck);
    EXPECT_EQ(LvdReadAny(0x03E00140, v, 1), 0);
    EXPECT_EQ(LvdReadAny(0x03E00040, v, 1), 0);
    EXPECT_EQ(v, 0x44u);
    EXPECT_EQ(LvdReadAny(0x03E77FD0, v, 1), 0) << "its own slot kept it";
    g_link.cacheValid = 0;  // as a run's 'g' leaves it
    mon.Host(Cmd('P') + W(0x03E77FD0) + W(0x03E77FE0)).Board(Fill(16, 0x55) + kAck);
    EXPECT_EQ(LvdReadAny(0x03E77FD0, v, 1), 0);
    EXPECT_EQ(v, 0x55u);
    EXPECT_TRUE(mon.Done()) << mon.mismatch();
}

TEST_F(MonitorProtocol, UnalignedWriteChangesOnlyItsBytesAndTheCacheKeepsThem) {
    Bytes line0 = Fill(16, 0x00);
    Bytes line1 = Fill(16, 0xFF);
    // Halfword 0xBBAA at 0x100F: the high byte of the halfword at 0x100E and
    // the low byte of the one at 0x1010.
    mon.Host(Cmd('P') + W(0x1000) + W(0x1010)).Board(line0 + kAck);
    mon.Host(Cmd('D') + W(0x100E) + H(0xAA00)).Board(kAck);
    mon.Host(Cmd('P') + W(0x1010) + W(0x1020)).Board(line1 + kAck);
    mon.Host(Cmd('D') + W(0x1010) + H(0xFFBB)).Board(kAck);
    EXPECT_EQ(LvdWriteAny(0x100F, 0xBBAA, 2), 0);
    uint32_t v = 0;
    EXPECT_EQ(LvdReadAny(0x1010, v, 2), 0) << "served from the cache line, no exchange";
    EXPECT_EQ(v, 0xFFBBu);
}

TEST_F(MonitorProtocol, UnalignedWordWriteUpdatesBothUnits) {
    mon.Host(Cmd('P') + W(0x1000) + W(0x1010)).Board(Fill(16, 0x55) + kAck);
    mon.Host(Cmd('E') + W(0x1004) + W(0x44332255)).Board(kAck);
    mon.Host(Cmd('E') + W(0x1008) + W(0x55555511)).Board(kAck);
    EXPECT_EQ(LvdWriteAny(0x1005, 0x11443322, 4), 0);
    uint32_t v = 0;
    EXPECT_EQ(LvdReadAny(0x1005, v, 4), 0);
    EXPECT_EQ(v, 0x11443322u);
}

TEST_F(MonitorProtocol, FillReadsProgressAcknowledgementsUntilZero) {
    mon.Host(Cmd('S') + W(0x1000) + W(0x1100) + W(0xBEEF)).Board({0x01, 0x01, 0x00});
    EXPECT_EQ(LvdFill(0x1001, 0x1234BEEF, 0x100, 2), 0);
}

TEST_F(MonitorProtocol, FillAcknowledgementWaitsFifteenSeconds) {
    mon.Host(Cmd('R') + W(0x1000) + W(0x1010) + W(0x5A)).Board({0x01});
    EXPECT_EQ(LvdFill(0x1000, 0x5A, 0x10, 1), kLinkSequenceFailed);
    EXPECT_EQ(clock.NowMs(), kFillAckTimeoutMs);
}

TEST_F(MonitorProtocol, AFillWhoseProgressNeverEndsFails) {
    // More progress than bytes to fill (one a byte at most) is no monitor's
    // answer: the wait ends instead of reading for ever.
    mon.Host(Cmd('R') + W(0x1000) + W(0x1010) + W(0x5A)).Board(Fill(17, 0x01));
    EXPECT_EQ(LvdFill(0x1000, 0x5A, 0x10, 1), kLinkSequenceFailed);
    EXPECT_EQ(g_link.lastError, kLinkSequenceFailed);
    EXPECT_EQ(clock.NowMs(), 0u);  // given up at once, not after a time-out
}

TEST_F(MonitorProtocol, RegistersGoBothWays) {
    Bytes regs;
    for (uint32_t i = 0; i < 33; ++i) regs = regs + W(0x100 + i);
    mon.Host(Cmd('q')).Board(regs + kAck);
    Bytes sys;
    for (uint32_t i = 0; i < 12; ++i) sys = sys + W(0x200 + i);
    mon.Host(Cmd('r')).Board(sys + kAck);
    EXPECT_EQ(LvdReadRegisters(), 0);
    EXPECT_EQ(LvdReadSysRegisters(), 0);
    EXPECT_EQ(g_link.gpr[0].value, 0u) << "r0 always reads 0";
    EXPECT_EQ(g_link.gpr[kPcIndex].value, 0x120u);
    EXPECT_EQ(g_link.sysreg[kPsw].value, 0x205u);
    EXPECT_EQ(g_link.sysreg[kCtbp].value, 0x20Au);

    Bytes out = W(0);
    for (uint32_t i = 1; i < 33; ++i) out = out + W(0x100 + i);
    mon.Host(B(0x60) + out).Board(kAck);
    // EIPC EIPSW FEPC FEPSW PSW CTPC CTPSW CTBP and 21: never ECR, DBPC, DBPSW.
    mon.Host(Cmd('a') + W(0x200) + W(0x201) + W(0x202) + W(0x203) + W(0x205) + W(0x206) + W(0x207) + W(0x20A) +
             W(0x20B))
        .Board(kAck);
    EXPECT_EQ(LvdWriteRegisters(), 0);
    EXPECT_EQ(LvdWriteSysRegisters(), 0);
}

TEST_F(MonitorProtocol, IoAccessesAreNotCached) {
    mon.Host(Cmd('G') + W(0xFFFFF000)).Board(H(0x1234) + kAck);
    mon.Host(Cmd('I') + W(0xFFFFF003) + B(0x7E)).Board(kAck);
    mon.Host(Cmd('K') + W(0xFFFFF004) + W(0xCAFEF00D)).Board(kAck);
    uint32_t v = 0;
    EXPECT_EQ(LvdInIo(0xFFFFF001, v, 2), 0);
    EXPECT_EQ(v, 0x1234u);
    EXPECT_EQ(LvdOutIo(0xFFFFF003, 0x7E, 1), 0);
    EXPECT_EQ(LvdOutIo(0xFFFFF004, 0xCAFEF00D, 4), 0);
}

TEST_F(MonitorProtocol, ErrorsStaySticky) {
    // The acknowledgement never comes: 20 after 5000 ms, then nothing is sent.
    mon.Host(Cmd('C') + W(0x10) + B(1));
    EXPECT_EQ(LvdWriteAligned(0x10, 1, 1), kLinkSequenceFailed);
    EXPECT_EQ(clock.NowMs(), kByteTimeoutMs);
    uint32_t v = 0;
    EXPECT_EQ(LvdReadAny(0x20, v, 4), kLinkSequenceFailed);
    EXPECT_EQ(LvdSndCommand('q'), kLinkSequenceFailed);
    // A missing data byte is the driver's own time-out.
    LvdResetState(&mon, &clock);
    mon.Host(Cmd('F') + W(0x30));
    EXPECT_EQ(LvdInIo(0x30, v, 1), kDrvReceiveTimeout);
    EXPECT_EQ(LvdOutIo(0x30, 1, 1), kDrvReceiveTimeout);
}

TEST_F(MonitorProtocol, LargeBlockReadTimeOutGrowsWithLengthAndSpeed) {
    g_link.portCode = 1;
    g_link.speed = 96;
    EXPECT_EQ(LvdBlockTimeout(16), kByteTimeoutMs + 2 * 16u);
    // 64 KB at 9600 bit/s take about 68 s on the wire.
    EXPECT_GT(LvdBlockTimeout(0x10000), 2 * 68266u);
    g_link.portCode = kPortPci;
    EXPECT_EQ(LvdBlockTimeout(0x10000), kByteTimeoutMs);
}

TEST_F(MonitorProtocol, BreakSignalOncePerRunAndKeepsAnEarlierError) {
    g_link.runStatus = kRunGo;
    mon.Break();
    EXPECT_EQ(LvdSendBreak(), 0);
    EXPECT_EQ(g_link.runStatus, kRunBreakSent);
    EXPECT_EQ(LvdSendBreak(), 0) << "the second sends nothing";

    g_link.breakRequested = 0;
    g_link.lastError = kLinkSequenceFailed;
    mon.Break();
    EXPECT_EQ(LvdSendBreak(), kLinkSequenceFailed);
    EXPECT_EQ(g_link.lastError, kLinkSequenceFailed);
}

TEST_F(MonitorProtocol, ResetRegistersKeepsOnlyTheInterruptFlagAndSetsPcAndSp) {
    Bytes sys;
    for (int i = 0; i < 12; ++i) sys = sys + W(i == 5 ? 0xFF : 0x77);
    Bytes regs;
    for (int i = 0; i < 33; ++i) regs = regs + W(0x99);
    mon.Host(Cmd('r')).Board(sys + kAck).Host(Cmd('q')).Board(regs + kAck);
    EXPECT_EQ(LvdResetRegisters(), 0);
    EXPECT_EQ(g_link.sysreg[kPsw].value, 0x20u);
    EXPECT_EQ(g_link.gpr[kPcIndex].value, kResetPc);
    EXPECT_EQ(g_link.gpr[3].value, kResetSp);
}

}  // namespace
