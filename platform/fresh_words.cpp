#include "platform/fresh_words.h"

#include <array>
#include <cstdlib>

namespace {

// Written only at static initialisation, by AddFreshWords; constant-initialised,
// so the rooms' registrations find it ready whatever their order.
constinit std::array<FreshWords, kMaxFreshWords> g_fresh{};
constinit std::size_t g_freshCount = 0;

}  // namespace

bool AddFreshWords(FreshWords reset) {
    if (g_freshCount == g_fresh.size()) std::abort();
    g_fresh[g_freshCount++] = reset;
    return true;
}

void RunFreshWords() {
    for (std::size_t i = 0; i < g_freshCount; ++i) g_fresh[i]();
}
