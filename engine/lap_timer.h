// TIME: the time of day with milliseconds and the lap since a reference.
#pragma once

// Prints the time and the lap; the reference restarts when reset is true or
// none exists yet.
void EngPrintTime(bool reset);
// TIME [CLR].
void EngCmdTime();
