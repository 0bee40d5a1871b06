// The backtrace window (kind 5): the call chain, innermost first, each entry
// shown through the window's column filter, and a frame sent to the code
// window.
#pragma once

#include <string>
#include <string_view>

#include "windows/core/list_view.h"
#include "windows/core/window_host.h"

enum BacktraceCommand : uint16_t {
    kCmdBacktraceInspect = 423,
    kCmdBacktraceSource = 468,
    kCmdBacktraceAddress = 469,
};

enum BacktraceViewBit : uint16_t {
    kBacktraceViewSource = 0x01,   // the 20-character source column
    kBacktraceViewAddress = 0x02,  // the address word
};
// The backtrace window's display word, kept with its layout.
// Written by BacktraceModel::Command and the window's layout.
extern uint16_t g_backtraceViewBits;

// An entry as the window shows it: the source column when asked for, the
// separator (character 20), the address word when asked for (it ends at the
// first character whose code, as a signed byte, is 32 or below), the rest.
std::string BacktraceShownText(std::string_view entry, uint16_t bits);

class BacktraceModel : public ListView {
public:
    explicit BacktraceModel(WindowHost& host) : host_(host) {}
    uint16_t LineText(uint16_t row, uint64_t item, std::string& text) override;
    // Reads the chain again and takes its count.
    void Refresh(bool recompute) override;
    // The window becomes active: the chain is rebuilt.
    void Activate();
    // InspectFrame (423, F6, Tab, Enter, double click) and the toggles.
    bool Command(uint16_t id);
    bool Checked(uint16_t id) const;
    bool Key(ListAction action);

private:
    WindowHost& host_;
};
