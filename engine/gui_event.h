// The engine's handler of window events: key codes with bit 15 set that the
// window side posts for scroll bars, clicks and deferred work.
#pragma once

// Takes the event in the input words' key code; always leaves the key code 0.
void EngHandleGuiEvent();
