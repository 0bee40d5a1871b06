/*
 * Runs a dialog that hands its number back through the caller's reference. OK sends the text to
 * the engine, takes the result from the shared request record and then lets the base class end the
 * dialog.
 */
#include "windows/hist_fadr_dialog.h"

#include <QLineEdit>
#include <string>

#include "app/engine_bridge.h"
#include "app/help.h"
#include "engine/gui_request.h"
#include "engine/request.h"
#include "gui/dialog_base.h"

namespace {

constexpr uint16_t kDialogFrameNumber = 118;
constexpr int kIdNumber = 100;
constexpr int kTextLimit = 29;
constexpr uint32_t kHelpFrameNumber = 1070;

class HistFadrDialog : public DialogBase {
public:
    HistFadrDialog(QWidget* parent, uint32_t& frameNumber)
        : DialogBase(parent, kDialogFrameNumber), frame_(frameNumber) {
        // Without a line edit under this id the limit and the focus are skipped.
        if (auto* edit = dynamic_cast<QLineEdit*>(Control(kIdNumber))) {
            edit->setMaxLength(kTextLimit);
            edit->setFocus();
        }
        SetHelp([] { GuiShowHelpContext(kHelpFrameNumber); });
        GuiCenterOverFrame(this);
    }

protected:
    void ButtonPressed(int id) override {
        if (id == kIdOk) {
            const std::string text = ItemText(kIdNumber);
            // Returning before the base class sees OK is what holds the dialog open. Typing 12
            // sends "0,12"; on an error the caller's number stays as it was.
            if (text.empty() || GuiRunRequest(("0," + text).c_str(), kGuiEvaluate) != 0) return;
            // The count is the evaluation's second word.
            frame_ = g_engineRequest.param2;
        }
        DialogBase::ButtonPressed(id);
    }

private:
    uint32_t& frame_;
};

}  // namespace

bool GuiHistFadrDialog(QWidget* parent, uint32_t& frameNumber) {
    HistFadrDialog dialog(parent, frameNumber);
    return dialog.Run() == kIdOk;
}
