// The I/O window's two words of the project file's "OptWin Status" line:
// taken into the viewer when the window is built, kept in the layout table
// as they change, so that the exit writes them back.
#pragma once

#include <cstdint>

// The splitter's place when the project file holds none that can be used.
inline constexpr std::int32_t kIoDefaultSplitter = 200;
// A saved splitter place above this is not one a screen has.
inline constexpr std::int32_t kIoMostSplitter = 8192;

// The saved words into the viewer; a splitter place of 0 or past
// kIoMostSplitter keeps the default.
void IoTakeSavedSettings();
// The viewer's words into the layout table.
void IoKeepSettings();
