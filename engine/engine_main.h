// The engine's entry point on its own stack: reads the start-up options, sets
// the defaults, starts the stores, prints the banner and enters the command loop.
#pragma once

[[noreturn]] void EngMain();
void EngPrintBanner();
