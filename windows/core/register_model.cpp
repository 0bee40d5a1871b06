/*
 * Lists the register display line by line and turns menu commands and keys into edits of the
 * cursor's line or flips of display options. Keys go through the same command path as the menu, so
 * both meet the same run-state check. The options live in the global g_regDisplayFlags, which the
 * menu checks read back. Line texts and the line count come from the engine within bracketed
 * calls.
 */
#include "windows/core/register_model.h"

#include <array>
#include <string_view>

#include "engine/messages.h"
#include "engine/retmain.h"
#include "engine/run_state.h"
#include "execution/register_window.h"
#include "execution/registers.h"

namespace {

struct Toggle {
    uint16_t id;
    uint16_t bit;
};
constexpr std::array kToggles{
    Toggle{kCmdRegDecimal, kRegShowDecimal},
    Toggle{kCmdRegMemory, kRegShowPointee},
    Toggle{kCmdRegSymbol, kRegShowSymbol},
    Toggle{kCmdRegSystem, kRegShowSystem},
};

// Null for an id that is no display option; Command and Checked both rely on that to reject it.
const Toggle* FindToggle(uint16_t id) {
    for (const Toggle& t : kToggles) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

}  // namespace

uint16_t RegisterModel::LineText(uint16_t row, uint64_t item, std::string& text) {
    if (BaseLineText(item, text)) return kLineNormal;
    // Zero-filled, so the text is a valid empty string if nothing is written.
    std::array<char, 1024> line{};
    EngCallBracketed([&] { RegWindowLine(line.data(), line.size(), static_cast<int>(item)); });
    text = line.data();
    return row == cursorRow ? kLineCursor : kLineNormal;
}

// The argument is ignored: the count is read anew and the base is told to recompute each time.
void RegisterModel::Refresh(bool) {
    int count = 0;
    EngCallBracketed([&] { count = RegWindowLineCount(); });
    itemCount = static_cast<uint64_t>(count);
    ListView::Refresh(true);
}

bool RegisterModel::Edit(int mode) {
    if (!EngCheckNotRunning()) return false;
    int done = 0;
    // The item is the one under the cursor (16-bit, as the edit entry counts lines).
    const int line = static_cast<uint16_t>(CursorItem());
    EngCallBracketed([&] { done = RegWindowEditLine(mode, line); });
    // Redrawn before the result is looked at, so the row is painted again after a refused edit
    // too.
    RedrawRow(cursorRow);
    if (done) return true;
    host_.Beep();
    return false;
}

bool RegisterModel::Command(uint16_t id) {
    switch (id) {
        case kCmdRegChange: return Edit(0);
        case kCmdRegInit: return Edit(kRegClear);
        case kCmdRegIncrement: return Edit(kRegIncrement);
        case kCmdRegDecrement: return Edit(kRegDecrement);
        default: break;
    }
    const Toggle* toggle = FindToggle(id);
    // An unknown id is rejected before the run state is asked.
    if (!toggle || !EngCheckNotRunning()) return false;
    g_regDisplayFlags ^= toggle->bit;
    // The system section changes the line count; the others only the text.
    if (id == kCmdRegSystem) {
        // Refresh reads the line count again, which a plain redraw would not do.
        Refresh(true);
    } else {
        RedrawAll();
    }
    return true;
}

bool RegisterModel::Enabled(uint16_t id) const {
    if (g_targetRunState != kRunStopped) return false;
    // The line's content matters only for increment and decrement; the other commands are enabled
    // whenever the target is stopped.
    if (id != kCmdRegIncrement && id != kCmdRegDecrement) return true;
    // The cursor item's line read now: a text kept from the last paint may
    // be another state's.
    std::array<char, 1024> line{};
    const int n = static_cast<uint16_t>(CursorItem());
    EngCallBracketed([&] { RegWindowLine(line.data(), line.size(), n); });
    // Only a line that is exactly "F" disables the two; a longer line starting with F does not.
    return std::string_view(line.data()) != "F";
}

bool RegisterModel::Checked(uint16_t id) const {
    const Toggle* toggle = FindToggle(id);
    return toggle && (g_regDisplayFlags & toggle->bit) != 0;
}

// Returns what the command returns, so false means either a refused command or an action with no
// entry here.
bool RegisterModel::Key(ListAction action) {
    switch (action) {
        case ListAction::KeyF3: return Command(kCmdRegInit);
        case ListAction::KeyF6: return Command(kCmdRegSymbol);
        case ListAction::KeyF7: return Command(kCmdRegMemory);
        case ListAction::KeyF9: return Command(kCmdRegDecimal);
        case ListAction::ActivateLine: return Command(kCmdRegChange);
        default: return false;
    }
}
