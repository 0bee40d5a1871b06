// The project file "DEZA850ZIV1E.QPJ" is read from the current directory at
// every start and whenever a layout is applied: whatever it holds, each
// section is read and applied through fake windows within its bounds, and the
// layout lines written from what was read read back as the same table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/abort_flags.h"
#include "app/core/layout_hooks.h"
#include "app/core/project_file.h"
#include "engine/options.h"
#include "fuzz/scratch_file.h"

namespace {

void InstallFakeWindows() {
    LayoutHooks hooks;
    hooks.hasWindow = [](int) { return true; };
    hooks.applyLayout = [](int kind, int) { g_layout[kind].rect = {}; };
    hooks.savePlacement = [](int kind) { g_layout[kind].show = kShowNormal; };
    hooks.clientRect = [] { return LayoutRect{0, 0, 1200, 800}; };
    hooks.errorBox = [](std::string_view, std::string_view) {};
    hooks.openBoard = [] { return 0; };
    AppInstallLayoutHooks(std::move(hooks));
}

void CheckRoundTrip(const LayoutTable& table) {
    LayoutTable back;
    ProjectReadLayoutLines(ProjectLayoutBody(table, true, false), back, {});
    for (int kind = 0; kind < kLayoutKinds; ++kind) {
        WindowLayout expected = table[kind];
        if (kind == kKindInspect) expected.zOrder = 0;
        if (!(back[kind] == expected)) __builtin_trap();
    }
    // A hidden bar is written without its place; the button list ends at its
    // first end mark.
    uint8_t bars = table.barFlags & 0x0F;
    if (!(bars & kToolBarShown)) bars &= static_cast<uint8_t>(~kToolBarAtLeft);
    if (!(bars & kWindowBarShown)) bars &= static_cast<uint8_t>(~kWindowBarAtLeft);
    if (back.barFlags != bars || back.statusBarFlag != table.statusBarFlag) __builtin_trap();
    for (std::size_t i = 0; i < table.toolBarButtons.size(); ++i) {
        if (back.toolBarButtons[i] != table.toolBarButtons[i]) __builtin_trap();
        if (table.toolBarButtons[i] == kToolEnd) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (InstallFakeWindows(), true);
    (void)installed;
    // Written plainly: the replace routine's fsync would slow every input.
    if (!WriteFile(kProjectFileName, {reinterpret_cast<const char*>(data), size})) return 0;
    g_layout = LayoutTable{};
    g_abortFlags = 0;
    g_engineOptionText[0] = '\0';
    AppResetProjectState();
    for (const uint16_t request : {5, 0, 4, 6, 7, 1, 2, 3, 0x100}) {
        GuiReadProject(request);
        if (std::string_view(g_engineOptionText.data()).size() > kOptionTextMax) __builtin_trap();
    }
    g_layout.resizeMode = 1;
    GuiScaleLayout();
    CheckRoundTrip(g_layout);
    return 0;
}
