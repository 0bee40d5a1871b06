/*
 * Returns a constant file name; no CPU code is looked at.
 */
#include "app/core/io_file_name.h"

const char* GuiIoFileName() { return "LVDR850IZA1.IO"; }
