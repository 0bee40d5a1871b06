/*
 * Asks for a search text and a direction and hands both back through references to the caller's
 * variables, which must outlive the dialog. The constructor consumes the mode word, ButtonPressed
 * writes the answers, and GuiRunFindDialog reduces the outcome to true for OK.
 */
#include "app/find_dialog.h"

#include <QComboBox>

#include "app/help.h"
#include "app/shell_globals.h"
#include "gui/gui_text.h"

namespace {

enum FindControl : int { kFieldText = 100, kRadioTowardStart = 102, kRadioTowardEnd = 103 };
constexpr uint32_t kFindHelpContext = 1076;

}  // namespace

FindDialog::FindDialog(QWidget* parent, uint16_t& searchMode, std::string& text)
    : DialogBase(parent, kFindDialog), searchMode_(searchMode), text_(text) {
    GuiCenterOverFrame(this);
    SetHelp([] { GuiShowHelpContext(kFindHelpContext); });
    EnableItem(kRadioTowardStart, (searchMode & kSearchEndOnly) == 0);
    EnableItem(kRadioTowardEnd, true);
    SetChecked((searchMode & kSearchTowardEnd) ? kRadioTowardEnd : kRadioTowardStart, true);
    // Cleared only after the radio buttons have been set from it: 0x8001, for example, disables
    // the start button and checks the end one.
    searchMode = 0;
    if (auto* combo = dynamic_cast<QComboBox*>(Control(kFieldText))) {
        for (const std::string& h : g_inputHistories[kHistorySearch]) combo->addItem(GuiFromCp932(h));
        combo->setFocus();
    }
}

void FindDialog::ButtonPressed(int id) {
    if (id != kIdOk) {
        DialogBase::ButtonPressed(id);
        return;
    }
    if (auto* combo = dynamic_cast<QComboBox*>(Control(kFieldText)))
        GuiRememberComboText(combo, g_inputHistories[kHistorySearch]);
    text_ = ItemText(kFieldText);
    // The caller's text is already overwritten here, so it is left empty when the dialog ends as
    // cancelled this way.
    if (text_.empty()) {
        EndDialog(kIdCancel);
        return;
    }
    searchMode_ = IsChecked(kRadioTowardEnd) ? kSearchTowardEnd : 0;
    EndDialog(kIdOk);
}

bool GuiRunFindDialog(QWidget* parent, uint16_t& searchMode, std::string& text) {
    FindDialog dialog(parent, searchMode, text);
    return dialog.Run() == kIdOk;
}
