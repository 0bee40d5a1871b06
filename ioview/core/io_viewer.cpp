/*
 * Keeps the viewer's shared state and moves it along with the list cursor. IoShowCursorEntry
 * copies the entry on a line into g_ioViewer.shown, and the read and write routines work on that
 * copy, so they leave the stored record alone. They touch the board when the target is stopped.
 * The settings word also remembers the entry shown, which lets IoLoadAndReveal find it again after
 * a load. Lines are 1-based, while entries go by index, with 0 for none.
 */
#include "ioview/core/io_viewer.h"

#include "ioview/core/io_parser.h"

#include "engine/run_state.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_pane.h"

IoViewer g_ioViewer;

namespace {

struct Settings {
    std::uint16_t view = 0;
    std::int32_t splitter = 0;
};
// Written by IoShowCursorEntry and IoShowLongNames, and taken back with the layout.
Settings g_settings;

}  // namespace

std::uint16_t IoViewSettings() { return g_settings.view; }
void IoSetViewSettings(std::uint16_t settings) { g_settings.view = settings; }
std::int32_t IoSplitterPosition() { return g_settings.splitter; }
void IoSetSplitterPosition(std::int32_t x) { g_settings.splitter = x; }

std::string IoFormatEntryLine(std::uint32_t entry, int mode) {
    const IoRegisterEntry* record = IoEntryByIndex(entry);
    if (record == nullptr) return {};
    std::array<char, kIoTextBuffer + 1> name{};
    IoPoolString((g_settings.view & kIoLongNames) ? record->titleRef : record->nameRef, name);
    // At depth 2 the text starts at column 7: a group has its sign at 5 and its help mark at 4, a
    // register its mark at 6. The minimum of 3 keeps these places inside the string at depth 0.
    const std::size_t column = mode == 0 ? 2u * record->depth + 3 : 3;
    std::string line(column, ' ');
    // The help mark stands right before the group's sign or the register's text.
    std::size_t mark = column - 1;
    if ((record->flags & kIoGroup) && mode != 2) {
        line[column - 2] = (record->collapsed || mode == 1) ? '+' : '-';
        mark = column - 3;
    }
    if (mode == 0 && record->helpOffset != 0) line[mark] = '*';
    line += name.data();
    return line;
}

void IoReadShownEntry() {
    IoRegisterEntry& entry = g_ioViewer.shown;
    // The copy then keeps the value and flags it already had, even while the target runs.
    if (entry.flags & kIoNeverRead) return;
    if (g_targetRunState != kRunStopped) {
        entry.flags |= kIoValueInvalid;
        return;
    }
    entry.value = (entry.flags & kIoSecondAddress) ? IoReadValue2(entry.address2, entry.size)
                                                   : IoReadValue(entry.address, entry.size);
}

void IoForceReadShownEntry() {
    IoRegisterEntry& entry = g_ioViewer.shown;
    if (g_targetRunState != kRunStopped) {
        entry.flags |= kIoValueInvalid;
        return;
    }
    entry.value = (entry.flags & kIoSecondAddress) ? IoReadValue2(entry.address2, entry.size)
                                                   : IoReadValue(entry.address, entry.size);
    entry.flags &= static_cast<std::uint16_t>(~kIoValueInvalid);
}

void IoWriteShownEntry() {
    IoRegisterEntry& entry = g_ioViewer.shown;
    if (g_targetRunState != kRunStopped) return;
    IoWriteValue(entry.address, entry.value, entry.size);
    // With a second address the same value goes to both places and nothing is read back, so the
    // copy keeps the value written. A never-read register is not read back either.
    if (entry.flags & kIoSecondAddress) {
        IoWriteValue2(entry.address2, entry.value, entry.size);
    } else if (!(entry.flags & kIoNeverRead)) {
        entry.value = IoReadValue(entry.address, entry.size);
    }
}

bool IoShowCursorEntry(std::uint32_t line) {
    IoPane* pane = IoThePane();
    std::uint32_t index = 0;
    const IoRegisterEntry* entry = IoEntryByLine(line, index);
    if (entry == nullptr) {
        g_ioViewer.paneMode = kIoShowsNothing;
        return false;
    }
    if (entry->flags & kIoGroup) {
        // The selected child row survives when the same group is shown again or the user has just
        // come back from a child; another group starts at row 1.
        if (g_ioViewer.lastGroup != kIoBackToGroup && g_ioViewer.lastGroup != index) g_ioViewer.selectedChildRow = 1;
        g_ioViewer.lastGroup = static_cast<std::uint16_t>(index);
        g_ioViewer.paneMode = kIoShowsGroup;
        g_ioViewer.shown = *entry;
        if (pane != nullptr) pane->grid.ResetExtent();
    } else {
        g_ioViewer.selectedChildRow = 1;
        if (IoParseEntryDetails(line, false) != 0) {
            g_ioViewer.paneMode = kIoShowsNothing;
        } else {
            // Showing the same entry again neither copies the record nor reads the board, so
            // repeated calls for one line cost no target access. The mode kIoShowsNothing lifts
            // this guard.
            if (g_ioViewer.shownIndex != index || g_ioViewer.paneMode == kIoShowsNothing) {
                // Looked up again so that the copy reflects the record as it stands after
                // IoParseEntryDetails.
                entry = IoEntryByIndex(index);
                g_ioViewer.shown = *entry;
                if (!(entry->flags & kIoTextEntry)) {
                    IoReadShownEntry();
                    // In the copy this member means the selected field, so the record's own number
                    // must not stay in it.
                    g_ioViewer.shown.firstStrField = 0;
                }
                if (pane != nullptr) {
                    pane->grid.ResetExtent();
                    pane->dataChanged = 0;
                }
            }
            g_ioViewer.paneMode = kIoShowsEntry;
        }
    }
    g_ioViewer.shownIndex = static_cast<std::uint16_t>(index);
    // Replaces the low 14 bits and keeps the upper two: 0xC005 with entry 7 becomes 0xC007.
    g_settings.view = static_cast<std::uint16_t>((g_settings.view & ~kIoShownEntryMask) | (index & kIoShownEntryMask));
    return true;
}

std::uint32_t IoLoadAndReveal(std::uint32_t& line) {
    IoLoadDefinitions();
    // Needed even if the same entry is revealed: it makes the next IoShowCursorEntry take a new
    // copy instead of keeping the one from before the load.
    g_ioViewer.paneMode = kIoShowsNothing;
    const std::uint32_t count = IoRevealEntry(g_settings.view & kIoShownEntryMask, line);
    if (line == 0 && count != 0) line = 1;
    if (IoPane* pane = IoThePane()) {
        pane->grid.Clear(3);
        pane->grid.ResetExtent();
    }
    return count;
}

std::uint32_t IoToggleLine(std::uint32_t line) {
    std::uint32_t index = 0;
    const IoRegisterEntry* entry = IoEntryByLine(line, index);
    if (entry == nullptr || !(entry->flags & kIoGroup)) return IoLineCount();
    return entry->collapsed ? IoExpandEntry(line) : IoCollapseEntry(line);
}

bool IoShowLongNames(bool longNames) {
    // The early return also makes the toggle below correct, as the bit is then known to differ.
    if (((g_settings.view & kIoLongNames) != 0) == longNames) return false;
    g_settings.view ^= kIoLongNames;
    return true;
}

std::uint32_t IoSearchEntries(std::uint32_t from, bool forward, const std::function<bool(const std::string&)>& matches,
                              std::uint32_t& line) {
    line = 0;
    const std::uint32_t last = IoDbLastEntry();
    // Unsigned wrap ends the backward search: from entry 1 it starts at 0 and fails the lower
    // bound, from 0 it starts at 0xFFFFFFFF and fails the upper one.
    for (std::uint32_t entry = forward ? from + 1 : from - 1; entry >= 1 && entry <= last;
         forward ? ++entry : --entry) {
        if (!matches(IoFormatEntryLine(entry, 0))) continue;
        IoRevealEntry(entry, line);
        return entry;
    }
    return 0;
}

std::vector<std::uint16_t> IoContextMenuItems() {
    constexpr std::uint16_t kGrey = 0x8000;
    constexpr std::uint16_t kSeparator = 0xFFFF;
    const bool text = g_ioViewer.shown.flags & kIoTextEntry;
    const IoField* field = IoFieldRecord(g_ioViewer.shown.firstStrField);
    // A text entry uses its numbers differently, so its field is not consulted and the help item
    // turns grey.
    const bool help = !text && field != nullptr && g_ioViewer.shown.fieldCount != 0 && field->helpOffset != 0;
    auto item = [&](std::uint16_t id, bool grey) { return static_cast<std::uint16_t>(grey ? id | kGrey : id); };
    return {item(1382, text || !help),
            kSeparator,
            item(1380, text),
            item(1381, text),
            kSeparator,
            item(1389, text),
            item(1390, text),
            kSeparator,
            1440,
            kSeparator,
            1441};
}
