// The trace history window (kind 8): the trace as text, frame after frame.
// This board keeps no trace data, so the window stays hidden and its list
// is one header row and one line: the unavailable case of the trace's
// history questions (string 730 while the program runs and the trace cannot
// be read, else an empty line).
#pragma once

#include <string>

#include "windows/core/list_view.h"

enum HistoryCommand : uint16_t {
    kCmdHistoryDisplay = 478,
    kCmdHistoryJump = 479,
    kCmdHistoryStopGo = 480,
    kCmdHistoryTraceAddress = 510,
    kCmdHistoryTraceMode = 514,
};

class HistoryModel : public ListView {
public:
    HistoryModel();
    uint16_t LineText(uint16_t row, uint64_t item, std::string& text) override;
    void Refresh(bool recompute) override;
    // The window's commands are for a trace that can be read: never here.
    bool CommandEnabled(uint16_t id) const;
};
