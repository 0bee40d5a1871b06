/*
 * Asks for a line number or an address and has the engine go there while the dialog is still open.
 * The mode given to the constructor picks caption, label and help page. OK sends the text as a
 * kGuiGoTo request, and the dialog closes with kIdOk once that request returns 0.
 */
#include "app/code_line_dialog.h"

#include <QLineEdit>

#include "app/engine_bridge.h"
#include "app/help.h"
#include "engine/gui_request.h"
#include "gui/dialog_base.h"
#include "gui/gui_text.h"

namespace {

constexpr uint16_t kDialogCodeLine = 114;
constexpr int kIdLabel = 100;
constexpr int kIdText = 101;
constexpr int kTextLimit = 29;
constexpr uint16_t kStringLineLabel = 1012, kStringAddressLabel = 1013;
constexpr uint16_t kStringLineCaption = 1014, kStringAddressCaption = 1015;
constexpr uint32_t kHelpLine = 1063, kHelpAddress = 1000;

class CodeLineDialog : public DialogBase {
public:
    CodeLineDialog(QWidget* parent, bool lineMode) : DialogBase(parent, kDialogCodeLine) {
        setWindowTitle(GuiString(lineMode ? kStringLineCaption : kStringAddressCaption));
        SetItemText(kIdLabel, GuiLoadString(lineMode ? kStringLineLabel : kStringAddressLabel));
        if (auto* edit = dynamic_cast<QLineEdit*>(Control(kIdText))) {
            edit->setMaxLength(kTextLimit);
            edit->setFocus();
        }
        SetHelp([lineMode] { GuiShowHelpContext(lineMode ? kHelpLine : kHelpAddress); });
        GuiCenterOverFrame(this);
    }

protected:
    // An empty text keeps the dialog open; an error of the engine's too.
    void ButtonPressed(int id) override {
        if (id == kIdOk) {
            const std::string text = ItemText(kIdText);
            // The empty test comes first, so no request is sent without text.
            if (text.empty() || GuiRunRequest(text.c_str(), kGuiGoTo) != 0) return;
        }
        DialogBase::ButtonPressed(id);
    }
};

}  // namespace

bool GuiCodeLineDialog(QWidget* parent, bool lineMode) {
    CodeLineDialog dialog(parent, lineMode);
    // The move has already happened when Run returns kIdOk; nothing is left for the caller to
    // send.
    return dialog.Run() == kIdOk;
}
