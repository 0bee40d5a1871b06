// Key codes the engine itself acts on, as typed (one byte).
#pragma once

inline constexpr int kKeyBreak = 3;    // Ctrl-C: stops a listing like Esc
inline constexpr int kKeyEscape = 27;  // stops a listing, a macro, a command file or the running program
inline constexpr int kKeyHold = 0x13;  // Ctrl-S: holds output until the next key

// A key that ends a paged listing.
inline constexpr bool IsStopKey(int key) { return key == kKeyBreak || key == kKeyEscape; }
