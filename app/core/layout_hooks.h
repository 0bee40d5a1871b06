// What the project file's reader and the re-size mode need from the frame
// and its windows. The desktop's frame installs the real routines before it
// reads the project file; until then every window hook acts as if no window
// existed, a box goes to the host's message box and the board is opened with
// BrdConnect.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "app/core/window_layout.h"

enum class WindowState : uint8_t { kNormal, kMinimised, kMaximised };

struct LayoutHooks {
    // Closes every inspect window (the oldest takes the newer ones with it).
    std::function<void()> closeInspectWindows;
    // Whether the window of a kind (0 to 13) exists.
    std::function<bool(int kind)> hasWindow;
    // The window's TVDWindow::ApplyLayout with mode 1 or 2.
    std::function<void(int kind, int mode)> applyLayout;
    // The state of a window (0 to 13) or of the frame (14).
    std::function<WindowState(int kind)> windowState;
    // The window's own placement report (AppRecordPlacement through its real
    // rectangle), which may move it.
    std::function<void(int kind)> savePlacement;
    // The frame's window rectangle (screen) and the MDI client's window
    // rectangle (its size is what counts).
    std::function<LayoutRect()> frameRect;
    std::function<LayoutRect()> clientRect;
    // Arranges the icons of the minimised children.
    std::function<void()> arrangeIcons;
    // An error box: caption and text in code page 932, stop icon,
    // task-modal, OK alone.
    std::function<void(std::string_view caption, std::string_view text)> errorBox;
    // Opens the board at the end of the first reading of %SYS; 0 on success.
    std::function<int()> openBoard;
};

// Written by AppInstallLayoutHooks (the frame's at start).
extern LayoutHooks g_layoutHooks;
LayoutHooks AppDefaultLayoutHooks();
// Installs `hooks`; entries left empty get their defaults.
void AppInstallLayoutHooks(LayoutHooks hooks);
