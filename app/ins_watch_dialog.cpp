/*
 * Asks for an expression, with the caption, label and help page chosen by the mode, and returns
 * the text through the caller's string.
 */
#include "app/ins_watch_dialog.h"

#include <QComboBox>

#include "app/history_dialog.h"
#include "app/shell_globals.h"
#include "gui/gui_text.h"
#include "resources/message_ids.h"

namespace {

constexpr uint16_t kInsWatchResource = 115;
enum InsWatchControl : int { kLabel = 100, kExpression = 101 };
constexpr uint32_t kHelpInspect = 1003;
constexpr uint32_t kHelpWatch = 1006;

}  // namespace

bool GuiInsWatchString(QWidget* parent, InsWatchMode mode, std::string& text) {
    text.clear();
    const bool inspect = mode == kInsWatchInspect;
    HistoryDialog dialog(parent, kInsWatchResource, inspect ? kHelpInspect : kHelpWatch);
    dialog.setWindowTitle(GuiString(inspect ? kStringInspectCaption : kStringWatchCaption));
    dialog.SetItemText(kLabel, GuiLoadString(inspect ? kStringInspectLabel : kStringWatchLabel));
    // Both modes use the same history, so an expression entered for a watch is offered for
    // inspecting too.
    std::vector<std::string>& history = g_inputHistories[kHistoryExpression];
    QComboBox* combo = dialog.HistoryCombo(kExpression, history, "");
    dialog.OnOk([&] {
        GuiRememberComboText(combo, history);
        text = GuiToCp932(combo->currentText());
        // OK accepts whatever was typed, even nothing, so a true result does not promise a usable
        // expression.
        return true;
    });
    return dialog.Run() == kIdOk;
}
