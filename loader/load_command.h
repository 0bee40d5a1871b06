// The load command: L (plain load), LS (symbols only), LA (append), and the
// window side's code-only load LP. It settles the file name, runs the reader
// and brings break points, the system-call hook, watches and the code view
// in line with the new program.
#pragma once

#include <cstdint>
#include <string>

// Handler of L, LS and LA (command code 0xAF).
void LdCmdL();
// The body; the cursor stands behind the command word.
void LdLoadCommand();
// 8 for 'A', 1 for 'P', 4 for 'S', else 0: the last letter of the command word
// before the cursor.
std::uint16_t LdCommandSuffixFlags();
// Runs the reader and the work after it; sets the load error word.
void LdLoadModule(const std::string& path);
// The start-up: the module named on the engine's command line is loaded by
// the first plain L without asking.
void LdNoteStartupModule(const std::string& name);
// Once the engine waits for its first command: true when its command line
// named a module, which is then noted; the face types "L" and Enter (as the
// frame's first paint does).
bool LdTakeStartupLoad();
