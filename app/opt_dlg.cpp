/*
 * Loads the execution mode and the exact-names switch into a modal dialog's controls and writes
 * both globals back together on OK; the other buttons go to the base class.
 */
#include "app/opt_dlg.h"

#include "app/help.h"
#include "symbols/public_symbols.h"
#include "symbols/value_option.h"

namespace {

// The radios of modes 0, 1 and 2.
constexpr int kModeRadios[] = {103, 102, 101};
constexpr int kCaseCheck = 105;
constexpr uint32_t kOptionHelpContext = 74;
constexpr uint16_t kKeptModeBits = 0x00F0;

}  // namespace

TOptDlg::TOptDlg(QWidget* parent) : DialogBase(parent, kOptionDialog) {
    GuiCenterOverFrame(this);
    SetHelp([] { GuiShowHelpContext(kOptionHelpContext); });
    const uint16_t mode = g_displayOptions & kExecutionModeMask;
    // Modes 3 to 15 have no radio, so none is checked for them.
    if (mode < std::size(kModeRadios)) SetChecked(kModeRadios[mode], true);
    SetChecked(kCaseCheck, g_symExactNames != 0);
}

void TOptDlg::ButtonPressed(int id) {
    if (id != kIdOk) {
        DialogBase::ButtonPressed(id);
        return;
    }
    // Starting from the present mode keeps one that has no radio when OK finds none checked.
    uint16_t mode = g_displayOptions & kExecutionModeMask;
    for (uint16_t m = 0; m < std::size(kModeRadios); ++m)
        if (IsChecked(kModeRadios[m])) mode = m;
    // For example 0x1234 with mode 1 chosen keeps 0x30 and becomes 0x0031.
    g_displayOptions = static_cast<uint16_t>((g_displayOptions & kKeptModeBits) | mode);
    g_symExactNames = IsChecked(kCaseCheck) ? 1 : 0;
    EndDialog(kIdOk);
}

void GuiRunOptDlg(QWidget* parent) {
    TOptDlg dialog(parent);
    dialog.Run();
}
