// The shape of the debug windows' small dialogs: centred over the frame,
// Help at the dialog's context, combo boxes offering a history, and an OK
// that closes the dialog only when its handler accepts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/dialog_base.h"

class HistoryDialog : public DialogBase {
public:
    HistoryDialog(QWidget* parent, uint16_t resource, uint32_t helpContext);
    // Combo box `id` offering `history`, `text` its current text.
    QComboBox* HistoryCombo(int id, const std::vector<std::string>& history, const std::string& text);
    // OK runs `ok`; true closes the dialog.
    void OnOk(std::function<bool()> ok) { ok_ = std::move(ok); }

protected:
    void ButtonPressed(int id) override;

private:
    std::function<bool()> ok_;
};
