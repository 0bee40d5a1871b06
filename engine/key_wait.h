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
// Makes `text` the key feed; the feed is read only when `start` is nonzero.
void ConFeedKeys(const char* text, int start);
void ConDropFedKeys();
