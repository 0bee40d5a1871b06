/*
 * Connects the CodeTimer logic to the windows and the engine. CodeTimer reads and writes engine
 * state through pointers in CodeTimerWords, and reaches the windows, status bar and message boxes
 * through the hooks built here. A GuiTimer calls GuiCodeTimerTick, which updates the bars'
 * commands, opens the gate and then ticks the logic. The hooks look up the windows at the moment
 * of the call, so windows may come and go between ticks.
 */
#include "app/code_timer_host.h"

#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <cstring>
#include <memory>

#include "app/command_window.h"
#include "app/console_window.h"
#include "app/core/abort_flags.h"
#include "app/core/code_timer.h"
#include "app/frame.h"
#include "app/shell_globals.h"
#include "app/status_bar.h"
#include "app/window_base.h"
#include "app/window_bridge.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/side_words.h"
#include "engine/status_word.h"
#include "execution/monitor_commands.h"
#include "execution/registers.h"
#include "execution/window_services.h"
#include "gui/command_router.h"
#include "gui/gui_text.h"
#include "gui/gui_timer.h"
#include "gui/message_box.h"
#include "resources/string_table.h"

bool g_watchdogBoxShown = false;

namespace {

constexpr uint16_t kStringReinitQuestion = 802;
constexpr char kSystemErrorCaption[] = "System Error";

// These are written by GuiStartCodeTimer and GuiEndCodeTimer; g_statusHighlight by the status hooks.
QPointer<GuiTimer> g_timer;  // a child of its owner, which may go first
// Made at the first start and kept when the timer ends, so a later start goes on with the same
// object.
std::unique_ptr<CodeTimer> g_codeTimer;
bool g_destroying = false;
// Highlight of the message now in the status bar; 0 also stands for a hint or an empty bar.
int g_statusHighlight = 0;

std::string SkipLeadingBlanks(std::string text) {
    // One newline at most is dropped, then the blanks: "\n  Error" gives "Error", but "\n\nError"
    // keeps its second newline.
    std::size_t skip = text.starts_with('\n') ? 1 : 0;
    while (skip < text.size() && text[skip] == ' ') ++skip;
    return text.substr(skip);
}

// The status bar's text of a posted word.
std::string StatusText(uint16_t word) {
    // The bits are tested in this order and the first one set decides; a word with none of them is
    // looked up in the string table too, but loses its leading blanks.
    if (word & kStatusString) return std::string(StringTableEntry(StatusWordEntry(word)));
    if (word & kStatusMessageBuffer) return std::string(g_messageBuffer.data());
    if (word & kStatusBoardText) return SkipLeadingBlanks(EngBoardErrorText());
    return SkipLeadingBlanks(std::string(StringTableEntry(StatusWordEntry(word))));
}

TVDStatusBar* Status() { return g_frameWindow ? g_frameWindow->Status() : nullptr; }

// The command window or the current code window if it has the focus, otherwise the first code
// window, even when that is not the current one. Null if there is none.
TMainWindow* FocusedConsole() {
    if (g_focusWindow && g_focusWindow == g_commandWindow) return g_commandWindow;
    if (g_focusWindow && g_focusWindow == g_currentCodeWindow) return g_focusWindow;
    return dynamic_cast<TMainWindow*>(g_windowsByKind[kKindCode]);
}

TVDWindow* ActiveChild() { return g_activeKind < kChildKinds ? g_windowsByKind[g_activeKind] : nullptr; }

CodeTimerHooks Hooks() {
    CodeTimerHooks h;
    h.destroying = [] { return g_destroying || g_frameWindow == nullptr; };
    h.errorBox = [](uint16_t word, ErrorBox box) {
        // The error word is one above the message id: word 5 loads message 4.
        std::string text = SkipLeadingBlanks(EngLoadMessage(static_cast<MessageId>(word - 1)));
        if (box == ErrorBox::kOk) {
            GuiMessageBox(g_frameWindow, text, kSystemErrorCaption, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
            return false;
        }
        // True asks for the target to be initialised again, so this is returned for Yes alone.
        text += "\n" + GuiLoadString(kStringReinitQuestion);
        return GuiMessageBox(g_frameWindow, text, kSystemErrorCaption, MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) ==
               IDYES;
    };
    h.reinitTarget = [] { EngReinitTarget(); };
    h.closeFrame = [] {
        if (g_frameWindow) GuiRunSoon(g_frameWindow, [] { g_frameWindow->close(); });
    };
    h.setWatchdogBoxFlag = [] { g_watchdogBoxShown = true; };
    h.relayoutAfterReinit = [] {
        for (TVDWindow* w : {g_currentCodeWindow, static_cast<TVDWindow*>(g_commandWindow)})
            if (auto* console = dynamic_cast<TMainWindow*>(w); console && !console->isMinimized()) console->Redraw();
    };
    h.stepSelection = [] {
        if (g_mouseWindow) g_mouseWindow->StepSelection();
    };
    h.tickFocused = [] {
        if (TMainWindow* w = FocusedConsole()) w->Tick();
    };
    h.showStatus = [](uint16_t word, int highlight) {
        g_statusHighlight = highlight;
        if (TVDStatusBar* bar = Status()) bar->SetMessage(StatusText(word), highlight);
    };
    h.clearStatus = [] {
        g_statusHighlight = 0;
        if (TVDStatusBar* bar = Status()) bar->SetMessage("", 0);
    };
    h.showHint = [](uint16_t stringId) {
        // Highlight 0 marks the text as a hint, which clearHintText may later wipe.
        g_statusHighlight = 0;
        if (TVDStatusBar* bar = Status()) bar->SetMessage(GuiLoadString(stringId), 0);
    };
    // Both keys must be down; comparing with the whole mask keeps Ctrl or Alt alone from counting.
    h.ctrlAltDown = [] { return (GuiShiftState() & (kShiftCtrl | kShiftAlt)) == (kShiftCtrl | kShiftAlt); };
    // Gives -1 when the active kind has no window, so the logic need not look at the window table.
    h.activeKind = [] { return ActiveChild() ? static_cast<int>(g_activeKind) : -1; };
    h.targetRunning = [] { return g_targetRunState != 0; };
    h.runRefreshSet = [] { return g_runRefresh != 0; };
    h.setRunRefresh = [](bool running) { EngSetRunRefresh(running ? 1 : 0); };
    h.statusHighlight = [] { return g_statusHighlight; };
    h.clearHintText = [] {
        // A message shown with a highlight stays; wiping it here would lose an error the user has
        // not yet read.
        if (g_statusHighlight == 0)
            if (TVDStatusBar* bar = Status()) bar->SetMessage("", 0);
    };
    h.currentPc = [] { return g_registers.display[kRegPcCell]; };
    h.showPc = [](uint32_t pc) {
        if (TVDStatusBar* bar = Status()) bar->SetPc(pc);
    };
    // The stamp is written only along with true; on false the caller's value is left as it was.
    h.freshActivation = [](uint32_t& stamp) {
        const TVDWindow* w = ActiveChild();
        if (w == nullptr || !(w->SelectionModeWord() & kSelectActivated)) return false;
        stamp = w->ActivationTick();
        return true;
    };
    h.clearFreshActivation = [] {
        if (TVDWindow* w = ActiveChild()) w->ClearSelectionMode();
    };
    h.releaseConsumedPaste = [] { GuiReleaseConsumedPaste(); };
    h.checkPower = [] { BrdPowerLost(); };
    h.activateKind = [](int kind) { GuiActivateWindow(kind); };
    return h;
}

}  // namespace

void GuiStartCodeTimer(QObject* owner) {
    // Makes a start after GuiEndCodeTimer work again; with the flag left set, ticks would return
    // at once.
    g_destroying = false;
    if (!g_codeTimer) {
        CodeTimerWords words;
        words.errorWord = &g_engineKeyInput.errorWord;
        words.engineState = &g_engineKeyInput.state;
        words.statusMessage = &g_statusMessageCode;
        words.hintWord = &g_keyHintCode;
        words.abortFlags = &g_abortFlags;
        words.returnToKind = &g_returnToKind;
        g_codeTimer = std::make_unique<CodeTimer>(words, Hooks());
    }
    // The QPointer turns null when the owner deletes its child, so a new timer is then made on the
    // new owner. While the old timer lives, it keeps its owner and is just started again.
    if (!g_timer) g_timer = new GuiTimer(owner, GuiCodeTimerTick);
    g_timer->Start(kTickMs);
}

void GuiStopCodeTimer() {
    if (g_timer) g_timer->Stop();
}

void GuiEndCodeTimer() {
    // Set before the timer goes, since a tick queued by GuiRunCommand can still arrive and must
    // find the flag.
    g_destroying = true;
    delete g_timer.data();
}

bool GuiCodeTimerRunning() { return g_timer && g_timer->Running(); }

void GuiCodeTimerTick() {
    if (!g_codeTimer || g_destroying || g_frameWindow == nullptr) return;
    ++g_tickCount;
    // The bars' enablers, the Break command's among them, open the work gate.
    GuiUpdateCommandActions(g_frameWindow->ToolBar());
    GuiUpdateCommandActions(g_frameWindow->WindowBar());
    g_codeTimer->OpenGate();
    g_codeTimer->Tick();
}

void GuiClearWatchdogBox() { g_watchdogBoxShown = false; }
