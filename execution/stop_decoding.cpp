/*
 * Starts the board and, poll by poll, turns its next stop into a cause and a text. BrdRunOrStep
 * sets g_runActive and brings changed registers to the board before the start. BrdPollStopped
 * answers 0 until the board reports a state other than running, then reads registers back, clears
 * g_runActive and hands the break status to BrdDecodeStop.
 */
#include "execution/stop_decoding.h"

#include "engine/engine_hooks.h"
#include "engine/messages.h"
#include "execution/board_wrappers.h"
#include "execution/registers.h"
#include "execution/run_words.h"
#include "target/board_api.h"
#include "platform/fresh_words.h"

uint16_t g_stopCause = kCauseNone;
uint32_t g_breakHitMask = 0xFFFFFFFF;
uint16_t g_stopTextFlag = 0;
uint16_t g_toolStatus = 0;

namespace {

void FreshStopWords() {
    g_stopCause = kCauseNone;
    g_breakHitMask = 0xFFFFFFFF;
    g_stopTextFlag = 0;
    g_toolStatus = 0;
}
const bool kFreshAdded = AddFreshWords(FreshStopWords);

}  // namespace

namespace {

constexpr int kFirstStopBit = 10;
constexpr int kLastStopBit = 23;
constexpr uint16_t kStopCauseBase = 160;

bool IsOrdinaryStop(uint16_t cause) {
    return cause == kCauseSynchronised || cause == kCauseUserBreak || cause == kCauseStepEnd;
}

}  // namespace

uint16_t BrdStopCause(uint32_t status) {
    for (int bit = kFirstStopBit; bit <= kLastStopBit; ++bit) {
        // Bit 14 gives 160 + 14 = 174, a user break; if bit 15 is set too, the lower bit still
        // decides.
        if (status & (1u << bit)) return static_cast<uint16_t>(kStopCauseBase + bit);
    }
    return kCauseNone;
}

void BrdDecodeStop(uint32_t status) {
    g_stopCause = BrdStopCause(status);
    if (g_stopCause == kCauseNone) {
        if (g_statusMessageCode == 0) g_boardText[0] = 0;
        return;
    }
    if (IsOrdinaryStop(g_stopCause)) {
        g_breakHitMask = 0xFFFFFFFF;
        g_stopTextFlag = 0;
        return;
    }
    NbxGetErrorString(g_boardHandle, g_stopCause, g_boardText);
    g_stopTextFlag = 1;
    if (g_lineStepState != kLineStepNone) g_lineStepState = kLineStepAbnormal;
}

// 173 - 160 = 13, so a status with only bit 13 set is made up, which takes the path that fetches a
// text.
void BrdDecodeAskedStop() { BrdDecodeStop(1u << (kCauseBreakSignal - kStopCauseBase)); }

void BrdRunOrStep(int step) {
    g_runActive = 1;
    if (g_boardRunState == kBoardSyscallResume) {
        RegWriteChanged(true);
    } else if (g_lineStepState != kLineStepMore) {
        // Skipped between the steps of a line: only the PC was read back, so the host copy of the
        // others may be old.
        RegWriteChanged(false);
    }
    if (g_boardRunState != kBoardSyscallResume) {
        g_toolStatus = 1;
        g_engineHooks.notifyToolStatus(kToolStatusRunning);
    }
    BrdReportError(step ? NbxStep(g_boardHandle) : NbxRun(g_boardHandle));
}

int BrdPollStopped() {
    if (!g_runActive) return 1;
    uint16_t info = 0;
    if (BrdReportError(NbxInfo(g_boardHandle, info)) != 0) {
        // The link failed: no stop will ever be seen, so the wait ends here
        // with the link's text.
        g_runActive = 0;
        return 1;
    }
    if (info == kInfoRunning) return 0;
    uint32_t status = 0;
    BrdReportError(NbxGetBreakStatus(g_boardHandle, status));
    if (g_lineStepState != kLineStepNone) {
        RegService(0, kRegRead, kRegModeTransfer, kRegPcRow);
        // The system-call service takes its code and argument from r1 and r2, so at its entry the
        // PC alone is not enough.
        if (RegPcAtSyscallEntry()) RegService(0, kRegRead, kRegModeTransfer, kRegAllRows);
    } else {
        RegRefreshAfterStop();
    }
    // A stop at the system-call entry leaves the tool status at running, unless ESC asked for the
    // stop.
    if (!RegPcAtSyscallEntry() || g_stopWord == kStopByEsc) {
        BrdReportError(NbxTrace(g_boardHandle, 0));
        g_toolStatus = 0;
        g_engineHooks.notifyToolStatus(kToolStatusStopped);
    }
    g_runActive = 0;
    BrdDecodeStop(status);
    return 1;
}
