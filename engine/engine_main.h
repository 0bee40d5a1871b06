// The engine's entry point on its own stack: reads the start-up options, sets
// the defaults, starts the stores, prints the banner and enters the command loop.
#pragma once

#include <array>

[[noreturn]] void EngMain();
// The source search path from -SD, kept in a block of its own; null when none.
const char* EngSourceSearchPath();

// The banner's texts; the window side copies the program's version texts in.
struct BannerTexts {
    std::array<char, 64> productName;
    std::array<char, 16> fileVersion;
    std::array<char, 128> legalNotice;
};
// Written by the desktop's version texts (app/core) before the engine starts;
// the terminal face keeps the built-in ones.
extern BannerTexts g_bannerTexts;
void EngPrintBanner();
