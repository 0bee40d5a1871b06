// The terminal faces show a load's progress on their status line, as a
// percentage; ESC during the load cancels it (the loader polls for it).
#pragma once

void TermInstallLoadProgress();
