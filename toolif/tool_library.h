// The optional tool library: loaded at the desktop's start from the program's
// own directory only, bound by its four entry points, told of the target's
// state changes, unloaded at the end. Without it every entry is the stub,
// which answers -1, and the debugger works the same.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The library's file name in the program's directory.
inline constexpr char kToolLibraryName[] = "libwyndbg.so";
inline constexpr int32_t kToolStubResult = -1;

// Loads `programDirectory`/libwyndbg.so (the directory as the program found
// its own executable; nothing else is searched), binds it and calls WynInit
// with the callback table. 0 loaded; -1 not (absent, an entry missing, or
// WynInit refusing): the library is then released and the stubs stay.
int32_t GuiWynLoad(const std::string& programDirectory, void* instance, uint32_t flags);
// Looks up the four entries into their slots; false when any is missing.
bool GuiWynBind(void* library);
// WynExit and release when loaded; the stubs again. Returns 0.
int32_t GuiWynUnload();
// Every slot back to the stub.
void GuiWynReset();
bool GuiWynLoaded();

// WynNtcStsChg(status), or the stub's -1.
int32_t GuiWynNtcStsChg(uint16_t status);
// The same, made on the window side's stack (the engine calls it from its
// own): the library never runs on the engine's stack. While the notice runs
// the window side is inside the engine's excursion (GuiWynInNotice).
int32_t GuiNotifyToolStatus(uint16_t status);
bool GuiWynInNotice();

// One tick of the window side's timer, which resumes a waiting engine and
// serves its requests: the face that loads the library installs it.
void GuiWynSetTick(std::function<void()> tick);
// After a callback stored a request: ticks until the engine has taken it (0),
// at most 1000 times (then 1; the request stays stored for the engine's next
// poll). During a notice no tick can run: 1 at once.
int GuiWynPostRequest();
