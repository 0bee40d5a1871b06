// The register window (kind 2): the register display, one register a line,
// its edits (change, initial value, increment, decrement) and its display
// options.
#pragma once

#include "windows/core/list_view.h"
#include "windows/core/window_host.h"

enum RegisterCommand : uint16_t {
    kCmdRegChange = 454,
    kCmdRegInit = 455,
    kCmdRegIncrement = 456,
    kCmdRegDecrement = 457,
    kCmdRegDecimal = 458,
    kCmdRegMemory = 459,
    kCmdRegSymbol = 460,
    kCmdRegSystem = 489,
};

class RegisterModel : public ListView {
public:
    explicit RegisterModel(WindowHost& host) : host_(host) {}
    uint16_t LineText(uint16_t row, uint64_t item, std::string& text) override;
    void Refresh(bool recompute) override;

    // A command of the menu (or its key): false when refused (a beep, or
    // the not-running notice).
    bool Command(uint16_t id);
    bool Enabled(uint16_t id) const;
    bool Checked(uint16_t id) const;
    // F3, F6, F7, F9, Enter and double click.
    bool Key(ListAction action);

private:
    bool Edit(int mode);
    WindowHost& host_;
};
