#include "term/fullscreen/fullscreen_face.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/command_pane.h"
#include "engine/coroutine_link.h"
#include "engine/coroutine.h"
#include "engine/line_editor.h"
#include "engine/messages.h"
#include "engine/pane_layout.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/textscreen.h"
#include "engine/status_word.h"
#include "engine/window_side.h"
#include "execution/code_find.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/code_view_commands.h"
#include "execution/module_choice.h"
#include "execution/pane_lines.h"
#include "execution/trace.h"
#include "platform/host.h"
#include "term/fullscreen/face_dialogs.h"
#include "term/fullscreen/key_decoder.h"
#include "term/fullscreen/pane_search.h"
#include "term/fullscreen/painter.h"
#include "term/fullscreen/raw_terminal.h"
#include "term/fullscreen/terminal_layout.h"
#include "loader/load_command.h"
#include "term/load_status.h"
#include "term/status_line.h"

namespace {

// The window side's timer, and the wait that tells a lone Esc from a sequence.
constexpr int kTimerMs = 55;
using TimerClock = std::chrono::steady_clock;
constexpr int kEscapeWaitMs = 30;
// How often the end of the engine is asked for when the terminal goes away.
constexpr int kTerminateTicks = 10;

constexpr char kTitle[] = " VELDRAN";
// Disassembly rows a search reads at most past the cursor (each row is read
// from the board).
constexpr uint32_t kDisassemblySearchRows = 4096;

class FullScreenFace {
public:
    explicit FullScreenFace(RawTerminal& terminal)
        : terminal_(terminal), painter_(1, 1, TerminalHasTrueColour(std::getenv("COLORTERM"))) {
        WindowSide side;
        side.messageBox = [this](const std::string& caption, const std::string& text, unsigned style) {
            return ShowBox(caption, text, style);
        };
        side.beep = [this] { out_ += '\a'; };
        TermAddLoadProgress(side);
        EngInstallWindowSide(std::move(side));
        // A terminal has no trace history: the trace commands refuse from the first.
        TrcMarkUnavailable();
    }
    ~FullScreenFace() { EngInstallWindowSide({}); }
    FullScreenFace(const FullScreenFace&) = delete;
    FullScreenFace& operator=(const FullScreenFace&) = delete;

    void Run() {
        Relayout();
        Tick();
        if (LdTakeStartupLoad()) {
            for (const char c : {'L', '\r'}) keys_.push_back(DecodedKey{static_cast<uint16_t>(c), 0, 0});
        }
        while (!closed_) {
            Flush();
            if (!ReadKeys(keys_.empty() ? kTimerMs : 0)) {
                Terminate();
                break;
            }
            // The layout changes only while the engine is suspended, never under a
            // box that the engine itself is showing.
            if (resizePending_) Relayout();
            // One key per tick, once the engine has taken the last one at its poll.
            if (!keys_.empty() && g_engineKeyInput.ascii == 0 && g_engineKeyInput.keyCode == 0) {
                const DecodedKey key = keys_.front();
                keys_.pop_front();
                PostKey(key);
            }
            Tick();
        }
        Flush();
    }

private:
    // Waits up to `waitMs` for keys (longer while an Esc may start a sequence)
    // and follows a resize; false when the terminal has gone.
    bool ReadKeys(int waitMs) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_.ResizeFd(), POLLIN, 0}};
        const int wait = decoder_.Pending() ? std::max(waitMs, kEscapeWaitMs) : waitMs;
        const int ready = poll(fds, 2, wait);
        if (terminal_.CloseAsked()) return false;
        if (ready < 0) return errno == EINTR;
        if (fds[1].revents & POLLIN && terminal_.TakeResize()) resizePending_ = true;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[256];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) return n < 0 && errno == EINTR;
            for (const DecodedKey& key : decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n))))
                keys_.push_back(key);
        } else if (ready == 0 && decoder_.Pending()) {
            for (const DecodedKey& key : decoder_.Timeout()) keys_.push_back(key);
        }
        return true;
    }

    void PostKey(const DecodedKey& key) {
        // Ctrl+Alt combinations belong to the desktop, never to the engine.
        if ((key.shift & (kShiftCtrl | kShiftAlt)) == (kShiftCtrl | kShiftAlt)) return;
        // A cursor or function key (or Esc) while the engine types a fed text
        // only stops the feed.
        const bool windowKey = key.keyCode != 0 || key.ascii == 27;
        if (windowKey && g_engineShared.keyFeedPointer != nullptr) {
            g_engineShared.keyFeedPointer = nullptr;
            return;
        }
        g_engineKeyInput.ascii = key.ascii;
        g_engineKeyInput.keyCode = key.keyCode;
        g_engineKeyInput.shift = key.shift;
    }

    void Tick() {
        if (closed_) return;
        if (g_engineKeyInput.errorWord) ShowErrorWord();
        if (g_engineRequest.code == kRequestNone) {
            do {
                EngResume();
                Dispatch();
            } while (!closed_ && !(g_engineKeyInput.state & kStateWaiting));
        }
        if (g_engineKeyInput.titleRequest) {
            title_ = std::string(kTitle) + "  " + g_engineKeyInput.titleRequest;
            g_engineKeyInput.titleRequest = nullptr;
            painter_.PaintBar(0, title_);
        }
        UpdateStatusLine();
        if (!(g_engineKeyInput.state & kStateNoCaret)) PlaceCaret();
    }

    // A key wakes the face early, so the message's 50 ticks are counted on
    // the clock, in timer periods, not in calls.
    void UpdateStatusLine() {
        const TimerClock::time_point now = TimerClock::now();
        const auto periods = static_cast<uint32_t>((now - timerStart_) / std::chrono::milliseconds(kTimerMs));
        timerStart_ += periods * std::chrono::milliseconds(kTimerMs);
        bool changed = status_.TakePosted() || status_.CountDown(periods);
        if (std::optional<std::string> pc = status_.TakePc()) {
            pcText_ = std::move(*pc);
            changed = true;
        }
        if (changed) PaintStatusLine();
    }

    // The bottom row, when the panes left it free.
    void PaintStatusLine() {
        if (statusRow_ < g_textScreen.rowsInUse) return;
        painter_.PaintBar(statusRow_, StatusRowText(status_.Text(), pcText_, statusColumns_));
    }

    // The destroy handler's way: the end event, then resumes until the engine
    // has posted its last request.
    void Terminate() {
        ending_ = true;
        for (int i = 0; i < kTerminateTicks && !closed_; ++i) {
            g_engineKeyInput.keyCode = kEventTerminate;
            EngResume();
            Dispatch();
        }
    }

    // An error raised by a window-side call into the engine, shown once.
    void ShowErrorWord() {
        const uint16_t word = g_engineKeyInput.errorWord;
        ShowBox("VELDRAN ERROR", EngLoadMessage(static_cast<MessageId>(word - 1)), kBoxOk | kBoxIconExclamation);
        g_engineKeyInput.errorWord = 0;
    }

    void Dispatch() {
        EngineRequest& q = g_engineRequest;
        Repaint(q);
        if (q.code == kRequestExit) {
            q.code = kRequestNone;
            // EXIT: the engine still gets the end event, which saves its
            // history file; its own last request then closes the face.
            if (!ending_) {
                ending_ = true;
                Terminate();
            }
            closed_ = true;
            return;
        }
        if (q.code == kRequestFind) {
            ServeFind(q);
            q.code = kRequestNone;
            return;
        }
        if (q.code == kRequestChooseModule) {
            ServeModuleChoice(q);
            q.code = kRequestNone;
            return;
        }
        // The other windows do not exist here; what is shown was repainted.
        EngServeDefaultRequest(q);
    }

    DialogIo Io() {
        return {painter_,
                [this]() -> std::optional<DecodedKey> {
                    while (keys_.empty())
                        if (!ReadKeys(-1)) return std::nullopt;
                    const DecodedKey key = keys_.front();
                    keys_.pop_front();
                    return key;
                },
                [this] { Flush(); }};
    }

    // Esc typed while a search runs ends it; other keys wait for the engine.
    bool EscapeTyped() {
        if (!ReadKeys(0)) return true;
        const auto esc = std::find_if(keys_.begin(), keys_.end(),
                                      [](const DecodedKey& k) { return k.keyCode == 0 && k.ascii == 27; });
        if (esc == keys_.end()) return false;
        keys_.erase(esc);
        return true;
    }

    // Request 4: the text asked for on the status row (unless the last one is
    // to be used again), then searched line by line in the pane the engine
    // names, through the engine's pane line reader.
    void ServeFind(EngineRequest& q) {
        uint32_t options = q.param2 & 0xFFFF;
        if (q.param1 & kFindAgainBit) options |= kFindNextNoText;
        bool backward = (options & kFindBackward) != 0;
        q.param13 = 0;
        std::string text = findText_;
        if (!(options & kFindNextNoText) || text.empty()) {
            DialogIo io = Io();
            const std::optional<std::string> typed = DialogTypeLine(
                io, statusRow_, [](bool back) { return std::string(back ? " Find backward: " : " Find: "); }, backward);
            // The status row may be a pane's last row.
            if (statusRow_ < g_textScreen.rowsInUse)
                RepaintAll();
            else
                PaintStatusLine();
            if (!typed || typed->empty()) return;
            text = findText_ = *typed;
        }
        PaneSearch search;
        search.text = text;
        search.backward = backward;
        search.firstLine = q.param3;
        search.lastMatchLine = q.param5 ? static_cast<int64_t>(q.param5) - 1 : -1;
        search.matchColumn = q.param4;
        if (options & kFindDisassemblyRows) search.lineLimit = kDisassemblySearchRows;
        const uint16_t window = g_engineKeyInput.eventWindow;
        g_engineKeyInput.eventWindow = (q.param1 & kFindCommandPane) ? kWindowKindCommand : kWindowKindCode;
        PaneHit hit;
        EngCallBracketed([&] {
            hit = SearchPaneLines(
                search,
                [](int64_t n, std::string& out) {
                    char buffer[kPaneLineBytes];
                    if (n > 0xFFFFFFFF || ConGetPaneLine(buffer, static_cast<uint32_t>(n)) == kPaneLineNone)
                        return false;
                    out = buffer;
                    return true;
                },
                [this] { return EscapeTyped(); });
        });
        g_engineKeyInput.eventWindow = window;
        q.param2 = backward ? static_cast<uint32_t>(kFindBackward) : 0u;
        if (!hit.found) {
            if (!hit.cancelled) EngPostMessage(NoticeId(kStringSearchNotFound), kPostNotice);
            return;
        }
        q.param13 = 1;
        q.param14 = static_cast<uint32_t>(hit.line);
        q.param15 = hit.column;
        q.param16 = hit.column + static_cast<uint32_t>(text.size());
    }

    // Request 2: the modules in the engine's sorted order, listed over the
    // code pane; the entry chosen, or 0xFFFF.
    void ServeModuleChoice(EngineRequest& q) {
        const ModuleChoice& c = g_moduleChoice;
        const uint32_t count = std::min<uint32_t>(q.param1 & 0xFFFF, c.count);
        std::vector<std::string> names;
        for (uint32_t k = 0; k < count; ++k) {
            const char* name = CvModuleFile(c.modules[c.order[k]]);
            names.emplace_back(name ? name : "");
        }
        const uint16_t codeRows = g_textScreen.viewports[kViewportCode].lastRow;
        DialogIo io = Io();
        const std::optional<uint32_t> chosen =
            DialogChooseEntry(io, 1, static_cast<uint16_t>(std::max(codeRows - 1, 0)),
                              " Source module (Enter: show, Esc: cancel)", names, q.param1 >> 16);
        q.param1 = (q.param1 & 0xFFFF) | (chosen ? *chosen : kChoiceCancelled) << 16;
        RepaintAll();
    }

    void Repaint(const EngineRequest& q) {
        const TextScreen& s = g_textScreen;
        const uint16_t commandFirst = s.viewports[kViewportCommand].firstRow;
        const DirtyRect command = ConTakeDirty(kDirtyCommand);
        if (!command.Empty())
            painter_.PaintRows(std::max(command.top, commandFirst), std::min(command.bottom, s.rowsInUse));
        const DirtyRect code = ConTakeDirty(kDirtyCode);
        if (!code.Empty())
            painter_.PaintRows(std::max<uint16_t>(code.top, 1), std::min<uint16_t>(code.bottom, commandFirst - 1));
        if (q.code == kRequestScrollPane) {
            const uint16_t origin = q.param1 ? 1 : commandFirst;
            const uint16_t src = static_cast<uint16_t>(origin + q.param2);
            const uint16_t dst = static_cast<uint16_t>(origin + q.param3);
            painter_.ScrollRegion(std::min(src, dst), static_cast<uint16_t>(q.param4 + 1), dst < src);
        }
    }

    void Relayout() {
        resizePending_ = false;
        int rows = 0, columns = 0;
        terminal_.Size(rows, columns);
        statusRow_ = static_cast<uint16_t>(std::max(rows - 1, 0));
        statusColumns_ = static_cast<uint16_t>(std::clamp(columns, 0, 0xFFFF));
        const TerminalLayout layout = LayoutForTerminal(rows, columns);
        g_paneSizes = {layout.codeRows, layout.commandRows};
        g_engineKeyInput.codeColumns = layout.columns;
        g_engineKeyInput.commandColumns = layout.columns;
        g_engineKeyInput.eventWindow = kWindowKindCommand;
        EngCallBracketed([&] {
            ConLayoutPanes(kWindowKindCommand);
            ConRedrawCommandPane(1);
            ConRedrawEditedLine();
            // Rows that changed panes must not keep the other pane's text; the code
            // view then fills its new height again (nothing before the first show).
            for (uint16_t r = 1; r <= layout.codeRows; ++r) ConClearToEol(0, r);
            ConRedrawCode();
        });
        painter_.Resize(static_cast<uint16_t>(rows), static_cast<uint16_t>(columns));
        RepaintAll();
    }

    void RepaintAll() {
        ConTakeDirty(kDirtyCommand);
        ConTakeDirty(kDirtyCode);
        painter_.Invalidate();
        out_ += "\x1b[0m\x1b[2J";
        const TextScreen& s = g_textScreen;
        const uint16_t codeRows = s.viewports[kViewportCode].lastRow;
        painter_.PaintBar(0, title_);
        painter_.PaintRows(1, codeRows);
        painter_.PaintBar(codeRows, " Command");
        painter_.PaintRows(s.viewports[kViewportCommand].firstRow, s.rowsInUse);
        PaintStatusLine();
        PlaceCaret();
    }

    // A box across the middle of the terminal: caption, text lines, answers.
    int ShowBox(const std::string& caption, const std::string& text, unsigned style) {
        const unsigned buttons = style & 3;
        std::vector<std::string> lines = {" " + caption, ""};
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            lines.push_back("  " + text.substr(start, end - start));
            start = end + 1;
        }
        lines.push_back("");
        lines.push_back(buttons == kBoxYesNo      ? "  [Y] Yes   [N] No"
                        : buttons == kBoxOkCancel ? "  [O] OK   [Enter] Cancel"
                                                  : "  [Enter] OK");
        int rows = 0, columns = 0;
        terminal_.Size(rows, columns);
        const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
        for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows; ++i)
            painter_.PaintBar(static_cast<uint16_t>(top + i), lines[i]);
        painter_.PlaceCursor(-1, -1);
        int answer = 0;
        while (answer == 0) {
            Flush();
            if (!ReadKeys(-1)) {
                answer = buttons == kBoxOk ? kBoxAnswerOk : kBoxAnswerCancel;
                break;
            }
            for (; !keys_.empty() && answer == 0; keys_.pop_front()) answer = BoxAnswer(buttons, keys_.front());
        }
        RepaintAll();
        Flush();
        return answer;
    }

    static int BoxAnswer(unsigned buttons, const DecodedKey& key) {
        const int c = key.keyCode ? 0 : key.ascii;
        if (buttons == kBoxYesNo) {
            if (c == 'y' || c == 'Y' || c == '\r') return kBoxAnswerOk;
            if (c == 'n' || c == 'N' || c == 27) return kBoxAnswerCancel;
        } else if (buttons == kBoxOkCancel) {
            if (c == 'o' || c == 'O') return kBoxAnswerOk;
            if (c == '\r' || c == 27) return kBoxAnswerCancel;
        } else if (c == '\r' || c == 27 || c == ' ') {
            return kBoxAnswerOk;
        }
        return 0;
    }

    // The caret stands where the engine's output goes in the command pane.
    void PlaceCaret() {
        const TextScreen& s = g_textScreen;
        if (s.currentViewport != kViewportCommand) {
            painter_.PlaceCursor(-1, -1);
        } else if (g_codeCursorMode && g_codeView.mode != kCodeNothing) {
            // In code-cursor mode the caret stands at the code pane's cursor:
            // its text column, or in disassembly the field it has chosen.
            const bool source = g_codeView.mode == kCodeSource;
            painter_.PlaceCursor(source ? g_codeView.cursorColumn : g_disCursorColumn, g_codeView.cursorRow);
        } else {
            painter_.PlaceCursor(s.column, s.row);
        }
    }

    void Flush() {
        out_ += painter_.Take();
        std::size_t done = 0;
        while (done < out_.size()) {
            const ssize_t n = write(STDOUT_FILENO, out_.data() + done, out_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        out_.clear();
    }

    RawTerminal& terminal_;
    Painter painter_;
    KeyDecoder decoder_;
    std::deque<DecodedKey> keys_;
    std::string out_;
    std::string title_ = kTitle;
    std::string findText_;  // the last text searched for
    StatusLine status_;
    std::string pcText_;
    TimerClock::time_point timerStart_ = TimerClock::now();
    uint16_t statusRow_ = 0;
    uint16_t statusColumns_ = 0;
    bool closed_ = false;
    bool ending_ = false;  // the end event has been sent
    bool resizePending_ = false;
};

}  // namespace

bool RunFullScreen() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    RawTerminal terminal(STDIN_FILENO);
    if (!terminal.Active()) return false;
    FullScreenFace face(terminal);
    face.Run();
    return true;
}
