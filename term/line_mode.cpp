#include "term/line_mode.h"

#include <poll.h>
#include <signal.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>

#include "engine/command_file.h"
#include "engine/command_loop.h"
#include "engine/coroutine.h"
#include "engine/command_state.h"
#include "engine/engine_main.h"
#include "engine/keys.h"
#include "engine/line_editor.h"
#include "engine/line_sink.h"
#include "engine/messages.h"
#include "engine/pane_layout.h"
#include "engine/retmain.h"
#include "engine/request.h"
#include "loader/load_command.h"
#include "execution/runctl.h"
#include "execution/syscall_service.h"
#include "execution/trace.h"
#include "platform/cp932.h"
#include "platform/host.h"
#include "term/load_status.h"
#include "term/status_line.h"

namespace {

constexpr uint16_t kLineModeCodeRows = 16;
constexpr uint16_t kLineModeCommandRows = 24;
// While a program runs, input is looked for this often, so that the engine
// keeps polling the board between lines.
constexpr int kRunInputWaitMs = 30;

// The terminal closing, or the program asked to end: the input ends there,
// so that the program ends as at the end of input (its history file saved).
// A second such signal ends it at once.
// Written by OnCloseSignal and cleared by CloseSignals when it installs it.
volatile sig_atomic_t g_closeAsked = 0;

void OnCloseSignal(int signal) {
    if (g_closeAsked) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    g_closeAsked = 1;
}

class CloseSignals {
public:
    CloseSignals() {
        g_closeAsked = 0;
        struct sigaction action {};
        action.sa_handler = OnCloseSignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a read or wait for input comes back at once.
        for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &saved_[i]);
    }
    ~CloseSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    }
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

private:
    static constexpr std::array<int, 2> kSignals = {SIGHUP, SIGTERM};
    std::array<struct sigaction, 2> saved_{};
};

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
        if (fd_ < 0 || Ended()) return true;
        pollfd fds{fd_, POLLIN, 0};
        return poll(&fds, 1, ms) > 0 || g_closeAsked;
    }
    // One line without its line end; false at the end of input.
    bool Read(std::string& line) {
        line.clear();
        int c = EOF;
        while (!Ended() && (c = std::fgetc(in_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        if (c == EOF) ended_ = true;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return !g_closeAsked && (c != EOF || !line.empty());
    }
    bool Ended() const { return ended_ || g_closeAsked; }
    // The program was asked to end: even a command at work is ended.
    bool Closing() const { return g_closeAsked != 0; }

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

// While a program runs in the foreground: every line that can be read now is
// held for the prompt (each turn of the engine may take a
// tenth of a second, so one line a turn would keep a queue waiting), up to a
// line "ESC", which is typed at once. True when an ESC was typed.
bool HoldReadyLines(InputLines& input, LineModeFace& face) {
    std::string line;
    while (!input.Ended() && input.Ready(0)) {
        if (!input.Read(line)) break;  // the end of input
        if (line == "ESC") {
            face.TypeEscape();
            return true;
        }
        face.HoldLine(line);
    }
    return false;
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

LineModeFace::LineModeFace(TextSink out, TextSink err, std::function<void()> entry, std::function<void()> fatal)
    : err_(std::move(err)) {
    side_.lineSink = [out = std::move(out)](std::string_view line) { out(Cp932ToUtf8(Printable(line))); };
    side_.messageBox = [err = err_](const std::string& caption, const std::string& text, unsigned) {
        err("[" + Cp932ToUtf8(caption) + "] " + Cp932ToUtf8(text));
        return kBoxAnswerOk;
    };
    side_.fatal = std::move(fatal);
    TermAddLoadProgress(side_);
    EngInstallWindowSide(side_);
    // A terminal has no trace history: the trace commands refuse from the first.
    TrcMarkUnavailable();
    // The engine lays its screen out for console windows of this size; the
    // command area's height sets where listings pause.
    g_paneSizes = {kLineModeCodeRows, kLineModeCommandRows};
    EngCreateCoroutine(entry ? std::move(entry) : std::function<void()>(EngMain));
}

LineModeFace::~LineModeFace() { Close(); }

bool LineModeFace::Step() {
    EngResume();
    // Each message posted for the status bar, once.
    const bool posted = status_.TakePosted();
    if (posted) err_("[status] " + Cp932ToUtf8(status_.Text()));
    // An error the engine left for the window side (the watchdog's, a
    // window-side call's), once, as the full screen shows it in a box.
    if (const uint16_t word = std::exchange(g_engineKeyInput.errorWord, 0)) {
        HostMessageBox("VELDRAN ERROR", EngLoadMessage(static_cast<MessageId>(word - 1)), kBoxOk);
    }
    if (g_engineRequest.code == kRequestExit) {
        g_engineRequest.code = kRequestNone;
        ended_ = true;
        return false;
    }
    EngServeDefaultRequest(g_engineRequest);
    // An engine that posted a message and waits for it to be taken (the
    // notice that a source cannot be read) waits for no key: answering it
    // would end a step count or type an empty command. A key wait comes round
    // again.
    waiting_ = g_engineKeyInput.state == kStateIdle && !posted;
    // A program that already ran when the command line was read runs in the
    // background: a command typed meanwhile is at work, not waiting for it.
    if (waiting_ && g_readingCommand) runningAtPrompt_ = RunTargetRunning();
    // A program running in the foreground: the engine busy, waiting for its
    // stop or serving its system call. A command file read into the line
    // editor is at work too: an ESC line ends it.
    const bool polling = g_engineKeyInput.state == kStatePolling;
    running_ = polling && !g_editingLine && ((RunTargetRunning() && !runningAtPrompt_) || g_syscServing);
    busy_ = polling && !running_ && (!g_editingLine || g_commandFileOpen);
    return true;
}

LineModeFace::Wanted LineModeFace::RunToInput() {
    while (!ended_) {
        // A key handed over earlier that the engine has not taken yet (it
        // still holds one) stays where it is.
        const bool free = g_engineKeyInput.ascii == 0;
        if (waiting_ && free) {
            // The module named on the command line is loaded first, as if typed.
            if (keys_.empty() && g_readingCommand && LdTakeStartupLoad()) TypeLine("L");
            // The line editor reads a line: a command, or a command's own prompt.
            if (keys_.empty() && (g_editingLine || g_askingQuestion)) {
                if (!TypeHeldLine()) return Wanted::kLine;
                continue;
            }
            if (keys_.empty()) {
                // A command waits for a key of its own (a page prompt): go on.
                g_engineKeyInput.ascii = '\r';
            } else {
                g_engineKeyInput.ascii = keys_.front();
                keys_.pop_front();
                // A question's answer is the first character of its line; the
                // rest of that line is not typed at the next prompt.
                while (g_askingQuestion && g_engineKeyInput.ascii != '\r' && !keys_.empty()) {
                    const bool lineEnd = keys_.front() == '\r';
                    keys_.pop_front();
                    if (lineEnd) break;
                }
            }
            waiting_ = false;
        } else if ((running_ || busy_) && free) {
            // A program running in the foreground or a command at work takes
            // only an ESC; lines are held for the prompt. While a program
            // runs every line is read, while a command works only the next
            // one: an ESC behind it is meant for what that line starts.
            const bool escape = !keys_.empty() && keys_.front() == kKeyEscape;
            if (escape) {
                g_engineKeyInput.ascii = kKeyEscape;
                keys_.pop_front();
            } else if (running_) {
                return Wanted::kRunInput;
            } else if (held_.empty()) {
                return Wanted::kBusyInput;
            }
        }
        Step();
    }
    return Wanted::kNone;
}

bool LineModeFace::RunToNextLine() {
    for (;;) {
        const Wanted wanted = RunToInput();
        if (wanted != Wanted::kRunInput && wanted != Wanted::kBusyInput) return wanted == Wanted::kLine;
        Step();
    }
}

void LineModeFace::TypeLine(const std::string& line) {
    std::string typed = Utf8ToCp932(line);
    // One input line is one line for the engine: what the editor cannot hold
    // is dropped, not typed as a further line; a full editor ends the line
    // by itself.
    if (typed.size() > kEditLineMax) {
        err_("[input] line cut after " + std::to_string(kEditLineMax) + " characters");
        std::size_t cut = 0;
        for (std::size_t i = 0; i < kEditLineMax;) {
            const std::size_t width = Cp932IsLeadByte(static_cast<uint8_t>(typed[i])) ? 2 : 1;
            if (i + width > kEditLineMax) break;
            i += width;
            cut = i;
        }
        typed.resize(cut);
    }
    for (unsigned char c : typed) keys_.push_back(c);
    if (typed.size() < kEditLineMax) keys_.push_back('\r');
}

void LineModeFace::TypeKey(unsigned char key) { keys_.push_back(key); }

void LineModeFace::HoldLine(const std::string& line) { held_.push_back(line); }

void LineModeFace::TypeEscape() { keys_.push_front(kKeyEscape); }

bool LineModeFace::TypeHeldLine() {
    if (held_.empty()) return false;
    TypeLine(held_.front());
    held_.pop_front();
    return true;
}

void LineModeFace::Poll() {
    if (!ended_ && (waiting_ || running_ || busy_)) Step();
}

bool LineModeFace::SendEvent(uint16_t event) {
    if (!ended_ && waiting_) {
        g_engineKeyInput.keyCode = event;
        Step();
    }
    return RunToNextLine();
}

void LineModeFace::Close() {
    if (closed_) return;
    closed_ = true;
    // The face closes: the engine saves its history file and ends.
    for (int i = 0; i < 10 && g_engineRequest.code != kRequestExit; ++i) {
        g_engineKeyInput.keyCode = kEventTerminate;
        EngResume();
    }
    // Served: the program closes, and nothing is left for a later engine.
    g_engineKeyInput.keyCode = 0;
    g_engineRequest.code = 0;
    ConFinishLineSink();
    EngDestroyCoroutine();
    // Boxes of the board's closing, after the face, still go to the error sink.
    side_.lineSink = nullptr;
    EngInstallWindowSide(side_);
}

int RunLineMode(std::FILE* in, std::FILE* out, std::FILE* err, std::function<void()> entry) {
    const auto print = [](std::FILE* file) {
        return [file](const std::string& text) {
            std::fputs(text.c_str(), file);
            std::fputc('\n', file);
            std::fflush(file);
        };
    };
    LineModeFace face(print(out), print(err), std::move(entry), [out, err] {
        ConFinishLineSink();
        std::fflush(out);
        std::fflush(err);
        std::_Exit(EXIT_FAILURE);
    });
    const CloseSignals signals;
    InputLines input(in);
    std::string line;
    bool escaped = false;  // the ESC that ends a command at work when the program is asked to end
    for (LineModeFace::Wanted wanted; (wanted = face.RunToInput()) != LineModeFace::Wanted::kNone;) {
        if (wanted == LineModeFace::Wanted::kBusyInput) {
            // A command works on (a macro, WAIT, a listing): a line "ESC" is
            // the ESC key, which ends it; every other line waits for the
            // prompt, and so does the end of input, so that a script's last
            // command is not cut short.
            if (input.Closing()) {
                if (!escaped) face.TypeEscape();
                escaped = true;
            } else if (!input.Ended() && input.Ready(0)) {
                if (!input.Read(line)) continue;
                if (line == "ESC") {
                    face.TypeEscape();
                } else {
                    face.HoldLine(line);
                }
            }
            face.Poll();
            continue;
        }
        if (wanted == LineModeFace::Wanted::kRunInput) {
            // A program runs in the foreground: a line "ESC" is the ESC key,
            // which stops it, and so is the end of input, so that the engine
            // comes back and can end; every other line waits for the prompt,
            // in order, however many come.
            if (!HoldReadyLines(input, face) && input.Ended()) face.TypeEscape();
            face.Poll();
            continue;
        }
        // While a program runs in the background the engine goes on polling
        // the board between looks at the input.
        if (!input.Ready(RunTargetRunning() ? kRunInputWaitMs : -1)) {
            face.Poll();
            continue;
        }
        if (!input.Read(line)) break;
        face.TypeLine(line);
    }
    face.Close();
    return EXIT_SUCCESS;
}
