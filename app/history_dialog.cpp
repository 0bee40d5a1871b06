/*
 * Sets up the common dialog, fills its combo boxes and holds back OK until the handler given to
 * OnOk returns true.
 */
#include "app/history_dialog.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/help.h"
#include "gui/gui_text.h"

HistoryDialog::HistoryDialog(QWidget* parent, uint16_t resource, uint32_t helpContext) : DialogBase(parent, resource) {
    SetHelp([helpContext] { GuiShowHelpContext(helpContext); });
    GuiCenterOverFrame(this);
}

QComboBox* HistoryDialog::HistoryCombo(int id, const std::vector<std::string>& history, const std::string& text) {
    auto* combo = dynamic_cast<QComboBox*>(Control(id));
    // Gives null when the control is missing or is not a combo box.
    if (combo == nullptr) return nullptr;
    for (const std::string& entry : history) combo->addItem(GuiFromCp932(entry));
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(kDialogTextLimit);
    // Set after the entries, because the first one added would replace the edit text.
    combo->setEditText(GuiFromCp932(text));
    return combo;
}

void HistoryDialog::ButtonPressed(int id) {
    // Other buttons bypass the handler. With no handler set, OK closes at once.
    if (id != kIdOk) {
        DialogBase::ButtonPressed(id);
    } else if (!ok_ || ok_()) {
        EndDialog(kIdOk);
    }
}
