/*
 * Shows a fixed number of stack lines read from the engine, with two optional columns kept as bits
 * in g_stackViewBits.
 */
#include "windows/core/stack_model.h"

#include <array>

#include "engine/messages.h"
#include "engine/retmain.h"
#include "execution/stack_window.h"

namespace {

// Zero for other ids makes Command refuse them before the run-state check, and makes Checked false
// because the mask is empty.
uint16_t BitOf(uint16_t id) {
    return id == kCmdStackSymbol ? kStackViewSymbol : id == kCmdStackAddress ? kStackViewAddress : 0;
}

}  // namespace

StackModel::StackModel() { itemCount = kStackWindowLines; }

uint16_t StackModel::LineText(uint16_t row, uint64_t item, std::string& text) {
    if (BaseLineText(item, text)) return kLineNormal;
    std::array<char, 1024> line{};
    EngCallBracketed([&] { StkWindowLine(line.data(), line.size(), static_cast<int>(item)); });
    text = line.data();
    return row == cursorRow ? kLineCursor : kLineNormal;
}

bool StackModel::Command(uint16_t id) {
    const uint16_t bit = BitOf(id);
    if (bit == 0 || !EngCheckNotRunning()) return false;
    g_stackViewBits ^= bit;
    // The line count is fixed, so redrawing is enough.
    RedrawAll();
    return true;
}

bool StackModel::Checked(uint16_t id) const { return (g_stackViewBits & BitOf(id)) != 0; }
