// The public-symbol table at the size of a large program: 100,000 symbols
// added in random address order and sorted once, then 1,000,000 lookups by
// name and 1,000,000 lookups of the symbol at or below an address.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "symbols/public_symbols.h"
#include "symbols/symbol_database.h"

namespace {

// Fills the public-symbol table, sorts its index once and then times both kinds of lookup on the
// sorted table. Names and addresses are kept in parallel vectors, so that the lookups can be drawn
// from symbols known to be in the table.
constexpr std::uint32_t kSymbols = 100'000;
constexpr std::uint32_t kLookups = 1'000'000;
// Chunks enough for the records, their names and the index.
constexpr std::uint32_t kBlockLimit = 64;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
    SymInitDatabase(kBlockLimit);
    std::mt19937 random(14);
    std::vector<std::string> names;
    std::vector<std::uint32_t> addresses;
    for (std::uint32_t i = 0; i < kSymbols; ++i) {
        names.push_back("func_" + std::to_string(i) + "_x");
        // Multiples of 4 from 0x100000 up to 0x40FFFFC; two symbols may share an address, but
        // never a name.
        addresses.push_back(0x100000 + (random() % 0x1000000) * 4);
    }

    const auto adding = std::chrono::steady_clock::now();
    for (std::uint32_t i = 0; i < kSymbols; ++i) {
        if (SymAddPublic(names[i], addresses[i], 2) != 0) {
            std::printf("the table filled at %u symbols\n", i);
            return 1;
        }
    }
    const auto added = std::chrono::steady_clock::now();
    SymSortIndex();
    const auto sorted = std::chrono::steady_clock::now();

    // The picks are drawn before the clock starts, so the generator's time is not measured.
    std::vector<std::uint32_t> order(kLookups);
    for (std::uint32_t& n : order) n = random() % kSymbols;
    std::uint64_t named = 0;
    auto start = std::chrono::steady_clock::now();
    // Counting the hits uses each result, which keeps the lookups from being optimised away.
    for (std::uint32_t n : order) named += SymFindPublic(names[n], kSymModeDefault) != 0;
    const auto byName = std::chrono::steady_clock::now() - start;

    std::vector<std::uint32_t> probes(kLookups);
    // A probe lies 0 to 63 bytes above some symbol's address, so there is always a symbol at or
    // below it, though a nearer one may be the answer.
    for (std::uint32_t& a : probes) a = addresses[random() % kSymbols] + random() % 64;
    std::uint64_t placed = 0;
    start = std::chrono::steady_clock::now();
    for (std::uint32_t a : probes) placed += SymFindAtOrBelow(a) != 0;
    const auto byAddress = std::chrono::steady_clock::now() - start;

    std::printf("%u symbols: added in %.1f ms, sorted in %.1f ms\n", kSymbols, Seconds(added - adding) * 1e3,
                Seconds(sorted - added) * 1e3);
    // Seconds times 1e6 over the lookups: 0.5 s for 1,000,000 gives 0.5 us each.
    std::printf("name lookup:        %.3f us each\n", Seconds(byName) * 1e6 / kLookups);
    std::printf("at-or-below lookup: %.3f us each\n", Seconds(byAddress) * 1e6 / kLookups);
    std::printf("(%llu names and %llu addresses found)\n", static_cast<unsigned long long>(named),
                static_cast<unsigned long long>(placed));
    // Only a missed name makes the exit status 1; the address count is just printed.
    return named == kLookups ? 0 : 1;
}
