// Routines of engine parts that are not built yet, called at the points where
// the engine needs them. Each has a one-line stand-in in pending.cpp; whoever
// builds the real routine deletes its line there and declares it in its own
// header.
#pragma once

#include <cstddef>
#include <cstdint>

// Keyboard, key feed and line editor.
int ConGetKey();
int ConPollKey();
// The key waiting (0 for none) without taking it.
int ConPeekKey();
// While a program runs in the foreground: a waiting key other than ESC is
// kept for the key reads after the run, so that the window side can hand
// over the next one (an ESC among them still reaches the run's poll).
void ConKeepWaitingKey();
// For the program's console input: the oldest kept key, else the waiting
// key (an ESC is answered but stays, to stop the program); 0 when none.
int ConTakeTypedKey();
void ConFeedKeys(const char* text, int start);
void ConDropFedKeys();
void ConPostKeyContext();

// Code view: the code-cursor mode word.
extern uint16_t g_codeCursorMode;

// Macro language, command files and logs.
void MacDefineSymbol();

// Symbol database.
void SymSortIndex();
