#include "term/line_mode.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>

#include "engine/command_loop.h"
#include "engine/coroutine.h"
#include "engine/engine.h"
#include "engine/engine_main.h"
#include "engine/line_sink.h"
#include "engine/messages.h"
#include "engine/pane_layout.h"
#include "engine/retmain.h"
#include "engine/request.h"
#include "loader/load_command.h"
#include "platform/cp932.h"
#include "platform/host.h"
#include "term/status_line.h"

namespace {

// Reads one line without its line end; false at the end of input.
bool ReadLine(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return c != EOF || !line.empty();
}

constexpr uint16_t kLineModeCodeRows = 16;
constexpr uint16_t kLineModeCommandRows = 24;

}  // namespace

std::string CliOptionText(const std::vector<std::string>& arguments) {
    std::string text;
    for (const auto& argument : arguments) {
        if (!text.empty()) text.push_back(' ');
        text += Utf8ToCp932(argument);
    }
    return text;
}

LineModeFace::LineModeFace(TextSink out, TextSink err, std::function<void()> entry) : err_(std::move(err)) {
    ConSetLineSink([out = std::move(out)](std::string_view line) { out(Cp932ToUtf8(line)); });
    // Boxes of the board's closing, after the face, still go to the sink.
    HostSetMessageBox([err = err_](const std::string& caption, const std::string& text, unsigned) {
        err("[" + Cp932ToUtf8(caption) + "] " + Cp932ToUtf8(text));
        return kBoxAnswerOk;
    });
    // The engine lays its screen out for console windows of this size; the
    // command area's height sets where listings pause.
    g_paneSizes = {kLineModeCodeRows, kLineModeCommandRows};
    EngCreateCoroutine(entry ? std::move(entry) : std::function<void()>(EngMain));
}

LineModeFace::~LineModeFace() { Close(); }

bool LineModeFace::Step() {
    EngResume();
    // Each message posted for the status bar, once.
    if (status_.TakePosted()) err_("[status] " + Cp932ToUtf8(status_.Text()));
    const uint16_t request = std::exchange(g_engineRequest.code, 0);
    if (request == kRequestErrorBox) {
        EngShowMessageBufferBox();
    } else if (request == kRequestExit) {
        ended_ = true;
        return false;
    }
    waiting_ = g_engineKeyInput.state == kStateIdle;
    return true;
}

bool LineModeFace::RunToNextLine() {
    while (!ended_) {
        if (waiting_) {
            // The module named on the command line is loaded first, as if typed.
            if (keys_.empty() && g_readingCommand && LdTakeStartupLoad()) TypeLine("L");
            if (keys_.empty() && g_readingCommand) return true;
            if (keys_.empty()) {
                // A command waits for a key of its own (a page prompt): go on.
                g_engineKeyInput.ascii = '\r';
            } else {
                g_engineKeyInput.ascii = keys_.front();
                keys_.pop_front();
            }
            waiting_ = false;
        }
        Step();
    }
    return false;
}

void LineModeFace::TypeLine(const std::string& line) {
    for (unsigned char c : Utf8ToCp932(line)) keys_.push_back(c);
    keys_.push_back('\r');
}

void LineModeFace::Poll() {
    if (!ended_ && waiting_) Step();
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
    ConSetLineSink(nullptr);
}

int RunLineMode(std::FILE* in, std::FILE* out, std::FILE* err, std::function<void()> entry) {
    const auto print = [](std::FILE* file) {
        return [file](const std::string& text) {
            std::fputs(text.c_str(), file);
            std::fputc('\n', file);
            std::fflush(file);
        };
    };
    EngSetFatalHandler([out, err] {
        ConFinishLineSink();
        std::fflush(out);
        std::fflush(err);
        std::_Exit(EXIT_FAILURE);
    });
    LineModeFace face(print(out), print(err), std::move(entry));
    std::string line;
    while (face.RunToNextLine() && ReadLine(in, line)) face.TypeLine(line);
    face.Close();
    return EXIT_SUCCESS;
}
