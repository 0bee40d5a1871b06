#include "term/line_mode.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>

#include "engine/command_loop.h"
#include "engine/coroutine.h"
#include "engine/engine.h"
#include "engine/engine_main.h"
#include "engine/line_editor.h"
#include "engine/line_sink.h"
#include "engine/messages.h"
#include "engine/pane_layout.h"
#include "engine/retmain.h"
#include "engine/request.h"
#include "platform/cp932.h"
#include "execution/runctl.h"
#include "platform/host.h"
#include "term/status_line.h"

namespace {

constexpr uint16_t kLineModeCodeRows = 16;
constexpr uint16_t kLineModeCommandRows = 24;
// While a program runs, input is looked for this often, so that the engine
// keeps polling the board between lines.
constexpr int kRunInputWaitMs = 30;
constexpr unsigned char kKeyEsc = 27;

// Standard input, line by line. A stream on a file descriptor is read
// unbuffered, so that poll() sees every byte not yet taken; a stream in
// memory is always ready.
class InputLines {
public:
    explicit InputLines(std::FILE* in) : in_(in), fd_(fileno(in)) {
        if (fd_ >= 0) std::setvbuf(in_, nullptr, _IONBF, 0);
    }
    // True when a line (or the end of input) can be read within `ms` (-1: wait).
    bool Ready(int ms) const {
        if (fd_ < 0 || ended_) return true;
        pollfd fds{fd_, POLLIN, 0};
        return poll(&fds, 1, ms) > 0;
    }
    // One line without its line end; false at the end of input.
    bool Read(std::string& line) {
        line.clear();
        int c = EOF;
        while (!ended_ && (c = std::fgetc(in_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        if (c == EOF) ended_ = true;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return c != EOF || !line.empty();
    }
    bool Ended() const { return ended_; }

private:
    std::FILE* in_;
    int fd_;
    bool ended_ = false;
};

// Bytes that could steer the terminal become '?', as on the full screen;
// a tab stays. Trail bytes of double-byte characters are never below 0x40.
std::string Printable(std::string_view line) {
    std::string out(line);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F) c = '?';
    }
    return out;
}

// Queues an input line as the engine's keys, ended by Enter. One input line
// is one line for the engine: what the editor cannot hold is dropped, not
// typed as a further line; a full editor ends the line by itself.
void TypeLine(std::string_view line, std::deque<unsigned char>& keys, std::FILE* err) {
    std::string typed = Utf8ToCp932(line);
    if (typed.size() > kEditLineMax) {
        std::fprintf(err, "[input] line cut after %zu characters\n", kEditLineMax);
        std::fflush(err);
        // Never half a double-byte character.
        std::size_t cut = 0;
        for (std::size_t i = 0; i < kEditLineMax;) {
            const std::size_t width = Cp932IsLeadByte(static_cast<unsigned char>(typed[i])) ? 2 : 1;
            if (i + width > kEditLineMax) break;
            i += width;
            cut = i;
        }
        typed.resize(cut);
    }
    for (unsigned char c : typed) keys.push_back(c);
    if (typed.size() < kEditLineMax) keys.push_back('\r');
}

}  // namespace

std::string CliOptionText(const std::vector<std::string>& arguments) {
    std::string text;
    for (const auto& argument : arguments) {
        if (!text.empty()) text.push_back(' ');
        text += Utf8ToCp932(argument);
    }
    return text;
}

int RunLineMode(std::FILE* in, std::FILE* out, std::FILE* err, std::function<void()> entry) {
    ConSetLineSink([out](std::string_view line) {
        std::fputs(Cp932ToUtf8(Printable(line)).c_str(), out);
        std::fputc('\n', out);
        std::fflush(out);
    });
    HostSetMessageBox([err](const std::string& caption, const std::string& text, unsigned) {
        std::fprintf(err, "[%s] %s\n", Cp932ToUtf8(caption).c_str(), Cp932ToUtf8(text).c_str());
        std::fflush(err);
        return kBoxAnswerOk;
    });
    EngSetFatalHandler([out, err] {
        ConFinishLineSink();
        std::fflush(out);
        std::fflush(err);
        std::_Exit(EXIT_FAILURE);
    });

    // The engine lays its screen out for console windows of this size; the
    // command area's height sets where listings pause.
    g_paneSizes = {kLineModeCodeRows, kLineModeCommandRows};
    EngCreateCoroutine(entry ? std::move(entry) : std::function<void()>(EngMain));
    InputLines input(in);
    std::deque<unsigned char> keys;  // the rest of the line being typed
    StatusLine status;
    for (EngResume();; EngResume()) {
        // Each message posted for the status bar, once, on standard error.
        if (status.TakePosted()) {
            std::fprintf(err, "[status] %s\n", Cp932ToUtf8(status.Text()).c_str());
            std::fflush(err);
        }
        // An error the engine left for the window side (the watchdog's, a
        // window-side call's), once, as the full screen shows it in a box.
        if (const uint16_t word = std::exchange(g_engineKeyInput.errorWord, 0)) {
            HostMessageBox("VELDRAN ERROR", EngLoadMessage(static_cast<MessageId>(word - 1)), kBoxOk);
        }
        const uint16_t request = std::exchange(g_engineRequest.code, 0);
        if (request == kRequestErrorBox) {
            EngShowMessageBufferBox();
        } else if (request == kRequestExit) {
            break;
        }
        const uint16_t state = g_engineKeyInput.state;
        if (!(state & kStateWaiting) || g_engineKeyInput.ascii != 0) continue;
        // A program running in the foreground (the engine busy, waiting for
        // its stop) takes typed lines too: a line "ESC" is the ESC key, which
        // stops it; others wait for the prompt. At the end of input the
        // program is stopped, so that the engine comes back and can end.
        const bool running = state == kStatePolling && RunTargetRunning();
        if (running && !g_editingLine && keys.empty()) {
            if (input.Ended()) {
                g_engineKeyInput.ascii = kKeyEsc;
                continue;
            }
            if (!input.Ready(0)) continue;
            std::string line;
            if (!input.Read(line) || line == "ESC") {
                g_engineKeyInput.ascii = kKeyEsc;
                continue;
            }
            TypeLine(line, keys, err);
        }
        if (state != kStateIdle && !running) continue;
        if (keys.empty() && g_editingLine) {
            // The engine reads a line (a command, or a command's own prompt).
            // While a program runs in the background, the engine's polls of
            // the board go on between looks at the input.
            if (!input.Ready(RunTargetRunning() ? kRunInputWaitMs : -1)) continue;
            std::string line;
            if (!input.Read(line)) break;
            TypeLine(line, keys, err);
        }
        if (keys.empty()) {
            // A command waits for a key of its own (a page prompt): go on.
            if (state == kStateIdle) g_engineKeyInput.ascii = '\r';
        } else {
            g_engineKeyInput.ascii = keys.front();
            keys.pop_front();
        }
    }
    // The face closes: the engine saves its history file and ends.
    for (int i = 0; i < 10 && g_engineRequest.code != kRequestExit; ++i) {
        g_engineKeyInput.keyCode = kEventTerminate;
        EngResume();
    }
    ConFinishLineSink();
    EngDestroyCoroutine();
    ConSetLineSink(nullptr);
    return EXIT_SUCCESS;
}
