// VELDRAN_CHECK(condition): an invariant the code relies on. In the sanitizer
// and fuzz builds (VELDRAN_CHECKS defined) a broken one prints its place and
// aborts, so that the fault shows where it is made and not where it is met;
// the release build compiles the condition away unevaluated.
#pragma once

#ifdef VELDRAN_CHECKS
#include <cstdio>
#include <cstdlib>

#define VELDRAN_CHECK(condition)                                                                   \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
#else
#define VELDRAN_CHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
