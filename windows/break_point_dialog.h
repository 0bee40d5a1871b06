// The break-point dialog (116): an address from the break-address history,
// a pass count (starting as "1") and an optional command. OK hands the three
// texts to `set`, and the dialog stays open while it refuses them (the
// engine has shown why), so the text can be corrected.
#pragma once

#include <functional>
#include <string_view>

class QWidget;

using BreakPointSetter =
    std::function<bool(std::string_view address, std::string_view passCount, std::string_view command)>;
// True when it ended with a break point set.
bool GuiBreakPointDialog(QWidget* parent, const BreakPointSetter& set);
