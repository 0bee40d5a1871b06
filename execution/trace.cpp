#include "execution/trace.h"

#include <cstring>

#include "engine/messages.h"
#include "engine/polling.h"
#include "engine/retmain.h"
#include "engine/status_word.h"
#include "execution/board_wrappers.h"
#include "execution/run_words.h"
#include "platform/fresh_words.h"
#include "target/board_api.h"

TraceHistoryRecord g_traceHistory;

namespace {

enum TraceState : uint16_t { kRecording = 0, kRecordingStopped = 1 };

// Bits 0-1 the form last shown; bit 2 once the running-target notice was shown.
constexpr uint16_t kRunningNoticeShown = 4;

// Written by TraceOff and TraceOn, for TD, TS, TG and the history window's stop-go key.
uint16_t g_traceState = kRecording;
// Written by TrcCmdTD and TrcHistoryRange.
uint16_t g_displayMode = kTraceListDisplay;

constexpr char kListHeader[] = "  Flam   Address:ID Status EXT   Data/Code  Instruction";
constexpr char kDumpHeader[] = "  Flam  Cnt 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";

// The faces' unavailable mark stays: it is made once for the process.
void FreshTraceWords() {
    g_traceHistory = TraceHistoryRecord{
        .options = static_cast<uint16_t>(kTraceListDisplay | (g_traceHistory.options & kTraceUnavailable))};
    g_traceState = kRecording;
    g_displayMode = kTraceListDisplay;
    g_historyWait = kHistoryWaitNone;
}
const bool kFreshAdded = AddFreshWords(FreshTraceWords);

void RefuseWhenUnavailable() {
    if (TrcUnavailable()) EngAbort(kMsgCommandError);
}

void TraceOff() {
    BrdReportError(NbxTrace(g_boardHandle, 0));
    g_traceState = kRecordingStopped;
}

void TraceOn() {
    g_traceState = kRecording;
    BrdReportError(NbxTrace(g_boardHandle, 1));
}

// This board delivers no trace records: the range is always empty.
bool HasTraceData(TraceHistoryRecord& record) {
    record.firstFrame = 0;
    record.lastFrame = 0;
    return false;
}

// The trace-address and trace-mode settings of a board without them: typed
// at the prompt they are a command error.
[[noreturn]] void TraceSettings() { EngAbort(kMsgCommandError); }

}  // namespace

void TrcMarkUnavailable() { g_traceHistory.options |= kTraceUnavailable; }

bool TrcUnavailable() { return (g_traceHistory.options & kTraceUnavailable) != 0; }

int TrcPollStop() { return g_traceState == kRecordingStopped ? 0x80 : 0; }

int32_t TrcHistoryRange(TraceHistoryRecord& record) {
    record.lastFrame = 0;
    record.firstFrame = 0;
    record.frameCount = 0;
    if (TrcUnavailable()) return 1;
    TrcCmdTS();
    if (RunTargetRunning() && (g_traceHistory.options & 3) != kTraceDumpDisplay) {
        if (!(g_displayMode & kRunningNoticeShown)) {
            g_displayMode |= kRunningNoticeShown;
            EngPostMessage(NoticeId(kStringTraceWhileRunning), kPostNotice);
        }
        g_historyWait = kHistoryWaitArrived;
        return 1;
    }
    if (!HasTraceData(record)) return 1;
    record.frameCount = record.lastFrame - record.firstFrame;
    return record.frameCount + 64;
}

void TrcHistoryFrameText(TraceHistoryRecord& record) {
    // Without a line-count table only the header of the display form is produced.
    const char* header = (record.options & 3) == kTraceDumpDisplay ? kDumpHeader : kListHeader;
    record.text.fill(0);
    std::strncpy(record.text.data(), header, record.text.size() - 1);
}

int TrcHistoryReadable() {
    if (!RunTargetRunning()) return 1;
    return TrcPollStop() == 0x80 ? 1 : 0;
}

void TrcCmdTD() {
    RefuseWhenUnavailable();
    TraceOff();
    g_displayMode = static_cast<uint16_t>((g_displayMode & ~3u) | kTraceListDisplay);
    if (!HasTraceData(g_traceHistory)) EngAbort(kMsgNoTraceData);
}

void TrcCmdTS() {
    RefuseWhenUnavailable();
    if (!RunTargetRunning()) return;
    TraceOff();
}

void TrcCmdTG() {
    RefuseWhenUnavailable();
    if (!RunTargetRunning()) return;
    TraceOn();
    g_historyWait = kHistoryWaitArrived;
}

void TrcCmdTRC() {
    RefuseWhenUnavailable();
    TraceSettings();
}

void TrcCmdTRG() {
    RefuseWhenUnavailable();
    TraceSettings();
}

void TrcHistoryStopGo() {
    if (TrcHistoryReadable()) {
        TrcCmdTG();
    } else {
        TrcCmdTS();
    }
}
