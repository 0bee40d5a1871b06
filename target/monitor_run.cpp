// Starting the program, detecting its stop and the break signal.
#include "target/monitor_protocol.h"

#include "target/link_errors.h"
#include "target/link_log.h"
#include "target/link_state.h"
#include "target/soft_breaks.h"

namespace {

constexpr uint32_t kWindowStopWord = 255;
constexpr uint8_t kBreakByte = 0xFE;
constexpr int kNoiseBytesPerPoll = 1024;
// A step's stop byte follows its 'g' within a fraction of a millisecond on a
// fast line. A link that can wait for input waits for it (a millisecond at
// most between polls); on another one so many polls (a few hundred
// microseconds) go by without sleeping before the step's wait sleeps a
// millisecond between polls. A sleep ends no sooner than the tick; a longer
// spin would only keep the board's own process from the processor on a busy
// host.
constexpr uint32_t kStepPollsBeforeSleeping = 200;

bool StopAsked() { return g_link.engineStopWord && g_link.engineStopWord() == kWindowStopWord; }

uint32_t StopStatus(uint8_t stop_byte) {
    switch (stop_byte) {
        case 0xFC: return kStopIllegal;
        case 0xFD: return kStopException;
        case 0xFE: return kStopBreakByte;
        default: break;
    }
    if (g_link.runStatus == kRunStep) return kStopStepEnd;
    return g_link.runStatus == kRunBreakSent ? kStopForced : kStopUserBreak;
}

}  // namespace

int LvdRun(uint32_t mode) {
    if (g_link.lastError) return g_link.lastError;
    if (const int refused = LvdInsertBreaks()) {
        LvdRemoveBreaks();
        return g_link.lastError ? g_link.lastError : refused;
    }
    // The program may write where no trap sits now.
    g_link.restoredCount = 0;
    uint8_t ack = 0;
    if (!g_link.lineStepRun || !LvdImagesOnBoard()) {
        LvdWriteRegisters();
        LvdWriteSysRegisters();
    }
    LvdSndCommand('b');
    LvdRcvAck(ack, kByteTimeoutMs);
    g_link.cacheValid = 0;
    if (LvdSndCommand('g')) return g_link.lastError;
    g_link.runStatus = mode;
    if (mode != kRunStep) return 0;
    const uint64_t start = LvdClock().NowMs();
    for (uint32_t polls = 1;; ++polls) {
        uint32_t status = 0;
        if (LvdPollStop(status) || !LvdTargetRuns()) return g_link.lastError;
        const uint64_t now = LvdClock().NowMs();
        if (now - start >= kStepTimeoutMs) {
            g_link.lastError = kLinkCpuHung;
            LvdLogError(kLogBegin, LvdCurrentApi(), "LvdRun()", kLinkCpuHung);
            LvdLogError(kLogInfo, LvdCurrentApi(), "B_TIME  ", static_cast<uint32_t>(start));
            LvdLogError(kLogInfo, LvdCurrentApi(), "D_TIME  ", kStepTimeoutMs);
            LvdLogError(kLogInfo, LvdCurrentApi(), "E_TIME  ", static_cast<uint32_t>(now));
            LvdLogError(kLogEnd, "LvdRun()", "status  ", g_link.runStatus);
            return g_link.lastError;
        }
        if (!LvdDriver().WaitForInput(1) && polls >= kStepPollsBeforeSleeping) LvdDelay(1);
    }
}

int LvdPollStop(uint32_t& status) {
    status = g_link.runStatus;
    if (g_link.lastError) return g_link.lastError;
    const uint32_t run = g_link.runStatus;
    if ((run == kRunGo && StopAsked()) || (run != kRunGo && run != kRunStep && run != kRunBreakSent)) return 0;
    // Noise on the line is dropped, what waits of it up to a bound (a board
    // that never stops sending must not hold the poll): a byte at a time per
    // poll, a noisy line would bury the stop byte behind what came before.
    uint8_t stop_byte = 0;
    for (int dropped = 0; stop_byte < 0xFC; ++dropped) {
        if (dropped == kNoiseBytesPerPoll || LvdDriver().GetCheck() <= 0) return 0;
        if (LvdRcvAck(stop_byte, kByteTimeoutMs)) return g_link.lastError;
    }
    uint8_t ack = 0;
    LvdSndCommand('U');
    LvdRcvAck(ack, kByteTimeoutMs);
    LvdSndCommand('w');
    LvdRcvAck(ack, kByteTimeoutMs);
    LvdReadSysRegisters();
    if (LvdReadRegisters()) return g_link.lastError;
    // A plain stop where no trap of ours sits and no break was asked for is
    // an exception the monitor caught.
    if (stop_byte == 0xFF && !g_link.breakRequested && LvdFindBreak(g_link.gpr[kPcIndex].value, 0, kFindAnyAt) < 0)
        stop_byte = 0xFD;
    LvdRemoveBreaks();
    g_link.runStatus = StopStatus(stop_byte);
    g_link.breakRequested = 0;
    status = g_link.runStatus;
    return g_link.lastError;
}

int LvdSendBreak() {
    if (g_link.breakRequested) return g_link.lastError;
    LvdNoteByteSent();
    const int rc = LvdDriver().SendBreak();
    // An earlier failure stays the one reported.
    if (!g_link.lastError) g_link.lastError = rc;
    g_link.runStatus = kRunBreakSent;
    g_link.breakRequested = 1;
    LvdLogByte(kLogSent, kLogCommand, kBreakByte, rc);
    return g_link.lastError;
}
