// The screen-mode keyboard: every key the engine reads passes through one
// translator. Keys come from the start-up feed, the key feed, the key-journal
// playback and the window side, in that order; cursor and function keys and
// control letters become actions on the panes (the screen keys), Ctrl+Shift
// with F1 to F10 types the function-key macros, and plain characters go to
// the reader.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kKeyActionCount = 72;

// A screen-key action: returns what the reader gets (0 nothing; the line
// editor's actions return Esc with their command letter in g_pendingKey).
using KeyAction = int (*)();
// Higher layers install the actions they own; an action nobody installed does nothing.
void ConSetKeyAction(uint16_t n, KeyAction action);
// Runs action n as its key would (the tool library's go and trace); what the
// reader would get.
int ConRunKeyAction(uint16_t n);

// 1 while screen keys act (the line editor reads a line); 0 passes
// characters and drops cursor and function keys (a run). Held by the line
// editor while it reads and by the screen keys of a run.
extern uint16_t g_screenKeyMode;
// Ctrl-Q prefix: 2 after Ctrl-Q, 3 while the next key's action runs, then 0.
// Written by the key translator.
extern uint16_t g_ctrlQPrefix;
// The key of the running action came as a character (a control letter).
// Written by the key translator.
extern bool g_keyAsCharacter;
// Key context of the function-key labels (0 plain, 10 Ctrl, 20 Shift, 0x8000
// Ctrl+Shift), and the override that replaces it when nonzero. The key
// translator writes the context; the override is left at 0 on this host.
extern uint16_t g_keyContext;
extern uint16_t g_keyContextOverride;

inline bool ConKeyPrefixed() { return g_ctrlQPrefix != 0; }
// A line-editor action: the command letter for the editor, and Esc.
int ConEditorPair(char command);

// Key number 1..20 of an engine key code (1 PgDn ... 10 End, 11..20 F1..F10); 0 none.
uint16_t ConFunctionKeyNumber(uint16_t code);
// One step of the translator: the character for the reader, or 0.
int ConTranslateKey();
// -TROVE: Ctrl-E and Ctrl-X recall history in command mode.
void ConUseRoveKeys();
// The start-up feed runs "init.mcr" of the current directory at the first key read.
void ConArmStartupFeed();
// The engine's own actions: the line editor's pairs and the window requests.
void ConInstallEngineKeyActions();
