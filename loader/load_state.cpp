/*
 * Defines the variables the load shares with later commands and merges code ranges into two of
 * them.
 */
#include "loader/load_state.h"

#include "engine/options.h"

std::uint16_t g_ldLoadFlags = 0;
std::array<char, kLdNameBytes> g_ldLastName{};
std::uint16_t g_ldStartupLoadPending = 0;
std::uint32_t g_ldEchoName = 0;
std::uint32_t g_ldLoadError = 0;
std::uint32_t g_ldCodeLow = 0xFFFFFFFF;
std::uint32_t g_ldCodeHigh = 0;
std::uint32_t g_ldFirstProgramType = 512;
std::uint32_t g_ldMainSymbol = 0;
std::uint16_t g_ldHasLines = 0;

std::uint16_t LdObjectFormat() { return g_engineOptions.objectFormat; }

// The start values 0xFFFFFFFF and 0 let the first real range set both ends; an empty or reversed
// range changes nothing.
void LdWidenCodeRange(std::uint32_t low, std::uint32_t high) {
    if (low >= high) return;
    if (low < g_ldCodeLow) g_ldCodeLow = low;
    if (high > g_ldCodeHigh) g_ldCodeHigh = high;
}
