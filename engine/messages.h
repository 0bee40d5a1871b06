// Numbered messages and error reporting. Every engine error and notice is a
// message number; its text is string-table entry number + 1 (code page 932).
#pragma once

#include <array>
#include <cstdint>

#include "engine/line_buffer.h"
#include "resources/message_ids.h"

inline constexpr MessageId kMsgBoardError = -1;  // the board's last error text

// Shared message buffer: EngLoadMessage fills it; the error box and the status
// bar take their texts from it. Also written by whoever prepares a text for
// the status bar or a box: run control, the code view, the screen keys, the
// window services and the faces' load progress and dialogs.
extern LineBuffer g_messageBuffer;
// An error reported while the engine was not active (a window-side call)
// leaves message number + 1 in g_engineKeyInput.errorWord (engine/request.h);
// the window side shows and clears it.
// While nonzero, errors are shown in a box instead of the console. Written by
// the error box, the poll (which clears it) and the screen keys of a run.
extern uint16_t g_boxMode;
// Status-bar message word (`StatusMessageCode`), shown by the window side.
// Written by EngPostMessage and by the faces and windows that clear it once
// shown.
extern uint16_t g_statusMessageCode;
// When nonzero the next status message is posted without a beep. Written by
// the board wrappers; EngPostMessage clears it.
extern uint16_t g_noBeep;
// Bit 0: the user chose to end after an error box; bit 1: the next box asks.
// Written by the error box; the desktop's frame clears it.
extern uint16_t g_quitQuestion;

// Loads text n into the message buffer (at most 1023 characters); an entry
// without text loads an empty text.
const char* EngLoadMessage(MessageId n);
// Reports message n: printed on the console (a box in box mode) while the
// engine is active, only kept in the window-side error word otherwise. Sets
// the error flag.
void EngReportError(MessageId n);
// Prints message n on the console while the engine is active; no error.
void EngPrintMessage(MessageId n);

// The engine error box: the board's error text for id 0xFFFF, message id for
// another nonzero id, `text` for id 0 (message 114 when text is null too).
void HostErrorBox(uint16_t id, const char* text);

// Shows the message buffer in the engine error box on the window side: leading
// line feeds and blanks skipped, caption "VELDRAN ERROR", and the quit
// question when bit 1 of the quit-question word is set.
void EngShowMessageBufferBox();

// Sets the status-message word by kind (0 message, 1 notice string id + 721,
// 2/6 the prepared message buffer, 3 highlighted message, 4 the word itself,
// 5 notice loaded now) and beeps unless the no-beep word is set.
void EngPostMessage(uint16_t id, uint16_t kind);
// 1 when the target is stopped; otherwise posts "現在使用できないコマンドです".
int EngCheckNotRunning();
// The system warning beep, made on the window side's stack.
void ConBeep();

// The board's last error text (shown for message -1 and box id 0xFFFF). The
// link layer installs its reader; without one the text is empty.
void EngSetBoardErrorText(const char* (*reader)());
const char* EngBoardErrorText();
