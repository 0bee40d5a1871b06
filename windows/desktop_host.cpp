#include "windows/desktop_host.h"

#include <QApplication>

#include "app/engine_bridge.h"
#include "app/request_dispatch.h"
#include "app/shell_globals.h"
#include "engine/coroutine.h"
#include "engine/window_side.h"
#include "gui/gui_timer.h"
#include "windows/sub_window.h"

namespace {

// Engine keys of the run commands 1 to 7 (Step F10, Trace F8, Go F5, the
// stop as Esc, Come F7, Return Ctrl+F5, Breakpoint F9).
constexpr uint16_t kRunKeys[] = {107, 105, 102, 0, 104, 102, 106};
constexpr uint16_t kRunStop = 4, kRunReturn = 6;
constexpr int kMaxResumes = 10000;

class DesktopHost : public WindowHost {
public:
    void RunCommand(uint16_t code) override {
        EngineKeyInput& input = g_engineKeyInput;
        input.shift = 0;
        if (code & 0x8000) {
            input.keyCode = code;
        } else if (code >= 1 && code <= 7) {
            input.keyCode = kRunKeys[code - 1];
            if (code == kRunStop) input.ascii = 0x1B;
            if (code == kRunReturn) input.shift = kShiftCtrl;
        } else {
            return;
        }
        GuiRunSoon(qApp, [] { GuiTickEngine(); });
    }
    void ActivateCodeWindow() override { GuiActivateWindow(kKindCode); }
    void ReturnTo(uint16_t kindPlusOne) override {
        if (kindPlusOne == 0) return;
        // Once the engine has acted on what was posted before.
        GuiRunSoon(qApp, [kindPlusOne] { GuiRunSoon(qApp, [kindPlusOne] { GuiActivateWindow(kindPlusOne - 1); }); });
    }
    void RunEngineTick() override { GuiTickEngine(); }
    void Beep() override { QApplication::beep(); }
};

}  // namespace

WindowHost& GuiDesktopHost() {
    static DesktopHost host;
    return host;
}

bool GuiServeListRequest(EngineRequest& request) {
    switch (request.code) {
        case kRequestRefreshWindows: GuiRefreshSubWindows(); break;
        case kRequestRefreshBreaks:
            if (TSubWindow* window = GuiListWindow(kKindBreak)) window->Refresh();
            break;
        default: return false;
    }
    request.code = kRequestNone;
    return true;
}

void GuiTickEngine() {
    for (int i = 0; i < kMaxResumes; ++i) {
        if (!GuiResumeEngine()) return;
        // The list windows' own requests first, then the desktop's table of rows.
        if (g_engineRequest.code != kRequestNone && !GuiServeListRequest(g_engineRequest)) GuiDispatchRequest(nullptr);
        const uint16_t state = g_engineKeyInput.state;
        if (g_engineCoroutine.finished || ((state & kStateWaiting) && !(state & kStateBusy))) return;
    }
}
