#include "support/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/keys.h"
#include "engine/messages.h"
#include "engine/options.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/window_side.h"
#include "execution/board_wrappers.h"
#include "platform/cp932.h"
#include "platform/fresh_words.h"
#include "platform/host.h"
#include "target/link_state.h"

namespace {

constexpr uint32_t kWaitSliceMs = 10;
// Board time a typed line may take before it is taken for a hang: far more
// than any command of the tests needs, little enough that a hang costs
// seconds of real time.
constexpr uint64_t kLineBudgetMs = 10000;

}  // namespace

Session::Session(const std::string& options) : own_(std::in_place), dir_(own_->Path()) { Start(options); }

Session::Session(const ConfiguredDirectory& directory, const std::string& options) : dir_(directory.Path()) {
    Start(options);
}

void Session::Start(const std::string& options) {
    // Each session starts from the words a fresh program has.
    RunFreshWords();
    g_engineExitStatus = 0;
    SetHostClock(&clock_);
    LvdResetState(&link_, &clock_);
    // As veldran-cli starts: the option text, the board opened before the engine.
    const std::string optionText = CliOptionText({options});
    g_engineOptionText.fill(0);
    std::strncpy(g_engineOptionText.data(), optionText.c_str(), kOptionTextMax);
    // A fatal error ends the engine, not the test program.
    face_ = std::make_unique<LineModeFace>([this](const std::string& line) { lines_.push_back(line); },
                                           [this](const std::string& text) { errors_.push_back(text); },
                                           std::function<void()>{}, [] { EngFatalExit(); });
    if (BrdConnect() != 0) {
        // Without the board the program ends before its engine starts.
        stopped_ = true;
        return;
    }
    face_->RunToNextLine();
}

Session::~Session() {
    Stop();
    BrdCloseAtExit();
    face_.reset();
    EngInstallWindowSide({});
    LvdResetState();
    SetHostClock(nullptr);
    g_engineOptionText.fill(0);
}

std::vector<std::string> Session::TakeLines() { return std::exchange(lines_, {}); }

std::vector<std::string> Session::Type(const std::string& line) {
    if (!stopped_ && !face_->Ended()) {
        face_->TypeLine(line);
        if (!RunWithinBudget()) {
            ADD_FAILURE() << "\"" << line << "\" did not come back to the prompt within " << kLineBudgetMs
                          << " ms of board time; the board's PC " << std::hex << board_.GetCpu().State().pc
                          << ". What it printed:\n"
                          << Text(lines_);
            // Stopped as a user would: ESC, and if even that is not heard,
            // the session ends.
            face_->TypeKey(kKeyEscape);
            if (!RunWithinBudget()) stopped_ = true;
        }
    }
    return TakeLines();
}

bool Session::RunWithinBudget() {
    const uint64_t deadline = clock_.NowMs() + kLineBudgetMs;
    for (;;) {
        const LineModeFace::Wanted wanted = face_->RunToInput();
        if (wanted != LineModeFace::Wanted::kRunInput && wanted != LineModeFace::Wanted::kBusyInput) return true;
        if (clock_.NowMs() > deadline) return false;
        face_->Poll();
    }
}

std::string Session::Run(const std::string& input) {
    std::string out;
    for (std::size_t at = 0; at < input.size() && !Ended();) {
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        out += Text(Type(input.substr(at, end - at)));
        at = end + 1;
    }
    return out + Text(Stop());
}

std::vector<std::string> Session::Wait(uint32_t ms) {
    const uint64_t until = clock_.NowMs() + ms;
    while (!stopped_ && !face_->Ended() && clock_.NowMs() < until) {
        clock_.Advance(std::min<uint64_t>(kWaitSliceMs, until - clock_.NowMs()));
        face_->Poll();
        face_->RunToNextLine();
    }
    return TakeLines();
}

void Session::Tick() {
    if (!stopped_ && !face_->Ended()) face_->Poll();
}

std::vector<std::string> Session::Event(uint16_t event) {
    if (!stopped_) face_->SendEvent(event);
    return TakeLines();
}

std::vector<std::string> Session::Errors() { return std::exchange(errors_, {}); }

std::vector<std::string> Session::Stop() {
    if (!stopped_) {
        stopped_ = true;
        face_->Close();
    }
    return TakeLines();
}

bool Session::Ended() const { return stopped_ || face_->Ended(); }

int Session::ExitStatus() const { return g_engineExitStatus; }

std::string Session::StopLine(const std::vector<std::string>& lines) {
    if (lines.empty()) return "";
    const std::string& last = lines.back();
    const std::size_t tab = last.find('\t');
    const bool source = lines.size() >= 2 && tab != std::string::npos && last.rfind(':', tab) != std::string::npos &&
                        last.find(' ') > tab;
    return source ? lines[lines.size() - 2] : last;
}

std::string Session::Text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}
