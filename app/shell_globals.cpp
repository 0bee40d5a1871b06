/*
 * Defines the shell's shared words with their start values, and brings a window to the front by
 * its kind.
 */
#include "app/shell_globals.h"

#include <QMdiArea>

#include "app/find_dialog.h"
#include "app/window_base.h"
#include "execution/trace.h"

VD_Frame* g_frameWindow = nullptr;
std::array<TVDWindow*, kChildKinds> g_windowsByKind{};
uint16_t g_activeKind = 0;
TVDWindow* g_currentCodeWindow = nullptr;
uint16_t g_firstPaintDone = 0;
std::array<char, kRowBufferBytes> g_rowTextBuffer{};
std::array<uint8_t, kRowBufferBytes> g_rowAttrBuffer{};
uint32_t g_tickCount = 0;
uint32_t g_contextMenuTick = 0;
uint16_t g_keyHintCode = 0;
uint32_t g_hintMode = kHintsOnEntering;
std::array<std::vector<std::string>, 6> g_inputHistories;
std::function<std::optional<std::string>(TVDWindow& window)> g_askSearchText =
    [](TVDWindow& window) -> std::optional<std::string> {
    std::string text;
    // Whatever was typed is dropped unless the dialog returned true.
    if (!GuiRunFindDialog(&window, window.searchForward, text)) return std::nullopt;
    return text;
};

void GuiActivateWindow(int kind) {
    // The range is tested before the index is used, so a kind of -1 never becomes a huge
    // std::size_t.
    if (kind < 0 || kind >= kChildKinds || g_windowsByKind[static_cast<std::size_t>(kind)] == nullptr) return;
    // Without trace data the history window stays hidden.
    if (kind == kKindHistory && TrcUnavailable()) return;
    TVDWindow* window = g_windowsByKind[static_cast<std::size_t>(kind)];
    if (window->isMinimized()) window->showNormal();
    // A window outside an MDI area has no area to activate it in; it is still restored and given
    // the focus.
    if (window->mdiArea()) window->mdiArea()->setActiveSubWindow(window);
    window->Canvas()->setFocus();
}
