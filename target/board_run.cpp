// Break points, running, stepping and stopping through the board API.
#include "target/board_api.h"

#include "target/board_call.h"
#include "target/link_log.h"
#include "target/link_state.h"
#include "target/monitor_protocol.h"
#include "target/soft_breaks.h"

namespace {

uint32_t Pc() { return g_link.gpr[kPcIndex].value; }

// Any result of 0 or more means found; only user traps count, so a hook or step trap at the
// address is not matched.
bool UserBreakAt(uint32_t address) { return LvdFindBreak(address, kTrapUser, kFindKindAt) >= 0; }

// One software step with the user break at the PC (if any) lifted for it.
int StepOnce() {
    // Kept before the step moves the PC, because the break has to go back where the step began.
    const uint32_t pc = Pc();
    const bool lifted = LvdRemoveBreak(pc, kTrapUser) == 0;
    LvdPlanStep();
    const int rc = LvdRun(kRunStep);
    // Traps of a step that never stopped stay listed until a reconnection takes them out.
    if (!g_link.trapsArmed) LvdRemoveBreak(0, kTrapStep);
    // Put back even when the step failed, so an error does not cost the user the break.
    if (lifted) LvdAddBreak(pc, kTrapUser);
    return rc;
}

}  // namespace

int NbxSetBreakpoint(BoardHandle, const BoardAddress& at) {
    BoardCall call("NbxSetBreakpoint()", "address", at.address);
    LvdLogApi(kLogInfo, "Breakpoint kind   ", "kind = ", at.width);
    if (call.Refused()) return call.result();
    // A trap covers a whole halfword: an odd address cannot hold one.
    if (at.address & 1) return call.End(kLinkCannotSetBreak, "lvderr ");
    // The width field doubles as the kind of break. Setting the hook again where its trap already
    // stands succeeds, whereas a second user break at one address ends in kLinkCannotSetBreak.
    if (at.width == kBreakSysCall) {
        if (LvdFindBreak(at.address, kTrapHook, kFindKindAt) < 0 && LvdAddBreak(at.address, kTrapHook) < 0)
            return call.End(kLinkCannotSetBreak, "lvderr ");
        g_link.hookAddress = at.address;
        g_link.hookKind = kTrapHook;
        return call.End(0, "lvderr ");
    }
    if (UserBreakAt(at.address) || LvdAddBreak(at.address, kTrapUser) < 0)
        return call.End(kLinkCannotSetBreak, "lvderr ");
    return call.End(0, "lvderr ");
}

int NbxRemoveBreakPoint(BoardHandle, const BoardAddress& at) {
    BoardCall call("NbxRemoveBreakPoint()", "address", at.address);
    LvdLogApi(kLogInfo, "Breakpoint kind      ", "kind = ", at.width);
    if (call.Refused()) return call.result();
    if (at.width == kBreakSysCall) {
        LvdRemoveBreak(at.address, kTrapHook);
        // Address and kind are cleared together: NbxRun tests the kind first, so that address 0
        // without a hook is not taken for one.
        g_link.hookAddress = 0;
        g_link.hookKind = 0;
    } else {
        LvdRemoveBreak(at.address, kTrapUser);
    }
    return call.End(0, "lvderr ");
}

int NbxInfo(BoardHandle, uint16_t& status) {
    BoardCall call("NbxInfo()", "status", g_link.runStatus);
    uint32_t run = 0;
    const int rc = LvdPollStop(run);
    status = LvdTargetRuns() ? kInfoRunning : kInfoStopped;
    return call.End(rc);
}

int NbxGetBreakStatus(BoardHandle, uint32_t& status) {
    BoardCall call("NbxGetBreakStatus()", "status", g_link.runStatus);
    // Filled in before the refusal test, so that a refused call still hands back a status.
    status = g_link.runStatus;
    if (call.Refused(false)) return call.result();
    LvdPollStop(status);
    // A step end (0x8000) or break byte (0x80000) with a user break at the PC is reported as
    // 0x4000. This line changes the caller's status, not the one in g_link.
    if ((status == kStopStepEnd || status == kStopBreakByte) && UserBreakAt(Pc())) status = kStopUserBreak;
    return call.End(g_link.lastError);
}

int NbxRun(BoardHandle) {
    BoardCall call("NbxRun()", "address", Pc());
    if (call.Refused()) return call.result();
    if (!UserBreakAt(Pc())) return call.End(LvdRun(kRunGo));
    // Step off the user break first, so that the program does not stop on its own trap.
    if (const int rc = StepOnce()) return call.End(rc);
    const bool at_hook = g_link.hookKind && Pc() == g_link.hookAddress;
    // The run goes on only after a plain step end away from the hook. If the step ended in an
    // exception (0x20000), say, the call returns 0 with that status left in g_link.
    if (g_link.runStatus != kStopStepEnd || at_hook) return call.End(0);
    return call.End(LvdRun(kRunGo));
}

int NbxStep(BoardHandle) {
    BoardCall call("NbxStep()", "address", Pc());
    if (call.Refused()) return call.result();
    return call.End(StepOnce());
}

bool NbxWaitForStop(BoardHandle, uint32_t ms) {
    // With an error pending or the target stopped, the call returns at once and uses none of ms.
    if (g_link.lastError || !LvdTargetRuns()) return false;
    return LvdDriver().WaitForInput(ms);
}

int NbxBreak(BoardHandle) {
    BoardCall call("NbxBreak()", "status", g_link.runStatus);
    if (LvdTargetRuns()) {
        uint32_t status = 0;
        LvdPollStop(status);
        // Tested again because the poll may have taken in a stop that had already arrived; a break
        // is sent only to a target still running.
        if (LvdTargetRuns()) LvdSendBreak();
    }
    if (g_link.runStatus == kStopBreakByte) g_link.runStatus = kStopForced;
    return call.End(g_link.lastError);
}
