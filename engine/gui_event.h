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

// The scroll-bar events of a code window (0x8001 to 0x8008) move the code
// pane, whose view lives above the engine: it installs their work here.
using GuiCodeScrollHandler = void (*)(uint16_t event);
void EngSetCodeScrollHandler(GuiCodeScrollHandler handler);
