#include "term/fullscreen/fullscreen_face.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <string>

#include "engine/command_pane.h"
#include "engine/coroutine_link.h"
#include "engine/pane_layout.h"
#include "engine/request.h"
#include "engine/textscreen.h"
#include "term/fullscreen/key_decoder.h"
#include "term/fullscreen/painter.h"
#include "term/fullscreen/raw_terminal.h"
#include "term/fullscreen/terminal_layout.h"

namespace {

// The window side's timer, and the wait that tells a lone Esc from a sequence.
constexpr int kTimerMs = 55;
constexpr int kEscapeWaitMs = 30;
// How often the end of the engine is asked for when the terminal goes away.
constexpr int kTerminateTicks = 10;

class FullScreenFace {
 public:
  FullScreenFace(RawTerminal& terminal)
      : terminal_(terminal), painter_(1, 1, TerminalHasTrueColour(std::getenv("COLORTERM"))) {}

  void Run() {
    Relayout();
    Tick();
    while (!closed_) {
      Flush();
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_.ResizeFd(), POLLIN, 0}};
      const int wait = !keys_.empty() ? 0 : decoder_.Pending() ? kEscapeWaitMs : kTimerMs;
      const int ready = poll(fds, 2, wait);
      if (ready < 0 && errno != EINTR) break;
      if (fds[1].revents & POLLIN && terminal_.TakeResize()) Relayout();
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
          Terminate();
          break;
        }
        for (const DecodedKey& key : decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n))))
          keys_.push_back(key);
      } else if (ready == 0 && wait > 0 && decoder_.Pending()) {
        for (const DecodedKey& key : decoder_.Timeout()) keys_.push_back(key);
      }
      // One key per tick, once the engine has taken the last one at its poll.
      if (!keys_.empty() && gEngineKeyInput.ascii == 0 && gEngineKeyInput.keyCode == 0) {
        const DecodedKey key = keys_.front();
        keys_.pop_front();
        gEngineKeyInput.ascii = key.ascii;
        gEngineKeyInput.keyCode = key.keyCode;
        gEngineKeyInput.shift = key.shift;
      }
      Tick();
    }
    Flush();
  }

 private:
  void Tick() {
    if (gEngineKeyInput.errorWord || closed_) return;
    if (gEngineRequest.code == kRequestNone) {
      do {
        EngResume();
        Dispatch();
      } while (!closed_ && !(gEngineKeyInput.state & kStateWaiting));
    }
    if (!(gEngineKeyInput.state & kStateNoCaret)) PlaceCaret();
  }

  // The destroy handler's way: the end event, then resumes until the engine
  // has posted its last request.
  void Terminate() {
    for (int i = 0; i < kTerminateTicks && !closed_; ++i) {
      gEngineKeyInput.keyCode = kEventTerminate;
      EngResume();
      Dispatch();
    }
  }

  void Dispatch() {
    EngineRequest& q = gEngineRequest;
    Repaint(q);
    switch (q.code) {
      case kRequestExit:
        q.code = kRequestNone;
        closed_ = true;
        break;
      case kRequestChooseModule: q.param1 = (q.param1 & 0xFFFF) | 0xFFFF0000u; break;  // no dialog: cancel
      case kRequestShowPcWhere: q.param4 = 0; break;  // one code pane: never the paired window
      case kRequestFind: q.param13 = 0; q.param2 = 0; break;  // no window search: not found
      default: break;  // the other windows do not exist here; what is shown was repainted
    }
    q.code = kRequestNone;
  }

  void Repaint(const EngineRequest& q) {
    const TextScreen& s = gTextScreen;
    const uint16_t commandFirst = s.viewports[kViewportCommand].firstRow;
    const DirtyRect command = ConTakeDirty(kDirtyCommand);
    if (!command.Empty()) painter_.PaintRows(std::max(command.top, commandFirst), std::min(command.bottom, s.rowsInUse));
    const DirtyRect code = ConTakeDirty(kDirtyCode);
    if (!code.Empty()) painter_.PaintRows(std::max<uint16_t>(code.top, 1), std::min<uint16_t>(code.bottom, commandFirst - 1));
    if (q.code == kRequestScrollPane) {
      const uint16_t origin = q.param1 ? 1 : commandFirst;
      const uint16_t src = static_cast<uint16_t>(origin + q.param2);
      const uint16_t dst = static_cast<uint16_t>(origin + q.param3);
      painter_.ScrollRegion(std::min(src, dst), static_cast<uint16_t>(q.param4 + 1), dst < src);
    }
  }

  void Relayout() {
    int rows = 0, columns = 0;
    terminal_.Size(rows, columns);
    const TerminalLayout layout = LayoutForTerminal(rows, columns);
    gPaneSizes = {layout.codeRows, layout.commandRows};
    ConLayoutPanes(kWindowKindCommand);
    gEngineKeyInput.codeColumns = layout.columns;
    gEngineKeyInput.commandColumns = layout.columns;
    gEngineKeyInput.eventWindow = kWindowKindCommand;
    ConRedrawCommandPane(1);
    // Rows that changed panes must not keep the other pane's text; the code
    // pane has no view of its own to redraw yet.
    for (uint16_t r = 1; r <= layout.codeRows; ++r) ConClearToEol(0, r);
    ConTakeDirty(kDirtyCommand);
    ConTakeDirty(kDirtyCode);
    painter_.Resize(static_cast<uint16_t>(rows), static_cast<uint16_t>(columns));
    out_ += "\x1b[0m\x1b[2J";
    const TextScreen& s = gTextScreen;
    painter_.PaintBar(0, " VELDRAN");
    painter_.PaintRows(1, static_cast<uint16_t>(layout.codeRows + 1));
    painter_.PaintBar(static_cast<uint16_t>(layout.codeRows + 1), " Command");
    painter_.PaintRows(s.viewports[kViewportCommand].firstRow, s.rowsInUse);
    PlaceCaret();
  }

  // The caret stands where the engine's output goes in the command pane.
  void PlaceCaret() {
    const TextScreen& s = gTextScreen;
    if (s.currentViewport == kViewportCommand) {
      painter_.PlaceCursor(s.column, s.row);
    } else {
      painter_.PlaceCursor(-1, -1);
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
  bool closed_ = false;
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
