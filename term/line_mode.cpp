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
#include "loader/load_command.h"
#include "engine/request.h"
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

int RunLineMode(std::FILE* in, std::FILE* out, std::FILE* err, std::function<void()> entry) {
    ConSetLineSink([out](std::string_view line) {
        std::fputs(Cp932ToUtf8(line).c_str(), out);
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
    std::deque<unsigned char> keys;  // the rest of the line being typed
    StatusLine status;
    for (EngResume();; EngResume()) {
        // Each message posted for the status bar, once, on standard error.
        if (status.TakePosted()) {
            std::fprintf(err, "[status] %s\n", Cp932ToUtf8(status.Text()).c_str());
            std::fflush(err);
        }
        const uint16_t request = std::exchange(g_engineRequest.code, 0);
        if (request == kRequestErrorBox) {
            EngShowMessageBufferBox();
        } else if (request == kRequestExit) {
            break;
        }
        if (g_engineKeyInput.state != kStateIdle) continue;
        if (keys.empty() && g_readingCommand && LdTakeStartupLoad()) {
            keys.insert(keys.end(), {'L', '\r'});
        } else if (keys.empty() && g_readingCommand) {
            std::string line;
            if (!ReadLine(in, line)) break;
            for (unsigned char c : Utf8ToCp932(line)) keys.push_back(c);
            keys.push_back('\r');
        }
        if (keys.empty()) {
            // A command waits for a key of its own (a page prompt): go on.
            g_engineKeyInput.ascii = '\r';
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
