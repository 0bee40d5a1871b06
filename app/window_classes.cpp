/*
 * Keeps one factory per window kind; GuiMakeWindow calls it, and a kind without one, or out of
 * range, gets a plain TVDWindow.
 */
#include "app/window_classes.h"

#include <array>

#include "app/core/window_layout.h"
#include "app/window_base.h"

namespace {
std::array<WindowClass, kChildKinds> g_classes;
}

void GuiInstallWindowClass(uint16_t kind, WindowClass make) {
    if (kind < kChildKinds) g_classes[kind] = std::move(make);
}

TVDWindow* GuiMakeWindow(uint16_t kind, const QString& title) {
    if (kind < kChildKinds && g_classes[kind]) return g_classes[kind](kind, title);
    return new TVDWindow(kind, title);
}
