/*
 * Carries out what the list windows ask of their host by handing each call to the shell's
 * functions and globals, through one object that is shared by all callers of GuiDesktopHost.
 */
#include "windows/desktop_host.h"

#include <QApplication>

#include "app/code_window.h"
#include "app/console_window.h"
#include "app/shell_globals.h"

namespace {

class DesktopHost : public WindowHost {
public:
    void RunCommand(uint16_t code) override { GuiRunCommand(code); }
    void ActivateCodeWindow() override {
        // With no current code window the kind kKindCode is activated instead.
        GuiActivateWindow(g_currentCodeWindow ? g_currentCodeWindow->Kind() : static_cast<uint16_t>(kKindCode));
    }
    void ReturnTo(uint16_t kindPlusOne) override { g_returnToKind = kindPlusOne; }
    void RunEngineTick() override {
        // The cast gives null for a missing window or one of another class, and then no tick runs.
        if (auto* code = dynamic_cast<TMainWindow*>(g_currentCodeWindow)) code->Tick();
    }
    void Beep() override { QApplication::beep(); }
};

}  // namespace

WindowHost& GuiDesktopHost() {
    static DesktopHost host;
    return host;
}
