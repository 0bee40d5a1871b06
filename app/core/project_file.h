// The project file "DEZA850ZIV1E.QPJ" in the current directory: reading one
// section into the layout table, the engine's options, its saved break list,
// the working directory and the kept texts, or applying a layout to the open
// windows; rewriting one section and keeping the others; the re-size mode.
// Windows are reached through g_layoutHooks.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/project_text.h"

inline constexpr char kProjectFileName[] = "DEZA850ZIV1E.QPJ";

// What GuiReadProject found.
enum class ProjectRead : uint8_t {
    kRead,            // the section was read (or applied)
    kNoSection,       // the file lacks the section: nothing changed
    kNoFile,          // "Can't Open" shown; at start the abort word is set
    kOptionTooLong,   // %OPT and the command line's options exceed the option text:
                      // "OPTION ERROR" shown, the abort word set; the program ends with status 255
    kWorkDirTooLong,  // %DIR does not fit the working directory: shown, the directory kept
};

// Reads one section (the low byte, 0 to 7). A nonzero request for a layout
// section applies it to the open windows (1 to 3, or the section plus
// 0x100); a file gone then is shown and the program runs on. Otherwise a
// missing file sets the abort word. The first reading of %SYS (request 0)
// ends by opening the board, with the defaults of a fresh set-up when the
// file has no %SYS.
ProjectRead GuiReadProject(uint16_t request);
// The frame's constructor: %OPT, then (unless the start was aborted) %SYS.
// The program ends with kStartRefusedStatus after kOptionTooLong.
ProjectRead AppReadStartSections();
// The frame's first paint: %BRK, %DIR and %PRJ.
void AppReadPaintSections();
// Rewrites one section (0 to 7 or 9) through a temporary file renamed over
// the old one; false after "Can't Write" was shown (the file unchanged).
bool GuiWriteProject(int section);
// The exit's sections %SYS, %BRK, %OPT, %DIR, %PRJ and %END, composed and
// written at once; false after "Can't Write" (the file unchanged).
bool GuiWriteExitSections();

// Records the frame's placement and the client's area; in re-size mode
// scales every window to the client's new size.
void GuiScaleLayout();
// Command 405: toggles the re-size mode; every window records its actual
// rectangle again.
void GuiResizeMode();
// Marks the trace history switched off (the first paint does, before it
// reads its sections): later readings skip the history window's line.
void AppMarkTraceOff();

// The %OPT text as read, with CR LF behind it; the %PRJ text as read.
// Written by ReadOptions; cleared by AppResetProjectState.
extern std::string g_keptOptText;
// Written by GuiReadProject; cleared by AppResetProjectState.
extern std::string g_keptProjectText;
// Forgets what the readings kept (the kept texts, the trace mark).
void AppResetProjectState();
