// The main window: an MDI frame with its menu, bars and status bar. It reads
// the project file's options and layout and opens the board as it is made,
// starts the engine to its prompt, creates the thirteen windows at its first
// showing, asks before the program ends, saves the settings and shuts the
// engine down.
#pragma once

#include <QMainWindow>
#include <cstdint>

#include "gui/command_router.h"
#include "gui/menus.h"

class QMdiSubWindow;
class TMDICltNEW;
class QToolBar;
class QLabel;
class TVDStatusBar;

inline constexpr char kFrameTitle[] = "VELDRAN-V850E/MS1-PC";

class VD_Frame : public QMainWindow, public GuiCommandTarget {
public:
    VD_Frame();
    ~VD_Frame() override;

    // Resumes the engine until it waits at its prompt; an error on the way
    // offers to end the program.
    void StartEngine();
    // Whether the frame may close: the exit question, then the settings saved.
    bool ConfirmClose();
    void SaveSettings();

    TMDICltNEW* Client() const { return client_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QToolBar* WindowBar() const { return windowBar_; }
    TVDStatusBar* Status() const { return status_; }
    QLabel* StatusMessage() const;
    QString PcText() const;
    // 0 while the start went well; the program's exit status after a failed
    // start (255 for options that do not fit, 1 otherwise).
    int StartStatus() const;
    // The menu bar merged with the active child's menu.
    void MergeMenus(QMdiSubWindow* active);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void InstallLayoutHooks();
    void RestoreRectangle();
    void BuildBars();
    void FirstPaint();
    void Destroyed();

    TMDICltNEW* client_;
    QToolBar* toolBar_ = nullptr;
    QToolBar* windowBar_ = nullptr;
    TVDStatusBar* status_ = nullptr;
    bool optionsTooLong_ = false;
    bool shown_ = false;
    bool closed_ = false;
};

// The menu descriptors of the frame and of a window kind.
GuiMenuDescriptor FrameMenuDescriptor();
GuiMenuDescriptor WindowMenuDescriptor(uint16_t kind);
// Whether start-up has failed or the user chose to quit (the shell's and the
// engine's abort words).
bool GuiStartAborted();
