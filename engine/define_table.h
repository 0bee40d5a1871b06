// The `#define` text macros that C expressions expand: 32 pool texts of the
// form "NAME replacement", packed from the first slot (g_defineTable, kept in
// the history file), and the DEF / #DEFINE command that edits them.
#pragma once

#include <string>

// The text with every defined NAME replaced by its replacement (replacements
// are not expanded again), cut at 1023 characters; the text itself while no
// define exists.
std::string MacExpandDefines(const char* text);
// DEF and #DEFINE: list, "*" clears, NAME text defines, NAME alone deletes.
void EngCmdDefine();
