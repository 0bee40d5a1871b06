// Routines of engine parts that are not built yet, called at the points where
// the engine needs them. Each has a one-line stand-in in pending.cpp; whoever
// builds the real routine deletes its line there and declares it in its own
// header.
#pragma once

#include <cstddef>
#include <cstdint>

// Key context of the line editor.
void ConPostKeyContext();

// Code view: the code-cursor mode word. Written by the code view's commands,
// scrolling and window events (execution/); RETMAIN clears it.
extern uint16_t g_codeCursorMode;
