// The W command: watches of memory take the memory dump's settings.
#pragma once

// W: a memory watch with the dump's arguments, or an expression watch "?expr".
void EngCmdW();
