/*
 * Lists entries that the engine hands over one at a time and gives the chosen one back. The
 * constructor resumes the engine once for each entry and copies the work text before the next
 * resume replaces it, so the engine must be waiting in this request. After the dialog has run, the
 * answer goes into the request and the work text.
 */
#include "app/hist_sym_ext_dialog.h"

#include <QFontDatabase>
#include <algorithm>
#include <cstring>

#include "app/engine_bridge.h"
#include "app/help.h"
#include "app/vd_list_box.h"
#include "engine/work_text.h"
#include "gui/dialog_base.h"
#include "gui/gui_text.h"

namespace {

constexpr uint16_t kDialogLineList = 113;
constexpr uint16_t kStringHistoryCaption = 1019, kStringCompletionCaption = 1020;
constexpr uint32_t kHelpHistory = 1009, kHelpCompletion = 1012;
constexpr std::size_t kNumberColumn = 5;
constexpr std::size_t kEntryLimit = 1023;

class HistSymExtDialog : public DialogBase {
public:
    HistSymExtDialog(QWidget* parent, bool history, uint32_t count)
        : DialogBase(parent, kDialogLineList), history_(history), list_(new VDListBox(this)) {
        setWindowTitle(GuiString(history ? kStringHistoryCaption : kStringCompletionCaption));
        list_->setGeometry(12, 12, 316, 236);
        list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // Each resume leaves the next entry in the work text.
        for (uint32_t i = 0; i < count; ++i) {
            // If the engine cannot go on, the list keeps the entries collected so far.
            if (!GuiResumeEngine()) break;
            // The length is bounded by the buffer, so a text that fills it without a terminator is
            // still read correctly.
            std::string entry(g_engineShared.workText.data(),
                              strnlen(g_engineShared.workText.data(), g_engineShared.workText.size()));
            if (history) {
                char number[16];
                // Numbers count down: three entries get "  3: ", "  2: " and "  1: ". Up to 999
                // the prefix is five characters, the width that ButtonPressed cuts off again.
                std::snprintf(number, sizeof number, "%3u: ", count - i);
                entry = number + entry;
            }
            list_->addItem(GuiFromCp932(entry));
        }
        // The history starts on its last row, number 1, and the completions on their first.
        if (list_->count() > 0) list_->setCurrentRow(history ? list_->count() - 1 : 0);
        QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ButtonPressed(kIdOk); });
        SetHelp([history] { GuiShowHelpContext(history ? kHelpHistory : kHelpCompletion); });
        GuiCenterOverFrame(this);
        list_->setFocus();
    }
    std::string chosen;
    bool taken = false;

protected:
    void ButtonPressed(int id) override {
        // OK with no current row closes the dialog but leaves taken false, so it counts as a
        // cancel.
        if (id == kIdOk && list_->currentItem()) {
            chosen = GuiToCp932(list_->currentItem()->text());
            if (history_) chosen.erase(0, std::min(chosen.size(), kNumberColumn));
            // The limit applies after the number is removed, so the prefix takes nothing from the
            // entry.
            chosen.resize(std::min(chosen.size(), kEntryLimit));
            taken = true;
        }
        DialogBase::ButtonPressed(id);
    }

private:
    bool history_;
    VDListBox* list_;
};

}  // namespace

void GuiHistSymExtDialog(QWidget* parent, EngineRequest& request) {
    HistSymExtDialog dialog(parent, request.param1 != 0, request.param2);
    dialog.Run();
    request.param3 = dialog.taken ? 1 : 0;
    if (dialog.taken) EngPutWorkText(dialog.chosen);
}
