// The break window (kind 6): a heading and the user break points, their
// operations handed to the engine as event 0x8300, and the text the break
// point dialog sends.
#pragma once

#include <string>
#include <string_view>

#include "windows/core/list_view.h"
#include "windows/core/window_host.h"

enum BreakCommand : uint16_t {
    kCmdBreakSet = 461,
    kCmdBreakToggle = 462,
    kCmdBreakDelete = 463,
    kCmdBreakDeleteAll = 464,
    kCmdBreakAccess = 465,
    kCmdBreakLoad = 466,
    kCmdBreakSave = 467,
};

// The break-point dialog's command line: address, pass count (at most 30
// characters) and, when given, the command (at most 127), comma-separated,
// the whole cut to 127 characters.
std::string BreakPointText(std::string_view address, std::string_view passCount, std::string_view command);

// A break-point line read back: its number and whether it is enabled.
struct BreakLineState {
    uint16_t number = 0;
    bool enabled = false;
};
BreakLineState BreakLineReadBack(std::string_view line);

class BreakModel : public ListView {
public:
    explicit BreakModel(WindowHost& host);
    uint16_t LineText(uint16_t row, uint64_t item, std::string& text) override;
    void Refresh(bool recompute) override;
    // The break window's update (request 7): with bit 0 of its argument the
    // view goes to the end of the list.
    void RefreshFromRequest(uint32_t argument);

    // The user break points listed (the heading not counted).
    uint16_t BreakCount() const { return itemCount > headerRows ? static_cast<uint16_t>(itemCount - headerRows) : 0; }
    // Commands 462 to 467 (the dialog of 461 is the widget's: it asks
    // BeginSetBreakPoint, runs the dialog, and calls DialogOk and then
    // EndSetBreakPoint). False when refused.
    bool Command(uint16_t id);
    bool Enabled(uint16_t id) const;
    // 462's label (strings 1005 and 1006) by the cursor line's state.
    std::string ToggleLabel() const;
    bool BeginSetBreakPoint();
    // The dialog's OK: true when the break point was set (the dialog closes).
    bool DialogOk(std::string_view address, std::string_view passCount, std::string_view command);
    void EndSetBreakPoint();
    bool Key(ListAction action);

private:
    bool Operation(uint16_t flags);
    void ReadCount();
    WindowHost& host_;
    uint16_t rawCount_ = 0;
};
