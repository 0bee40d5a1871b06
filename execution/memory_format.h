// Output of the memory commands and images: the host's printf notation, so
// hexadecimal digits are lower case as the dump and its neighbours show them
// (the engine's own formatter writes A-F).
#pragma once

[[gnu::format(printf, 1, 2)]] void MemPrintf(const char* format, ...);
