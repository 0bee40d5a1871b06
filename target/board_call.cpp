/*
 * Frames a board API call with a BEGIN and an END line in the protocol log. The constructor writes
 * BEGIN, and no destructor writes END, so the caller must finish with End(). After Refused()
 * returns true the END line is already written, and the caller just returns result().
 */
#include "target/board_call.h"

#include "target/link_errors.h"
#include "target/link_log.h"
#include "target/link_state.h"

BoardCall::BoardCall(const char* name, const char* text, uint32_t value) : name_(name) {
    LvdLogApi(kLogBegin, name, text, value);
}

bool BoardCall::Refused(bool check_running) {
    if (g_link.lastError)
        result_ = g_link.lastError;
    else if (check_running && LvdTargetRuns())
        result_ = kLinkTargetRunning;
    else
        return false;
    LvdLogApi(kLogEnd, name_, "status", g_link.runStatus);
    return true;
}

int BoardCall::End(int result, const char* text) {
    LvdLogApi(kLogEnd, name_, text, static_cast<uint32_t>(result));
    return result;
}

void BoardCall::Info(const char* text, uint32_t value) { LvdLogApi(kLogInfo, name_, text, value); }
