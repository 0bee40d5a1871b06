/*
 * Connects the desktop to the engine coroutine and keeps a resume from starting inside another
 * engine call. GuiInstallEngineSide gives the engine its callbacks for message boxes, beeps and
 * load progress. GuiResumeEngine and GuiRunRequest enter the engine with a depth count held, and
 * while that count is above zero GuiMayResumeEngine refuses.
 */
#include "app/engine_bridge.h"

#include <QApplication>
#include <QPointer>
#include <utility>

#include "app/progress_dialog.h"
#include "app/request_dispatch.h"
#include "engine/coroutine.h"
#include "engine/coroutine_link.h"
#include "engine/gui_request.h"
#include "engine/window_side.h"
#include "gui/message_box.h"

namespace {

int g_windowSideDepth = 0;  // resumes and window-side engine calls under way
QPointer<QWidget> g_boxParent;

// Counts rather than flags, since calls can nest: a request run during a resume brings the depth
// to 2, and its return leaves 1, so resuming stays barred.
struct DepthGuard {
    DepthGuard() { ++g_windowSideDepth; }
    ~DepthGuard() { --g_windowSideDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

unsigned WindowFlagsOf(unsigned style) {
    unsigned flags = MB_TASKMODAL;
    switch (style & 3) {
        case kBoxOkCancel: flags |= MB_OKCANCEL | MB_DEFBUTTON2; break;
        case kBoxYesNo: flags |= MB_YESNO; break;
        default: break;
    }
    if (style & kBoxIconExclamation) flags |= MB_ICONEXCLAMATION;
    if (style & kBoxIconInformation) flags |= MB_ICONINFORMATION;
    return flags;
}

}  // namespace

bool GuiMayResumeEngine() {
    return g_windowSideDepth == 0 && !EngIsActive() && !g_engineCoroutine.forcedExcursion && g_engineCoroutine.started;
}

bool GuiResumeEngine() {
    if (!GuiMayResumeEngine()) return false;
    const DepthGuard guard;
    EngResume();
    return true;
}

void GuiInstallEngineSide(QWidget* boxParent) {
    g_boxParent = boxParent;
    WindowSide side;
    side.messageBox = [](const std::string& caption, const std::string& text, unsigned style) {
        const int answer = GuiMessageBox(g_boxParent, text, caption, WindowFlagsOf(style));
        return answer == IDOK || answer == IDYES ? kBoxAnswerOk : kBoxAnswerCancel;
    };
    side.beep = [] { QApplication::beep(); };
    GuiAddLoadProgress(side);
    EngInstallWindowSide(std::move(side));
}

int GuiRunRequest(const char* text, uint16_t code) {
    int answer = 0;
    {
        // The inner block ends the guard before the refresh below, so the refresh is not counted
        // in the depth.
        const DepthGuard guard;
        answer = EngRunGuiRequest(text, code);
    }
    // The refresh an operation asked for.
    if (std::exchange(g_guiRequestRefresh, 0) != 0) GuiRefreshListWindows();
    return answer;
}

void GuiRefreshListWindows() {
    // The refresh goes through the one global request, so the request standing there is set aside
    // and put back afterwards.
    const EngineRequest kept = g_engineRequest;
    g_engineRequest = EngineRequest{};
    g_engineRequest.code = kRequestRefreshWindows;
    GuiDispatchRequest(nullptr);
    g_engineRequest = kept;
}
