// The application: the last target of every command, with the commands that
// act whichever window is active (exit, load, the bars, about, font), the
// bars' construction, and the load of a program through the engine.
#pragma once

#include <QString>
#include <string>

#include "gui/command_router.h"

class QToolBar;
class QWidget;
class VD_Frame;

class TMDIApp : public GuiCommandTarget {
public:
    TMDIApp();
    ~TMDIApp() override;

    // The frame with its menu, bars and status bar; the engine started.
    VD_Frame* BuildMainWindow();

    // The bars (app/tool_bars.cpp): the tool bar from ToolBarButtons, the
    // fixed window bar.
    static QToolBar* BuildToolBar(QWidget* parent, bool vertical);
    static QToolBar* BuildWindowBar(QWidget* parent, bool vertical);
    // Runs the engine's load command ("L file", "LP file" when reloading),
    // shows its error in a box, then starts both code windows afresh on the
    // program now loaded and refreshes the list windows.
    static void LoadProgram(const std::string& file, bool reload);
    // Hints (419): mode 1 becomes 2, anything else 1; the project file's
    // press-hints flag follows (1 for mode 1) and both bars are redrawn.
    static void ToggleHints();
};
