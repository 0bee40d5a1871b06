/*
 * Copies the view settings and splitter place between layout table and viewer, one function for
 * each direction.
 */
#include "ioview/io_settings.h"

#include "app/core/window_layout.h"
#include "ioview/core/io_viewer.h"

void IoTakeSavedSettings() {
    const OptWinStatus& saved = g_layout.optWin;
    IoSetViewSettings(saved.ioViewSettings);
    const std::int32_t x = saved.ioSplitterPosition;
    // 8192 is kept; 0 and 8193 both give 200.
    IoSetSplitterPosition(x > 0 && x <= kIoMostSplitter ? x : kIoDefaultSplitter);
}

void IoKeepSettings() {
    g_layout.optWin.ioViewSettings = IoViewSettings();
    g_layout.optWin.ioSplitterPosition = static_cast<std::uint16_t>(IoSplitterPosition());
}
