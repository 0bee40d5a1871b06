// The request runner through which the window side has the engine perform an
// operation on a text argument, outside the engine's own stack. Its argument
// words 0 to 2 are g_engineRequest.param1 to param3, its result word param4.
// Errors never leave the runner: they end up in the status bar.
#pragma once

#include <cstdint>

struct DumpLayout;

enum GuiOperation : uint16_t {
    kGuiBreakSet = 0,      // BP with the text
    kGuiBreakHere = 1,     // BH
    kGuiLoad = 2,          // a load command line
    kGuiDeleteWatch = 3,   // Y with the text
    kGuiEvaluate = 4,      // address[,count] into argument words 0 and 1
    kGuiChangeMemory = 5,  // a value list into memory, in a memory window's unit
    kGuiRefresh = 6,
    kGuiShowPc = 7,
    kGuiGoTo = 8,
    kGuiBreakList = 9,   // BL
    kGuiBreakSave = 10,  // BS, quietly
    kGuiRedrawCode = 11,
    kGuiTraceGraph = 12,
    kGuiHistoryStopGo = 13,
    kGuiHelp = 14,
    kGuiReadValue = 15,  // one value after a ',' into argument word 0
    kGuiRealTimeMonitor = 16,
    kGuiTraceCommand = 17,
    kGuiOperationCount = 18,
};

// An operation reads its text at the command cursor and its words in
// g_engineRequest. Higher layers install the operations they own; an
// operation nobody installed does nothing.
using GuiOperationHandler = void (*)();
void EngSetGuiOperation(uint16_t code, GuiOperationHandler handler);

// Operation 5's record: the memory window whose unit the values are in. On
// this host it is a pointer of its own rather than an argument word. Written
// by the memory window's model around the request it runs.
extern const DumpLayout* g_guiRequestLayout;
// Operation 2: the load command the text is given to (the text's first two
// characters, "L ", are passed over). Written by the loader's install of
// the load dialog.
extern GuiOperationHandler g_guiLoadCommand;

// 0 on success, 1 when an error was reported (then shown in the status bar).
int EngRunGuiRequest(const char* text, uint16_t code);

// 1 when an operation asked for the windows' refresh (a load, a changed
// value): not an error, the window side refreshes once the runner is back.
// Written by the runner; the window side clears it.
extern uint16_t g_guiRequestRefresh;
