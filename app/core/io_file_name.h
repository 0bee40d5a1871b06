// The I/O register viewer's definition file, chosen by the board's CPU code.
#pragma once

// The file name: every CPU of this system, code 20 among them, has
// "LVDR850IZA1.IO" (the other families' codes have files this system does
// not ship).
const char* GuiIoFileName();
