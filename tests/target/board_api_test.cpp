/*
 * Tests the Nbx calls, which control a target board, against a scripted monitor instead of
 * hardware. A test first queues the exchange it expects, Host for bytes sent to the board and
 * Board for the bytes answered, and then makes the call, so the script has to be complete and in
 * order beforehand. The calls share the link state in g_link, which tests also set directly to
 * reach a run state or an error without any traffic. Results are checked through return values,
 * output arguments, g_link and the log files.
 */
#include "monitor_scripts.h"
#include "target/board_api.h"
#include "target/link_log.h"
#include "target/monitor_protocol.h"
#include "target/soft_breaks.h"

#include <iconv.h>

namespace {

using BoardApi = LinkTest;

// Engine text is code page 932; the expectations are written in UTF-8.
std::string Utf8(const char* cp932) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string in(cp932);
    // One input byte can grow to three, as half-width katakana do in UTF-8, so three times the
    // input length always suffices.
    std::string out(in.size() * 3 + 1, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t src_left = in.size();
    size_t dst_left = out.size();
    iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    // iconv lowers dst_left by what it writes, so this cuts off the unused zero bytes at the end.
    out.resize(out.size() - dst_left);
    return out;
}

std::string ErrorString(int code) {
    char text[128];
    NbxGetErrorString(1, code, text);
    return Utf8(text);
}

TEST_F(BoardApi, LinkErrorTableTextsInBothLanguages) {
    const char* texts[][2] = {
        {"通信異常が発生しました", "Communication error."},
        {"受信タイムアウトが起きました", "Receive timeout"},
        {"送信タイムアウトが起きました", "Transmit timeout"},
        {"VELDRAN(NBXシリーズ)ドライバ(LvdDev)が\n開始していません",
         "VELDRAN(NBX series)driver (LvdDev) is not started."},
        {"VELDRAN(NBXシリーズ)ドライバ(LvdDev)が\n見つかりません", "Cannot find VELDRAN(NBX series)driver (LvdDev)."},
        {"VELDRAN(NBXシリーズ)ドライバ(LvdDev)に\n接続できません",
         "Cannot connect to VELDRAN(NBX series)driver (LvdDev)."},
        {"PCIデバイスのポートが取得できません", "Cannot get port of PCI device."},
        {"PCIデバイスが見つかりません", "Cannot find PCI device."},
        {"PCIデバイスにｱｸｾｽできません", "Cannot access PCI device."},
        {"PCIデバイスの環境設定ができません", "Cannot configurate PCI device."},
        {"ISAデバイスのポートが異常です", "Port of ISA device is illegal."},
        {"LPTデバイスがECPモードではありません", "No ECP mode on LPT device"},
        {"LPTデバイスが見つかりません", "Cannot find LPT device"},
        {"モニタプログラムに接続できません", "Cannot connect to LVD monitor"},
        {"NBXボードの種類が違います", "Different kind NBX baurd"},
        {"モニタROMが異常です", "Checksum is not correct"},
        {"ブレークポイントが設定できません", "Cannot set breakpoint"},
        {"ステップ実行ができません", "Cannot step function"},
        {"CPUがハングアップしました", "CPU hungup"},
        {"通信シーケンスに異常が発生しました", "Communication sequence failed"},
        {"ハードウェア・ブレーク", "H/W Break"},
        {"強制ブレーク", "Force Break"},
        {"ソフトウェア・ブレーク", "S/W Break"},
        {"エクセプション・トラップ発生 code=0000ABCD", "Exception trap detected code=0000ABCD"},
        {"未定義エクセプション発生 code=0000ABCD", "Unknown Exception detected code=0000ABCD"},
        {"SysCallトラップ発生", "SysCall trap detected"},
    };
    // The exception texts print this register as eight hex digits, hence code=0000ABCD in the
    // table.
    g_link.sysreg[kEcr].value = 0xABCD;
    // Japanese runs first, so the loop ends with English selected, and the checks straight after
    // it rely on that.
    for (int japanese = 1; japanese >= 0; --japanese) {
        g_link.japanese = static_cast<uint32_t>(japanese);
        for (int code = 1; code <= 26; ++code) EXPECT_EQ(ErrorString(code), texts[code - 1][japanese ? 0 : 1]) << code;
    }
    EXPECT_EQ(ErrorString(99), "UnKnown error.(99)");
    // Several codes share a text: 174 reads like 23, and 179 like 22.
    EXPECT_EQ(ErrorString(174), "S/W Break");
    EXPECT_EQ(ErrorString(179), "Force Break");
    g_link.japanese = 1;
    EXPECT_EQ(ErrorString(176), "未定義エクセプション発生 code=0000ABCD");
    EXPECT_EQ(ErrorString(173), "強制ブレーク");
    EXPECT_STREQ(LvdLinkTableEntry(0), "LOGOFF");
    EXPECT_STREQ(LvdLinkTableEntry(4), "");
    EXPECT_EQ(LvdLinkTableEntry(57), nullptr);
}

TEST_F(BoardApi, ErrorTextIsCutToTheCallersBuffer) {
    char small[8];
    // No length is passed, yet the text is cut to the array's size: seven characters and the
    // terminator fill the eight bytes.
    NbxGetErrorString(1, 1, small);
    EXPECT_STREQ(small, "Communi");
}

TEST_F(BoardApi, OpenConnectsWithChecksAndLogsTheCall) {
    // Must be on before NbxOpen, because the log is expected to hold the bytes of the connection
    // itself.
    g_link.protocolLog = 1;
    LvdSetLogProduct("VELDRAN", "1.00");
    ScriptConnect(mon);
    NbxOpenRecord record{1};
    EXPECT_EQ(NbxOpen(record), 1u);
    EXPECT_EQ(record.error_code, 0);
    EXPECT_EQ(mon.opens, 1);
    char text[128] = "\r";
    // A text of just a carriage return is replaced by the monitor's identification; the result,
    // 16, is the length of that answer, newlines included.
    EXPECT_EQ(NbxCommand(1, text), 16);
    EXPECT_STREQ(text, "T1\nROM: T2 (T3)\n");

    // '{' is 0x7B, the byte that the log shows as sent inside NbxClose.
    mon.Host(Cmd('{'));
    EXPECT_EQ(NbxClose(1), 0);
    EXPECT_EQ(mon.closes, 1);
    const std::string log = ReadStamped(kProtocolLogName);
    EXPECT_NE(log.find("\nT: BEGIN { NbxOpen() ComDev - 00000001\nT: SND(T-C) AA \nT: RCV(T-R) AA \n"
                       "T: SND(T-C) 00 00 7C \nT: RCV(T-D) "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\nT: } END   NbxOpen() lvderr - 00000000"), std::string::npos);
    EXPECT_NE(log.find("\nT: BEGIN { NbxClose() openflag - 00000001\nT: SND(T-C) 7B "
                       "\nT: } END   NbxClose() lvderr - 00000000\n\n# End of Logging\n"),
              std::string::npos)
        << log;
}

TEST_F(BoardApi, OpenFailuresGoIntoTheRecord) {
    mon.open_result = kDrvNotFound;
    NbxOpenRecord record{1};
    EXPECT_EQ(NbxOpen(record), 0u);
    EXPECT_EQ(record.error_code, kDrvNotFound);

    // The first failure must not carry over into the second case, so the link state is reset
    // before a new connection is scripted.
    LvdResetState(&mon, &clock);
    mon.open_result = 0;
    ScriptConnect(mon, 0x11111111);
    // The failed open wrote its error into the record, so the record is built anew.
    record = {1};
    EXPECT_EQ(NbxOpen(record), 0u);
    EXPECT_EQ(record.error_code, kLinkWrongBoard);
    EXPECT_EQ(ErrorString(record.error_code), "NBXボードの種類が違います");
}

TEST_F(BoardApi, CallsWhileTheTargetRunsAreRefusedWithoutBecomingSticky) {
    // Setting the state directly stands for a running program. Nothing is scripted, as the refused
    // calls are to send nothing.
    g_link.runStatus = kRunGo;
    uint8_t buffer[4] = {};
    uint32_t count = 4;
    EXPECT_EQ(NbxReadMemory(1, {4, 0, 0x1000}, count, buffer), kLinkTargetRunning);
    EXPECT_EQ(count, 0u);
    // A refused call sets count to 0, so it has to be filled in again before each further call.
    count = 4;
    EXPECT_EQ(NbxOutIo(1, {4, 0, 0x1000}, count, buffer), kLinkTargetRunning);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(NbxStep(1), kLinkTargetRunning);
    // The refusal is just returned; had it been stored in lastError, calls made after the target
    // stops would fail too.
    EXPECT_EQ(g_link.lastError, 0);
    EXPECT_EQ(ErrorString(kLinkTargetRunning), "Target is running");

    g_link.runStatus = kStopUserBreak;
    // With the target stopped, an error already stored in lastError is what the next call returns,
    // and again count becomes 0.
    g_link.lastError = kDrvReceiveTimeout;
    count = 4;
    EXPECT_EQ(NbxWriteMemory(1, {4, 0, 0x1000}, count, buffer), kDrvReceiveTimeout);
    EXPECT_EQ(count, 0u);
}

TEST_F(BoardApi, DroppedByteStaysStickyUntilReset) {
    mon.Host(Cmd('P') + W(0x1000) + W(0x1010)).Board(Fill(10, 0));  // six bytes never come
    uint8_t buffer[2];
    uint32_t count = 2;
    EXPECT_EQ(NbxReadMemory(1, {2, 0, 0x1000}, count, buffer), kDrvReceiveTimeout);
    EXPECT_EQ(count, 0u);
    // No second request is scripted: the stored timeout answers this read before anything is sent.
    count = 2;
    EXPECT_EQ(NbxReadMemory(1, {2, 0, 0x1000}, count, buffer), kDrvReceiveTimeout);
    // The reset reopens the driver and resynchronises.
    mon.Host(Cmd('{')).Host({0xAA}).Board({0xAA}).Host({0x00, 0x00});
    // After the resynchronisation the reset reads the system registers, then the general ones,
    // each answer closed by an acknowledge.
    mon.Host(Cmd('r')).Board(SystemIn() + kAck).Host(Cmd('q')).Board(GeneralIn(0) + kAck);
    EXPECT_EQ(NbxReset(1), 0);
    // The fixture had not opened the driver through the monitor, so the one open counted is the
    // reset's.
    EXPECT_EQ(mon.opens, 1);
}

TEST_F(BoardApi, BreakpointsAreRefusedTwiceAtOddAddressesAndWhenTheTableIsFull) {
    EXPECT_EQ(NbxSetBreakpoint(1, {kBreakNormal, 0, 0x1000}), 0);
    // A normal break is refused the second time at the same address, whereas a SysCall break below
    // may be set again.
    EXPECT_EQ(NbxSetBreakpoint(1, {kBreakNormal, 0, 0x1000}), kLinkCannotSetBreak);
    EXPECT_EQ(NbxSetBreakpoint(1, {kBreakNormal, 0, 0x1001}), kLinkCannotSetBreak);
    EXPECT_EQ(g_link.lastError, 0);
    EXPECT_EQ(NbxSetBreakpoint(1, {kBreakSysCall, 0, 0x2000}), 0);
    EXPECT_EQ(NbxSetBreakpoint(1, {kBreakSysCall, 0, 0x2000}), 0);
    EXPECT_EQ(g_link.hookAddress, 0x2000u);
    // Two entries are in use: the SysCall break takes one like a normal break, and setting it
    // twice took no second one.
    int used = 0;
    for (const TrapEntry& e : g_link.breaks) used += e.kind != kTrapFree;
    EXPECT_EQ(used, 2);
    // Starts from the entries already used, so it fills exactly the rest of the table; steps of 2
    // keep the addresses even.
    for (uint32_t a = 0x3000; used < kBreakTableSize; a += 2, ++used)
        EXPECT_EQ(NbxSetBreakpoint(1, {kBreakNormal, 0, a}), 0);
    EXPECT_EQ(NbxSetBreakpoint(1, {kBreakNormal, 0, 0x9000}), kLinkCannotSetBreak);
    // Removing the SysCall break also clears the hook. One more removal follows, after which the
    // address refused for a full table is accepted.
    EXPECT_EQ(NbxRemoveBreakPoint(1, {kBreakSysCall, 0, 0x2000}), 0);
    EXPECT_EQ(g_link.hookKind, 0u);
    EXPECT_EQ(NbxRemoveBreakPoint(1, {kBreakNormal, 0, 0x1000}), 0);
    EXPECT_EQ(NbxSetBreakpoint(1, {kBreakNormal, 0, 0x9000}), 0);
}

// A user break at 0x1000 = PC over a NOP: the step off it, ending with stop_byte at pc.
void ScriptStepOffUserBreak(ScriptedMonitor& mon, uint8_t stop_byte, uint32_t pc) {
    // The PC has to equal the break's address, since that is what makes NbxRun step off before
    // running freely.
    g_link.gpr[kPcIndex].value = 0x1000;
    // A failed ASSERT returns from this helper alone; the calling test would carry on with an
    // incomplete script.
    ASSERT_EQ(NbxSetBreakpoint(1, {kBreakNormal, 0, 0x1000}), 0);
    // The instruction at the PC is read first to find where it ends: a NOP takes two bytes, so the
    // temporary trap goes to 0x1002.
    mon.Host(Cmd('B') + W(0x1000)).Board(W(0) + kAck);
    ScriptArm(mon, 0x1002, 0x3333);
    ScriptStart(mon);
    ScriptStop(mon, stop_byte, pc);
    ScriptDisarm(mon, 0x1002, 0x3333);
}

TEST_F(BoardApi, RunAtAUserBreakStepsOffItFirst) {
    ScriptStepOffUserBreak(mon, 0xFF, 0x1002);
    // Then the free run, with the user trap back in place.
    ScriptArm(mon, 0x1000, 0x4444);
    // ScriptStart takes its registers from g_link at the time it is called. The PC is therefore
    // 0x1002 while the second start is scripted, and goes back to 0x1000 so that NbxRun begins on
    // the break.
    g_link.gpr[kPcIndex].value = 0x1002;
    ScriptStart(mon);
    g_link.gpr[kPcIndex].value = 0x1000;
    EXPECT_EQ(NbxRun(1), 0);
    EXPECT_EQ(g_link.runStatus, kRunGo);
    uint16_t info = 0;
    EXPECT_EQ(NbxInfo(1, info), 0);
    EXPECT_EQ(info, kInfoRunning);
    // The program comes back to its break.
    ScriptStop(mon, 0xFF, 0x1000);
    // The trap is taken out again once the stop has arrived, so this exchange belongs to
    // NbxGetBreakStatus and not to NbxRun.
    ScriptDisarm(mon, 0x1000, 0x4444);
    uint32_t status = 0;
    EXPECT_EQ(NbxGetBreakStatus(1, status), 0);
    EXPECT_EQ(status, kStopUserBreak);
    EXPECT_EQ(NbxInfo(1, info), 0);
    EXPECT_EQ(info, kInfoStopped);
}

TEST_F(BoardApi, RunDoesNotRunOnWhenTheStepOffTheBreakStoppedAbnormally) {
    // Just the step is scripted, with no second arming or start, so a run that went on would find
    // no answers. NbxRun still returns 0; the abnormal stop shows in runStatus.
    ScriptStepOffUserBreak(mon, 0xFC, 0x1000);  // illegal instruction
    EXPECT_EQ(NbxRun(1), 0);
    EXPECT_EQ(g_link.runStatus, kStopIllegal);
    EXPECT_GE(LvdFindBreak(0x1000, kTrapUser, kFindKindAt), 0) << "the user break is back";
}

TEST_F(BoardApi, BreakSignalStopsARunAsAForcedBreak) {
    g_link.runStatus = kRunGo;
    // The break is a signal on the line and not a command byte, so it has its own script entry.
    mon.Break();
    EXPECT_EQ(NbxBreak(1), 0);
    EXPECT_EQ(g_link.runStatus, kRunBreakSent);
    // Stop byte 0xFF was reported as a user break in the run test. Here a break signal was sent
    // and no break is set at 0x1234, so it counts as forced.
    ScriptStop(mon, 0xFF, 0x1234);
    uint32_t status = 0;
    EXPECT_EQ(NbxGetBreakStatus(1, status), 0);
    EXPECT_EQ(status, kStopForced);
    EXPECT_EQ(NbxBreak(1), 0) << "stopped: nothing to do";
}

TEST_F(BoardApi, MemoryCallsChooseSingleAccessesOrBlocks) {
    // Count equal to the width: one access of any alignment through the cache.
    mon.Host(Cmd('P') + W(0x1000) + W(0x1010)).Board(Fill(16, 0x5A) + kAck);
    uint8_t word[4] = {};
    uint32_t count = 4;
    EXPECT_EQ(NbxReadMemory(1, {4, 0, 0x1006}, count, word), 0);
    EXPECT_EQ(count, 4u);
    // A write covering the cached line invalidates it, so the next read goes to the board.
    Bytes block = Fill(16, 0x77);
    mon.Host(Cmd('Q') + W(0x1000) + W(0x1010) + block).Board(kAck);
    count = 16;
    EXPECT_EQ(NbxWriteMemory(1, {4, 0, 0x1000}, count, block), 0);
    // This second read of the same line is needed in the script because of the write; a stale line
    // would give 0x5A instead of 0x77.
    mon.Host(Cmd('P') + W(0x1000) + W(0x1010)).Board(block + kAck);
    count = 1;
    EXPECT_EQ(NbxReadMemory(1, {1, 0, 0x1003}, count, word), 0);
    EXPECT_EQ(word[0], 0x77);
    // A fill of the pattern's width.
    mon.Host(Cmd('T') + W(0x2000) + W(0x2100) + W(0x01020304)).Board({0x00});
    EXPECT_EQ(NbxFillMemory(1, {4, 0, 0x2000}, 0x100, 4, 0x01020304), 0);
}

TEST_F(BoardApi, IoOfEightBytesIsTwoWordAccesses) {
    mon.Host(Cmd('H') + W(0xFFFFF100)).Board(W(0x11223344) + kAck);
    mon.Host(Cmd('H') + W(0xFFFFF104)).Board(W(0x55667788) + kAck);
    uint8_t buffer[8] = {};
    uint32_t count = 8;
    EXPECT_EQ(NbxInIo(1, {8, 0, 0xFFFFF100}, count, buffer), 0);
    // The word from the lower address comes first in the buffer.
    EXPECT_EQ(Bytes(buffer, buffer + 8), W(0x11223344) + W(0x55667788));
}

TEST_F(BoardApi, RegistersOfTheImage) {
    // Distinct bases show where each word came from: 0x1xx is a general entry, 0x2xx a system
    // register.
    for (uint32_t i = 0; i < 33; ++i) g_link.gpr[i].value = 0x100 + i;
    for (uint32_t n = 0; n < 32; ++n) g_link.sysreg[n].value = 0x200 + n;
    uint32_t words[kBoardRegisterWords];
    // The marker reveals words the call doesn't write, such as word 39.
    std::fill(std::begin(words), std::end(words), 0xEEEEEEEE);
    EXPECT_EQ(NbxReadAllReg(1, words), 0);
    // Words 0 to 32 are the general entries. System registers 0 to 5 follow from word 33, but
    // later ones don't keep that distance: word 42 holds register 0x12.
    EXPECT_EQ(words[32], 0x120u);
    EXPECT_EQ(words[33], 0x200u);  // EIPC
    EXPECT_EQ(words[37], 0x204u);  // ECR
    EXPECT_EQ(words[38], 0x205u);  // PSW
    EXPECT_EQ(words[39], 0xEEEEEEEEu) << "left as it was";
    EXPECT_EQ(words[42], 0x212u);  // DBPC
    EXPECT_EQ(words[44], 0x214u);  // CTBP

    uint32_t value = 0;
    // System registers are addressed by their number added to kSlotSystem.
    EXPECT_EQ(NbxSetReg(1, kSlotSystem + kPsw, 0x20), 0);
    EXPECT_EQ(NbxGetReg(1, kSlotSystem + kPsw, value), 0);
    EXPECT_EQ(value, 0x20u);
    // Writing a read-only register returns 0 like a success, so the caller learns of the ignored
    // value just by reading it back.
    EXPECT_EQ(NbxSetReg(1, kSlotSystem + kDbpc, 0x1), 0);
    EXPECT_EQ(g_link.sysreg[kDbpc].value, 0x212u) << "never sent to the board: read-only";
    uint64_t wide = 0;
    EXPECT_EQ(NbxSetReg64(1, 5, 0x77), 0);
    EXPECT_EQ(NbxGetReg64(1, 5, wide), 0);
    EXPECT_EQ(wide, 0x77u);
}

TEST_F(BoardApi, TextCommandsSwitchTheLogs) {
    char text[32];
    // The lead byte 0xFC marks the text as a command. The call overwrites it with 0, so it has to
    // be set again before each command; the name after it may be in either case.
    text[0] = static_cast<char>(0xFC);
    std::strcpy(text + 1, "logon");
    EXPECT_EQ(NbxCommand(1, text), 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(g_link.protocolLog, 1u);
    ASSERT_NE(g_link.logFile, nullptr);
    std::strcpy(text + 1, "ERRON");
    text[0] = static_cast<char>(0xFC);
    NbxCommand(1, text);
    EXPECT_EQ(g_link.errorLog, 1u);
    std::strcpy(text + 1, "LOGOFF");
    text[0] = static_cast<char>(0xFC);
    NbxCommand(1, text);
    // LOGOFF closes the file after writing the end line, so the text read next is the complete
    // log.
    EXPECT_EQ(g_link.logFile, nullptr);
    const std::string closed = ReadStamped(kProtocolLogName);
    EXPECT_NE(closed.find("# End of Logging"), std::string::npos);
    std::strcpy(text, "HELLO");
    EXPECT_EQ(NbxCommand(1, text), 0) << "other texts go nowhere";
    EXPECT_EQ(ReadStamped(kProtocolLogName), closed) << "nothing written after LOGOFF";
}

TEST_F(BoardApi, InitStartsANewErrorLogThenReconnects) {
    { std::ofstream(kErrorLogName) << "old"; }
    // Nothing is scripted for this first call: it removes the old error log without talking to the
    // board. The second call closes the link, connects again and reads the registers.
    EXPECT_EQ(NbxInit(1), 0);
    EXPECT_FALSE(std::filesystem::exists(kErrorLogName));
    // Set between the two calls so that the second one has an entry to clear.
    NbxSetBreakpoint(1, {kBreakNormal, 0, 0x1000});
    mon.Host(Cmd('{'));
    ScriptConnect(mon);
    mon.Host(Cmd('r')).Board(SystemIn() + kAck).Host(Cmd('q')).Board(GeneralIn(0) + kAck);
    EXPECT_EQ(NbxInit(1), 0);
    EXPECT_LT(LvdFindBreak(0x1000, kTrapUser, kFindKindAt), 0) << "the table is cleared";
    EXPECT_EQ(g_link.gpr[kPcIndex].value, kResetPc);
}

TEST_F(BoardApi, EnvironmentAndTheMissingTrace) {
    // The sevens, and the 0xCC bytes below, make sure that the zeros checked afterwards were
    // written by the call.
    NbxEnvRecord env{7, 7, 7};
    std::array<uint8_t, kBoardEnvDataSize> data;
    data.fill(0xCC);
    EXPECT_EQ(NbxGetEnv(1, env, data), 0);
    EXPECT_EQ(env.cpu_code, kBoardCpuCode);
    EXPECT_EQ(env.word0, 0);
    EXPECT_EQ(data[39], 0);
    std::array<uint8_t, 48> record;
    record.fill(0xAB);
    // Trace calls report success but leave the caller's record untouched, so a return of 0 doesn't
    // mean that data arrived.
    EXPECT_EQ(NbxReadTraceEx(1, record), 0);
    EXPECT_EQ(record[0], 0xAB);
    EXPECT_EQ(NbxTrace(1, 0), 0);
}

// One option text and the link settings expected from it. The result is 0 when the options are
// accepted, 1 for a bad one and -1 when the text starts with a file name.
struct OptionCase {
    const char* text;
    int result;
    // For kPortLpt, speed holds the port's number instead, and for kPortIsa its address.
    uint32_t port;
    // Serial speeds are in units of 100 bits per second, so 38400 is stored as 384. A small number
    // picks a step instead: 1 gives 192 and 2 gives 384.
    uint32_t speed;
};

TEST_F(BoardApi, LinkOptions) {
    const OptionCase cases[] = {
        {"-COM2:38400", 0, 2, 384},
        {"-comD3 : 2", 0, 3, 384},
        {"-BPS 115200", 0, 1, 1152},
        {"-BPS 76800", 0, 1, 768},
        {"-ISA:300", 0, kPortIsa, 0x300},
        {"-ISA:3A0", 0, kPortIsa, 0x300 + 16 * ('A' - '0')},
        {"-PCI", 0, kPortPci, 0},
        {"-LPT2", 0, kPortLpt, 2},
        {"-BPS 4800", 1, 1, 96},
        {"-COM9:9600", 1, 1, 96},
        // One grammar with the engine's: ':' and the speed may be left out,
        // and the options after it are read on.
        {"-COM2", 0, 2, 96},
        {"-COM2 -BPS 1", 0, 2, 192},
        {"-COM3: -BPS 1", 0, 3, 192},
        {"-COM2x", 1, 1, 96},
        {"-LX", 1, 1, 96},
        {"-PX", 1, 1, 96},
        {"prog.elf -COM2:9600", -1, 1, 96},
        {"-TAB 8 -B8000,64 -XGR28 -COM4:19200", 0, 4, 192},
        // File names are skipped whole, whatever they hold.
        {"-SDc:\\src-COM3:9600", 0, 1, 96},
        {"-SD\"my src -COM3:9600\" -BPS 2", 0, 1, 384},
        {"-KEY -COM3:9600", 0, 1, 96},
        {"-LOG keys-COM3:9600", 0, 1, 96},
        {"-E.c-COM3:9600", 0, 1, 96},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Brings back port 1 and speed 96 for each case, so rejected or skipped options can be
        // seen to have changed nothing.
        LvdResetState(&mon, &clock);
        EXPECT_EQ(LvdParseLinkOptions(c.text), c.result);
        EXPECT_EQ(g_link.portCode, c.port);
        EXPECT_EQ(g_link.speed, c.speed);
    }
    LvdResetState(&mon, &clock);
    // Apart from the loop, because this option sets the protocol log and not the port or speed.
    EXPECT_EQ(LvdParseLinkOptions("-log keys.jnl"), 0);
    EXPECT_EQ(g_link.protocolLog, 1u);
}

}  // namespace
