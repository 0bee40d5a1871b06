// The I/O viewer's state, one set for the program, shared by the window, its
// detail pane and its help popup: the entry shown in the pane (a copy whose
// value is the register's current value), the pane's mode and the group
// view's selection; the settings the shell keeps in the project file; the
// list lines; and the show-entry step, the one place that reads the board
// for the pane.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ioview/core/io_records.h"

enum IoPaneMode : std::uint16_t { kIoShowsNothing = 0, kIoShowsEntry = 1, kIoShowsGroup = 2 };
// The group view has just gone back from a child to its group.
inline constexpr std::uint16_t kIoBackToGroup = 0x8000;

struct IoViewer {
    IoRegisterEntry shown;  // firstStrField: the selected field
    std::uint16_t shownIndex = 0;
    std::uint16_t paneMode = kIoShowsNothing;
    std::uint16_t lastGroup = 0;
    std::uint16_t selectedChildRow = 1;
    std::uint16_t selectedChildEntry = 0;
    std::uint16_t childRowCount = 0;
    std::uint16_t paneActive = 0;  // 1 while the keyboard works in the pane
    std::uint16_t helpMayClose = 0;
    std::uint16_t paneError = 0;
};
// Written by the I/O viewer: its pane and input routines of ioview/core/ and the I/O window.
extern IoViewer g_ioViewer;

// The "OptWin Status" words the shell reads from and writes to the project
// file: IoViewSettings (bit 15 long names, bits 0 to 13 the entry last
// shown, bit 14 kept) and IoSplitterPosition (client pixels).
inline constexpr std::uint16_t kIoLongNames = 0x8000;
inline constexpr std::uint16_t kIoShownEntryMask = 0x3FFF;
std::uint16_t IoViewSettings();
void IoSetViewSettings(std::uint16_t settings);
std::int32_t IoSplitterPosition();
void IoSetSplitterPosition(std::int32_t x);

// The text of an entry for a list line (mode 0) or the pane's group view
// (mode 1 a child, mode 2 the group itself); empty for no entry.
std::string IoFormatEntryLine(std::uint32_t entry, int mode);

// Reads the shown register from the board unless it is never read; while the
// target runs nothing is read and the value is marked invalid.
void IoReadShownEntry();
// The same also for a never-read register; clears the value-invalid mark.
void IoForceReadShownEntry();
// Writes the value to the address (and the second address); a register with
// one address is read back.
void IoWriteShownEntry();

// The show-entry step, run when the list's cursor moves to a 1-based line or
// at a refresh: the pane follows the cursor's entry; a register is read when
// it becomes the shown entry and only then. Returns false when the line has
// no entry (the pane then shows nothing).
bool IoShowCursorEntry(std::uint32_t line);

// Loads the definition file as the window does when it is built and for its
// command 502: the pane shows nothing until the cursor's entry is shown, the
// entry last shown is revealed and line gets its line (line 1 when it no
// longer exists). Returns the list's line count.
std::uint32_t IoLoadAndReveal(std::uint32_t& line);
// A double click or Enter on a 1-based list line: a group opens or closes.
// Returns the new line count (unchanged for other entries).
std::uint32_t IoToggleLine(std::uint32_t line);
// Commands 499 and 500: false when the names shown were already those.
bool IoShowLongNames(bool longNames);
// The text search of the list: the entries of the current load after (or
// before) `from`, collapsed groups' included, by their list text; the entry
// found is revealed and line gets its line. 0 when none matches.
std::uint32_t IoSearchEntries(std::uint32_t from, bool forward, const std::function<bool(const std::string&)>& matches,
                              std::uint32_t& line);
// The context menu of the pane: string ids in order, 0xFFFF a separator,
// bit 15 set for a grey item.
std::vector<std::uint16_t> IoContextMenuItems();
