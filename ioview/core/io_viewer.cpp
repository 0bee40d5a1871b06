#include "ioview/core/io_viewer.h"

#include "engine/run_state.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_pane.h"

IoViewer g_ioViewer;

namespace {

struct Settings {
    std::uint16_t view = 0;
    std::int32_t splitter = 0;
};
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
    const std::size_t column = mode == 0 ? 2u * record->depth + 3 : 3;
    std::string line(column, ' ');
    std::size_t mark = column - 1;
    if ((record->flags & kIoGroup) && mode != 2) {
        line[column - 2] = (record->collapsed || mode == 1) ? '+' : '-';
        mark = column - 2;
    }
    if (mode == 0 && record->helpOffset != 0 && mark >= 1) line[mark - 1] = '*';
    line += name.data();
    return line;
}

void IoReadShownEntry() {
    IoRegisterEntry& entry = g_ioViewer.shown;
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
            if (g_ioViewer.shownIndex != index || g_ioViewer.paneMode == kIoShowsNothing) {
                entry = IoEntryByIndex(index);
                g_ioViewer.shown = *entry;
                if (!(entry->flags & kIoTextEntry)) {
                    IoReadShownEntry();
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
    g_settings.view = static_cast<std::uint16_t>((g_settings.view & ~kIoShownEntryMask) | (index & kIoShownEntryMask));
    return true;
}
