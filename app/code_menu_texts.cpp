/*
 * Relabels a popup's items just before it shows. The active window's own InitMenuPopup goes first,
 * so the two texts set here win for a code window.
 */
#include "app/code_menu_texts.h"

#include <QMenu>

#include "app/core/window_layout.h"
#include "app/shell_globals.h"
#include "app/window_base.h"
#include "execution/code_view.h"
#include "gui/gui_text.h"
#include "gui/menus.h"

namespace {

constexpr uint16_t kCommandCodeSwitch = 445;
constexpr uint16_t kCommandLineDialog = 446;
// Source mode's texts; the other mode's follow each.
constexpr uint16_t kStringToAssembler = 1001;
constexpr uint16_t kStringToLine = 1003;

}  // namespace

void GuiInitMenuPopup(QMenu* menu) {
    if (g_activeKind < kChildKinds && g_windowsByKind[g_activeKind]) g_windowsByKind[g_activeKind]->InitMenuPopup(menu);
    if (g_activeKind != kKindCode && g_activeKind != kKindCode1) return;
    // The second text of a pair has the next id: outside source mode the items get strings 1002
    // and 1004.
    const uint16_t other = g_codeView.mode == kCodeSource ? 0 : 1;
    for (QAction* action : menu->actions()) {
        const std::optional<uint16_t> id = GuiActionCommand(action);
        if (id == kCommandCodeSwitch) action->setText(GuiString(kStringToAssembler + other));
        if (id == kCommandLineDialog) action->setText(GuiString(kStringToLine + other));
    }
}
