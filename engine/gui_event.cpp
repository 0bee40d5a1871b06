#include "engine/gui_event.h"

#include <array>
#include <cstring>

#include "engine/command_pane.h"
#include "engine/command_cursor.h"
#include "engine/history_file.h"
#include "engine/key_journal.h"
#include "engine/retmain.h"
#include "engine/coroutine_link.h"
#include "engine/coroutine.h"
#include "engine/request.h"
#include "engine/textscreen.h"

namespace {

struct InstalledEvent {
    uint16_t event = 0;
    GuiEventHandler handler = nullptr;
};
std::array<InstalledEvent, 16> g_installedEvents{};
GuiCodeScrollHandler g_codeScroll = nullptr;
GuiCodePositionPoster g_codePosition = nullptr;

GuiEventHandler InstalledHandler(uint16_t event) {
    for (const InstalledEvent& e : g_installedEvents) {
        if (e.event == event) return e.handler;
    }
    return nullptr;
}

bool FromCodeWindow() { return g_engineKeyInput.eventWindow >= kWindowKindCode; }

void CommandPaneScroll(uint16_t event) {
    switch (event) {
        case kEventPageDown: ConCommandPageDown(0); break;
        case kEventLineDown: ConCommandLineDown(); break;
        case kEventPageUp: ConCommandPageUp(0); break;
        case kEventLineUp: ConCommandLineUp(); break;
        case kEventTop: ConCommandPageUp(1); break;
        case kEventBottom: ConCommandPageDown(1); break;
        case kEventThumbPosition: ConCommandScrollTo(g_engineKeyInput.scrollPos); break;
        default: break;
    }
}

// Scroll-bar events act on the pane of the window that sent them; the window
// side gets control once before and once after the move.
void ScrollEvent(uint16_t event) {
    EngYield();
    if (!FromCodeWindow())
        CommandPaneScroll(event);
    else if (g_codeScroll)
        g_codeScroll(event);
    g_engineKeyInput.keyCode = 0;
    EngYield();
}

// After a load both scroll bars follow their panes, the code pane's first.
void PostPanePositions() {
    if (g_codePosition) g_codePosition();
    ConPostCommandScrollPos();
}

// The inspect window's text echoed as a line of the command window.
void EchoWorkText() {
    TextScreen& s = g_textScreen;
    ConSetCursor(0, s.row);
    for (uint16_t c = 0; c < s.columnsInUse; ++c) ConScreenPutc(' ');
    ConSetCursor(0, s.row);
    const auto& text = g_engineShared.workText;
    for (std::size_t i = 0; i < text.size() && text[i]; ++i) ConOutputChar(static_cast<uint8_t>(text[i]));
    ConOutputChar('\n');
    ConOutputChar(EngPromptChar());
}

// The frame is going: the history is saved and the engine ends for good.
[[noreturn]] void EndEngine() {
    static char empty[1] = "";
    g_commandCursor = empty;
    EngSaveHistoryFile();
    ConCloseKeyJournal();
    EngTerminate();
}

}  // namespace

void EngSetGuiEventHandler(uint16_t event, GuiEventHandler handler) {
    for (InstalledEvent& e : g_installedEvents) {
        if (e.event == event || e.event == 0) {
            e = {event, handler};
            return;
        }
    }
}

void EngSetCodeScrollHandler(GuiCodeScrollHandler handler, GuiCodePositionPoster postPosition) {
    g_codeScroll = handler;
    g_codePosition = postPosition;
}

void EngHandleGuiEvent() {
    const uint16_t event = g_engineKeyInput.keyCode;
    if (event >= kEventPageDown && event <= kEventThumbTrack) {
        ScrollEvent(event);
    } else if (event == kEventProgramLoaded) {
        PostPanePositions();
    } else if (event == kEventEchoWorkText) {
        EchoWorkText();
    } else if (event == kEventTerminate) {
        EndEngine();
    } else if (const GuiEventHandler handler = InstalledHandler(event)) {
        // The handler's work may end through RETMAIN, like a command's.
        g_engineKeyInput.keyCode = 0;
        handler();
    }
    g_engineKeyInput.keyCode = 0;
}
