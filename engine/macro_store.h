// The macro store: the name table of built-in commands and user macros (in
// descending byte order of the names, which the dispatcher relies on) and the
// text area that holds every entry as name, NUL, body, NUL. Built-in commands
// are one-byte macros defined at start-up by feeding their definition texts
// through the command loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/command_table.h"

// Bytes kept free at the end of the text area while a body is stored.
inline constexpr std::size_t kMacroTextReserve = 80;

struct MacroStore {
    std::size_t areaBytes = 0;   // the macro-area setting (-B second number)
    std::size_t slots = 0;       // areaBytes / 64 + 100
    NameEntry* table = nullptr;  // slots entries
    uint16_t count = 0;
    char* text = nullptr;  // areaBytes - 4 * slots bytes
    std::size_t textBytes = 0;
    char* free = nullptr;  // end of the used text
};
// Written by the macro store's routines (define, kill, reload) and by the
// loops that keep their bodies in its text.
extern MacroStore g_macroStore;

// Recovery record of a definition in progress (inactive: nothing to undo).
struct MacroRecovery {
    bool active = false;
    std::size_t position = 0;  // table slot the entry went into
    NameEntry previous{};      // the entry that was at that slot (a replacement)
    bool replaced = false;
    uint16_t countBefore = 0;
    char* freeBefore = nullptr;
};
// Written by the definer as it begins a definition; the store's recovery
// reads it after an error.
extern MacroRecovery g_macroRecovery;

// Sizes and allocates the table and text area, then MacLoadBuiltins.
void MacAllocStore();
// Empties the store, echo on, listing off, and starts the feed of the
// built-in definitions.
void MacLoadBuiltins();
// Undoes a half-finished definition. (The temporary bodies of loops give
// their space back as the loops are left, abandoned or not.)
void MacRestoreStore();

std::span<const NameEntry> MacNameTable();
// Index of the entry with exactly this name, or -1.
int MacFindEntry(const char* name);
// 1 when the body is a built-in's code byte.
bool MacIsBuiltinBody(const char* body);
// Removes entry i and its text; the text behind it moves down.
void MacRemoveEntry(std::size_t i);
// Removes an entry's text (no longer in the table) in the same way.
void MacDropEntryText(const NameEntry& entry);
// Where the text area ends (bodies must keep the reserve below it).
const char* MacTextLimit();

// The start-up feed: the built-in definitions one line at a time.
// Quiet reload (KILL *): the feed then ends without a prompt. Written by KILL
// and by the start-up feed as it ends.
extern uint16_t g_quietReload;
bool MacFeedActive();
// Copies the feed's next line into out (1024 bytes) and returns 1; at the end
// of the feed stops it, switches listing on, clears the help topic and writes
// the prompt, then returns 0 (a quiet reload gives an empty line instead of
// the prompt and returns 1).
int MacFeedLine(char* out);
// The built-in definition texts, as fed ("{NAME\r<code>\r}"; Q's body is "EXIT %0").
std::span<const std::string> MacBuiltinTexts();
