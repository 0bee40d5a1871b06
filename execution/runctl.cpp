#include "execution/runctl.h"

#include <cstring>
#include <string>
#include <utility>

#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/console.h"
#include "engine/coroutine.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/key_wait.h"
#include "engine/keys.h"
#include "engine/polling.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/side_words.h"
#include "engine/status_word.h"
#include "execution/board_wrappers.h"
#include "execution/breakpoints.h"
#include "execution/line_step.h"
#include "execution/registers.h"
#include "execution/run_pause.h"
#include "execution/stack_commands.h"
#include "execution/step_over.h"
#include "execution/stop_decoding.h"
#include "execution/stop_view.h"
#include "execution/syscall_service.h"
#include "execution/trace.h"
#include "platform/host.h"
#include "execution/target_memory.h"
#include "platform/fresh_words.h"

uint16_t g_boardRunState = kBoardIdle;
uint16_t g_stopWord = kStopNone;
uint16_t g_stepUnit = 0;

namespace {

void FreshRunWords() {
    g_boardRunState = kBoardIdle;
    g_stopWord = kStopNone;
    g_stepUnit = 0;
}
const bool kFreshAdded = AddFreshWords(FreshRunWords);

}  // namespace

namespace {

constexpr int kModeStep = 1;
constexpr int kModeResume = 256;
constexpr uint16_t kGoModeBackground = 2;
constexpr uint32_t kFreeRunPollMs = 30;
constexpr uint32_t kRestartPollMs = 100;
constexpr uint32_t kUnansweredPollLimit = 10;
constexpr uint32_t kPollsBeforeStatus = 10;
// A blocking wait lets at most this much time pass between two polls of the
// board; the stop ends the wait when it comes.
constexpr uint32_t kWaitSliceMs = 1;

// Texts of the status bar (code page 932).
constexpr char kTextTargetRunning[] =
    "\xC0\xB0\xB9\xDE\xAF\xC4"
    "CPU\x82\xCD\x8E\xC0\x8Ds\x92\x86\x82\xC5\x82\xB7";              // ﾀｰｹﾞｯﾄCPUは実行中です
constexpr char kTextCpuStop[] = "\x8Cx\x8D\x90 ***  CPU STOP  ***";  // 警告 ***  CPU STOP  ***
constexpr char kTextCannotStep[] =
    "\xCC\xDE\xDA\xB0\xB8\xCE\xDF\xB2\xDD\xC4\x82\xAA\x90\xDD\x92\xE8\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x82\xBD"
    "\x82\xDF\x81"
    "A\xBD\xC3\xAF\xCC\xDF\x82\xAA\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";  // ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できないため、ｽﾃｯﾌﾟができません

uint16_t g_goMode = 0;

// Poll counters of the free run.
struct FreeRunPoll {
    uint32_t calls = 0;
    uint32_t unanswered = 0;
    uint32_t quietPolls = 0;
    bool stopAsked = false;
    bool escPending = false;
    bool hitTested = false;
};
FreeRunPoll g_poll;

void FreshGoWords() {
    g_goMode = 0;
    g_poll = {};
}
const bool kFreshGoAdded = AddFreshWords(FreshGoWords);

uint32_t& Pc() { return g_registers.display[kRegPcCell]; }

void PostStatusText(const char* text) {
    std::strncpy(g_messageBuffer.data(), text, g_messageBuffer.size() - 1);
    g_messageBuffer[g_messageBuffer.size() - 1] = 0;
    EngPostMessage(kStatusMessageBuffer, kPostWord);
}

void RefuseWhileRunning() {
    if (RunTargetRunning()) EngAbort(kMsgTargetRunning);
}

// A stop asked for that the watchdog gave up on: the board was reset, so the
// program no longer runs; the command ends.
[[noreturn]] void AbandonAfterWatchdog() {
    g_targetRunState = kRunStopped;
    g_boardRunState = kBoardIdle;
    g_runActive = 0;
    g_stopWord = kStopNone;
    g_poll = FreeRunPoll{};
    RegRefreshAfterStop();
    EngJumpRetmain();
}

// Starts a run or step on the board; false when it did not start (its error
// is shown): no stop is then to be waited for.
bool StartOnBoard(bool step) {
    BrdRunOrStep(step ? 1 : 0);
    if (!g_engineError) return true;
    g_runActive = 0;
    g_boardRunState = kBoardIdle;
    return false;
}

// Takes a break the debugger set for itself off the board; an error of the
// run it served stays the one reported.
void RemoveOwnBoardBreak(uint32_t address) {
    const int16_t kept = g_engineError;
    BrkRemoveFromBoard(address);
    g_engineError = kept;
}

// The temporary break of G: a board break at the address unless an enabled
// user break point already holds it there, and a record in the sixteenth slot.
struct TemporaryBreak {
    uint32_t address = 0;
    bool set = false;
    bool ownBoardBreak = false;
};

TemporaryBreak SetTemporaryBreak(uint32_t address) {
    TemporaryBreak temp{address, true, !BrkEnabledAt(address)};
    if (temp.ownBoardBreak) {
        BrkSetOnBoard(address);
        if (g_engineError) EngJumpRetmain();
    }
    BreakPoint record;
    record.address = address;
    g_breaks.record[g_breaks.count++] = record;
    g_breaks.temporary = g_breaks.count;
    return temp;
}

void RemoveTemporaryBreak(const TemporaryBreak& temp) {
    if (!temp.set) return;
    BrkRemoveRecord(g_breaks.count);
    g_breaks.temporary = 0;
    if (temp.ownBoardBreak) RemoveOwnBoardBreak(temp.address);
}

// Cuts ",/C" and ",/W" (either order, any case) from the end of the command
// line; true when ",/W" (wait for the stop) was among them. ",/C" has no
// further effect.
bool CutGoSuffixes() {
    char* line = g_commandCursor;
    bool wait = false;
    for (;;) {
        std::size_t n = std::strlen(line);
        while (n > 0 && static_cast<unsigned char>(line[n - 1]) <= ' ') line[--n] = 0;
        if (n < 3 || line[n - 3] != ',' || line[n - 2] != '/') return wait;
        const char letter = static_cast<char>(EngUpper(line[n - 1]));
        if (letter != 'W' && letter != 'C') return wait;
        wait = wait || letter == 'W';
        line[n - 3] = 0;
    }
}

// A break point at the PC that is still counting passes: its stop runs on
// (it counts the pass).
bool PassCountRunsOn() {
    const int i = BrkFind(Pc());
    return i >= 0 && g_breaks.record[i].state == kBreakEnabled && !BrkCountPass(g_breaks.record[i]);
}

// G @ stepping by lines is done only at a line start: back in the caller in
// the middle of its line, the rest of that line runs too.
bool LineRestToRun(uint32_t caller) {
    return Pc() == caller && (g_stepUnit & 2) && RunLineStepsApply() && !RunAtLineStart(caller);
}

void ReportStop() {
    g_stopWord = kStopNone;
    RunShowStop(0);
    RunShowStopReason(true);
}

// Polls a background run for up to ms; a stop that stands jumps back to the
// command loop, which reports it.
void PollBackground(uint32_t ms) {
    const uint32_t start = HostGetTickCount();
    while (g_targetRunState & kRunFree) {
        if (RunPollWhileRunning(true)) EngJumpRetmain();
        if (HostGetTickCount() - start >= ms) return;
        BrdWaitForStop(kWaitSliceMs);
    }
}

}  // namespace

bool RunTargetRunning() {
    const uint16_t state = g_targetRunState & ~kRunFreeGo;
    return state == kRunFree || state == kRunPaused || state == kRunResuming;
}

int RunRefuseWhileRunning() {
    if (!RunTargetRunning()) return 0;
    PostStatusText(kTextTargetRunning);
    return 1;
}

void RunCmdG() {
    RefuseWhileRunning();
    ConPutc('\n');
    const bool wait = CutGoSuffixes();
    ConSkipBlanks();
    if (*g_commandCursor == '=') {
        ++g_commandCursor;
        const uint32_t start = ConScanAddress();
        if (g_engineError) EngAbort(kMsgAddressError);
        Pc() = start;
        ConSkipBlanks();
        if (*g_commandCursor == ',') ++g_commandCursor;
        ConSkipBlanks();
    }
    TemporaryBreak temp;
    const bool toCaller = *g_commandCursor == '@';
    ReturnRun run;
    if (toCaller) {
        // To the caller's next instruction, as the call-stack walk finds it.
        if (!StkReturnAddress(run.back.address, run.back.sp)) EngAbort(kMsgAddressError);
        temp = SetTemporaryBreak(run.back.address);
        run.ownBreak = temp.ownBoardBreak;
    } else if (*g_commandCursor != 0) {
        const uint32_t address = ConScanAddress();
        if (g_engineError) EngAbort(kMsgAddressError);
        ConSkipBlanks();
        if (*g_commandCursor != 0) EngAbort(kMsgCommandFormat);
        temp = SetTemporaryBreak(address);
    }
    if (temp.set || wait) {
        {
            struct Cleanup {
                const TemporaryBreak& temp;
                ~Cleanup() { RemoveTemporaryBreak(temp); }
            } cleanup{temp};
            // A stop elsewhere stands as it is: the pass counts were judged
            // by the run.
            for (;;) {
                RunUntilStop();
                if (g_engineError) EngJumpRetmain();
                if (!toCaller || !run.Mine() || run.Done()) break;
            }
        }
        if (toCaller && LineRestToRun(run.back.address)) {
            RunStepLine(true);
            if (g_engineError) EngJumpRetmain();
        }
    } else {
        g_targetRunState |= kRunFreeGo;
        g_stopWord = kStopFreeGo;
        if (g_syscEntry != 0) {
            RunUntilStop();
            if (g_engineError) EngJumpRetmain();
            if (Pc() != g_syscEntry) {
                g_targetRunState = kRunFree;
                PollBackground(kFreeRunPollMs);
            }
        } else {
            g_goMode = kGoModeBackground;
            RunUntilStop();
            g_goMode = 0;
            PollBackground(kFreeRunPollMs);
            return;
        }
    }
    ReportStop();
}

void RunToAddress(uint32_t address) {
    RefuseWhileRunning();
    // A board break of its own unless an enabled break point holds the
    // address; no record, so the stop names no break point that is not there.
    const bool ownBreak = !BrkEnabledAt(address);
    if (ownBreak) {
        BrkSetOnBoard(address);
        if (g_engineError) EngJumpRetmain();
    }
    {
        struct Cleanup {
            bool own;
            uint32_t address;
            ~Cleanup() {
                if (own) RemoveOwnBoardBreak(address);
            }
        } cleanup{ownBreak, address};
        RunUntilStop();
        if (g_engineError) EngJumpRetmain();
    }
    ReportStop();
}

namespace {

void StepCommand(bool over) {
    RefuseWhileRunning();
    ConSkipBlanks();
    uint32_t count = 1;
    if (*g_commandCursor != 0) {
        count = ConScanValue();
        if (g_engineError) EngAbort(kMsgDataError);
    }
    RunStepLoop(count, static_cast<uint16_t>(g_stepUnit + (over ? 1 : 0)), false);
}

}  // namespace

void RunCmdT() { StepCommand(false); }
void RunCmdP() { StepCommand(true); }

void RunCmdESC() {
    if ((g_targetRunState & ~kRunFreeGo) == kRunFree) RunRequestStop();
}

void RunGo(int mode) {
    if (g_mapError != 0) {
        g_mapError = 0;
        RunReportBusError(0);
        ConPutc('\n');
        EngReportError(kMsgBusError);
        return;
    }
    const bool step = (mode & 0xFF) == kModeStep;
    g_boardRunState = step ? kBoardStep : kBoardGo;
    g_poll.stopAsked = false;
    if (!StartOnBoard(step)) {
        g_targetRunState = kRunStopped;
        return;
    }
    g_targetRunState = static_cast<uint16_t>((g_targetRunState & kRunFreeGo) | kRunFree);
    if (!step && g_goMode == kGoModeBackground) return;
    // A step loop starts the key poll once for all its steps; starting it again
    // at every step would put the window side's next turn off for ever.
    if (!step && !(mode & kModeWithinStep)) EngStartKeyPoll();
    while (!RunPollStop()) {
        RunPollEsc();
        if (!step) ConKeepWaitingKey();
        if (!g_poll.stopAsked && (g_poll.escPending || g_stopWord == kStopByWindow)) {
            g_boardRunState = kBoardStopRequested;
            g_stopWord = kStopByEsc;
            EngRestartWatchdog();
            if (RunRequestStop() == 0) break;
        }
        if (g_poll.stopAsked && EngPollWatchdog()) AbandonAfterWatchdog();
        TrcPollStop();
        BrdWaitForStop(kWaitSliceMs);
    }
    g_targetRunState = kRunStopped;
    RunAfterStop();
}

int RunStepInstruction(bool over) {
    ReturnRun run;
    if (over && RunFindCall(Pc(), run.back)) {
        run.ownBreak = !BrkEnabledAt(run.back.address);
        if (run.ownBreak) {
            BrkSetOnBoard(run.back.address);
            if (g_engineError) {
                g_engineError = 0;
                PostStatusText(kTextCannotStep);
                return 1;
            }
        }
        for (;;) {
            RunGo(kModeWithinStep);
            // Its own stop ends the step back in the caller; any other stands
            // unless a pass count says go on.
            if (run.Mine() ? run.Done() : RunStopCutShort() || !PassCountRunsOn()) break;
        }
        if (run.ownBreak) RemoveOwnBoardBreak(run.back.address);
    } else {
        RunGo(kModeStep);
    }
    // A run or step that failed stopped nowhere: no pass is counted.
    if (g_engineError) return 1;
    return RunCheckStop();
}

int RunCheckStop() {
    const int i = BrkFind(Pc());
    if (i >= 0 && g_breaks.record[i].state == kBreakEnabled && BrkCountPass(g_breaks.record[i])) {
        g_breaks.hitNumber = static_cast<uint16_t>(i + 1 == g_breaks.temporary ? 0 : i + 1);
        return 1;
    }
    return g_stopWord == kStopByWindow || g_stopWord == kStopByEsc ? 1 : 0;
}

void RunStepLoop(uint32_t count, uint16_t unit, bool quiet) {
    EngStartKeyPoll();
    // Lines are stepped only while the code pane shows source.
    const bool lines = (unit & 2) && RunLineStepsApply();
    for (uint32_t i = 0; i < count; ++i) {
        const int stopped = lines ? RunStepLine((unit & 1) != 0) : RunStepInstruction((unit & 1) != 0);
        // A failed step shows its error alone, not the stop before it again.
        if (g_engineError) break;
        if (!quiet) RunShowStop(0);
        if (stopped || g_stopTextFlag || ConPollKey()) break;
        if (lines && !RunLineStepsApply()) break;  // the PC left the program's lines
    }
    g_stopWord = kStopNone;
    if (!g_engineError) RunShowStopReason(true);
}

void RunUntilStop() {
    for (;;) {
        RunGo(0);
        if (g_engineError || (g_targetRunState & kRunFree)) return;
        if (!RunCheckBreakHit(Pc(), g_poll.escPending || g_stopWord == kStopByEsc)) return;
    }
}

int RunPollStop() { return RunHandleStop(); }

int RunHandleStop() {
    if (!BrdPollStopped()) return 0;
    // A failed link ends the wait with its text, shown by the poll: no stop
    // is known and no system call is served (its resume would fail again at
    // every later poll).
    // A stop asked for may meet the program at its next system call before
    // the break reaches the board: that call is served too (a resume from the
    // entry would skip it), and the program then stays stopped.
    const bool serving =
        !BrdConnectionLost() && (g_boardRunState == kBoardGo || g_boardRunState == kBoardStep ||
                                 g_boardRunState == kBoardSyscallResume || g_boardRunState == kBoardStopRequested);
    // The program stands while its system call is served: target memory is
    // then read and written directly, not through a pause of a running program.
    const uint16_t runState = std::exchange(g_targetRunState, kRunStopped);
    const bool atCall = serving && SyscService();
    g_targetRunState = runState;
    if (atCall && !g_poll.stopAsked) {
        g_boardRunState = kBoardSyscallResume;
        return StartOnBoard(false) ? 0 : 1;
    }
    if (atCall) BrdDecodeAskedStop();
    g_boardRunState = kBoardIdle;
    RunStopHook();
    return 1;
}

int RunRequestStop() {
    if (g_boardRunState == kBoardSyscallResume || g_boardRunState == kBoardStopRequested) BrdBreakNow();
    g_poll.stopAsked = true;
    if (RunPollStop()) return 0;
    return BrdBreak();
}

int RunPollWhileRunning(bool force) {
    if ((g_targetRunState & ~kRunFreeGo) != kRunFree) return 0;
    ++g_poll.calls;
    if (!force && !g_poll.stopAsked && g_poll.calls % 4 != 0) return 0;
    bool restarted = false;
    uint32_t restartedAt = 0;
    for (;;) {
        if (RunPollStep()) {
            g_poll.hitTested = true;
            if (BrdConnectionLost() || !RunCheckBreakHit(Pc(), g_poll.escPending || g_stopWord == kStopByEsc)) {
                g_stopWord = kStopNone;
                return 1;
            }
            // A pass count said go on: run again and keep polling for a while.
            g_targetRunState = kRunStopped;
            g_goMode = kGoModeBackground;
            RunUntilStop();
            g_goMode = 0;
            g_poll.hitTested = false;
            restarted = true;
            restartedAt = HostGetTickCount();
        }
        if (!restarted || HostGetTickCount() - restartedAt >= kRestartPollMs) return 0;
        BrdWaitForStop(kWaitSliceMs);
    }
}

int RunPollStep() {
    RunPollEsc();
    if (g_poll.escPending && !g_poll.stopAsked) {
        EngRestartWatchdog();
        RunRequestStop();
    }
    if (++g_poll.quietPolls > kPollsBeforeStatus && g_boardRunState != kBoardStep &&
        g_boardRunState != kBoardSyscallResume) {
        EngPostMessage(kMsgTargetRunningStatus, kPostMessage);
        g_poll.quietPolls = 0;
    }
    if (RunPollStop()) {
        RunAfterStop();
        g_targetRunState = kRunStopPending;
        return 1;
    }
    if (g_poll.stopAsked && ++g_poll.unanswered > kUnansweredPollLimit) {
        // The board ignores the break: reset it; the program no longer runs.
        BrdReset();
        g_runActive = 0;
        g_boardRunState = kBoardIdle;
        RegRefreshAfterStop();
        g_engineKeyInput.errorWord = kStringRunFailedReset;
        RunAfterStop();
        g_targetRunState = kRunStopPending;
        return 1;
    }
    return 0;
}

void RunCompleteStop() {
    if (g_targetRunState != kRunStopPending) return;
    // A run the link failed under has shown the link's text; the registers
    // still hold the stop before it, which is not reported again.
    if (BrdConnectionLost()) {
        g_stopWord = kStopNone;
    } else {
        if (!g_poll.hitTested) RunCheckBreakHit(Pc(), false);
        ReportStop();
    }
    g_poll.hitTested = false;
    g_targetRunState = kRunStopped;
    // Only now do the windows read a stopped target (while the report was
    // pending they would show that it runs).
    EngRefreshWindows();
}

void RunSuspend() {
    if ((g_targetRunState & ~kRunFreeGo) != kRunFree) return;
    EngRestartWatchdog();
    if (RunRequestStop() != 0) {
        while (!RunPollStop()) {
            if (EngPollWatchdog()) AbandonAfterWatchdog();
            BrdWaitForStop(kWaitSliceMs);
        }
    }
    g_poll.stopAsked = false;
    // A system call the program was making when it was paused is served now:
    // the resume starts behind the entry and would skip it.
    if (Pc() == g_syscEntry && !BrdConnectionLost()) SyscService();
    g_targetRunState = static_cast<uint16_t>((g_targetRunState & kRunFreeGo) | kRunPaused);
    PostStatusText(kTextCpuStop);
}

RunPause::RunPause() : paused_((g_targetRunState & ~kRunFreeGo) == kRunFree) {
    if (paused_) RunSuspend();
}

RunPause::~RunPause() {
    if (paused_) RunResume();
}

void RunResume() {
    if ((g_targetRunState & ~kRunFreeGo) != kRunPaused) return;
    g_targetRunState = static_cast<uint16_t>((g_targetRunState & kRunFreeGo) | kRunResuming);
    g_goMode = kGoModeBackground;
    RunGo(kModeResume);
    g_goMode = 0;
}

void RunAfterStop() {
    g_poll.calls = 0;
    g_poll.unanswered = 0;
    g_poll.quietPolls = 0;
    g_poll.escPending = false;
    g_poll.stopAsked = false;
}

void RunPollEsc() {
    // Any other key stays for the key reader: typing on while the program
    // runs loses nothing.
    if (ConPeekKey() != kKeyEscape) return;
    ConPollKey();
    RunPostEsc();
}

void RunPostEsc() {
    g_stopWord = kStopByEsc;
    g_poll.escPending = true;
}

void RunShowStop(uint16_t flags) {
    RunShowCodeAtPc();
    if (!(flags & 0x80)) EngRefreshWindows();
    RunPrintStopLine(Pc() & ~1u);
}

void RunShowStopReason(bool clear) {
    std::string text;
    if (g_breaks.hitNumber != 0) {
        text = EngLoadMessage(kMsgBreakNumber);
        text += std::to_string(g_breaks.hitNumber);
    }
    if (g_stopTextFlag && g_boardText[0] != 0) {
        if (!text.empty()) text += ' ';
        text += g_boardText.data();
    }
    if (!text.empty()) PostStatusText(text.c_str());
    if (!clear) return;
    // The command loop runs the command attached to the break point next.
    if (g_breaks.hitNumber != 0) EngSetPendingBreakCommand(g_breaks.hitNumber);
    g_breaks.hitNumber = 0;
}

void RunReportBusError(int code) {
    if (code == -1) {
        EngPostMessage(kStatusBoardText, kPostWord);
    } else {
        EngPostMessage(kMsgBusError, kPostMessage);
    }
}

void RunStopHook() {}
