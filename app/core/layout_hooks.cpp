/*
 * Holds the table of window and board callbacks and gives each entry a working default.
 * AppInstallLayoutHooks completes the caller's table from the defaults and then replaces
 * g_layoutHooks as a whole, so code that calls an entry needs no test for an empty function.
 */
#include "app/core/layout_hooks.h"

#include <string>

#include "app/core/abort_flags.h"
#include "execution/board_wrappers.h"
#include "platform/host.h"

LayoutHooks g_layoutHooks = AppDefaultLayoutHooks();
uint16_t g_abortFlags = 0;

LayoutHooks AppDefaultLayoutHooks() {
    LayoutHooks hooks;
    hooks.closeInspectWindows = [] {};
    hooks.hasWindow = [](int) { return false; };
    hooks.applyLayout = [](int, int) {};
    hooks.windowState = [](int) { return WindowState::kNormal; };
    hooks.savePlacement = [](int) {};
    hooks.frameRect = [] { return LayoutRect{}; };
    hooks.clientRect = [] { return LayoutRect{}; };
    hooks.arrangeIcons = [] {};
    // The views need not end in a NUL, so each is copied into a string for c_str().
    hooks.errorBox = [](std::string_view caption, std::string_view text) {
        HostMessageBox(std::string(caption).c_str(), std::string(text).c_str(), kBoxOk | kBoxIconExclamation);
    };
    hooks.openBoard = [] { return BrdConnect(); };
    return hooks;
}

void AppInstallLayoutHooks(LayoutHooks hooks) {
    LayoutHooks defaults = AppDefaultLayoutHooks();
    auto fill = [](auto& entry, auto& fallback) {
        // An empty std::function throws when called. The default goes in here, not the hook
        // installed earlier.
        if (!entry) entry = std::move(fallback);
    };
    fill(hooks.closeInspectWindows, defaults.closeInspectWindows);
    fill(hooks.hasWindow, defaults.hasWindow);
    fill(hooks.applyLayout, defaults.applyLayout);
    fill(hooks.windowState, defaults.windowState);
    fill(hooks.savePlacement, defaults.savePlacement);
    fill(hooks.frameRect, defaults.frameRect);
    fill(hooks.clientRect, defaults.clientRect);
    fill(hooks.arrangeIcons, defaults.arrangeIcons);
    fill(hooks.errorBox, defaults.errorBox);
    fill(hooks.openBoard, defaults.openBoard);
    g_layoutHooks = std::move(hooks);
}
