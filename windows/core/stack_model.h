// The stack window (kind 3): 128 words above the stack pointer, with their
// symbol and address columns as its display word asks.
#pragma once

#include "windows/core/list_view.h"

enum StackCommand : uint16_t {
    kCmdStackSymbol = 470,
    kCmdStackAddress = 471,
};

class StackModel : public ListView {
public:
    StackModel();
    uint16_t LineText(uint16_t row, uint64_t item, std::string& text) override;
    // 470, 471 (F6, F7): false when refused while the target runs.
    bool Command(uint16_t id);
    bool Checked(uint16_t id) const;
};
