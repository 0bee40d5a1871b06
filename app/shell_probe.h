// What the test probe reports of the shell: the frame and the windows by
// kind ("frame", "0" to "13"), the status bar, the engine's words and the
// layout records.
#pragma once

class VD_Frame;

// Adds the shell's requests to the probe:
//   status        the status bar's message and PC texts, by a TAB
//   engine        state, request, error word, abort word, stop word, loaded module, current
//                 directory, board run state
//   layout KIND   the kind's layout record: rectangle, show, z-order, colours
//   toolbar       the tool bar's buttons in order, each by its command (-1 a separator)
//   memo          the memo window's text, line by line
void GuiAddShellProbe(VD_Frame* frame);
