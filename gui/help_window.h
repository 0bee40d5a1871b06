// The help window: HTML pages from files, their links followed inside it.
// It is made on first use and kept; showing a page brings it to the front.
#pragma once

#include <QString>

void GuiShowHelpPage(const QString& path);
// The page on show, empty before the first.
QString GuiHelpPageShown();
