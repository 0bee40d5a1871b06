/*
 * Lets the user pick a module from g_moduleChoice and returns the row picked, or kModuleNoChoice
 * when the dialog ends without OK or no row is current.
 */
#include "app/module_dialog.h"

#include "app/help.h"
#include "app/vd_list_box.h"
#include "execution/module_choice.h"
#include "execution/window_services.h"
#include "gui/dialog_base.h"
#include "gui/gui_text.h"

namespace {

constexpr uint16_t kDialogModules = 105;
constexpr uint32_t kHelpModules = 1073;

class ModuleDialog : public DialogBase {
public:
    ModuleDialog(QWidget* parent, uint16_t selected) : DialogBase(parent, kDialogModules), list_(new VDListBox(this)) {
        list_->setGeometry(12, 30, 160, 208);
        const ModuleChoice& c = g_moduleChoice;
        // Rows follow c.order, so the answer is a position in that order and not a module index:
        // with order {2, 0, 1}, row 0 shows module 2.
        for (uint16_t k = 0; k < c.count; ++k)
            list_->addItem(GuiFromCp932(EngGetModuleFileName(c.modules[c.order[k]])));
        if (selected < c.count) list_->setCurrentRow(selected);
        QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ButtonPressed(kIdOk); });
        SetHelp([] { GuiShowHelpContext(kHelpModules); });
        GuiCenterOverFrame(this);
        list_->setFocus();
    }
    uint16_t choice = kModuleNoChoice;

protected:
    void ButtonPressed(int id) override {
        // Double-click comes here too. The choice is stored before the base class handles the
        // button; currentRow is negative when nothing is selected.
        if (id == kIdOk)
            choice = list_->currentRow() < 0 ? kModuleNoChoice : static_cast<uint16_t>(list_->currentRow());
        DialogBase::ButtonPressed(id);
    }

private:
    VDListBox* list_;
};

}  // namespace

uint16_t GuiModuleDialog(QWidget* parent, uint16_t selected) {
    ModuleDialog dialog(parent, selected);
    dialog.Run();
    return dialog.choice;
}
