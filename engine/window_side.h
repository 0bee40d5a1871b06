// The one interface between the engine and a face (the terminal face, the
// desktop face): what the face gives the engine, installed at once, and the
// answers to the requests of windows the face does not have.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/host.h"

struct EngineRequest;

struct WindowSide {
    // Message boxes (caption and text in code page 932), answering kBoxAnswer...;
    // null: written to standard error, answered OK.
    HostMessageBoxHook messageBox;
    // The warning beep; null: none.
    std::function<void()> beep;
    // Line mode: each finished line of the command pane; null: the face paints the screen.
    std::function<void(std::string_view line)> lineSink;
    // How the program ends after a fatal engine error; must not return.
    // Null: the process ends with status 1.
    std::function<void()> fatal;
    // A load's progress (begin with its text, each new percentage, end with
    // the error word); null: not shown.
    void (*loadBegin)(const char* text) = nullptr;
    void (*loadStep)(std::uint16_t percent) = nullptr;
    void (*loadEnd)(int error) = nullptr;
};

// The window side installed last (loads read their progress entries here).
// Written by EngInstallWindowSide.
extern WindowSide g_windowSide;
// Installs every entry of `side`, replacing what the last face installed.
void EngInstallWindowSide(WindowSide side);

// The answers for the windows a face does not have, which every face runs
// after its own cases: the error box shown through the message box, the
// module choice cancelled, the PC never shown in a paired code window,
// nothing found by a search; every other request needs no answer. Clears the
// request code.
void EngServeDefaultRequest(EngineRequest& request);
