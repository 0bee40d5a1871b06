// How a fresh process has its mutable words. Each room that keeps words from
// one command to the next adds the routine that gives them their first values
// again (at static initialisation:
// `const bool kFreshAdded = AddFreshWords(ResetRunWords);`); a second start of
// the engine in one process (a test's next session, the desktop's restart of
// the engine) runs them all, in the order they were added, before it starts.
#pragma once

#include <cstddef>

using FreshWords = void (*)();
inline constexpr std::size_t kMaxFreshWords = 64;

// True; a full table is a fault of the build and aborts.
bool AddFreshWords(FreshWords reset);
void RunFreshWords();
