// Keys for the engine: the key feed (text typed on the user's behalf), an
// open command file read as typed, and the window side's key words, with the
// running program polled and window events handled while the engine waits.
#pragma once

#include <cstdint>

// The next key; waits for one. A stop of the running program that is found
// while a command line is read leaves through RETMAIN, so that the command
// loop reports it at once.
int ConGetKey();
// The key waiting, or 0; never waits.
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
// While an open command file is read: the window side gets its turn now and
// then; its ESC or Ctrl-C closes the file (true), other keys wait behind it.
bool ConStopEndsCommandFile();
// Makes `text` the key feed; the feed is read only when `start` is nonzero.
void ConFeedKeys(const char* text, int start);
void ConDropFedKeys();
