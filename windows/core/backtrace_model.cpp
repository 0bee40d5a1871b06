/*
 * Lists the call chain and sends the chosen frame to the code window. Refresh has the engine build
 * the entries and stores their number; LineText then fetches each entry by index and cuts it down
 * to the columns chosen in g_backtraceViewBits. Because the filter works at drawing time, Command
 * can flip a column bit and redraw without rebuilding the chain.
 */
#include "windows/core/backtrace_model.h"

#include <array>

#include "engine/key_wait.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "execution/backtrace_window.h"

uint16_t g_backtraceViewBits = 0;

namespace {

std::string Entry(uint64_t item) {
    std::array<char, 256> entry{};
    StkBacktraceEntry(entry.data(), entry.size(), static_cast<uint16_t>(item));
    return entry.data();
}

}  // namespace

// Builds the shown line from left to right. An entry that ends within the source column yields
// that column alone, or an empty text when the column is hidden.
std::string BacktraceShownText(std::string_view entry, uint16_t bits) {
    std::string shown;
    if (bits & kBacktraceViewSource) shown.append(entry.substr(0, kBacktraceSourceColumn));
    if (entry.size() <= kBacktraceSourceColumn) return shown;
    shown.push_back(entry[kBacktraceSourceColumn]);
    std::size_t at = kBacktraceAddressColumn;
    // Skips the hidden address word and then the one character that ended it. The signed
    // comparison makes a byte such as 0x82 count as -126, which stops the scan just as a space
    // (32) does.
    if (!(bits & kBacktraceViewAddress)) {
        // Bytes of 0x80 and above end the word too.
        while (at < entry.size() && static_cast<signed char>(entry[at]) > 32) ++at;
        if (at < entry.size()) ++at;
    }
    if (at < entry.size()) shown.append(entry.substr(at));
    return shown;
}

uint16_t BacktraceModel::LineText(uint16_t row, uint64_t item, std::string& text) {
    if (BaseLineText(item, text)) return kLineNormal;
    text = BacktraceShownText(Entry(item), g_backtraceViewBits);
    return row == cursorRow ? kLineCursor : kLineNormal;
}

void BacktraceModel::Refresh(bool) {
    int count = 0;
    // The count stays 0 unless the build delivers one, which leaves an empty list.
    EngCallBracketed([&] { count = StkBuildBacktraceEntries(); });
    itemCount = static_cast<uint64_t>(count);
    ListView::Refresh(true);
}

void BacktraceModel::Activate() { Refresh(true); }

bool BacktraceModel::Command(uint16_t id) {
    if (!EngCheckNotRunning()) return false;
    switch (id) {
        case kCmdBacktraceInspect: {
            if (itemCount == 0) return false;
            // The text is taken before the code window is activated, while the cursor still
            // belongs to this list's current state.
            const std::string entry = Entry(CursorItem());
            host_.ActivateCodeWindow();
            // The entry goes in as key input, so it has to be fed before the event is run;
            // afterwards the focus is sent back.
            ConFeedKeys(entry.c_str(), 0);
            host_.RunCommand(kEventBacktraceRow);
            host_.ReturnTo(kKindBacktrace + 1);
            return true;
        }
        case kCmdBacktraceSource: g_backtraceViewBits ^= kBacktraceViewSource; break;
        case kCmdBacktraceAddress: g_backtraceViewBits ^= kBacktraceViewAddress; break;
        default: return false;
    }
    RedrawAll();
    return true;
}

bool BacktraceModel::Checked(uint16_t id) const {
    // An id that is not a column toggle gets bit 0 and therefore reads as unchecked.
    const uint16_t bit = id == kCmdBacktraceSource    ? kBacktraceViewSource
                         : id == kCmdBacktraceAddress ? kBacktraceViewAddress
                                                      : 0;
    return (g_backtraceViewBits & bit) != 0;
}

bool BacktraceModel::Key(ListAction action) {
    switch (action) {
        case ListAction::KeyF6:
        case ListAction::ActivateLine: return Command(kCmdBacktraceInspect);
        case ListAction::KeyF7: return Command(kCmdBacktraceAddress);
        case ListAction::KeyF9: return Command(kCmdBacktraceSource);
        default: return false;
    }
}
