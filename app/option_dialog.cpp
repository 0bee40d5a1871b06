/*
 * Runs a modal dialog whose behaviour comes from an array of option items rather than from code
 * for each dialog. The dialog object is both the Qt window and the control interface that its
 * option table reads and writes through, so the table needs no Qt types. User actions on controls
 * go to the table as commands, and OK asks the table to write the items back before the dialog may
 * close. Both public entry points share one runner, and text crosses between CP932 and Qt strings
 * at this boundary.
 */
#include "app/option_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "app/frame.h"
#include "app/core/help_topics.h"
#include "app/help.h"
#include "app/shell_globals.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "gui/dialog_base.h"
#include "gui/gui_text.h"

namespace {

constexpr uint16_t kRegChangeResource = 120;
constexpr uint16_t kRegChangeValue = 100;
// The register command's help page.
constexpr uint16_t kRegChangeHelpTopic = 0xB3 - 0x80;

class TOptDialog : public DialogBase, public OptionControls {
public:
    // The table keeps working on the caller's items while the dialog runs, so the array behind the
    // span must outlive it.
    TOptDialog(QWidget* parent, uint16_t resource, uint32_t helpContext, std::span<OptionItem> items)
        : DialogBase(parent, resource), table_(*this, items) {
        SetCancelId(kOptCancel);
        SetHelp([helpContext] { GuiShowHelpContext(helpContext); });
        for (const OptionItem& item : items) {
            const uint16_t id = item.controlId;
            // Qt emits clicked, and activated below, for user actions only, so the table's own
            // changes through SetChecked and SelectChoice do not come back as commands.
            if (auto* box = dynamic_cast<QCheckBox*>(Control(id)))
                QObject::connect(box, &QCheckBox::clicked, this, [this, id] { table_.Command(id, 0); });
            if (auto* combo = dynamic_cast<QComboBox*>(Control(id)))
                QObject::connect(combo, &QComboBox::activated, this, [this, id] { table_.Command(id, 1); });
        }
        table_.Fill();
        GuiCenterOverFrame(this);
    }

    std::string Text(uint16_t id) override { return ItemText(id); }
    void SetText(uint16_t id, const std::string& text) override { SetItemText(id, text); }
    bool Checked(uint16_t id) override {
        auto* button = dynamic_cast<QAbstractButton*>(Control(id));
        return button && button->isChecked();
    }
    void SetChecked(uint16_t id, bool checked) override {
        if (auto* button = dynamic_cast<QAbstractButton*>(Control(id))) button->setChecked(checked);
    }
    void AddChoice(uint16_t id, const std::string& text) override {
        if (auto* combo = dynamic_cast<QComboBox*>(Control(id))) combo->addItem(GuiFromCp932(text));
    }
    void SelectChoice(uint16_t id, const std::string& text) override {
        // A text that is not in the list gives index -1, which leaves the combo box with nothing
        // selected.
        if (auto* combo = dynamic_cast<QComboBox*>(Control(id)))
            combo->setCurrentIndex(combo->findText(GuiFromCp932(text)));
    }
    std::string SelectedChoice(uint16_t id) override {
        auto* combo = dynamic_cast<QComboBox*>(Control(id));
        return combo ? GuiToCp932(combo->currentText()) : std::string();
    }
    void Enable(uint16_t id, bool enabled) override {
        if (QWidget* control = Control(id)) control->setEnabled(enabled);
    }

protected:
    void ButtonPressed(int id) override {
        if (id == kOptOk) {
            // When an item is refused the dialog stays open, so the user can correct the entry.
            if (table_.WriteBack(true)) EndDialog(kOptOk);
        } else if (id == kOptCancel || id == kOptHelp) {
            DialogBase::ButtonPressed(id);
        } else {
            // Any other button belongs to the table and arrives with the same notification value 0
            // as a check box; a combo box sends 1.
            table_.Command(static_cast<uint16_t>(id), 0);
        }
    }

private:
    OptionTable table_;
};

int RunOptionDialog(uint16_t resource, uint32_t helpContext, std::span<OptionItem> items, const char* title) {
    // Cleared before the dialog is built, so nothing left from an earlier command is taken for
    // this dialog's error.
    g_engineKeyInput.errorWord = 0;
    g_messageBuffer[0] = 0;
    TOptDialog dialog(g_frameWindow, resource, helpContext, items);
    if (title) dialog.setWindowTitle(GuiFromCp932(title));
    return dialog.Run() == kOptOk ? 1 : 0;
}

}  // namespace

int GuiRunOptionDialog(uint16_t resource, uint16_t helpContext, std::span<OptionItem> items) {
    return RunOptionDialog(resource, helpContext, items, nullptr);
}

bool GuiRegChangeDialog(const char* title, uint32_t& value) {
    // The dialog edits a local copy, so the caller's value changes only after a confirmed OK.
    uint32_t edited = value;
    OptionItem item;
    item.controlId = kRegChangeValue;
    item.type = kOptHexWord8;
    item.value = &edited;
    OptionItem items[] = {item};
    if (!RunOptionDialog(kRegChangeResource, AppHelpContext(kRegChangeHelpTopic), items, title)) return false;
    value = edited;
    return true;
}
