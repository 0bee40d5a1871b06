/*
 * Asks for one line of text with a history and hands it to the caller's function, which decides
 * whether the dialog closes. Both dialogs run through RunTextDialog and differ in resource, help
 * page, history and starting text.
 */
#include "app/ins_dialogs.h"

#include <QComboBox>

#include "app/history_dialog.h"
#include "app/shell_globals.h"
#include "gui/gui_text.h"

namespace {

constexpr uint16_t kRangeResource = 101;
constexpr uint16_t kChangeResource = 102;
constexpr int kText = 100;
constexpr uint32_t kHelpRange = 1031;
constexpr uint32_t kHelpChange = 1024;

bool RunTextDialog(QWidget* parent, uint16_t resource, uint32_t help, int history, const std::string& text,
                   const InsAccept& accept) {
    HistoryDialog dialog(parent, resource, help);
    // A reference, so what is remembered goes into the shared history.
    std::vector<std::string>& entries = g_inputHistories[history];
    QComboBox* combo = dialog.HistoryCombo(kText, entries, text);
    dialog.OnOk([&] {
        // Remembered before it is judged, so a refused text can be picked again and corrected.
        GuiRememberComboText(combo, entries);
        return accept(GuiToCp932(combo->currentText()));
    });
    return dialog.Run() == kIdOk;
}

}  // namespace

bool GuiInsRngDialog(QWidget* parent, const std::string& range, const InsAccept& setRange) {
    return RunTextDialog(parent, kRangeResource, kHelpRange, kHistoryInspectRange, range, setRange);
}

bool GuiInsChgDialog(QWidget* parent, const InsAccept& change) {
    return RunTextDialog(parent, kChangeResource, kHelpChange, kHistoryInspectValue, "", change);
}
