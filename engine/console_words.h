// Words the console output and the prompt read.
#pragma once

#include <cstdint>

// Prompt character, '>' by default. Written by `PRMPT` and by the engine's
// start.
extern std::uint16_t g_promptChar;
// Last character written to the console (only updated while listing is on).
// Written by the console's character output and by the macro runner when it
// shows the prompt.
extern std::uint8_t g_lastConsoleChar;
// Language of texts that exist in two languages: 1 Japanese, 0 English.
// Written by the engine's start from the face's options.
extern std::uint16_t g_languageWord;
