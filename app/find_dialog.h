// The find dialog (107): the text to find, offered from the find history,
// and the direction, which it reads from and writes into the window's
// search-mode word (bit 0 toward the end; bit 15 set: toward the end only).
#pragma once

#include <cstdint>
#include <string>

#include "gui/dialog_base.h"

inline constexpr uint16_t kFindDialog = 107;
inline constexpr uint16_t kSearchTowardEnd = 0x0001;
inline constexpr uint16_t kSearchEndOnly = 0x8000;

class FindDialog : public DialogBase {
public:
    // Checks the direction from `searchMode` and then clears it, so that a
    // cancelled dialog leaves the next one searching toward the start.
    FindDialog(QWidget* parent, uint16_t& searchMode, std::string& text);

protected:
    // OK keeps the text in the find history and in the caller's text; an
    // empty text ends the dialog as cancelled, any other sets the direction.
    void ButtonPressed(int id) override;

private:
    uint16_t& searchMode_;
    std::string& text_;
};

// Runs the find dialog over `parent`; true when a text was confirmed.
bool GuiRunFindDialog(QWidget* parent, uint16_t& searchMode, std::string& text);
