// The code view: the code area of the text screen filled with the source of
// a module around a line or with a disassembly around an address, the PC row
// and break-point rows marked, a text cursor for the code pane, the switch
// between source and disassembly, and the pane's scrolling and jump history.
#pragma once

#include <cstdint>

#include "engine/console_routing.h"
#include "symbols/source_files.h"

enum CodeDisplayMode : int16_t { kCodeNothing = 0, kCodeDisassembly = 1, kCodeSource = 2 };
enum CodeRowStage : uint8_t { kStageInstruction = 0, kStageLabel = 1, kStageSource = 2 };

inline constexpr uint8_t kAttrPcRow = 96;
inline constexpr uint8_t kAttrHistoryRow = 32;
inline constexpr uint8_t kAttrBreakRow = 15;
inline constexpr uint8_t kAttrLineNumber = 3;
inline constexpr uint8_t kAttrCursorMark = 48;
inline constexpr uint16_t kNoPcLine = 0x8000;
inline constexpr int kCodeRowEntries = 161;

struct CodeViewState {
    int16_t mode = kCodeNothing;
    int16_t request = 2;            // 0 disassembly, 2 source: the mode the user chose (source while there is any)
    char file[kSrcPathBytes] = {};  // the shown source file
    int16_t module = -1;
    uint16_t pcLine = kNoPcLine;
    uint32_t rowPosition[kCodeRowEntries] = {};  // per text-screen row: address or line
    uint8_t rowStage[kCodeRowEntries] = {};
    uint16_t cursorColumn = 5, cursorRow = 1, textColumn = 5, hscroll = 0;
    uint16_t keptLine = 1;  // top line when source mode was left
    int16_t shownKind = 0;
    char title[kSrcPathBytes] = {};
    uint16_t pcRow = 0;  // the row carrying attribute 96, 0 none
    uint8_t pcSaved[200] = {};
    uint16_t historyRow = 0;
    uint8_t historySaved[200] = {};
};
// Written by the code view's routines, the window events and services, and the tool library's requests.
extern CodeViewState g_codeView;

// The display after a stop: file and line are the PC's source position
// (file null when it has none); g_listAddress holds the PC.
void ConShowCodeAtPc(const char* file, uint32_t line);
void ConDrawDisassembly();
void ConShowDisasm(uint8_t stageBefore);
// 0, or 1 when the file cannot be read (the pane is left as it was).
int ConDrawSource(const char* file, uint32_t line, bool resetCursor);
void ConShowSource(const char* file, uint32_t line);
void ConSetCodeMode(int16_t mode);
void ConSwitchCodeMode(int16_t mode, bool atCursor);
void ConRedrawCode();
void ConToggleCodeCursor();
// The cursor row's line-number cells marked (attribute 48) or not; only in
// code-cursor mode with source shown.
void ConSetCursorMark(bool on);
void ConSetRowHighlight(uint16_t row, uint8_t attribute);
void ConClearPcHighlight();
void ConClearHistoryHighlight();
void ConBuildCodeTitle();
// The first and the last (exclusive) code rows.
uint16_t ConCodeFirstRow();
uint16_t ConCodeEndRow();
// The code view's own viewport around a body; the caller's is restored after.
template <typename Body>
void ConInCodeViewport(Body body);
void ConEnterCodeViewport(uint16_t& saved);
void ConLeaveCodeViewport(uint16_t saved);

template <typename Body>
void ConInCodeViewport(Body body) {
    // The pane is drawn on the screen even while a caller collects console output.
    const ConsoleRouting routing = g_consoleRouting;
    g_consoleRouting.windowLineCapture = nullptr;
    g_consoleRouting.printBuffer = nullptr;
    uint16_t saved = 0;
    ConEnterCodeViewport(saved);
    body();
    ConLeaveCodeViewport(saved);
    g_consoleRouting = routing;
}

// Navigation.
void ConPageUp(bool toStart);
void ConPageDown(bool toEnd);
void ConLineUp();
void ConLineDown();
void ConCursorLeft(bool toLineStart);
void ConCursorRight(bool toLineEnd);
// To the start of the previous or next identifier on the cursor row's line.
void ConWordLeft();
void ConWordRight();
// The horizontal scroll follows the text column (in steps of 5), the pane
// redrawn when it moved.
void ConKeepCursorVisible();
uint8_t ConRowsBack(int n, uint32_t& address);
void ConClearJumpHistory();
void ConPushJumpHistory();
int ConJumpHistory(bool forward);
void ConPostCodeScrollPos();
// The same position, 0 to 1000, answered to the window side (a code window
// that has just become current), computed in the code viewport.
uint16_t ConCodeScrollPos();
// Lines of the shown file (learnt by reading to its end when unknown).
uint32_t ConSourceLineCount();
