/*
 * Runs the program from process start to exit status. A second instance, a refused command line
 * and options that do not fit each end it with a box and the same status. Only after these checks
 * are the commands and windows installed and the frame built, because BuildMainWindow already
 * starts the engine.
 */
#include "app/gui_main.h"

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/code_window.h"
#include "app/command_window.h"
#include "app/core/command_line.h"
#include "app/core/instance_lock.h"
#include "app/frame.h"
#include "app/mdi_app.h"
#include "app/shell_probe.h"
#include "app/setup_launch.h"
#include "commands/registry.h"
#include "execution/board_wrappers.h"
#include "gui/message_box.h"
#include "gui/test_probe.h"

namespace {

// Positions of windows count only under X: prefer it when a display is there.
void PreferX() {
    // An empty DISPLAY counts as none, and a platform the user has set is left alone.
    const char* display = std::getenv("DISPLAY");
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && display != nullptr && *display != '\0')
        setenv("QT_QPA_PLATFORM", "xcb", 0);
}

int Refuse(const AppBox& box) {
    GuiMessageBox(nullptr, box.text, box.caption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    return kStartRefusedStatus;
}

}  // namespace

int GuiMain(int argc, char** argv) {
    // QApplication reads the platform variable as it is constructed, so the choice has to come
    // first.
    PreferX();
    QApplication application(argc, argv);
    g_programDirectory = QCoreApplication::applicationDirPath().toStdString() + "/";
    GuiStartProbe(&application);
    // Lives until GuiMain returns, so it outlasts the frame and the closing of the board.
    const InstanceLock lock;
    if (lock.state() == InstanceLock::State::kTaken) return Refuse({kInstanceTakenCaption, AppInstanceTakenText()});
    // Read after QApplication has taken out the arguments it knows. With argc 0 the minimum makes
    // the range empty instead of starting past its end.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const CommandLineResult line = AppReadCommandLine(arguments);
    if (line.refusal) return Refuse(*line.refusal);
    if (line.notice)
        GuiMessageBox(nullptr, line.notice->text, line.notice->caption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    if (!AppSetEngineOptions(line.optionText)) return Refuse(AppOptionTooLongBox(line.optionText));
    CmdInstall();
    GuiInstallCodeWindows();
    GuiInstallCommandWindow();
    int status = 0;
    {
        TMDIApp app;
        VD_Frame* frame = app.BuildMainWindow();
        GuiAddShellProbe(frame);
        frame->show();
        status = QApplication::exec();
        // A failed start overrides the event loop's status, and has to be read before the frame is
        // deleted.
        if (frame->StartStatus()) status = frame->StartStatus();
        delete frame;
    }
    BrdCloseAtExit();
    return status;
}
