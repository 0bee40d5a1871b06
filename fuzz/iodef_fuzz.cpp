// I/O definition files come from the program directory: any bytes there must
// go through the preprocessor, pass 1, the detail parse of every entry, the
// help reader and the pane's views of every entry within their buffers,
// ending in a message when they are not a definition file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ioview/core/io_database.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_pane.h"
#include "ioview/core/io_parser.h"
#include "ioview/core/io_viewer.h"
#include "store/paged_store.h"

namespace {

void ReadHelp(std::uint32_t offset) {
    if (offset == 0) return;
    IoSeekHelp(offset);
    std::array<char, kIoTextBuffer + 1> text{};
    // Each string read moves on at least one token.
    for (int n = 0; n < 100'000 && IoReadHelpString(text) == 0; ++n) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (SymSetChunkLimit(8), true);
    (void)ready;
    IoDbLoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    IoPaneRedraw(true);
    for (std::uint32_t i = 1; i <= IoDbLastEntry(); ++i) {
        const IoRegisterEntry* entry = IoEntryByIndex(i);
        if (entry == nullptr) break;
        ReadHelp(entry->helpOffset);
        const bool group = entry->flags & kIoGroup;
        if (!group && IoParseEntryDetails(i, true) != 0) break;
        // The pane's view of the entry, without the board: its value as the file gave it.
        g_ioViewer.shown = *IoEntryByIndex(i);
        g_ioViewer.shownIndex = static_cast<std::uint16_t>(i);
        g_ioViewer.paneMode = group ? kIoShowsGroup : kIoShowsEntry;
        g_ioViewer.paneActive = 1;
        IoPaneRedraw(false);
        IoPanePageCopy();
        for (std::uint32_t f = 0; !group && f < g_ioViewer.shown.fieldCount; ++f)
            if (const IoField* field = IoFieldRecord(f)) ReadHelp(field->helpOffset);
    }
    g_ioViewer = IoViewer{};
    IoDbClose();
    return 0;
}
