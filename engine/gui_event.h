// The engine's handler of window events: key codes with bit 15 set that the
// window side posts for scroll bars, clicks and deferred work.
#pragma once

#include <cstdint>

// Takes the event in the input words' key code; always leaves the key code 0.
void EngHandleGuiEvent();

// The events whose work belongs to higher layers (inspect, watch, break
// operations, a backtrace row): they install their handlers here; an event
// nobody installed is dropped.
using GuiEventHandler = void (*)();
void EngSetGuiEventHandler(uint16_t event, GuiEventHandler handler);

// The code pane's view lives above the engine; that layer installs here the
// work of a code window's scroll-bar events (0x8001 to 0x8008) and the poster
// of the pane's scroll position (request 22), which a load's event 0x8009
// runs before the command pane's.
using GuiCodeScrollHandler = void (*)(uint16_t event);
using GuiCodePositionPoster = void (*)();
void EngSetCodeScrollHandler(GuiCodeScrollHandler handler, GuiCodePositionPoster postPosition);
