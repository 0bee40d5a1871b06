/*
 * Fills the three text items of dialog 100 from one AppAboutTexts result and runs the box; the
 * dialog is a local, so it is gone on return.
 */
#include "app/about_dialog.h"

#include "app/core/version_text.h"
#include "gui/dialog_base.h"

namespace {
constexpr uint16_t kAboutDialog = 100;
enum AboutField : int { kFieldProduct = 100, kFieldVersion = 101, kFieldNotice = 102 };
}  // namespace

void RunAboutDialog(QWidget* parent) {
    DialogBase dialog(parent, kAboutDialog);
    GuiCenterOverFrame(&dialog);
    const AboutTexts texts = AppAboutTexts();
    dialog.SetItemText(kFieldProduct, texts.productName);
    dialog.SetItemText(kFieldVersion, texts.version);
    dialog.SetItemText(kFieldNotice, texts.legalNotice);
    dialog.Run();
}
