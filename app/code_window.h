// The two code windows: each shows the engine's one code pane while it is
// current and a copy of its last rows while the other is; the kind comes from
// the title; each can lock itself to the PC's module or function (or both
// flip) so that a stop shows in the paired window. The first code window owns
// the timer that drives the tick's logic (CodeTimer).
#pragma once

#include <cstdint>
#include <vector>

#include "app/console_window.h"
#include "app/core/code_lock.h"
#include "execution/window_services.h"

inline constexpr char kCodeTitleJapanese[] = "コード";
inline constexpr char kCodeTitleEnglish[] = "Code";

class TCODEWindow : public TMainWindow {
public:
    TCODEWindow(uint16_t kind, const QString& title);
    ~TCODEWindow() override;

    // "コード" and "Code" are the first code window, any other title the second.
    static uint16_t KindOfTitle(const QString& title);

    TCODEWindow* Paired() const { return paired_; }
    CodeLock& Lock() { return lock_; }
    // Makes this the window that shows the pane live; `forStop` while request
    // 8 is served (the old window is then not redrawn).
    void MakeCurrent(bool forStop = false);
    // The title from the engine's title text, the lock text and "-1" for the
    // second window.
    void UpdateTitle(const char* engineTitle);
    // Command 450: the pane at the PC.
    void ShowPc();
    // Command 446: the line or address dialog.
    void LineDialog();
    void ToggleLock(LockCommand command);
    // The view state kept while the other window is current.
    void ForgetView() { view_.valid = false; }

    void Tick() override;
    void TakeTitle(const char* title) override { UpdateTitle(title); }
    int FormatRow(int row) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void StorePaneSize(int columns, int rows) override;
    bool PaintsFromCopy() const override;
    void FocusIn() override;

private:
    void SaveCopy();
    void InstallCommands();
    void PostClick(int x, int y);
    void ReleaseLeft(int x, int y);
    void DoubleClick(int x, int y, uint16_t shift);
    void WatchOrInspect(bool inspect);

    TCODEWindow* paired_ = nullptr;
    CodeLock lock_;
    CodeWindowState view_;
    std::vector<uint8_t> copy_;  // rows of the text screen's cells as last shown
    int copyRows_ = 0;
    const char* rememberedTitle_ = nullptr;
    int lastClickColumn_ = -1, lastClickRow_ = -1;
};

// The window classes of the code windows and the rows of the requests they serve.
void GuiInstallCodeWindows();
// A run command by type: 1 Step, 2 Trace, 3 Go, 4 Break, 5 Come, 6 Return,
// 7 break point; a type with bit 15 is a window event. The current code
// window's timer then runs it.
void GuiRunCommand(uint16_t type);
// Esc to a busy engine until it is no longer busy, for at most 10 s.
void GuiInterruptEngine();
