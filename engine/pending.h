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
void ConFeedKeys(const char* text, int start);
void ConDropFedKeys();
void ConPostKeyContext();

// Code view: the code-cursor mode word.
extern uint16_t g_codeCursorMode;
// The code pane's screen keys (a cursor or function key number of the window
// side's input words, with its shift bits), installed by the code view; true
// when the key was taken.
extern bool (*g_screenKeyHandler)(uint16_t keyNumber, uint16_t shift);

// Macro language, command files and logs.
void MacDefineSymbol();

// Symbol database.
void SymSortIndex();
