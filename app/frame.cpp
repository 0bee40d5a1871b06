/*
 * Takes the main window and the engine from start to end. The constructor fills the menu, installs
 * the layout hooks and reads the project file, StartEngine resumes the engine to its prompt, and
 * the first show event queues FirstPaint, which creates the child windows. Closing goes through
 * ConfirmClose, which may ask and save, and then Destroyed, which lets the engine end before its
 * coroutine is destroyed. The steps share the two abort words read by GuiStartAborted, so a
 * failure in one makes later ones skip their work. g_firstPaintDone tells whether the child
 * windows stand, and with that whether resizing scales the layout and closing asks its question.
 */
#include "app/frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>

#include "app/code_menu_texts.h"
#include "app/code_timer_host.h"
#include "app/core/abort_flags.h"
#include "app/core/command_line.h"
#include "app/core/layout_hooks.h"
#include "app/core/placement.h"
#include "app/core/project_file.h"
#include "app/core/window_layout.h"
#include "app/engine_bridge.h"
#include "app/mdi_app.h"
#include "app/mdi_client.h"
#include "app/request_dispatch.h"
#include "app/setup_launch.h"
#include "app/shell_globals.h"
#include "app/status_bar.h"
#include "app/tool_bars.h"
#include "app/tool_host.h"
#include "app/window_base.h"
#include "app/window_classes.h"
#include "engine/coroutine.h"
#include "engine/engine_main.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/options.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/side_words.h"
#include "execution/board_wrappers.h"
#include "execution/run_words.h"
#include "execution/trace.h"
#include "gui/gui_text.h"
#include "gui/gui_timer.h"
#include "gui/icons.h"
#include "gui/message_box.h"
#include "gui/test_probe.h"
#include "loader/load_command.h"

namespace {

constexpr uint16_t kStringQuit = 803;
constexpr uint16_t kStringExitQuestion = 1023;
constexpr uint16_t kStringTitleBase = 950;
constexpr uint16_t kIconFrame = 100;
constexpr uint16_t kMenuBase = 4096;
// Bounds the loop in Destroyed, so an engine that keeps making other requests cannot hold up the
// close for ever.
constexpr int kTerminateResumes = 10;

}  // namespace

// The frame leaves the fourth count at 0 and the window descriptors put 1 there, so the two
// complement each other when MergeMenus combines them.
GuiMenuDescriptor FrameMenuDescriptor() { return {100, {1, 2, 2, 0, 2, 1}}; }

GuiMenuDescriptor WindowMenuDescriptor(uint16_t kind) {
    // The memo window's menu stands in for the two Edit popups as well.
    if (kind == kKindMemo) return {static_cast<uint16_t>(kMenuBase + kind), {0, 2, 0, 1, 0, 0}};
    // The menu number is the base plus the kind: kind 3 gives 4099. FirstPaint numbers the window
    // icons the same way.
    return {static_cast<uint16_t>(kMenuBase + kind), {0, 0, 0, 1, 0, 0}};
}

// The words are joined before the mask, so the bit in either one is enough. To clear the state
// both must be zeroed, as StartEngine does.
bool GuiStartAborted() { return ((g_abortFlags | g_quitQuestion) & kAbortStart) != 0; }

VD_Frame::VD_Frame() : client_(new TMDICltNEW) {
    // Set first, so that anything called during construction finds the frame through the global.
    // The bar pointers stay null until BuildBars has run.
    g_frameWindow = this;
    setWindowTitle(kFrameTitle);
    setWindowIcon(GuiIcon(kIconFrame));
    setCentralWidget(client_);
    client_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    client_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    GuiFillMenuBar(menuBar(), GuiMergeMenus(FrameMenuDescriptor(), nullptr));
    // Without an active window the signal carries a null pointer. The cast then gives null too,
    // and MergeMenus still runs to bring back the frame's own menu.
    QObject::connect(client_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (auto* window = dynamic_cast<TVDWindow*>(w)) {
            window->Activated();
            // The keys go to the active window's cells.
            window->Canvas()->setFocus();
        }
        MergeMenus(w);
    });
    GuiSetCommandFallback([this]() -> QWidget* { return client_->activeSubWindow(); });
    // Stands only until RestoreRectangle replaces it, and remains when the start is aborted.
    setGeometry(0, 50, 1000, 700);
    InstallLayoutHooks();
    // The result of this read alone is kept. A missing file becomes an abort at once, while an
    // option that is too long is remembered for StartStatus, which reports it with a status of its
    // own.
    const ProjectRead options = GuiReadProject(kSectionOpt);
    optionsTooLong_ = options == ProjectRead::kOptionTooLong;
    // Without the file the start ends after the one box.
    if (options == ProjectRead::kNoFile) g_abortFlags = kAbortStart;
    if (!GuiStartAborted()) GuiReadProject(kSectionSys);
    // The abort state is tested again, so a failure while the second section is read also skips
    // the restore. BuildBars runs in either case, because other methods use the bar pointers
    // without a test.
    if (!GuiStartAborted()) RestoreRectangle();
    BuildBars();
}

// The tool library goes while g_frameWindow still points here. The command fallback is emptied
// because its lambda holds this. Qt deletes the child windows after this body, so their
// destructors find g_frameWindow null.
VD_Frame::~VD_Frame() {
    GuiUnloadToolLibrary();
    GuiSetCommandFallback({});
    g_frameWindow = nullptr;
}

// Lets the layout code work with kinds and rectangles and leave the widgets to these callbacks.
// Those that capture this can be called only while the frame exists.
void VD_Frame::InstallLayoutHooks() {
    LayoutHooks hooks;
    hooks.hasWindow = [](int kind) { return kind >= 0 && kind < kChildKinds && g_windowsByKind[kind] != nullptr; };
    // Unlike hasWindow this indexes the table without a range test, so the kind must be from 0 to
    // kChildKinds - 1. An empty slot is ignored. The savePlacement hook has the same precondition.
    hooks.applyLayout = [](int kind, int mode) {
        if (TVDWindow* w = g_windowsByKind[static_cast<std::size_t>(kind)]) w->ApplyLayout(mode);
    };
    // The frame is answered from this object before the table is looked at. A kind that has no
    // window counts as normal.
    hooks.windowState = [this](int kind) {
        if (kind == kKindFrame) return GuiWindowState(*this);
        const TVDWindow* w = kind < kChildKinds ? g_windowsByKind[static_cast<std::size_t>(kind)] : nullptr;
        return w ? GuiWindowState(*w) : WindowState::kNormal;
    };
    hooks.savePlacement = [](int kind) {
        if (TVDWindow* w = g_windowsByKind[static_cast<std::size_t>(kind)]) w->SavePlacement();
    };
    hooks.frameRect = [this] { return GuiLayoutRect(geometry()); };
    // The viewport is measured and not the whole MDI area, because the scroll bars take their
    // space from it.
    hooks.clientRect = [this] { return GuiLayoutRect(client_->viewport()->geometry()); };
    // The hook takes the caption first and GuiMessageBox the text first, hence the changed order.
    hooks.errorBox = [this](std::string_view caption, std::string_view text) {
        GuiMessageBox(this, std::string(text), std::string(caption), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    };
    AppInstallLayoutHooks(std::move(hooks));
}

void VD_Frame::RestoreRectangle() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const ScreenMetrics metrics{screen.width(), screen.height(), style()->pixelMetric(QStyle::PM_TitleBarHeight)};
    const FramePlacement placement = AppFramePlacement(g_layout[kKindFrame], metrics);
    // The rectangle is set before the state, so a minimised or maximised frame has a normal size
    // to return to.
    setGeometry(placement.rect.left, placement.rect.top, placement.rect.Width(), placement.rect.Height());
    if (placement.show == kShowMinimised) setWindowState(Qt::WindowMinimized);
    if (placement.show == kShowMaximised) setWindowState(Qt::WindowMaximized);
}

// Each bar has two independent bits, one for its side and one for being shown. A hidden bar is
// therefore still built and placed, and showing it later needs only setVisible.
void VD_Frame::BuildBars() {
    const uint8_t flags = g_layout.barFlags;
    toolBar_ = TMDIApp::BuildToolBar(this, (flags & kToolBarAtLeft) != 0);
    addToolBar((flags & kToolBarAtLeft) ? Qt::LeftToolBarArea : Qt::TopToolBarArea, toolBar_);
    windowBar_ = TMDIApp::BuildWindowBar(this, (flags & kWindowBarAtLeft) != 0);
    addToolBar((flags & kWindowBarAtLeft) ? Qt::LeftToolBarArea : Qt::TopToolBarArea, windowBar_);
    toolBar_->setVisible((flags & kToolBarShown) != 0);
    windowBar_->setVisible((flags & kWindowBarShown) != 0);
    GuiProbeRegisterWindow("bar.tool", toolBar_);
    GuiProbeRegisterWindow("bar.window", windowBar_);
    status_ = new TVDStatusBar;
    // Has to come before the call of statusBar(), which makes a plain bar of its own when none has
    // been set.
    setStatusBar(status_);
    statusBar()->setVisible(g_layout.statusBarFlag != 0);
}

QLabel* VD_Frame::StatusMessage() const { return status_->MessageGadget(); }

QString VD_Frame::PcText() const { return status_->PcText(); }

bool VD_Frame::event(QEvent* event) {
    // A menu item's or a button's status text: the status bar shows it alone.
    if (event->type() == QEvent::StatusTip) {
        status_->SetHintText(static_cast<QStatusTipEvent*>(event)->tip());
        // Ends the event here. QMainWindow would otherwise show the same tip as a status bar
        // message.
        return true;
    }
    return QMainWindow::event(event);
}

// The option that is too long is tested first, so it gives its own status whatever the abort words
// hold. GuiMain asks after the event loop, so OK in StartEngine's error box counts as a failed
// start and gives 1.
int VD_Frame::StartStatus() const {
    if (optionsTooLong_) return kStartRefusedStatus;
    return GuiStartAborted() ? 1 : 0;
}

void VD_Frame::MergeMenus(QMdiSubWindow* active) {
    auto* window = dynamic_cast<TVDWindow*>(active);
    const GuiMenuDescriptor child = window ? WindowMenuDescriptor(window->Kind()) : GuiMenuDescriptor{};
    GuiFillMenuBar(menuBar(), GuiMergeMenus(FrameMenuDescriptor(), window ? &child : nullptr));
    // The search is recursive, so submenus get the handler as well. It is made again after each
    // merge for the popups just filled in, and each connection ends with its popup.
    for (QMenu* popup : menuBar()->findChildren<QMenu*>())
        QObject::connect(popup, &QMenu::aboutToShow, popup, [popup] { GuiInitMenuPopup(popup); });
}

// Plays the shell's part of the exchange by hand: each pass resumes the engine, shows an error if
// there is one and serves the request it left. The loop ends on an abort, on a finished coroutine
// or at the prompt.
void VD_Frame::StartEngine() {
    EngCreateCoroutine(EngMain);
    while (!GuiStartAborted()) {
        GuiResumeEngine();
        if (g_engineRequest.code == kRequestErrorBox || g_engineKeyInput.errorWord) {
            if (g_engineKeyInput.errorWord) {
                // The error word is the message number plus one, so that 0 can mean no error: 5
                // loads message 4.
                EngLoadMessage(static_cast<MessageId>(g_engineKeyInput.errorWord - 1));
                g_engineKeyInput.errorWord = 0;
            }
            const char* text = g_messageBuffer.data();
            // Drops one leading line break and then the spaces, so "\n  Bad port" is shown as "Bad
            // port".
            if (*text == '\n') ++text;
            while (*text == ' ') ++text;
            const std::string shown = std::string(text) + "\n" + GuiLoadString(kStringQuit);
            // Read before the words are cleared, since it decides the buttons. A start that has
            // already failed offers OK alone; otherwise Cancel is the default, and choosing it
            // lets the loop go on with the abort state wiped.
            const bool failed = GuiStartAborted();
            g_abortFlags = 0;
            g_quitQuestion = 0;
            EngSetRunSetupAtExit(0);
            const unsigned buttons = failed ? MB_OK : MB_OKCANCEL | MB_DEFBUTTON2;
            if (GuiMessageBox(this, shown, "VELDRAN ERROR", buttons | MB_ICONSTOP | MB_TASKMODAL) == IDOK) {
                // Ends the loop, and together with the set-up flag gives Destroyed what it tests
                // before it launches the set-up program.
                g_abortFlags = kAbortStart;
                EngSetRunSetupAtExit(1);
            }
        }
        // The box above has answered this request, so it is cleared and not dispatched.
        if (g_engineRequest.code == kRequestErrorBox)
            g_engineRequest.code = kRequestNone;
        else
            GuiDispatchRequest(nullptr);
        // Read after the dispatch, so changes made while the request was served count. Waiting
        // alone is not enough: with the busy bit also set the engine is resumed again.
        const uint16_t state = g_engineKeyInput.state;
        if (g_engineCoroutine.finished || ((state & kStateWaiting) && !(state & kStateBusy))) break;
    }
}

void VD_Frame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again whenever the frame is hidden and shown, but the windows may be
    // created only once.
    if (shown_) return;
    shown_ = true;
    // The first paint's work runs once the frame stands on the screen.
    GuiRunSoon(this, [this] {
        if (!g_firstPaintDone && !GuiStartAborted()) FirstPaint();
        // Tested after FirstPaint, so an abort raised there closes the frame too. GuiMain shows
        // the frame even after a failed start, and closing it here ends the program.
        if (GuiStartAborted()) close();
    });
}

// The order counts: the windows come first, then the timer that belongs to one of them, then the
// remaining project sections and a start-up load, which work on windows that exist.
void VD_Frame::FirstPaint() {
    toolBar_->setVisible((g_layout.barFlags & kToolBarShown) != 0);
    windowBar_->setVisible((g_layout.barFlags & kWindowBarShown) != 0);
    const CreationOrder order = AppCreationOrder(g_layout);
    TVDWindow* top = nullptr;
    for (const int8_t kind : order) {
        // A negative entry is an empty place in the order. Inspect windows are not created at the
        // start, so their slot in the table is not filled here.
        if (kind < 0 || kind == kKindInspect) continue;
        TVDWindow* window = GuiMakeWindow(static_cast<uint16_t>(kind), GuiString(kStringTitleBase + kind));
        // Entered before ApplyLayout runs, so that layout hooks called from there find the window.
        // The last one created ends up in top and becomes the active window.
        g_windowsByKind[static_cast<std::size_t>(kind)] = window;
        window->setWindowIcon(GuiIcon(static_cast<uint16_t>(kMenuBase + kind)));
        client_->AddChild(window);
        window->ApplyLayout(0);
        GuiProbeRegisterWindow(QString::number(kind), window);
        top = window;
    }
    // The first code window owns the timer.
    GuiStartCodeTimer(g_windowsByKind[kKindCode] ? static_cast<QObject*>(g_windowsByKind[kKindCode]) : this);
    // Trace data does not exist on this board: the history window stays
    // hidden, its record as the project file has it, and the trace commands
    // refuse.
    AppMarkTraceOff();
    TrcMarkUnavailable();
    if (TVDWindow* history = g_windowsByKind[kKindHistory]) {
        // Minimising and hiding can overwrite the window's record, so a copy is taken first and
        // put back afterwards.
        const WindowLayout kept = g_layout[kKindHistory];
        history->showMinimized();
        history->hide();
        g_layout[kKindHistory] = kept;
    }
    // Set only when the windows exist. From here on a resize scales the layout, and closing asks
    // and saves.
    g_firstPaintDone = 1;
    GuiScaleLayout();
    GuiReadProject(kSectionBrk);
    GuiReadProject(kSectionDir);
    GuiReadProject(kSectionPrj);
    if (g_layout.optWin.decimalRadixFlag) g_numberRadix = 10;
    // The saved flag is 1 for hints while pressed: the toggle from its
    // opposite lands there.
    g_hintMode = g_layout.pressHintsFlag ? kHintsOnEntering : kHintsWhilePressed;
    TMDIApp::ToggleHints();
    // The empty name sends the load command without a file. It waits until now because LoadProgram
    // ends by refreshing the list and code windows.
    if (LdTakeStartupLoad()) TMDIApp::LoadProgram("", false);
    // The window on top is the active one, with the keyboard.
    if (top) {
        client_->setActiveSubWindow(top);
        top->Canvas()->setFocus();
    }
    // Called directly because a window that was already active raises no activation signal. With
    // no window at all this gives the frame's own menu.
    MergeMenus(client_->activeSubWindow());
    activateWindow();
}

void VD_Frame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Resizes during construction and the first showing come before the child windows exist, so
    // they are passed over.
    if (g_firstPaintDone) GuiScaleLayout();
}

// The settings are saved only where the question was asked and answered with OK. An aborted start,
// a close before the first paint and an engine that has ended go straight to the exit hook. Cancel
// leaves without calling the hook, since the program goes on.
bool VD_Frame::ConfirmClose() {
    // After EXIT the engine has ended already: nothing is left to ask about.
    if (g_firstPaintDone && !GuiStartAborted() && g_engineKeyInput.state != kStateTerminated) {
        // Raised before the box, so it is in force while the question stands. Cancel takes it
        // back, and OK leaves it set for the shut-down.
        g_stopWord = kStopByWindow;
        const int answer = GuiMessageBox(this, GuiLoadString(kStringExitQuestion), "Exit VELDRAN",
                                         MB_OKCANCEL | MB_ICONINFORMATION | MB_TASKMODAL);
        if (answer != IDOK) {
            g_stopWord = kStopNone;
            return false;
        }
        SaveSettings();
    }
    EngExitHook();
    return true;
}

// Also closes the board, so it belongs to the end of the program and not to a save in between.
void VD_Frame::SaveSettings() {
    // A minimised or maximised frame keeps its earlier rectangle, so the saved one remains the
    // normal size.
    if (!isMinimized() && !isMaximized()) g_layout[kKindFrame].rect = GuiLayoutRect(geometry());
    // Has to come before the write, so that the file gets the bars as they stand now.
    GuiRecordBarFlags();
    GuiWriteExitSections();
    BrdClose();
}

void VD_Frame::closeEvent(QCloseEvent* event) {
    // The shut-down may run only once; a second pass would resume and destroy an engine that is
    // already gone.
    if (closed_) return;
    if (!ConfirmClose()) {
        event->ignore();
        return;
    }
    closed_ = true;
    // The timer ends before the engine, so no tick reaches the engine while it is shut down.
    GuiEndCodeTimer();
    Destroyed();
    QMainWindow::closeEvent(event);
}

void VD_Frame::Destroyed() {
    // With an error pending or the start aborted the engine is not resumed again, and its
    // coroutine is simply destroyed.
    if (!g_engineKeyInput.errorWord && !GuiStartAborted()) {
        for (int i = 0; i < kTerminateResumes && g_engineRequest.code != kRequestExit; ++i) {
            // Set anew for each resume. Requests the engine makes on its way out are still served,
            // and the exit request ends the loop without being dispatched.
            g_engineKeyInput.keyCode = kEventTerminate;
            GuiResumeEngine();
            if (g_engineRequest.code != kRequestExit) GuiDispatchRequest(nullptr);
        }
    }
    EngDestroyCoroutine();
    const bool setup = g_runSetupAtExit != 0;
    const bool aborted = GuiStartAborted();
    // Starts true so that no launch means no error box. With set-up asked for, the start aborted
    // and setupAfterError off, neither launch runs and nothing is shown.
    bool launched = true;
    if (g_engineOptions.setupAfterError && setup && aborted) launched = GuiLaunchSetup(false);
    if (setup && !aborted) launched = GuiLaunchSetup(true);
    if (!launched)
        GuiMessageBox(this, GuiLoadString(kStringSetupFailed), "VELDRAN ERROR", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}
