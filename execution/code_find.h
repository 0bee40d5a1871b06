// Searching text in the command pane's scroll-back or in the code pane (the
// source lines, or the disassembly rows past the pane): the engine asks the
// window side to search (request 4), then moves the pane to the hit and marks
// the matched characters. Each pane remembers its last hit, so that a repeated
// search goes on from there while the pane still shows it.
#pragma once

#include <cstdint>

// ConFindText's flags.
enum FindFlags : uint16_t {
    kFindNew = 0,
    kFindRepeat = 1,
    kFindRepeatAgain = 3,  // the window side's "find again": no text asked for
};

// Request 4's words. param1: the pane bit, and kFindAgainBit for "find again".
enum FindPaneBits : uint32_t {
    kFindCommandPane = 0x1,
    kFindSourcePane = 0x2,
    kFindDisassemblyPane = 0x4,
    kFindAgainBit = 0x1000,
};
// param2 (low half): the search options; the window side answers in param2
// the options to keep (kFindBackward when it searched backward).
enum FindOptionBits : uint32_t {
    kFindNextNoText = 0x1,  // the last text, no question
    kFindBackward = 0x2,
    kFindDisassemblyRows = 0x8000,
};
// param3: the line to start on (as ConGetPaneLine counts); param4: on the
// line of the last hit (param5 = that line + 1, 0 none) the search continues
// from behind the character at this column; param6 1: the line reader starts
// afresh. Answers: param13 non-zero when found, param14 the line, param15 the
// match column, param16 the column after the match.

void ConFindText(uint16_t flags);
// Forgets the last hits of both panes.
void ConForgetFinds();
