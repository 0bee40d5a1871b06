/*
 * Connects command numbers to their actions and carries a program load from the choice of file to
 * the redrawn windows. The TMDIApp constructor registers the handlers, and the commands of the
 * frame's table are enabled from a snapshot of the shared globals taken at each query. Many
 * handlers test g_frameWindow, which is null before the frame is made and after it is gone. Loads
 * from the menu, a reload and a start-up load all meet in LoadProgram, which reports an error and
 * then refreshes the windows.
 */
#include "engine/side_words.h"
#include "app/mdi_app.h"
#include "app/tool_host.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

#include "app/about_dialog.h"
#include "app/code_timer_host.h"
#include "app/code_window.h"
#include "app/core/command_enablers.h"
#include "app/core/project_file.h"
#include "app/tool_bars.h"
#include "app/core/help_topics.h"
#include "app/help.h"
#include "app/core/window_layout.h"
#include "app/engine_bridge.h"
#include "app/frame.h"
#include "app/mdi_client.h"
#include "app/opt_dlg.h"
#include "app/option_dialog.h"
#include "app/progress_dialog.h"
#include "app/setup_color_dialog.h"
#include "app/shell_globals.h"
#include "app/tool_bar_dialog.h"
#include "app/window_base.h"
#include "engine/gui_request.h"
#include "engine/request.h"
#include "engine/messages.h"
#include "engine/status_word.h"
#include "execution/code_view.h"
#include "execution/register_window.h"
#include "execution/run_words.h"
#include "loader/load_state.h"
#include "symbols/source_files.h"
#include "gui/gui_text.h"
#include "gui/menus.h"
#include "gui/message_box.h"
#include "gui/test_probe.h"
#include "gui/dialog_base.h"
#include "resources/string_table.h"

namespace {

constexpr uint16_t kStringLoadError = 1018;
constexpr uint16_t kStringLoadFilter = 900;
constexpr uint16_t kStringLoadFilterElf = 901;
constexpr uint16_t kStringSetupQuestion = 2390;
enum AppCommand : uint16_t {
    kCommandColours = 400,
    kCommandTimer = 401,
    kCommandToolBarDialog = 402,
    kCommandFont = 403,
    kCommandOptions = 404,
    kCommandResizeMode = 405,
    kCommandLoad = 406,
    kCommandReload = 407,
    kCommandHints = 419,
    kCommandToolBarPlace = 420,
    kCommandWindowBarPlace = 421,
    kCommandLayoutFirst = 424,  // 424 to 426 apply user layouts 1 to 3, 427 to 429 save them
    kCommandLayoutSaveFirst = 427,
    kCommandSetup = 511,
    kCommandAbout = 530,
    kCommandIoWindow = 541,
    kCommandCommandWindow = 542,
    kCommandCodeWindow = 543,
    kCommandCode1Window = 544,
    kCommandExit = 24310,
    kCommandCascade = 24361,
    kCommandTile = 24362,
    kCommandArrangeIcons = 24364,
    kCommandStatusBar = 32040,
    kCommandToolBar = 32041,
    kCommandWindowBar = 32042,
};
constexpr int kUserLayouts = 3;

// The Run menu's commands and the run command types they give.
struct RunItem {
    uint16_t command;
    uint16_t type;
};
// The types do not follow the order of the commands: 411 gives type 3 and 414 gives type 1, so
// each pair is written out.
constexpr RunItem kRunCommands[] = {{411, 3}, {412, 5}, {413, 2}, {414, 1}, {415, 6}, {416, 4}, {417, 7}};

// The window bar's buttons and the kinds they activate.
struct WindowButton {
    uint16_t command;
    int kind;
};
constexpr WindowButton kWindowButtons[] = {
    {kCommandCodeWindow, kKindCode},
    {kCommandCommandWindow, kKindCommand},
    {531, kKindWatch},
    {532, kKindMemory},
    {533, kKindRegister},
    {534, kKindStack},
    {535, kKindLocal},
    {536, kKindBacktrace},
    {537, kKindBreak},
    {538, kKindMemo},
    {539, kKindHistory},
    {kCommandIoWindow, kKindIo},
    {kCommandCode1Window, kKindCode1},
};

std::function<void()> g_breakEnablerHook;

// Searches the MDI children and not g_windowsByKind, because FirstPaint enters no inspect window
// there. A hidden one does not count as open.
bool InspectOpen() {
    if (g_frameWindow == nullptr) return false;
    for (QMdiSubWindow* child : g_frameWindow->Client()->subWindowList())
        if (auto* w = dynamic_cast<TVDWindow*>(child); w && w->Kind() == kKindInspect && !w->isHidden()) return true;
    return false;
}

// Built afresh for each query, so no code that changes one of these globals has to notify the
// menus.
EnablerState CurrentEnablerState() {
    EnablerState s;
    s.targetRunning = g_boardRunState == kBoardGo;
    s.engineBusy = (g_engineKeyInput.state & kStateBusy) != 0;
    s.inspectOpen = InspectOpen();
    s.codeWindowActive = g_activeKind == kKindCode || g_activeKind == kKindCode1;
    s.moduleNameKnown = g_ldLastName[0] != '\0';
    // This board keeps no trace data: the trace history is off.
    s.traceHistoryOn = false;
    s.resizeMode = g_layout.resizeMode != 0;
    s.hintMode = static_cast<uint16_t>(g_hintMode);
    return s;
}

// The frame's table of enablers, for a command it holds.
GuiCommandState TableState(uint16_t command) {
    // A command that the table does not hold comes out disabled and unchecked.
    const std::optional<CommandEnable> e = AppCommandEnable(command, CurrentEnablerState());
    return e ? GuiCommandState{e->enabled, e->checked} : GuiCommandState{false, false};
}

// "text|patterns|..." as the file dialog's filter, the patterns in either case.
QString FileFilter(const QString& table) {
    // "Objects (*.ABC)|*.ABC;*.HEX|" becomes "Objects (*.ABC *.abc *.HEX *.hex)". The lower case
    // forms are needed where file names are case sensitive. Fewer than two parts give no filter,
    // and parts after the second are ignored.
    const QStringList parts = table.split('|', Qt::SkipEmptyParts);
    if (parts.size() < 2) return {};
    QStringList patterns;
    for (const QString& p : parts[1].split(';')) patterns << p << p.toLower();
    return parts[0].section(" (", 0, 0) + " (" + patterns.join(' ') + ")";
}

// Load (406): the file dialog in the working directory, then the load.
void RunLoadDialog() {
    // No second load may begin while the progress of one is shown.
    if (GuiProgressShown()) return;
    // Done before the file is chosen, so the inspect windows stay closed even when the dialog is
    // cancelled.
    if (g_frameWindow) g_frameWindow->Client()->CloseInspectWindows();
    const uint16_t filter = LdObjectFormat() == kFormatSegments ? kStringLoadFilterElf : kStringLoadFilter;
    // A working directory that is null or empty falls back to the process's current one.
    const QString start = SrcWorkDir() && *SrcWorkDir() ? GuiFromCp932(SrcWorkDir()) : QDir::currentPath();
    // The current directory is kept and put back before the load, so browsing in the dialog cannot
    // change what relative paths mean.
    const QString kept = QDir::currentPath();
    QFileDialog dialog(g_frameWindow, {}, start, FileFilter(GuiString(filter)));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    GuiCenterOverFrame(&dialog);
    GuiProbeRegisterWindow("dialog.load", &dialog);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    QDir::setCurrent(kept);
    if (chosen) TMDIApp::LoadProgram(GuiToCp932(dialog.selectedFiles().front()), false);
}

// Font (403): the active window's font, fixed pitch only.
void RunFontDialog() {
    // The cast gives null when no child is active, and the command then does nothing.
    auto* window = g_frameWindow ? dynamic_cast<TVDWindow*>(g_frameWindow->Client()->activeSubWindow()) : nullptr;
    if (window == nullptr) return;
    bool ok = false;
    const QFont font =
        QFontDialog::getFont(&ok, window->Canvas()->CellFont(), g_frameWindow, {}, QFontDialog::MonospacedFonts);
    if (ok) window->SetFont(font);
}

// The environment set-up (511): the program ends and the set-up program starts.
void RunSetup() {
    if (GuiMessageBox(g_frameWindow, GuiLoadString(kStringSetupQuestion), "VELDRAN",
                      MB_OKCANCEL | MB_ICONINFORMATION | MB_TASKMODAL) != IDOK)
        return;
    // Has to be set before close(), because the close event runs the frame's Destroyed, which
    // reads it, before close() returns.
    EngSetRunSetupAtExit(1);
    if (g_frameWindow) g_frameWindow->close();
}

// After a load the code windows start from the program's own view: the one
// not current forgets the view it kept and its scroll bar goes to the top, the
// current one's follows the pane; the engine posts the panes' positions (its
// event 0x8009), and the list windows and both code windows show the program
// now loaded.
void ShowLoadedProgram() {
    for (const uint16_t kind : {kKindCode, kKindCode1}) {
        // Skips a slot whose window has not been created.
        auto* code = dynamic_cast<TCODEWindow*>(g_windowsByKind[kind]);
        if (code == nullptr) continue;
        if (code == g_currentCodeWindow) {
            code->ScrollBar()->setValue(ConCodeScrollPos());
        } else {
            code->ForgetView();
            code->ScrollBar()->setValue(0);
        }
    }
    GuiRefreshListWindows();
    GuiRunCommand(kEventProgramLoaded);
    for (const uint16_t kind : {kKindCode, kKindCode1})
        if (TVDWindow* code = g_windowsByKind[kind]) code->Redraw();
}

QWidget* BarOf(uint16_t command) {
    if (g_frameWindow == nullptr) return nullptr;
    // Anything but the first two commands gives the window bar, so callers may pass only the three
    // bar commands.
    switch (command) {
        case kCommandStatusBar: return g_frameWindow->statusBar();
        case kCommandToolBar: return g_frameWindow->ToolBar();
        default: return g_frameWindow->WindowBar();
    }
}

}  // namespace

TMDIApp::TMDIApp() {
    // Registered before the frame exists. The destructor takes it back, so no command reaches a
    // TMDIApp that is gone.
    GuiSetApplicationTarget(this);
    // The commands of the frame's table: each enabled as the table says.
    const auto command = [this](uint16_t id, Handler handler) {
        // The id is captured by value, since the state is asked for long after the constructor has
        // returned.
        OnCommand(id, std::move(handler), [id] { return TableState(id); });
    };
    command(kCommandLoad, RunLoadDialog);
    command(kCommandReload, [] {
        // Loads the last name again, and is ignored during a load as in RunLoadDialog.
        if (!GuiProgressShown()) LoadProgram(g_ldLastName.data(), true);
    });
    command(kCommandColours, GuiRunColourDialog);
    command(kCommandToolBarDialog, GuiRunToolBarDialog);
    // The run commands go to the current code window's timer.
    for (const RunItem& run : kRunCommands) command(run.command, [type = run.type] { GuiRunCommand(type); });
    command(kCommandFont, RunFontDialog);
    command(kCommandOptions, [] { GuiRunOptDlg(g_frameWindow); });
    command(kCommandResizeMode, GuiResizeMode);
    command(kCommandTimer, [] {
        // One command works as a switch. Starting needs the first code window as the timer's
        // owner, so without it the timer stays off.
        if (GuiCodeTimerRunning())
            GuiStopCodeTimer();
        else if (g_windowsByKind[kKindCode])
            GuiStartCodeTimer(g_windowsByKind[kKindCode]);
    });
    command(kCommandHints, ToggleHints);
    command(kCommandToolBarPlace, [] { GuiToggleBarPosition(GuiBar::kTool); });
    command(kCommandWindowBarPlace, [] { GuiToggleBarPosition(GuiBar::kWindow); });
    for (int n = 0; n < kUserLayouts; ++n) {
        // With n at 2, command 426 reads layout 3 and 429 saves it. The handlers copy n because
        // they run after the loop has ended.
        command(static_cast<uint16_t>(kCommandLayoutFirst + n), [n] { GuiReadProject(static_cast<uint16_t>(n + 1)); });
        command(static_cast<uint16_t>(kCommandLayoutSaveFirst + n), [n] { GuiWriteProject(n + 1); });
    }
    command(kCommandSetup, RunSetup);
    command(kCommandAbout, [] { RunAboutDialog(g_frameWindow); });
    for (const uint16_t id : {kHelpContentsCommand, kHelpIndexCommand, kHelpOnHelpCommand})
        command(id, [id] { GuiShowHelpCommand(id); });
    for (const WindowButton& button : kWindowButtons) {
        const int kind = button.kind;
        command(button.command, [kind] {
            GuiActivateWindow(kind);
            // Only the first code window's button also ends a selection mode, after the window has
            // been activated.
            if (kind == kKindCode && g_currentCodeWindow) g_currentCodeWindow->ClearSelectionMode();
        });
    }
    // From here on the commands bypass the frame's table. Exit and the window arrangements are
    // registered without a state function, and the bars have one that reads the bar itself.
    OnCommand(kCommandExit, [] {
        if (g_frameWindow) g_frameWindow->close();
    });
    for (const uint16_t id : {kCommandStatusBar, kCommandToolBar, kCommandWindowBar})
        OnCommand(
            id,
            [id] {
                // isHidden tells whether the bar itself was hidden, so the switch also works while
                // the frame is not on the screen, when isVisible would be false for each bar.
                if (QWidget* w = BarOf(id)) w->setVisible(w->isHidden());
            },
            [id] {
                QWidget* w = BarOf(id);
                return GuiCommandState{true, w && !w->isHidden()};
            });
    OnCommand(kCommandCascade, [] {
        if (g_frameWindow) g_frameWindow->Client()->Cascade();
    });
    OnCommand(kCommandTile, [] {
        if (g_frameWindow) g_frameWindow->Client()->Tile();
    });
    OnCommand(kCommandArrangeIcons, [] {
        if (g_frameWindow) g_frameWindow->Client()->ArrangeIcons();
    });
}

TMDIApp::~TMDIApp() { GuiSetApplicationTarget(nullptr); }

// The engine side needs the frame and must be in place before StartEngine, because the engine
// makes requests from its first resume. The tool library is loaded after the engine has started.
// The frame is returned even when the start failed, so the caller has to ask StartStatus, and it
// must delete the frame.
VD_Frame* TMDIApp::BuildMainWindow() {
    auto* frame = new VD_Frame;
    GuiInstallEngineSide(frame);
    g_regChangeDialog = GuiRegChangeDialog;
    frame->StartEngine();
    GuiLoadToolLibrary();
    return frame;
}

void TMDIApp::ToggleHints() {
    // Any mode other than while pressed changes to while pressed, so FirstPaint can set the
    // opposite of the saved mode and call this to reach it.
    g_hintMode = g_hintMode == kHintsWhilePressed ? kHintsOnEntering : kHintsWhilePressed;
    // Kept in step with the mode, so the layout that is saved holds the present choice.
    g_layout.pressHintsFlag = g_hintMode == kHintsWhilePressed ? 1 : 0;
    // The mode has changed by now even without a frame; only the repaint of the bars needs one.
    if (g_frameWindow == nullptr) return;
    g_frameWindow->ToolBar()->update();
    g_frameWindow->WindowBar()->update();
}

void TMDIApp::LoadProgram(const std::string& file, bool reload) {
    // A reload of prog sends "LP prog", a plain load "L prog". An empty name leaves the bare
    // command with its space.
    const std::string command = (reload ? "LP " : "L ") + file;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GuiRunRequest(command.c_str(), kGuiLoad);
    const uint16_t word = g_statusMessageCode;
    // Zero means no message, and a word with the string bit set brings up no box here.
    if (word != 0 && !(word & kStatusString)) {
        // The text comes from the engine's message buffer or from the string table, as the word
        // says. It is copied, so later changes to the buffer do not touch it.
        std::string text = (word & kStatusMessageBuffer) ? std::string(g_messageBuffer.data())
                                                         : std::string(StringTableEntry(StatusWordEntry(word)));
        // One line break and the spaces after it are skipped: "\n  No file" has a skip of 3 and
        // shows "No file".
        std::size_t skip = text.starts_with('\n') ? 1 : 0;
        while (skip < text.size() && text[skip] == ' ') ++skip;
        // Cleared before the box opens, so nothing that runs while it stands finds the same
        // message again.
        g_statusMessageCode = 0;
        GuiMessageBox(g_frameWindow, text.substr(skip), GuiLoadString(kStringLoadError),
                      MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    }
    // Runs after a failed load as well, so the windows follow whatever state the load has left.
    ShowLoadedProgram();
    // Qt keeps override cursors on a stack, so each one set must be taken off. A return added
    // above this line would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
}
