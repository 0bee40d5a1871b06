/*
 * Shows the engine's single code pane in two paired windows. g_currentCodeWindow names the live
 * one; the other paints from rows saved when it lost the pane, and MakeCurrent does the exchange.
 * User input is turned into keys, click cells or posted events in the shared engine words, which a
 * tick then hands to the engine. In the other direction the engine's requests arrive at the Serve
 * functions installed at the end. Code that calls the engine directly goes through CallEngine,
 * which does nothing when the engine cannot be entered.
 */
#include "app/code_window.h"

#include <QElapsedTimer>
#include <QMdiArea>
#include <QMouseEvent>
#include <algorithm>
#include <cstring>
#include <string>

#include "app/code_line_dialog.h"
#include "app/code_timer_host.h"
#include "app/engine_bridge.h"
#include "app/ins_watch_dialog.h"
#include "app/frame.h"
#include "app/core/command_enablers.h"
#include "app/module_dialog.h"
#include "app/request_dispatch.h"
#include "app/shell_globals.h"
#include "app/window_bridge.h"
#include "app/window_classes.h"
#include "engine/coroutine.h"
#include "engine/coroutine_link.h"
#include "engine/gui_request.h"
#include "engine/key_wait.h"
#include "engine/messages.h"
#include "engine/pane_layout.h"
#include "engine/pending.h"
#include "engine/retmain.h"
#include "engine/work_text.h"
#include "engine/caret_position.h"
#include "execution/code_view.h"
#include "execution/run_words.h"
#include "gui/gui_text.h"
#include "gui/gui_timer.h"
#include "symbols/source_modules.h"
#include "symbols/watch_list.h"

namespace {

// While this bit is set in the error word, FocusIn leaves the pane where it is.
constexpr uint16_t kErrorFromWindowSide = 0x8000;
constexpr uint16_t kAsciiEscape = 27;
constexpr int kInterruptMs = 10000;
constexpr uint16_t kTypeTrace = 2;
constexpr uint16_t kTypeStep = 1;

// A missing window counts as iconic, so callers may pass a null pair or current window.
bool Iconic(const QWidget* w) { return w == nullptr || w->isMinimized() || w->isHidden(); }

TCODEWindow* Current() { return dynamic_cast<TCODEWindow*>(g_currentCodeWindow); }

bool EngineBusy() { return (g_engineKeyInput.state & kStateBusy) != 0; }
bool TargetStopped() { return g_targetRunState == 0; }
bool SourceMode() { return g_codeView.mode == kCodeSource; }

// Engine code run on the window side with its errors kept for the timer.
void CallEngine(const std::function<void()>& routine) {
    // The routine is skipped silently if the engine has not started or is already active. Callers
    // must therefore preset their results, as ToggleLock does with found = 0.
    if (g_engineCoroutine.started && !EngIsActive()) EngCallBracketed(routine);
}

// Request 8: the stop shows in the paired window.
void ServeSwitchCode(EngineRequest&, TVDWindow* dispatcher) {
    TCODEWindow* current = Current();
    if (current == nullptr || current->Paired() == nullptr) return;
    // With the focus on the current window, the paired one is just raised and MakeCurrent is not
    // called here. Otherwise the pane changes hands at once, without redrawing the old window.
    if (g_focusWindow == current) {
        current->Paired()->raise();
        if (dispatcher) dispatcher->ClearSelectionMode();
        current->UpdateCaret();
        return;
    }
    current->Paired()->MakeCurrent(true);
}

// Request 9: whether the stop goes to the paired window.
void ServeShowPcWhere(EngineRequest& q, TVDWindow*) {
    TCODEWindow* current = Current();
    // Answered first, so that without a pair the engine reads 0, the stop staying in the current
    // window.
    q.param4 = 0;
    if (current == nullptr || current->Paired() == nullptr) return;
    q.param4 = AppShowStopInPaired(current->Lock(), Iconic(current), Iconic(current->Paired()),
                                   {q.param1, q.param2, q.param3});
}

void ServeChooseModule(EngineRequest& q, TVDWindow* dispatcher) {
    const uint16_t chosen = GuiModuleDialog(dispatcher ? static_cast<QWidget*>(dispatcher) : g_frameWindow,
                                            static_cast<uint16_t>(q.param1 >> 16));
    // The module number travels in the high half and the low half must survive: 0x00031234 with
    // choice 5 becomes 0x00051234.
    q.param1 = (q.param1 & 0xFFFF) | static_cast<uint32_t>(chosen) << 16;
}

// Request 21: a new program drops the locks and the paired window's view.
// Both titles lose their lock text at once: the engine's next title reaches
// only the current window.
void ServeProgramLoaded(EngineRequest&, TVDWindow*) {
    TCODEWindow* current = Current();
    if (current == nullptr) return;
    current->Lock() = {};
    current->UpdateTitle(nullptr);
    if (TCODEWindow* paired = current->Paired()) {
        paired->Lock() = {};
        paired->UpdateTitle(nullptr);
        // An invalid view keeps MakeCurrent from restoring a position that belonged to the
        // previous program.
        paired->ForgetView();
        paired->Redraw();
    }
}

void ServeScrollPos(EngineRequest& q, TVDWindow*) {
    // A nonzero param1 means the command window's scroll bar, zero the current code window's.
    TMainWindow* window = q.param1 ? g_commandWindow : dynamic_cast<TMainWindow*>(g_currentCodeWindow);
    if (window) window->ScrollBar()->setValue(static_cast<int>(q.param2));
}

void ServeLineDialog(EngineRequest&, TVDWindow*) {
    if (g_activeKind >= kKindCode)
        if (TCODEWindow* current = Current()) current->LineDialog();
}

void ServePcDisplay(EngineRequest&, TVDWindow*) {
    if (g_activeKind >= kKindCode)
        if (TCODEWindow* current = Current()) current->ShowPc();
}

}  // namespace

// The kind argument is ignored; the title alone decides which of the two windows this is.
TCODEWindow::TCODEWindow(uint16_t, const QString& title) : TMainWindow(KindOfTitle(title), title) {
    if (title == QLatin1String(kCodeTitleEnglish)) g_textScreen.doubleByteMode = 0;
    // The first code window shows the pane until another takes the focus.
    if (g_currentCodeWindow == nullptr && Kind() == kKindCode) g_currentCodeWindow = this;
    // The two code windows point at each other.
    if (TVDWindow* other = g_windowsByKind[Kind() == kKindCode ? kKindCode1 : kKindCode])
        if (auto* code = dynamic_cast<TCODEWindow*>(other)) {
            // Whichever window is made second finds the first and sets both pointers, so the order
            // of creation does not matter.
            paired_ = code;
            code->paired_ = this;
        }
    InstallCommands();
}

TCODEWindow::~TCODEWindow() {
    // Clears the other side of the link, which would otherwise point at a deleted window.
    if (paired_) paired_->paired_ = nullptr;
    if (g_currentCodeWindow == this) g_currentCodeWindow = nullptr;
}

uint16_t TCODEWindow::KindOfTitle(const QString& title) {
    return title == QString::fromUtf8(kCodeTitleJapanese) || title == QLatin1String(kCodeTitleEnglish) ? kKindCode
                                                                                                       : kKindCode1;
}

void TCODEWindow::StorePaneSize(int columns, int rows) {
    g_engineKeyInput.codeColumns = static_cast<uint16_t>(columns);
    g_paneSizes.codeRows = static_cast<uint16_t>(rows);
}

// At most one window paints live; with no current window both use their copies.
bool TCODEWindow::PaintsFromCopy() const { return g_currentCodeWindow != this; }

int TCODEWindow::FormatRow(int row) {
    if (!PaintsFromCopy()) return TMainWindow::FormatRow(row);
    // Rows beyond the copy, for example after the window has grown, are filled without cells
    // instead of reading past the vector.
    if (row < 0 || row >= copyRows_) return FillRowBuffers(nullptr, 0);
    return FillRowBuffers(&copy_[static_cast<std::size_t>(row) * kScreenRowBytes], kScreenColumns);
}

// Keeps the pane's rows for painting after another window has taken the pane. It must run while
// the text screen still holds this window's content.
void TCODEWindow::SaveCopy() {
    // Screen row 0 is skipped and the copy stops short of the command viewport. With 30 window
    // rows and a firstRow of 22 the count is 20, which takes screen rows 1 to 20.
    const int rows = std::max(0, std::min<int>(Rows(), g_textScreen.viewports[kViewportCommand].firstRow - 2));
    copyRows_ = g_textScreen.cells ? rows : 0;
    copy_.assign(static_cast<std::size_t>(copyRows_) * kScreenRowBytes, 0);
    for (int r = 0; r < copyRows_; ++r)
        std::memcpy(&copy_[static_cast<std::size_t>(r) * kScreenRowBytes],
                    g_textScreen.Cell(0, static_cast<uint16_t>(r + 1)), kScreenRowBytes);
}

// Hands the engine's pane to this window. The old window's view and rows are saved first, then the
// current pointer and sizes change, and only then is the pane laid out and redrawn; a later save
// would keep the new window's content as the old one's.
void TCODEWindow::MakeCurrent(bool forStop) {
    if (g_currentCodeWindow == this) return;
    TCODEWindow* old = Current();
    // A minimised or hidden window saves nothing now; it keeps the view and copy it had before.
    if (Iconic(old)) old = nullptr;
    if (old) {
        CallEngine([old] {
            ConCodeViewState(old->view_, 0);
            ConClearPcHighlight();
        });
        old->SaveCopy();
    }
    g_currentCodeWindow = this;
    // The engine gets at least one row, even from a window too small to show any.
    StorePaneSize(std::min(Columns(), kConsoleMaxColumns), std::clamp(Rows(), 1, kConsoleMaxRows));
    g_engineKeyInput.eventWindow = Kind();
    // If the engine cannot be entered, the window still becomes current but its saved view is not
    // restored here.
    if (g_engineCoroutine.started && !EngIsActive() && g_textScreen.cells) {
        ConLayoutPanes(Kind());
        // A window that has never lost the pane, or has forgotten its view, goes on from the
        // engine's present position.
        if (view_.valid) CallEngine([this] { ConCodeViewState(view_, 1); });
        GuiRunRequest(nullptr, kGuiRedrawCode);
        ScrollBar()->setValue(ConCodeScrollPos());
    }
    if (old && !forStop) old->Redraw();
    Redraw();
}

void TCODEWindow::Resize() {
    // The engine's pane follows the live window, so the other one just repaints its copy; its own
    // size is stored when MakeCurrent gives it the pane.
    if (PaintsFromCopy()) {
        Redraw();
        return;
    }
    TMainWindow::Resize();
}

void TCODEWindow::UpdateTitle(const char* engineTitle) {
    // Only the pointer is kept, so the engine's text must stay valid as long as the title may be
    // rebuilt. Null means the engine title is unchanged and just the lock text is new.
    if (engineTitle) rememberedTitle_ = engineTitle;
    const std::string title = AppCodeTitle(rememberedTitle_ ? rememberedTitle_ : "", lock_, Kind() == kKindCode1);
    setWindowTitle(GuiFromCp932(title));
}

void TCODEWindow::ToggleLock(LockCommand command) {
    if (paired_ == nullptr) return;
    LockRange range;
    std::string name;
    // A flip needs no range; the file and function locks take theirs from the PC.
    if (command != LockCommand::kFlip) {
        PcRange pc;
        int found = 0;
        CallEngine([&] { found = EngFindPcRange(command == LockCommand::kFile ? 1 : 0, pc); });
        // Also reached when the engine could not be entered: found is then still 0 and both locks
        // stay as they were.
        if (!found) return;
        name = g_messageBuffer.data();
        range = {pc.start, pc.size, name};
    }
    // The call takes both locks, so both titles are rebuilt afterwards.
    AppToggleLock(lock_, paired_->lock_, command, range);
    UpdateTitle(nullptr);
    paired_->UpdateTitle(nullptr);
}

void TCODEWindow::ShowPc() {
    // While the target runs, the command does nothing.
    if (!TargetStopped()) return;
    GuiRunRequest(nullptr, kGuiShowPc);
    ScrollBar()->setValue(ConCodeScrollPos());
}

void TCODEWindow::LineDialog() {
    if (GuiCodeLineDialog(this, SourceMode())) {
        ScrollBar()->setValue(ConCodeScrollPos());
        Redraw();
    }
}

void TCODEWindow::WatchOrInspect(bool inspect) {
    g_engineKeyInput.ascii = inspect ? 9 : 23;
    g_engineKeyInput.keyCode = 0;
    g_engineKeyInput.shift = kShiftCtrl;
    g_statusMessageCode = 0;
    Tick();
    // Nothing usable under the cursor (or the engine refused the text): the
    // message is dropped and the expression is asked for, until it is taken
    // or the dialog ends without one.
    while (g_statusMessageCode != 0) {
        // Cleared before the new try, so the loop ends unless the engine refuses this text as
        // well.
        g_statusMessageCode = 0;
        std::string text;
        if (!GuiInsWatchString(this, inspect ? kInsWatchInspect : kInsWatchWatch, text) || text.empty()) return;
        if (inspect) {
            ConFeedKeys(text.c_str(), 0);
            // The caret's cell, which the inspect window is placed beside.
            const CaretPosition caret = g_caretPosition;
            g_engineRequest.param1 = static_cast<uint32_t>(std::max<int>(caret.column, 0));
            // Turned into a row of the window: caret row 12 with the first shown screen row at 1
            // gives 11. A caret above the window gives 0, since a negative value would become huge
            // as unsigned.
            g_engineRequest.param2 = static_cast<uint32_t>(std::max<int>(caret.row - ScreenRowOf(0), 0));
            PostEvent(kEventInspect);
        } else {
            EngPutWorkText(text);
            PostEvent(kEventWatch);
        }
    }
}

void TCODEWindow::InstallCommands() {
    // Gathered anew for every enabler call, so the buttons follow the engine without being told of
    // changes.
    const auto state = [this] {
        CodeEnablerState s;
        s.targetStopped = TargetStopped();
        s.engineBusy = EngineBusy();
        s.sourceMode = SourceMode();
        s.sourceModulesLoaded = SymModuleCount() > 0;
        s.pairedIconic = Iconic(paired_);
        s.ownLock = lock_.word;
        s.pairedLock = paired_ ? paired_->lock_.word : 0;
        s.watchCount = g_watches.count;
        // The PC is looked up only while the target is stopped and the engine is idle; otherwise
        // the two PC flags keep their defaults.
        if (s.targetStopped && !s.engineBusy && g_engineCoroutine.started && !EngIsActive()) {
            PcRange pc;
            CallEngine([&] {
                s.pcInModule = EngFindPcRange(1, pc) != 0;
                s.pcInFunction = EngFindPcRange(0, pc) != 0;
            });
        }
        return s;
    };
    const auto enabler = [state](uint16_t command) {
        // Both captures are copies because the enabler is called long after InstallCommands has
        // returned.
        return [state, command] {
            const std::optional<CommandEnable> e = AppCodeCommandEnable(command, state());
            // A command without an entry is shown disabled and unchecked.
            return GuiCommandState{e && e->enabled, e && e->checked};
        };
    };
    OnCommand(
        kCmdCodeSwitch,
        [] {
            if (TargetStopped()) GuiRunCommand(SourceMode() ? kEventDisplaySwitchSource : kEventDisplaySwitch);
        },
        enabler(kCmdCodeSwitch));
    OnCommand(
        kCmdLineDialog, [this] { LineDialog(); }, enabler(kCmdLineDialog));
    OnCommand(
        kCmdModules, [] { GuiRunCommand(kEventChooseModule); }, enabler(kCmdModules));
    OnCommand(
        kCmdToStart, [this] { PostEvent(kEventTop); }, enabler(kCmdToStart));
    OnCommand(
        kCmdToEnd, [this] { PostEvent(kEventBottom); }, enabler(kCmdToEnd));
    OnCommand(
        kCmdShowPc, [this] { ShowPc(); }, enabler(kCmdShowPc));
    OnCommand(
        kCmdFileLock, [this] { ToggleLock(LockCommand::kFile); }, enabler(kCmdFileLock));
    OnCommand(
        kCmdFunctionLock, [this] { ToggleLock(LockCommand::kFunction); }, enabler(kCmdFunctionLock));
    OnCommand(
        kCmdFlipMode, [this] { ToggleLock(LockCommand::kFlip); }, enabler(kCmdFlipMode));
    OnCommand(
        kCmdWatchWord, [this] { WatchOrInspect(false); }, enabler(kCmdWatchWord));
    OnCommand(
        kCmdInspectWord, [this] { WatchOrInspect(true); }, enabler(kCmdInspectWord));
}

void TCODEWindow::Tick() {
    TMainWindow::Tick();
    // A command typed in a code window goes on in the command window.
    if (!g_codeCursorMode && g_activeKind != kKindCommand && g_commandWindow && g_focusWindow &&
        g_focusWindow->Kind() != kKindCommand)
        GuiActivateWindow(kKindCommand);
}

void TCODEWindow::FocusIn() {
    if (g_engineKeyInput.errorWord & kErrorFromWindowSide) return;
    MakeCurrent();
    TMainWindow::FocusIn();
}

void TCODEWindow::PostClick(int x, int y) {
    // Columns count from 0 and rows from 1: with cells of 8 by 16, a click at (20, 40) is column
    // 2, row 3.
    g_engineShared.clickColumn = static_cast<uint16_t>(x / Canvas()->CellWidth());
    g_engineShared.clickRow = static_cast<uint16_t>(y / Canvas()->CellHeight() + 1);
    // Remembered so that DoubleClick can tell whether this cell was already sent.
    lastClickColumn_ = g_engineShared.clickColumn;
    lastClickRow_ = g_engineShared.clickRow;
    PostEvent(kEventClick);
}

void TCODEWindow::ReleaseLeft(int x, int y) {
    // Tested before LeftButtonUp, which ends the press; a drag has left the pressed mode and posts
    // no click.
    if ((SelectionModeWord() & 0xFF) == kSelectPressed) PostClick(x, y);
    LeftButtonUp();
    UpdateCaret();
}

void TCODEWindow::DoubleClick(int x, int y, uint16_t shift) {
    if (shift & kShiftShift) {
        GuiRunCommand(kTypeTrace);
        return;
    }
    const int column = x / Canvas()->CellWidth(), row = y / Canvas()->CellHeight() + 1;
    // The first click of the pair has normally been posted by its release, so it is sent here only
    // if the cell differs.
    if (column != lastClickColumn_ || row != lastClickRow_) PostClick(x, y);
    g_engineShared.clickColumn = static_cast<uint16_t>(column);
    g_engineShared.clickRow = static_cast<uint16_t>(row);
    PostEvent(kEventDoubleClick);
    // Qt sends one more release after a double click; with the mode cleared, ReleaseLeft does not
    // post another click for it.
    ClearSelectionMode();
}

bool TCODEWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Canvas()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                const bool shift = (mouse->modifiers() & Qt::ShiftModifier) != 0;
                const QPoint at = mouse->position().toPoint();
                // Shift with the left button traces only if no selection is under way; otherwise
                // the press is handled as a plain one below.
                if (mouse->button() == Qt::LeftButton && shift && g_activeKind >= kKindCode &&
                    !(SelectionModeWord() & 0xFF)) {
                    GuiRunCommand(kTypeTrace);
                    return true;
                }
                if (mouse->button() == Qt::RightButton && shift) {
                    GuiRunCommand(kTypeStep);
                    return true;
                }
                if (mouse->button() == Qt::LeftButton) {
                    // The caret is taken away during the press; ReleaseLeft brings it back through
                    // UpdateCaret.
                    Canvas()->SetCaret(-1, -1);
                    LeftButtonDown(at.x(), at.y());
                    return true;
                }
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::LeftButton) break;
                ReleaseLeft(mouse->position().toPoint().x(), mouse->position().toPoint().y());
                return true;
            }
            case QEvent::MouseButtonDblClick: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                const uint16_t shift = (mouse->modifiers() & Qt::ShiftModifier) ? kShiftShift : 0;
                if (mouse->button() == Qt::LeftButton)
                    DoubleClick(mouse->position().toPoint().x(), mouse->position().toPoint().y(), shift);
                else if (mouse->button() == Qt::RightButton && shift)
                    GuiRunCommand(kTypeStep);
                // Swallowed for the other buttons too, so the base class never sees a double click
                // on the canvas.
                return true;
            }
            default: break;
        }
    }
    return TMainWindow::eventFilter(watched, event);
}

// Must run before the code windows are created through their class. Both kinds share one factory,
// as the title tells them apart.
void GuiInstallCodeWindows() {
    const WindowClass make = [](uint16_t kind, const QString& title) -> TVDWindow* {
        return new TCODEWindow(kind, title);
    };
    GuiInstallWindowClass(kKindCode, make);
    GuiInstallWindowClass(kKindCode1, make);
    GuiInstallRequestRow(kRequestChooseModule, ServeChooseModule);
    GuiInstallRequestRow(kRequestSwitchCodeWindow, ServeSwitchCode);
    GuiInstallRequestRow(kRequestShowPcWhere, ServeShowPcWhere);
    GuiInstallRequestRow(kRequestProgramLoaded, ServeProgramLoaded);
    GuiInstallRequestRow(kRequestScrollPos, ServeScrollPos);
    GuiInstallRequestRow(kRequestLineDialog, ServeLineDialog);
    GuiInstallRequestRow(kRequestPcDisplay, ServePcDisplay);
}

// Puts the command into the engine's input words as a key and queues a tick, so the engine runs
// after the caller has returned, not inside it.
void GuiRunCommand(uint16_t type) {
    EngineKeyInput& in = g_engineKeyInput;
    in.shift = 0;
    if (type & 0x8000) {
        in.keyCode = type;
    } else {
        switch (type) {
            case 1: in.keyCode = kKeyF10; break;
            // The function keys are counted from F1: Trace is F1 + 7, that is F8, and Go is F1 +
            // 4, F5. Return uses the same key as Go and differs by Ctrl.
            case 2: in.keyCode = kKeyF1 + 7; break;
            case 3: in.keyCode = kKeyF1 + 4; break;
            case 4:
                in.ascii = kAsciiEscape;
                in.keyCode = 0;
                // Only a free run is marked as stopped by Esc; another stop word keeps its reason.
                if (g_stopWord == kStopFreeGo) g_stopWord = kStopByEsc;
                break;
            case 5: in.keyCode = kKeyF1 + 6; break;
            case 6:
                in.keyCode = kKeyF1 + 4;
                in.shift = kShiftCtrl;
                break;
            case 7: in.keyCode = kKeyF1 + 8; break;
            default: return;
        }
    }
    // Without a current code window the key stays in the input words, but no tick is queued here.
    if (TCODEWindow* current = Current()) GuiRunSoon(current, GuiCodeTimerTick);
}

void GuiInterruptEngine() {
    QElapsedTimer clock;
    clock.start();
    // Ends when the engine is idle, no code window is left, an error is waiting or the time is up,
    // so a caller cannot count on an idle engine afterwards.
    while (EngineBusy() && Current() && !g_engineKeyInput.errorWord && clock.elapsed() < kInterruptMs) {
        g_engineKeyInput.shift = 0;
        g_engineKeyInput.keyCode = 0;
        // Written again on every pass, because a tick may have used up the previous Esc.
        g_engineKeyInput.ascii = kAsciiEscape;
        // A pending request has to be served by the window side first; ticking on would not get
        // the Esc through.
        if (!GuiMayResumeEngine() || g_engineRequest.code != kRequestNone) break;
        Current()->Tick();
        if (g_stopWord == kStopFreeGo) g_stopWord = kStopByEsc;
    }
    GuiClearWatchdogBox();
}
