/*
 * Asks for a break point and passes the typed address, pass count and command to the caller's
 * setter. GuiBreakPointDialog keeps the dialog on its stack and runs it; OK arrives in
 * ButtonPressed, where the setter's answer decides whether the dialog may end. The address box is
 * filled from a shared history, which OK also updates.
 */
#include "windows/break_point_dialog.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/help.h"
#include "app/shell_globals.h"
#include "gui/dialog_base.h"
#include "gui/gui_text.h"

namespace {

constexpr uint16_t kDialogBreakPoint = 116;
constexpr int kIdAddress = 100, kIdPassCount = 101, kIdCommand = 102;
constexpr int kTextLimit = 30, kCommandLimit = 127;
constexpr int kHistoryBreakAddress = 3;
constexpr uint32_t kHelpBreakPoint = 1051;
constexpr char kCaption[] = "ﾌﾞﾚｰｸﾎﾟｲﾝﾄの設定";

class BreakPointDialog : public DialogBase {
public:
    BreakPointDialog(QWidget* parent, const BreakPointSetter& set) : DialogBase(parent, kDialogBreakPoint), set_(set) {
        setWindowTitle(QString::fromUtf8(kCaption));
        if (auto* combo = dynamic_cast<QComboBox*>(Control(kIdAddress))) {
            for (const std::string& h : g_inputHistories[kHistoryBreakAddress]) combo->addItem(GuiFromCp932(h));
            // Adding the first entry to an empty combo box selects it, so the text is cleared to
            // let the address start blank.
            combo->setEditText({});
            combo->lineEdit()->setMaxLength(kTextLimit);
            combo->setFocus();
        }
        if (auto* edit = dynamic_cast<QLineEdit*>(Control(kIdPassCount))) edit->setMaxLength(kTextLimit);
        if (auto* edit = dynamic_cast<QLineEdit*>(Control(kIdCommand))) edit->setMaxLength(kCommandLimit);
        SetItemText(kIdPassCount, "1");
        SetHelp([] { GuiShowHelpContext(kHelpBreakPoint); });
        GuiCenterOverFrame(this);
    }

protected:
    void ButtonPressed(int id) override {
        if (id == kIdOk) {
            // The address enters the history before the setter judges it, so a refused address is
            // remembered too.
            if (auto* combo = dynamic_cast<QComboBox*>(Control(kIdAddress)))
                GuiRememberComboText(combo, g_inputHistories[kHistoryBreakAddress]);
            // Leaving before the base handler runs keeps the dialog open with its texts intact.
            if (!set_(ItemText(kIdAddress), ItemText(kIdPassCount), ItemText(kIdCommand))) return;
        }
        DialogBase::ButtonPressed(id);
    }

private:
    // Refers to the caller's setter, which must outlive the dialog.
    const BreakPointSetter& set_;
};

}  // namespace

bool GuiBreakPointDialog(QWidget* parent, const BreakPointSetter& set) {
    BreakPointDialog dialog(parent, set);
    return dialog.Run() == kIdOk;
}
