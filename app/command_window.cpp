/*
 * Turns menu commands and engine requests into input for the engine. History and completion put a
 * key into the shared input words and tick, whereas a paste leaves a pointer to a converted text
 * block that the engine reads as typed keys. That block is owned here and must outlive the
 * reading, so it is released only when the shared pointer is null again. Requests find the window
 * through the global pointer that the constructor sets.
 */
#include "app/command_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

#include "app/frame.h"
#include "app/hist_sym_ext_dialog.h"
#include "app/request_dispatch.h"
#include "app/shell_globals.h"
#include "app/window_bridge.h"
#include "app/window_classes.h"
#include "engine/pane_layout.h"
#include "engine/pending.h"
#include "gui/clipboard.h"

namespace {

constexpr uint16_t kCmdPaste = 409;
constexpr uint16_t kCmdHistory = 484;
constexpr uint16_t kCmdCompletion = 485;

// Written by TCMDWindow::Paste and GuiReleaseConsumedPaste.
std::unique_ptr<std::string> g_pasteBlock;

bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

// Null when there is no command window, which ServePaste takes as nothing to do.
TCMDWindow* CommandWindow() { return dynamic_cast<TCMDWindow*>(g_commandWindow); }

void ServeLineList(EngineRequest& q, TVDWindow* dispatcher) {
    GuiHistSymExtDialog(dispatcher ? static_cast<QWidget*>(dispatcher) : g_frameWindow, q);
    // The engine sees the shift keys as they are when the dialog closes.
    g_engineKeyInput.shift = GuiShiftState();
}

void ServePaste(EngineRequest&, TVDWindow*) {
    if (TCMDWindow* w = CommandWindow()) w->Paste();
}

}  // namespace

TCMDWindow::TCMDWindow(uint16_t, const QString& title) : TMainWindow(kKindCommand, title) {
    g_commandWindow = this;
    InstallCommands();
}

TCMDWindow::~TCMDWindow() { g_pasteBlock.reset(); }

void TCMDWindow::StorePaneSize(int columns, int rows) {
    g_engineKeyInput.commandColumns = static_cast<uint16_t>(columns);
    g_paneSizes.commandRows = static_cast<uint16_t>(rows);
}

// The base tick runs first because it may resume the engine, and only then is it known whether the
// cursor has moved to the code pane.
void TCMDWindow::Tick() {
    TMainWindow::Tick();
    // A screen key typed here that moves to the code pane goes on in the code window.
    if (g_codeCursorMode && g_currentCodeWindow && g_activeKind != g_currentCodeWindow->Kind())
        GuiActivateWindow(g_currentCodeWindow->Kind());
}

void TCMDWindow::Paste() {
    if (!ClipboardHasText()) return;
    g_pasteBlock = std::make_unique<std::string>(GuiPasteBlock(GuiClipboardText()));
    // The engine gets a bare pointer into the string, so the string must not be changed or freed
    // while the feed is still being read.
    g_engineShared.keyFeedPointer = g_pasteBlock->c_str();
}

void TCMDWindow::InstallCommands() {
    // Function key codes run on from kKeyF1, so + 1 with the shift bit is Shift+F2; the completion
    // command below sends + 5, Shift+F6.
    OnCommand(kCmdHistory, [this] {
        g_engineKeyInput.keyCode = kKeyF1 + 1;
        g_engineKeyInput.shift = kShiftShift;
        Tick();
    });
    OnCommand(kCmdCompletion, [this] {
        g_engineKeyInput.keyCode = kKeyF1 + 5;
        g_engineKeyInput.shift = kShiftShift;
        Tick();
    });
    OnCommand(
        kCmdPaste, [this] { Paste(); },
        [] {
            return GuiCommandState{ClipboardHasText() && !(g_engineKeyInput.state & kStateBusy), false};
        });
}

std::string GuiPasteBlock(const std::string& cp932) {
    std::string block;
    block.reserve(cp932.size() + 1);
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        // Only an LF without a CR before it gains one: "a\nb\r\n" becomes "a\r\nb\r\n", six bytes
        // from five.
        if (cp932[i] == '\n' && (i == 0 || cp932[i - 1] != '\r')) block += '\r';
        block += cp932[i];
    }
    return block;
}

void GuiReleaseConsumedPaste() {
    // The pointer also becomes null when a key press ends the feed early (TMainWindow::PressKey),
    // so an interrupted paste is freed here too.
    if (g_pasteBlock && g_engineShared.keyFeedPointer == nullptr) g_pasteBlock.reset();
}

void GuiInstallCommandWindow() {
    GuiInstallWindowClass(
        kKindCommand, [](uint16_t kind, const QString& title) -> TVDWindow* { return new TCMDWindow(kind, title); });
    GuiInstallRequestRow(kRequestLineList, ServeLineList);
    GuiInstallRequestRow(kRequestPaste, ServePaste);
}
