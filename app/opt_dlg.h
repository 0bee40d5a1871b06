// The option dialog (108, "各種状態の設定"; command 404 and engine request
// 18): the execution mode, the low 4 bits of the display-option word, and
// whether symbol names distinguish upper and lower case.
#pragma once

#include "gui/dialog_base.h"

inline constexpr uint16_t kOptionDialog = 108;

class TOptDlg : public DialogBase {
public:
    explicit TOptDlg(QWidget* parent);

protected:
    // OK: the checked mode into the low 4 bits of the word, bits 4 to 7 kept
    // and 8 to 15 cleared; the case word 1 or 0.
    void ButtonPressed(int id) override;
};

void GuiRunOptDlg(QWidget* parent);
