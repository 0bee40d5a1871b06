/*
 * Puts a caller's action behind the OK button of two dialogs: the OK handler passes the typed
 * texts to a callback, and the handler's own result says whether the dialog ends. The go-to box
 * ends once its callback agrees, while the enter box answers no every time and loads the next cell
 * instead. Both add to histories that the caller owns.
 */
#include "app/mem_dialogs.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/history_dialog.h"
#include "gui/gui_text.h"

namespace {

constexpr uint16_t kAddressResource = 103;
constexpr uint16_t kEnterResource = 104;
enum MemDialogControl : int { kAddress = 100, kColumns = 101, kData = 102 };
constexpr uint32_t kHelpAddress = 1066;
constexpr uint32_t kHelpEnter = 1027;

// The limit counts UTF-16 units before the conversion, so the code page 932 bytes can outnumber
// it.
std::string Text(QComboBox* combo) { return GuiToCp932(combo->currentText().left(kDialogTextLimit)); }

}  // namespace

bool GuiMemAdrDialog(QWidget* parent, MemDialogHistories& histories, int32_t columns, const MemGoTo& go) {
    HistoryDialog dialog(parent, kAddressResource, kHelpAddress);
    QComboBox* address = dialog.HistoryCombo(kAddress, histories.address, "");
    if (auto* edit = dynamic_cast<QLineEdit*>(dialog.Control(kColumns))) edit->setMaxLength(kDialogTextLimit);
    dialog.SetItemText(kColumns, std::to_string(columns));
    dialog.OnOk([&] {
        // Remembered before `go` is asked, so a refused address is kept too.
        GuiRememberComboText(address, histories.address);
        return go(Text(address), dialog.ItemText(kColumns));
    });
    return dialog.Run() == kIdOk;
}

void GuiMemEnterDialog(QWidget* parent, MemDialogHistories& histories, const std::string& address,
                       const std::string& data, const MemWrite& write) {
    HistoryDialog dialog(parent, kEnterResource, kHelpEnter);
    QComboBox* addressBox = dialog.HistoryCombo(kAddress, histories.address, address);
    QComboBox* dataBox = dialog.HistoryCombo(kData, histories.data, data);
    std::string shownAddress = address, shownData = data;
    dialog.OnOk([&] {
        const std::string typedAddress = Text(addressBox), typedData = Text(dataBox);
        // Proposed texts accepted unchanged are not remembered, so stepping through cells does not
        // fill the histories; a change in either box remembers both.
        if (typedAddress != shownAddress || typedData != shownData) {
            GuiRememberComboText(addressBox, histories.address);
            GuiRememberComboText(dataBox, histories.data);
        }
        std::string nextAddress, nextData;
        // A refused write leaves both boxes as typed.
        if (!write(typedAddress, typedData, nextAddress, nextData)) return false;
        addressBox->setEditText(GuiFromCp932(nextAddress));
        addressBox->lineEdit()->setSelection(0, 0);
        dataBox->setEditText(GuiFromCp932(nextData));
        dataBox->setFocus();
        shownAddress = nextAddress;
        shownData = nextData;
        return false;
    });
    dataBox->setFocus();
    dialog.Run();
}
