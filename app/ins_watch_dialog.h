// The expression dialog of inspect and watch (dialog 115), which the watch,
// local and code windows open.
#pragma once

#include <string>

class QWidget;

enum InsWatchMode : int { kInsWatchWatch = 0, kInsWatchInspect = 1 };

// The expression typed (code page 932), remembered in the expressions'
// history; true on OK. Cancel leaves `text` empty.
bool GuiInsWatchString(QWidget* parent, InsWatchMode mode, std::string& text);
