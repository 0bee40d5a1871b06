/*
 * Drives two row lists, watches and locals, through a shared base that handles line text,
 * inspecting, watching and expanding members. Refresh has the engine build the rows first, and the
 * row texts are then read by number, so a change in the list or in an expanded row has to be
 * followed by a refresh. Commands reach the engine by leaving their text and parameters in shared
 * places and then running an event through the host. Watch commands also keep to the limits on the
 * global watch count.
 */
#include "windows/core/watch_model.h"

#include <array>

#include "engine/gui_request.h"
#include "engine/key_wait.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/run_state.h"
#include "execution/target_memory.h"
#include "symbols/local_rows.h"
#include "symbols/watch_list.h"
#include "symbols/watch_rows.h"
#include "engine/work_text.h"

namespace {

constexpr std::size_t kNumberColumn = 3;

// Reads a row through either engine reader into a zero-filled buffer and returns it as a string,
// so callers hold no engine memory.
std::string Copied(void (*reader)(char*, std::size_t, std::uint16_t), std::uint16_t n) {
    std::array<char, kWatchExpressionBytes + kWatchLineBytes> text{};
    EngCallBracketed([&] { reader(text.data(), text.size(), n); });
    return text.data();
}

bool Stopped() { return g_targetRunState == kRunStopped; }

}  // namespace

// A line shorter than two characters is not a member line, so the second character is not read.
bool WatchIsMemberLine(std::string_view line) { return line.size() > 1 && line[1] == ' '; }

bool RowHasMembers(std::string_view text) {
    const std::size_t at = text.find_first_not_of(' ');
    return at != std::string_view::npos && (text[at] == '+' || text[at] == '-');
}

uint16_t RowListModel::LineText(uint16_t row, uint64_t item, std::string& text) {
    if (BaseLineText(item, text)) return kLineNormal;
    text = RowText(static_cast<uint16_t>(item));
    return row == cursorRow ? kLineCursor : kLineNormal;
}

bool RowListModel::Inspect(InspectPoint point) {
    if (!EngCheckNotRunning()) return false;
    if (itemCount == 0) {
        host_.Beep();
        return false;
    }
    // The flag joined to the row number asks for the row's expression instead of its displayed
    // text.
    const std::string expression = RowText(static_cast<uint16_t>(CursorItem() | kWatchRowExpression));
    ConFeedKeys(expression.c_str(), 0);
    // The point must be in the request block before the event runs. The casts carry negative
    // coordinates through unchanged in 32 bits.
    g_engineRequest.param1 = static_cast<uint32_t>(point.x);
    g_engineRequest.param2 = static_cast<uint32_t>(point.y);
    host_.RunCommand(kEventInspect);
    return true;
}

bool RowListModel::Watch() {
    if (!EngCheckNotRunning()) return false;
    // In the watch window only a member line can become a new watch, and only while there is room;
    // the local window skips this test.
    if (kind_ == kKindWatch && (!WatchIsMemberLine(CursorLine()) || g_watches.count < 1 || g_watches.count > 15)) {
        host_.Beep();
        return false;
    }
    if (itemCount == 0) return false;
    EngPutWorkText(RowText(static_cast<uint16_t>(CursorItem() | kWatchRowExpression)));
    host_.RunCommand(kEventWatch);
    return true;
}

bool RowListModel::ToggleMembers() {
    if (!EngCheckNotRunning()) return false;
    int toggled = 0;
    const uint16_t n = static_cast<uint16_t>(CursorItem());
    EngCallBracketed([&] { toggled = ToggleRow(n); });
    // Expanding or collapsing changes the number of rows, so they are built again; a row that did
    // not toggle leaves the list alone.
    if (toggled) Refresh(true);
    return toggled != 0;
}

std::string WatchModel::RowText(uint16_t n) const { return Copied(WatchListRowText, n); }
int WatchModel::ToggleRow(uint16_t n) { return WatchToggleListRow(1, n); }

void WatchModel::Refresh(bool) {
    uint16_t count = 0;
    EngCallBracketed([&] {
        // Running values are read fresh.
        if (!Stopped()) TgtDropReadCache();
        count = WatchBuildListRows();
    });
    itemCount = count;
    // The request stays pending while the list is empty, so it is not lost before the new row
    // exists. The cap fits the count into the 16-bit saved row.
    if (returnPending && itemCount > 0) {
        savedCursorRow = static_cast<uint16_t>(std::min<uint64_t>(itemCount, 0xFFFF));
        savedTop = 0;
        returnPending = false;
    }
    ListView::Refresh(true);
}

bool WatchModel::Enabled(uint16_t id) const {
    if (!Stopped()) return false;
    const bool any = g_watches.count > 0;
    switch (id) {
        case kCmdInspect:
        case kCmdWatchDeleteAll: return any;
        case kCmdWatch: return WatchIsMemberLine(CursorLine()) && any && g_watches.count <= 15;
        case kCmdWatchMembers:
            // The number column is skipped before looking for '+' or '-'. The minimum keeps substr
            // from throwing on a line shorter than three characters.
            return any && RowHasMembers(CursorLine().substr(std::min<std::size_t>(kNumberColumn, CursorLine().size())));
        case kCmdWatchAdd: return g_watches.count <= 15;
        case kCmdWatchDelete: return any && !WatchIsMemberLine(CursorLine());
        default: return false;
    }
}

bool WatchModel::DeleteWatch() {
    if (!EngCheckNotRunning()) return false;
    const std::string line = CursorLine();
    // The entry number is taken from the first two characters, which a member line does not carry,
    // so such a line is refused.
    if (g_watches.count == 0 || line.size() < 2 || WatchIsMemberLine(line)) {
        host_.Beep();
        return false;
    }
    // A line beginning "12 " sends "12" as the number to delete.
    EngRunGuiRequest(line.substr(0, 2).c_str(), kGuiDeleteWatch);
    Refresh(true);
    return true;
}

bool WatchModel::DeleteAllWatches() {
    if (!EngCheckNotRunning()) return false;
    if (g_watches.count == 0) {
        host_.Beep();
        return false;
    }
    // "*" takes the place of an entry number and stands for the whole list.
    EngRunGuiRequest("*", kGuiDeleteWatch);
    Refresh(true);
    return true;
}

bool WatchModel::AddWatch(const std::function<std::string()>& ask) {
    if (!EngCheckNotRunning()) return false;
    // Tested once before the dialog opens; a full list beeps without asking for text.
    if (g_watches.count >= kWatchMax) {
        host_.Beep();
        return false;
    }
    for (;;) {
        const std::string text = ask();
        if (text.empty()) return false;
        // Cleared before each try, so a code found afterwards was set during this one. The engine
        // tick has to run before the test, because a refusal shows only in that code.
        g_statusMessageCode = 0;
        EngPutWorkText(text);
        host_.RunCommand(kEventWatch);
        host_.RunEngineTick();
        // The engine posts "cannot watch" on the status bar when it refused.
        if (g_statusMessageCode == 0) return true;
    }
}

std::string LocalModel::RowText(uint16_t n) const { return Copied(WatchLocalRowText, n); }
int LocalModel::ToggleRow(uint16_t n) { return WatchToggleLocalRow(1, n); }

void LocalModel::Refresh(bool) {
    // The saved top is capped to the builder's 16-bit width. Top and cursor are stored back after
    // the call, so the builder's changes to them decide where the view lands.
    uint16_t top = static_cast<uint16_t>(std::min<uint64_t>(savedTop, 0xFFFF));
    uint16_t cursor = savedCursorRow;
    uint16_t count = 0;
    EngCallBracketed([&] { count = WatchBuildLocalRows(top, cursor); });
    itemCount = count;
    savedTop = top;
    savedCursorRow = cursor;
    ListView::Refresh(true);
}

bool LocalModel::Enabled(uint16_t id) const {
    if (!Stopped() || itemCount == 0) return false;
    // Local rows have no number column, so the whole line is examined.
    if (id == kCmdLocalMembers) return RowHasMembers(CursorLine());
    return id == kCmdInspect || id == kCmdWatch || id == kCmdLocalOffset;
}

bool LocalModel::Checked(uint16_t id) const { return id == kCmdLocalOffset && (g_localViewBits & kLocalViewLocation); }

bool LocalModel::ToggleOffset() {
    if (!EngCheckNotRunning()) return false;
    g_localViewBits ^= kLocalViewLocation;
    // A full refresh builds the rows again with the new setting, where the register and stack
    // options mostly just redraw.
    Refresh(false);
    return true;
}
