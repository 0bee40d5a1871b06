// Trace: the trace commands and the words the history window shares with
// them. This board keeps no trace memory, so each face marks the trace
// unavailable at its start (TrcMarkUnavailable); from then on the commands
// answer the plain command error and change nothing, and the history window's
// questions get the answers of an empty trace.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// `TraceOptions`: the display form of the history window and whether trace
// data exists at all.
enum TraceOptions : uint16_t {
    kTraceDumpDisplay = 1,
    kTraceListDisplay = 2,
    kTraceUnavailable = 0x1000,
};

inline constexpr std::size_t kTraceTextBytes = 1024;

// `TraceHistoryRecord`: shared by the trace commands and the history window.
// The faces write the unavailable bit of `options`; the trace routines write
// the rest.
struct TraceHistoryRecord {
    int32_t frameIndex = 0;  // relative to the first frame; -1 after a failed read
    int32_t lastFrame = 0;
    int32_t firstFrame = 0;
    int32_t frameCount = 0;  // last - first
    uint16_t lineCount = 0;  // lines of the frame last printed
    uint16_t options = kTraceListDisplay;
    // The text of the frame last asked for, its lines separated by NULs.
    std::array<char, kTraceTextBytes> text{};
};

// Written by TrcMarkUnavailable (each face's start), TrcCmdTD, TrcHistoryRange and TrcHistoryFrameText.
extern TraceHistoryRecord g_traceHistory;

// The faces' mark, made once at start; it holds for the process.
void TrcMarkUnavailable();
bool TrcUnavailable();

// The run wait's poll of the trace: 0x80 when recording has stopped and the
// history can be read while the program runs, else 0.
int TrcPollStop();

// For the history window: its item count for the current trace (1: none), its
// frame text (here the header of the display form alone), and whether trace
// data can be read now.
int32_t TrcHistoryRange(TraceHistoryRecord& record);
void TrcHistoryFrameText(TraceHistoryRecord& record);
int TrcHistoryReadable();

// TD, TS, TG, TRC and TRG.
void TrcCmdTD();
void TrcCmdTS();
void TrcCmdTG();
void TrcCmdTRC();
void TrcCmdTRG();

// The request runner's operation 13: the history window's stop/go.
void TrcHistoryStopGo();
