#include "app/mdi_app.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMdiArea>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>

#include "app/about_dialog.h"
#include "app/bar_hints.h"
#include "app/core/help_topics.h"
#include "app/help.h"
#include "app/core/window_layout.h"
#include "app/engine_bridge.h"
#include "app/frame.h"
#include "app/option_dialog.h"
#include "app/shell_globals.h"
#include "app/window_base.h"
#include "engine/gui_request.h"
#include "engine/messages.h"
#include "engine/status_word.h"
#include "execution/register_window.h"
#include "execution/run_words.h"
#include "loader/load_state.h"
#include "symbols/source_files.h"
#include "gui/gui_text.h"
#include "gui/menus.h"
#include "gui/message_box.h"
#include "resources/string_table.h"

namespace {

constexpr uint16_t kStringLoadError = 1018;
constexpr uint16_t kStringTitleBase = 950;
constexpr uint16_t kCommandExit = 24310;
constexpr uint16_t kCommandLoad = 406;
constexpr uint16_t kCommandFont = 403;
constexpr uint16_t kStringLoadFilter = 900;
constexpr uint16_t kStringLoadFilterElf = 901;
constexpr uint16_t kCommandAbout = 530;
constexpr uint16_t kCommandStatusBar = 32040;
constexpr uint16_t kCommandToolBar = 32041;
constexpr uint16_t kCommandWindowBar = 32042;
constexpr uint16_t kCommandCascade = 24361;
constexpr uint16_t kCommandTile = 24362;
constexpr uint16_t kCommandFirstWindow = 531;  // 531 to 539: kinds 0 to 8
constexpr uint16_t kCommandIoWindow = 541;
constexpr uint16_t kCommandCommandWindow = 542;
constexpr uint16_t kCommandCodeWindow = 543;
constexpr uint16_t kCommandCode1Window = 544;
constexpr uint16_t kCommandWindowBarPlace = 421;
constexpr uint16_t kCommandHints = 419;

// The window bar's buttons and the kinds they activate.
struct WindowButton {
    uint16_t command;
    int kind;
};
constexpr WindowButton kWindowButtons[] = {
    {kCommandCodeWindow, kKindCode},
    {kCommandCommandWindow, kKindCommand},
    {531, kKindWatch},
    {532, kKindMemory},
    {533, kKindRegister},
    {534, kKindStack},
    {535, kKindLocal},
    {536, kKindBacktrace},
    {537, kKindBreak},
    {538, kKindMemo},
    {539, kKindHistory},
    {kCommandIoWindow, kKindIo},
};

QToolBar* MakeBar(QWidget* parent, const QString& name, bool vertical) {
    auto* bar = new QToolBar(name, parent);
    bar->setObjectName(name);
    bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    bar->setMovable(false);
    return bar;
}

QAction* AddButton(QToolBar* bar, uint16_t command, const QString& text) {
    QAction* action = bar->addAction(text);
    GuiSetActionCommand(action, command);
    QObject::connect(action, &QAction::triggered, [command] { GuiRouteCommand(command); });
    return action;
}

// A command's menu label without its key and accelerator mark.
QString ButtonText(uint16_t command) {
    std::vector<const GuiMenuItem*> open;
    const std::vector<GuiMenuItem>* menu = GuiMenuResource(100);
    if (menu)
        for (const GuiMenuItem& item : *menu) open.push_back(&item);
    while (!open.empty()) {
        const GuiMenuItem* item = open.back();
        open.pop_back();
        if (item->kind == GuiMenuItem::Kind::Command && item->id == command)
            return item->text.section('\t', 0, 0).remove(QRegularExpression("\\(&.\\)|&"));
        for (const GuiMenuItem& child : item->items) open.push_back(&child);
    }
    return QString::number(command);
}

// The target runs or the engine is at work.
bool Running() { return g_boardRunState == kBoardGo || (g_engineKeyInput.state & kStateBusy) != 0; }

// "text|patterns|..." as the file dialog's filter, the patterns in either case.
QString FileFilter(const QString& table) {
    const QStringList parts = table.split('|', Qt::SkipEmptyParts);
    if (parts.size() < 2) return {};
    QStringList patterns;
    for (const QString& p : parts[1].split(';')) patterns << p << p.toLower();
    return parts[0].section(" (", 0, 0) + " (" + patterns.join(' ') + ")";
}

// Load (406): the file dialog in the working directory, then the load.
void RunLoadDialog() {
    const uint16_t filter = LdObjectFormat() == kFormatSegments ? kStringLoadFilterElf : kStringLoadFilter;
    const QString start = SrcWorkDir() && *SrcWorkDir() ? GuiFromCp932(SrcWorkDir()) : QDir::currentPath();
    const QString kept = QDir::currentPath();
    const QString file = QFileDialog::getOpenFileName(g_frameWindow, {}, start, FileFilter(GuiString(filter)));
    QDir::setCurrent(kept);
    if (!file.isEmpty()) TMDIApp::LoadProgram(GuiToCp932(file), false);
}

// Font (403): the active window's font, fixed pitch only.
void RunFontDialog() {
    auto* window = g_frameWindow ? dynamic_cast<TVDWindow*>(g_frameWindow->Client()->activeSubWindow()) : nullptr;
    if (window == nullptr) return;
    bool ok = false;
    const QFont font =
        QFontDialog::getFont(&ok, window->Canvas()->CellFont(), g_frameWindow, {}, QFontDialog::MonospacedFonts);
    if (ok) window->SetFont(font);
}

}  // namespace

TMDIApp::TMDIApp() {
    GuiSetApplicationTarget(this);
    OnCommand(kCommandExit, [] {
        if (g_frameWindow) g_frameWindow->close();
    });
    OnCommand(kCommandAbout, [] { RunAboutDialog(g_frameWindow); });
    OnCommand(kCommandLoad, RunLoadDialog, [] { return GuiCommandState{!Running(), false}; });
    OnCommand(kCommandFont, RunFontDialog);
    for (const uint16_t command : {kHelpContentsCommand, kHelpIndexCommand, kHelpOnHelpCommand})
        OnCommand(command, [command] { GuiShowHelpCommand(command); });
    const auto barToggle = [this](uint16_t command, auto bar) {
        OnCommand(
            command,
            [bar] {
                if (QWidget* w = bar()) w->setVisible(!w->isVisible());
            },
            [bar] {
                QWidget* w = bar();
                return GuiCommandState{true, w && w->isVisible()};
            });
    };
    barToggle(kCommandStatusBar,
              [] { return g_frameWindow ? static_cast<QWidget*>(g_frameWindow->statusBar()) : nullptr; });
    barToggle(kCommandToolBar,
              [] { return g_frameWindow ? static_cast<QWidget*>(g_frameWindow->ToolBar()) : nullptr; });
    barToggle(kCommandWindowBar,
              [] { return g_frameWindow ? static_cast<QWidget*>(g_frameWindow->WindowBar()) : nullptr; });
    OnCommand(kCommandHints, ToggleHints, [] { return GuiCommandState{true, g_hintMode == kHintsOnEntering}; });
    OnCommand(kCommandCascade, [] {
        if (g_frameWindow) g_frameWindow->Client()->cascadeSubWindows();
    });
    OnCommand(kCommandTile, [] {
        if (g_frameWindow) g_frameWindow->Client()->tileSubWindows();
    });
    for (const WindowButton& button : kWindowButtons) {
        const int kind = button.kind;
        OnCommand(
            button.command, [kind] { GuiActivateWindow(kind); },
            [kind] {
                return GuiCommandState{kind != kKindHistory, false};
            });
    }
    OnCommand(kCommandCode1Window, [] { GuiActivateWindow(kKindCode1); });
}

TMDIApp::~TMDIApp() { GuiSetApplicationTarget(nullptr); }

VD_Frame* TMDIApp::BuildMainWindow() {
    auto* frame = new VD_Frame;
    GuiInstallEngineSide(frame);
    g_regChangeDialog = GuiRegChangeDialog;
    frame->StartEngine();
    return frame;
}

QToolBar* TMDIApp::BuildToolBar(QWidget* parent, bool vertical) {
    QToolBar* bar = MakeBar(parent, "ToolBar", vertical);
    for (const int16_t id : g_layout.toolBarButtons) {
        if (id == kToolEnd) break;
        if (id == kToolSeparator)
            bar->addSeparator();
        else
            AddButton(bar, static_cast<uint16_t>(id), ButtonText(static_cast<uint16_t>(id)))->setEnabled(false);
    }
    GuiInstallBarHints(bar);
    return bar;
}

QToolBar* TMDIApp::BuildWindowBar(QWidget* parent, bool vertical) {
    QToolBar* bar = MakeBar(parent, "WindowBar", vertical);
    AddButton(bar, kCommandWindowBarPlace, "||");
    bar->addSeparator();
    for (const WindowButton& button : kWindowButtons)
        AddButton(bar, button.command, GuiString(static_cast<uint16_t>(kStringTitleBase + button.kind)));
    bar->addSeparator();
    AddButton(bar, kCommandCode1Window, GuiString(kStringTitleBase + kKindCode1));
    GuiInstallBarHints(bar);
    return bar;
}

void TMDIApp::ToggleHints() {
    g_hintMode = g_hintMode == kHintsWhilePressed ? kHintsOnEntering : kHintsWhilePressed;
    g_layout.pressHintsFlag = g_hintMode == kHintsWhilePressed ? 1 : 0;
    if (g_frameWindow == nullptr) return;
    g_frameWindow->ToolBar()->update();
    g_frameWindow->WindowBar()->update();
}

void TMDIApp::LoadProgram(const std::string& file, bool reload) {
    const std::string command = (reload ? "LP " : "L ") + file;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GuiRunRequest(command.c_str(), kGuiLoad);
    const uint16_t word = g_statusMessageCode;
    if (word != 0 && !(word & kStatusString)) {
        std::string text = (word & kStatusMessageBuffer) ? std::string(g_messageBuffer.data())
                                                         : std::string(StringTableEntry(StatusWordEntry(word)));
        std::size_t skip = text.starts_with('\n') ? 1 : 0;
        while (skip < text.size() && text[skip] == ' ') ++skip;
        g_statusMessageCode = 0;
        GuiMessageBox(g_frameWindow, text.substr(skip), GuiLoadString(kStringLoadError),
                      MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    }
    QApplication::restoreOverrideCursor();
}
