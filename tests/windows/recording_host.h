// A desktop for the list windows' models in tests: what they post is
// recorded and, with a session, window events reach its engine at once (as
// the next tick would take them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/request.h"
#include "engine/status_word.h"
#include "support/session.h"
#include "windows/core/window_host.h"

class RecordingHost : public WindowHost {
public:
    explicit RecordingHost(Session* session = nullptr) : session_(session) {}
    void RunCommand(uint16_t code) override {
        commands.push_back(code);
        arguments.push_back(g_engineRequest.param1);
        if (!session_ || !(code & 0x8000)) return;
        session_->Errors();
        session_->Event(code);
        // Line mode takes the status word as it shows it; the desktop's stays
        // until its timer shows it, which is what the windows look at.
        for (const std::string& e : session_->Errors()) {
            if (e.rfind("[status]", 0) == 0) g_statusMessageCode = kStatusString;
        }
    }
    void ActivateCodeWindow() override { ++codeActivations; }
    void ReturnTo(uint16_t kindPlusOne) override { returnTo = kindPlusOne; }
    void RunEngineTick() override {}
    void Beep() override { ++beeps; }

    std::vector<uint16_t> commands;
    std::vector<uint32_t> arguments;  // the request's first argument word as each was posted
    int codeActivations = 0;
    uint16_t returnTo = 0;
    int beeps = 0;

private:
    Session* session_;
};
