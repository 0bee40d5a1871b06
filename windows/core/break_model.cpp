/*
 * Keeps the break-point list in step with the engine and turns window commands into engine
 * requests. Item 0 is the heading, so break points start at item 1 and BreakCount leaves the
 * heading out. Toggle and delete pass through Operation, which puts flags and cursor row into
 * g_engineRequest before running the event; load, save and set send a GUI request instead. Setting
 * goes in the order BeginSetBreakPoint, DialogOk, EndSetBreakPoint.
 */
#include "windows/core/break_model.h"

#include <algorithm>
#include <array>

#include "engine/gui_request.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/run_state.h"
#include "execution/breakpoints.h"
#include "execution/window_events.h"
#include "resources/message_ids.h"
#include "resources/string_table.h"

namespace {

constexpr std::size_t kPassCountLimit = 30;
constexpr std::size_t kCommandLimit = 127;
constexpr std::size_t kLineLimit = 127;
constexpr uint16_t kBreakSlotsShown = 16;  // the Ins handler beeps at this many

std::string Line(uint64_t item) {
    std::array<char, 1024> line{};
    EngCallBracketed([&] { BrkWindowLine(line.data(), line.size(), static_cast<int>(item)); });
    return line.data();
}

}  // namespace

// Address "main", pass count "1" and no command give "main,1". With 30 characters each for address
// and pass count, the two commas leave 65 of the 127 characters for the command, and the rest is
// cut off.
std::string BreakPointText(std::string_view address, std::string_view passCount, std::string_view command) {
    std::string text(address);
    text += ',';
    text += passCount.substr(0, kPassCountLimit);
    if (!command.empty()) {
        text += ',';
        text += command.substr(0, kCommandLimit);
    }
    if (text.size() > kLineLimit) text.resize(kLineLimit);
    return text;
}

// Reads fixed columns: the number in characters 1 and 2, the state in character 5. " 12  E" gives
// number 12, enabled; a blank in character 1 means a one-digit number. A line shorter than 6
// characters gives number 0, disabled.
BreakLineState BreakLineReadBack(std::string_view line) {
    BreakLineState state;
    if (line.size() < 6) return state;
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? static_cast<uint16_t>(c - '0') : uint16_t{0}; };
    state.number = static_cast<uint16_t>((line[1] == ' ' ? 0 : 10 * digit(line[1])) + digit(line[2]));
    state.enabled = line[5] == 'E';
    return state;
}

BreakModel::BreakModel(WindowHost& host) : host_(host) {
    // Row 0 belongs to the heading, so the cursor starts on the first break point's row.
    headerRows = 1;
    cursorRow = savedCursorRow = 1;
}

void BreakModel::ReadCount() {
    int raw = 0;
    EngCallBracketed([&] { raw = BrkWindowLineCount(); });
    // User break points only: the go command's temporary break is no row.
    rawCount_ = static_cast<uint16_t>(std::min(raw, kUserBreakMax + 1));
    itemCount = rawCount_ & 0x7FFF;
}

uint16_t BreakModel::LineText(uint16_t row, uint64_t item, std::string& text) {
    // The top row shows the heading however far the list is scrolled.
    if (row == 0 && row != kWholeLine) item = 0;
    if (BaseLineText(item, text)) return kLineNormal;
    // Without break points the rows below the heading are blank, and the engine is not asked for
    // their text.
    if (item > 0 && BreakCount() == 0) {
        text.clear();
        return kLineNormal;
    }
    text = Line(item);
    return row == cursorRow && row != 0 ? kLineCursor : kLineNormal;
}

void BreakModel::Refresh(bool) {
    ReadCount();
    ListView::Refresh(true);
}

void BreakModel::RefreshFromRequest(uint32_t argument) {
    ReadCount();
    // Puts the cursor on the last item. With 5 rows and 9 items, savedTop is 4 and savedCursorRow
    // is 4, which add up to item 8; with 4 items the top stays 0 and the cursor row is 3. The
    // saved position is set ahead of ListView::Refresh.
    if ((argument & 1) && BreakCount() > 0) {
        savedTop = itemCount > rows ? itemCount - rows : 0;
        savedCursorRow = static_cast<uint16_t>(itemCount > rows ? rows - 1 : itemCount - 1);
    }
    ListView::Refresh(true);
}

// Refuses with a beep when the list is empty, or when an operation other than an update finds the
// cursor on the heading. While the target runs it refuses without this beep.
bool BreakModel::Operation(uint16_t flags) {
    if (!EngCheckNotRunning()) return false;
    if (BreakCount() == 0 || (!(flags & kBreakUpdateOnly) && CursorItem() == 0)) {
        host_.Beep();
        return false;
    }
    uint32_t argument = flags;
    // The cursor's item shares the argument word with the flags. An update leaves it out, so that
    // bit 0 keeps its own meaning: show the end of the list.
    if (!(flags & kBreakUpdateOnly)) argument |= static_cast<uint32_t>(CursorItem() & kBreakRowMask);
    g_engineRequest.param1 = argument;
    host_.RunCommand(kEventBreakOperation);
    return true;
}

bool BreakModel::Command(uint16_t id) {
    switch (id) {
        case kCmdBreakToggle: return Operation(kBreakToggle);
        case kCmdBreakDelete: return Operation(kBreakDelete);
        case kCmdBreakDeleteAll: return Operation(kBreakDeleteAll);
        case kCmdBreakLoad:
            if (!EngCheckNotRunning()) return false;
            // Leaving the switch by break leads to the beep below; the direct returns avoid it.
            if (BrkSavedText().empty()) break;
            EngRunGuiRequest("", kGuiBreakList);
            ReadCount();
            // Sends the update directly instead of through Operation, so the window is updated
            // even when the list is empty after loading.
            g_engineRequest.param1 = kBreakUpdateOnly | 1;
            host_.RunCommand(kEventBreakOperation);
            return true;
        case kCmdBreakSave:
            if (!EngCheckNotRunning()) return false;
            if (BreakCount() == 0) break;
            return EngRunGuiRequest("", kGuiBreakSave) == 0;
        default: return false;
    }
    host_.Beep();
    return false;
}

bool BreakModel::Enabled(uint16_t id) const {
    if (g_targetRunState != kRunStopped) return false;
    switch (id) {
        case kCmdBreakSet: return BreakCount() <= kUserBreakMax;
        case kCmdBreakToggle:
        case kCmdBreakDelete:
        case kCmdBreakDeleteAll:
        case kCmdBreakSave: return BreakCount() > 0;
        case kCmdBreakLoad: return !BrkSavedText().empty();
        default: return false;
    }
}

std::string BreakModel::ToggleLabel() const {
    // The line is fetched from the engine just when the cursor is on a break point; otherwise the
    // label offers to enable.
    const bool enabled = BreakCount() > 0 && CursorItem() > 0 && BreakLineReadBack(Line(CursorItem())).enabled;
    return std::string(StringTableEntry(enabled ? kStringBreakDisable : kStringBreakEnable));
}

bool BreakModel::BeginSetBreakPoint() {
    if (!EngCheckNotRunning()) return false;
    if (BreakCount() >= kBreakSlotsShown) {
        host_.Beep();
        return false;
    }
    return true;
}

bool BreakModel::DialogOk(std::string_view address, std::string_view passCount, std::string_view command) {
    // The engine answers 0 for success, and true is what lets the dialog close.
    return EngRunGuiRequest(BreakPointText(address, passCount, command).c_str(), kGuiBreakSet) == 0;
}

void BreakModel::EndSetBreakPoint() {
    // The count must be read first: after the very first break point the old count is still 0, and
    // Operation would beep instead of updating.
    ReadCount();
    Operation(kBreakUpdateOnly | 1);
}

bool BreakModel::Key(ListAction action) {
    switch (action) {
        case ListAction::KeyDel: return Command(kCmdBreakDelete);
        case ListAction::KeyF3: return Command(kCmdBreakDeleteAll);
        case ListAction::KeyF4: return Command(kCmdBreakSave);
        case ListAction::KeyF6: return Command(kCmdBreakLoad);
        case ListAction::KeyF9:
        case ListAction::ActivateLine: return Command(kCmdBreakToggle);
        default: return false;
    }
}
