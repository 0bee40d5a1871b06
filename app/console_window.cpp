/*
 * Carries input from a window to the engine and the engine's output back to the cells. Key
 * presses, scroll actions and pane events are written to g_engineKeyInput, and Tick then resumes
 * the engine, paints what it changed and serves its request, over and over until it waits. Keys
 * that arrive before the last one was taken are queued, and Tick hands them on one by one. The
 * input words, the key queue, the row buffers and the focus pointer are shared by all console
 * windows, so a change to one window's handling can affect the others.
 */
#include "app/console_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <algorithm>
#include <cstring>
#include <deque>

#include "app/code_window.h"
#include "app/core/abort_flags.h"
#include "app/engine_bridge.h"
#include "app/request_dispatch.h"
#include "app/shell_globals.h"
#include "app/window_bridge.h"
#include "engine/coroutine.h"
#include "engine/coroutine_link.h"
#include "engine/gui_request.h"
#include "engine/key_wait.h"
#include "engine/run_state.h"
#include "engine/command_pane.h"
#include "engine/messages.h"
#include "engine/retmain.h"
#include "engine/pane_layout.h"
#include "engine/pending.h"
#include "engine/caret_position.h"
#include "execution/code_view.h"
#include "execution/pane_lines.h"
#include "execution/run_words.h"
#include "gui/gui_text.h"
#include "gui/gui_timer.h"
#include "gui/key_table.h"
#include "gui/test_probe.h"
#include "platform/cp932.h"

TMainWindow* g_commandWindow = nullptr;
TMainWindow* g_focusWindow = nullptr;
uint16_t g_returnToKind = 0;

namespace {

// Keys typed before the engine has taken the last one wait here in order and
// go in one at a time as it takes them (Esc goes through at once).
// Written by TMainWindow: EnterKey queues, Tick hands on, the destructor drops.
std::deque<TypedKey> g_keyQueue;

// A key fills either the character word or the key code word, so both must be zero before the next
// one may be written.
bool InputWordsFree() { return g_engineKeyInput.ascii == 0 && g_engineKeyInput.keyCode == 0; }

void PutKey(const TypedKey& key) {
    g_engineKeyInput.ascii = key.ascii;
    g_engineKeyInput.keyCode = key.keyCode;
    g_engineKeyInput.shift = key.shift;
}

constexpr int kScrollRange = 1000;
constexpr uint16_t kErrorFromWindowSide = 0x8000;
constexpr uint16_t kAsciiEscape = 27;
constexpr uint16_t kShiftCtrlAlt = kShiftCtrl | kShiftAlt;
constexpr uint16_t kCmdFind = 482;
constexpr uint16_t kCmdFindNext = 483;

// The virtual keys the engine reads as key codes (Esc as its character).
uint16_t EngineKeyOf(uint16_t virtualKey) {
    switch (virtualKey) {
        case VK_HOME:
        case VK_CLEAR: return kKeyHome;
        case VK_END:
        case VK_HELP: return kKeyEnd;
        case VK_PRIOR: return kKeyPageUp;
        case VK_NEXT: return kKeyPageDown;
        case VK_UP: return kKeyUp;
        case VK_LEFT: return kKeyLeft;
        case VK_RIGHT: return kKeyRight;
        case VK_DOWN: return kKeyDown;
        case VK_INSERT: return kKeyInsert;
        case VK_DELETE: return kKeyDelete;
        default: break;
    }
    // The function keys keep their distance from F1: VK_F1 + 2 becomes kKeyF1 + 2. F11 and F12
    // fall outside the range and give 0, which PressKey takes as no engine key.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10) return static_cast<uint16_t>(kKeyF1 + (virtualKey - VK_F1));
    return 0;
}

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColourOf(uint32_t colourRef) {
    return QColor(static_cast<int>(colourRef & 0xFF), static_cast<int>((colourRef >> 8) & 0xFF),
                  static_cast<int>((colourRef >> 16) & 0xFF));
}

uint16_t CommandFirstRow() { return g_textScreen.viewports[kViewportCommand].firstRow; }

// A null window counts as iconic, so callers need no separate null test.
bool Iconic(const QWidget* w) { return w == nullptr || w->isMinimized() || w->isHidden(); }

}  // namespace

TMainWindow::TMainWindow(uint16_t kind, const QString& title) : TVDWindow(kind, title), scrollBar_(new QScrollBar) {
    // The cells and the scroll bar side by side; taking the cells out of the
    // window drops the base's filter of their events, which comes back.
    setWidget(nullptr);
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Canvas(), 1);
    row->addWidget(scrollBar_);
    setWidget(box);
    Canvas()->installEventFilter(this);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    GuiProbeRegisterWindow(QString("%1.scroll").arg(kind), scrollBar_);
    scrollBar_->setRange(0, kScrollRange);
    scrollBar_->setPageStep(kScrollRange / 10);
    Canvas()->setFocusPolicy(Qt::StrongFocus);
    Canvas()->setAttribute(Qt::WA_InputMethodEnabled);
    // Qt emits this signal before the bar's value is updated, so value() is still the position
    // before the step. The two jumps to an end therefore pass their target explicitly.
    QObject::connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub: ScrollAction(kEventLineUp, scrollBar_->value()); break;
            case QAbstractSlider::SliderSingleStepAdd: ScrollAction(kEventLineDown, scrollBar_->value()); break;
            case QAbstractSlider::SliderPageStepSub: ScrollAction(kEventPageUp, scrollBar_->value()); break;
            case QAbstractSlider::SliderPageStepAdd: ScrollAction(kEventPageDown, scrollBar_->value()); break;
            case QAbstractSlider::SliderToMinimum: ScrollAction(kEventTop, 0); break;
            case QAbstractSlider::SliderToMaximum: ScrollAction(kEventBottom, kScrollRange); break;
            default: break;
        }
    });
    InstallFindCommands();
    // A drag is reported once, on release; the switch above ignores the moves in between.
    QObject::connect(scrollBar_, &QScrollBar::sliderReleased, this,
                     [this] { ScrollAction(kEventThumbPosition, scrollBar_->sliderPosition()); });
}

void TMainWindow::InstallFindCommands() {
    // Governs only whether the menu items are enabled. The handlers still call EngCheckNotRunning
    // before feeding keys, as the run state is theirs to check at the moment of use.
    const auto idle = [] { return g_targetRunState == 0 && !(g_engineKeyInput.state & kStateBusy); };
    // The engine's own find keys: Ctrl-Q Ctrl-F asks for the text, Ctrl-L finds it again.
    OnCommand(
        kCmdFind,
        [this] {
            if (!EngCheckNotRunning()) return;
            ConFeedKeys("\x11\x06", 1);
            Tick();
        },
        [idle] {
            return GuiCommandState{idle(), false};
        });
    OnCommand(
        kCmdFindNext,
        [this] {
            if (!EngCheckNotRunning()) return;
            ConFeedKeys("\x0C", 1);
            Tick();
        },
        [idle] {
            return GuiCommandState{idle() && !g_inputHistories[kHistorySearch].empty(), false};
        });
}

// The queue is shared, so destroying one console window also drops keys typed in another. The
// globals are cleared only if they point here, which keeps Tick from updating the caret of a
// destroyed window.
TMainWindow::~TMainWindow() {
    g_keyQueue.clear();
    if (g_commandWindow == this) g_commandWindow = nullptr;
    if (g_focusWindow == this) g_focusWindow = nullptr;
}

// If the command pane starts at screen row 20, row 0 of the command window is screen row 20 and
// row 0 of a code window is screen row 1.
int TMainWindow::ScreenRowOf(int row) const {
    // Code windows start below the title row.
    return row + (Kind() == kKindCommand ? CommandFirstRow() : 1);
}

// With the command pane starting at row 20, a code window owns rows 1 to 18 and the command window
// row 20 up to the last row in use. Rows 0 and 19 belong to neither and are skipped when painting.
bool TMainWindow::OwnsScreenRow(int screenRow) const {
    const int first = CommandFirstRow();
    if (Kind() == kKindCommand) return screenRow >= first && screenRow < g_textScreen.rowsInUse;
    return screenRow >= 1 && screenRow <= first - 2;
}

// Each cell is two bytes, character then attribute; a zero character becomes a blank and a zero
// attribute the normal one. The length ends after the last nonblank, so "ab c" followed by blanks
// gives 4. Null cells leave a blank row of length 0.
int TMainWindow::FillRowBuffers(const uint8_t* cells, int columns) {
    g_rowTextBuffer.fill(' ');
    g_rowAttrBuffer.fill(kAttrNormal);
    int length = 0;
    for (int c = 0; cells && c < columns; ++c) {
        const char byte = static_cast<char>(cells[c * 2]);
        g_rowTextBuffer[static_cast<std::size_t>(c)] = byte ? byte : ' ';
        g_rowAttrBuffer[static_cast<std::size_t>(c)] = cells[c * 2 + 1] ? cells[c * 2 + 1] : kAttrNormal;
        if (byte && byte != ' ') length = c + 1;
    }
    return length;
}

int TMainWindow::FormatRow(int row) {
    const int screenRow = ScreenRowOf(row);
    if (!OwnsScreenRow(screenRow) || !g_textScreen.cells) return FillRowBuffers(nullptr, 0);
    return FillRowBuffers(g_textScreen.Cell(0, static_cast<uint16_t>(screenRow)),
                          std::min<int>(g_textScreen.columnsInUse, kScreenColumns));
}

// The right and bottom edges are exclusive. They are cut to the screen in use, and the right one
// also to the window's width, since the rectangle comes from the engine's screen and not from this
// window.
void TMainWindow::PaintScreenRect(const DirtyRect& rect) {
    if (rect.Empty() || !g_firstPaintDone || PaintsFromCopy()) return;
    const int bottom = std::min<int>(rect.bottom, g_textScreen.rowsInUse);
    const int right = std::min({static_cast<int>(rect.right), static_cast<int>(g_textScreen.columnsInUse), Columns()});
    const GuiCellCanvas::Batch batch(*Canvas());
    for (int screenRow = rect.top; screenRow < bottom; ++screenRow) {
        if (!OwnsScreenRow(screenRow)) continue;
        const int row = screenRow - ScreenRowOf(0);
        FormatRow(row);
        // Set anew for each row, because whether the edge cuts a double-byte character depends on
        // that row's bytes.
        int left = rect.left;
        // A double-byte character that the rectangle cuts is painted whole.
        if (left > 0 && Cp932IsLeadByte(static_cast<uint8_t>(g_rowTextBuffer[static_cast<std::size_t>(left - 1)])))
            left = 0;
        if (left < right) PaintCells(row, nullptr, nullptr, left, right, false);
    }
}

// Moving 10 rows from row 1 to row 0 shifts the band of rows 0 to 10 by -1 and uncovers row 10.
// The opposite move shifts the same band by +1 and uncovers row 0.
void TMainWindow::ScrollPixels(const EngineRequest& q) {
    const int source = static_cast<int>(q.param2), destination = static_cast<int>(q.param3);
    const int rows = static_cast<int>(q.param4);
    if (rows <= 0 || source == destination) return;
    const int first = std::min(source, destination), end = std::max(source, destination) + rows;
    const GuiCellCanvas::Batch batch(*Canvas());
    Canvas()->ScrollRows(first, end, destination - source);
    // The row the move uncovers stays blank until the engine paints it.
    const int uncovered = destination < source ? destination + rows : source;
    Canvas()->DrawRun(0, uncovered, Columns(), {}, kAttrNormal, ColourOf(Layout().textColour),
                      ColourOf(Layout().backColour));
    // Forgetting the last column makes UpdateCaret place the caret again even if the engine's
    // caret cell has not changed.
    lastCaretColumn_ = -1;
    UpdateCaret();
}

// Only the window with the focus shows a caret, and a negative column from the engine means none.
// The last cell is remembered so that repeated ticks with an unmoved caret do nothing; callers
// that need it placed again set lastCaretColumn_ to -1 first.
void TMainWindow::UpdateCaret() {
    if (g_focusWindow != this) return;
    const CaretPosition caret = g_caretPosition;
    if (caret.column < 0) {
        Canvas()->SetCaret(-1, -1);
        lastCaretColumn_ = -1;
        return;
    }
    if (caret.column == lastCaretColumn_ && caret.row == lastCaretRow_) return;
    if (!OwnsScreenRow(caret.row)) {
        Canvas()->SetCaret(-1, -1);
        return;
    }
    // Leaves before the cell is remembered, so the move made during a selection is still pending
    // for the first update after it.
    if (SelectionModeWord() & 0xFF) return;
    Canvas()->SetCaret(caret.column, caret.row - ScreenRowOf(0));
    lastCaretColumn_ = caret.column;
    lastCaretRow_ = caret.row;
}

void TMainWindow::Tick() {
    if (g_engineKeyInput.errorWord) return;
    const auto resume = [this] {
        // A request still in place means its handler has not finished. Resuming now, for example
        // from a tick inside that handler, would let the engine run on without its answer.
        if (g_engineRequest.code != kRequestNone) return;
        do {
            if (!GuiResumeEngine()) break;
            // Painting comes before dispatching, so a request that opens a dialog does so over
            // cells that are up to date.
            GuiRepaintConsoles(g_engineRequest);
            GuiDispatchRequest(this);
        } while (!g_abortFlags && !(g_engineKeyInput.state & kStateWaiting));
    };
    resume();
    // The keys that waited, each once the engine has taken the one before.
    while (!g_keyQueue.empty() && InputWordsFree() && (g_engineKeyInput.state & kStateWaiting) &&
           !g_engineKeyInput.errorWord && !g_abortFlags) {
        PutKey(g_keyQueue.front());
        // Removed before the resume, since a tick entered during it would otherwise find the same
        // key at the front and type it twice.
        g_keyQueue.pop_front();
        resume();
    }
    if (!(g_engineKeyInput.state & kStateNoCaret))
        if (g_focusWindow) g_focusWindow->UpdateCaret();
    if (const char* title = g_engineKeyInput.titleRequest) {
        if (auto* code = dynamic_cast<TMainWindow*>(g_currentCodeWindow)) code->TakeTitle(title);
        // Cleared even when there is no code window to take the title, so each request is handled
        // at most once.
        g_engineKeyInput.titleRequest = nullptr;
    }
}

// The keys still accepted while the window is minimized or text is being selected: Home, End, Esc,
// F5, F7, F8 and F10, with the aliases of Home and End.
bool TMainWindow::PassesWhileBusy(uint16_t virtualKey) const {
    switch (virtualKey) {
        case VK_HOME:
        case VK_CLEAR:
        case VK_END:
        case VK_HELP:
        case VK_ESCAPE:
        case VK_F1 + 4:
        case VK_F1 + 6:
        case VK_F1 + 7:
        case VK_F10: return true;
        default: return false;
    }
}

// The tests run from the most specific to the most general. The base class may consume the key
// first, and presses with both Ctrl and Alt are dropped. Next come Alt+F10, Esc, the keys with
// engine codes, Ctrl with a letter, and last the typed characters. Ctrl+Q gives 'Q' - 'A' + 1 =
// 17, the same \x11 that the find command feeds.
void TMainWindow::PressKey(uint16_t virtualKey, uint16_t shift, const std::string& characters) {
    // A key while fed text is typed only ends the feed.
    if (g_engineShared.keyFeedPointer) {
        g_engineShared.keyFeedPointer = nullptr;
        return;
    }
    if (TVDWindow::KeyDown(virtualKey, shift)) return;
    if ((shift & kShiftCtrlAlt) == kShiftCtrlAlt) return;
    if ((isMinimized() || (SelectionModeWord() & 0xFF)) && !PassesWhileBusy(virtualKey)) return;
    if (virtualKey == VK_F10 && (shift & (kShiftAlt | kShiftCtrl | kShiftShift)) == kShiftAlt) {
        ContextMenuAtCaret();
        return;
    }
    if (virtualKey == VK_ESCAPE) {
        // Bypasses EnterKey and so overwrites a key the engine has not yet taken; the queued keys
        // stay and follow later.
        PutKey({kAsciiEscape, 0, shift});
        Tick();
    } else if (const uint16_t key = EngineKeyOf(virtualKey)) {
        EnterKey({0, key, shift});
    } else if ((shift & kShiftCtrl) && !(shift & kShiftAlt) && virtualKey >= 'A' && virtualKey <= 'Z') {
        // Ctrl and a letter types its control character, whatever text the key gave.
        PressCharacter(static_cast<uint8_t>(virtualKey - 'A' + 1), shift);
    } else {
        // A double-byte character goes in as two separate entries. The second byte usually has to
        // wait in the queue, which keeps the pair in order.
        for (const char c : characters) PressCharacter(static_cast<uint8_t>(c), shift);
    }
}

void TMainWindow::EnterKey(const TypedKey& key) {
    // The queue is tested as well as the input words: with the words free but keys still waiting,
    // a direct write would let this key overtake them.
    if (!InputWordsFree() || !g_keyQueue.empty()) {
        g_keyQueue.push_back(key);
        return;
    }
    PutKey(key);
    Tick();
}

// Aims at the last pixel line of the caret's cell: for window row 3 and cells 16 high, (3 + 1) *
// 16 - 1 = 63. An unknown caret (-1) counts as column 0 and row 0.
void TMainWindow::ContextMenuAtCaret() {
    RightButtonDown(std::max(0, lastCaretColumn_) * Canvas()->CellWidth(),
                    (std::max(0, lastCaretRow_ - ScreenRowOf(0)) + 1) * Canvas()->CellHeight() - 1);
}

void TMainWindow::PressCharacter(uint8_t byte, uint16_t shift) {
    if ((SelectionModeWord() & 0xFF) == kSelectInside) return;
    // The byte is sign-extended to 16 bits: 0x41 stays 0x0041, but 0x82 becomes 0xFF82. A nonzero
    // byte stays nonzero, which InputWordsFree relies on to see the key as pending.
    EnterKey({static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(byte))), 0, shift});
}

void TMainWindow::ScrollAction(uint16_t event, int position) {
    g_engineKeyInput.scrollPos = static_cast<uint16_t>(std::clamp(position, 0, kScrollRange));
    PostEvent(event);
}

// Writes straight to the key code word, without the queue. The window's kind goes along so that
// the engine knows which pane the event is for.
void TMainWindow::PostEvent(uint16_t event) {
    g_engineKeyInput.keyCode = event;
    g_engineKeyInput.eventWindow = Kind();
    Tick();
}

bool TMainWindow::ScrollOneLine(uint16_t event, int delta) {
    // Bit 0 is clear in this preset value, so if the engine does not run or does not answer, the
    // result reads as not scrolled and the pixels stay where they are.
    g_engineShared.scrollResult = 0x8000;
    PostEvent(event);
    if (!(g_engineShared.scrollResult & 1)) return false;
    Canvas()->ScrollRows(0, Rows(), delta);
    return true;
}

bool TMainWindow::ScrollLineUp() { return ScrollOneLine(kEventLineUp, 1); }
bool TMainWindow::ScrollLineDown() { return ScrollOneLine(kEventLineDown, -1); }

void TMainWindow::BeginSelection() {
    Canvas()->SetCaret(-1, -1);
    if (Kind() != kKindCommand) PostEvent(kEventMarkOff);
}

// Counterpart of BeginSelection: code windows turn the mark back on, and the caret hidden there is
// placed again by forgetting its last column.
void TMainWindow::EndSelection() {
    if (Kind() != kKindCommand) PostEvent(kEventMarkOn);
    lastCaretColumn_ = -1;
    UpdateCaret();
}

int TMainWindow::MinClientHeight() const { return 2 * Canvas()->CellHeight(); }

int TMainWindow::GetLineText(uint16_t row, uint32_t line, std::string& text) {
    if (row == 0xFFFF && line == 0) ConStartPaneSearch();
    std::string buffer(kPaneLineBytes, '\0');
    g_engineKeyInput.eventWindow = Kind();
    if (ConGetPaneLine(buffer.data(), line) == kPaneLineNone) return -1;
    text.assign(buffer.c_str());
    return kAttrNormal;
}

void TMainWindow::Resize() {
    // The flag stops a resize event raised during the layout or redraw below from starting a
    // second one.
    if (isMinimized() || resizing_) return;
    resizing_ = true;
    const int columns = std::min(Columns(), kConsoleMaxColumns);
    const int rows = std::clamp(Rows(), 1, kConsoleMaxRows);
    StorePaneSize(columns, rows);
    // The panes are laid out only when the engine has started and is not itself running, because
    // the calls below enter engine code. Otherwise just the new sizes are stored.
    if (g_engineCoroutine.started && !EngIsActive() && g_textScreen.cells) {
        ConLayoutPanes(Kind());
        g_engineKeyInput.eventWindow = Kind();
        // The redraw runs engine code that may use the work text: it is kept aside.
        const std::array<char, kFeedBufferSize> work = g_engineShared.workText;
        GuiRunRequest(nullptr, kGuiRedrawCode);
        EngCallBracketed([] { ConRedrawCommandPane(1); });
        g_engineShared.workText = work;
        // The rectangle is taken only to empty it, as the Redraw below covers this window. The
        // other pane's dirty area is left for GuiRepaintConsoles.
        ConTakeDirty(Kind() == kKindCommand ? kDirtyCommand : kDirtyCode);
    }
    resizing_ = false;
    Redraw();
}

void TMainWindow::FocusIn() {
    // Set before the early return below, and needed by UpdateCaret, which ignores a window that is
    // not the focus window.
    g_focusWindow = this;
    if (g_engineKeyInput.errorWord & kErrorFromWindowSide) return;
    GuiInterruptEngine();
    const bool codeWindow = Kind() != kKindCommand;
    // Toggles only when the engine's cursor is in the other pane: a code window with the code
    // cursor off, or the command window with it on. A toggle in any other case would move the
    // cursor away from the focus.
    if ((g_codeCursorMode != 0) != codeWindow && g_engineCoroutine.started && !EngIsActive() &&
        !g_engineKeyInput.errorWord) {
        EngCallBracketed(ConToggleCodeCursor);
        Tick();
    }
    lastCaretColumn_ = -1;
    UpdateCaret();
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Canvas()) return TVDWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The Menu key stands in for Alt+F10, which window managers often take.
            if (key->key() == Qt::Key_Menu) {
                ContextMenuAtCaret();
                return true;
            }
            std::string bytes = GuiToCp932(key->text());
            // Esc and Delete reach the engine through their virtual keys, so their characters are
            // taken out of the typed text.
            bytes.erase(std::remove_if(bytes.begin(), bytes.end(), [](char c) { return c == 0x1B || c == 0x7F; }),
                        bytes.end());
            PressKey(GuiVirtualKeyOf(*key), GuiShiftBits(*key), bytes);
            return true;
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            const uint16_t shift = GuiShiftState();
            // Releases produced by auto-repeat are ignored, and the engine is ticked only when the
            // shift state differs from the one it last saw.
            if (!key->isAutoRepeat() && (shift & kShiftCtrlAlt) != kShiftCtrlAlt && g_engineKeyInput.shift != shift) {
                g_engineKeyInput.shift = shift;
                Tick();
            }
            return true;
        }
        case QEvent::InputMethod: {
            const std::string bytes = GuiToCp932(static_cast<QInputMethodEvent*>(event)->commitString());
            // Only committed text is typed; text still being composed is not sent.
            for (const char c : bytes) PressCharacter(static_cast<uint8_t>(c));
            return true;
        }
        case QEvent::FocusIn: {
            const bool handled = TVDWindow::eventFilter(watched, event);
            FocusIn();
            return handled;
        }
        case QEvent::FocusOut:
            Canvas()->SetCaret(-1, -1);
            if (g_focusWindow == this) g_focusWindow = nullptr;
            break;
        default: break;
    }
    return TVDWindow::eventFilter(watched, event);
}

void GuiRepaintConsoles(const EngineRequest& request) {
    const bool scroll = request.code == kRequestScrollPane;
    const struct {
        TMainWindow* window;
        DirtyArea area;
        uint32_t pane;
    } consoles[] = {
        {g_commandWindow, kDirtyCommand, 0},
        {dynamic_cast<TMainWindow*>(g_currentCodeWindow), kDirtyCode, 1},
    };
    for (const auto& c : consoles) {
        // A hidden or minimized window keeps its dirty area, since it is not taken until the
        // window can be painted.
        if (Iconic(c.window)) continue;
        const DirtyRect& pending = g_textScreen.dirty[c.area];
        if (pending.Empty() && !scroll) continue;
        // Dirty cells are painted before the pixels move, so they travel with the scroll. An empty
        // rectangle, possible when only a scroll is asked for, paints nothing.
        c.window->PaintScreenRect(ConTakeDirty(c.area));
        if (scroll && request.param1 == c.pane) c.window->ScrollPixels(request);
    }
}
