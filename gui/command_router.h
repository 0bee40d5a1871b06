// Commands by id. A window, the frame and the application each hold a table
// of handlers and enablers (a derived class's rows replace its base's); a
// command goes to the first target along focus widget → its windows → frame →
// application that has a handler for it. A command nobody handles is
// disabled. Enablers run when a menu opens and at every tick of the timer.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QMenu;

struct GuiCommandState {
    bool enabled = true;
    bool checked = false;
};

class GuiCommandTarget {
public:
    GuiCommandTarget() = default;
    virtual ~GuiCommandTarget() = default;
    GuiCommandTarget(const GuiCommandTarget&) = delete;
    GuiCommandTarget& operator=(const GuiCommandTarget&) = delete;

    // False when this target has no handler for the command.
    bool RunCommand(uint16_t id);
    // Nullopt when this target has no handler for the command.
    std::optional<GuiCommandState> CommandState(uint16_t id) const;

protected:
    using Handler = std::function<void()>;
    using Enabler = std::function<GuiCommandState()>;
    // A handler and its enabler (none: always enabled, never checked).
    void OnCommand(uint16_t id, Handler handler, Enabler enabler = {});

private:
    struct Row {
        Handler handler;
        Enabler enabler;
    };
    std::map<uint16_t, Row> rows_;
};

// The application's target, last in every chain.
void GuiSetApplicationTarget(GuiCommandTarget* target);
// Where the chain starts when no widget has the focus (the frame's active child).
void GuiSetCommandFallback(std::function<QWidget*()> fallback);
// The targets a command goes through, first to last.
std::vector<GuiCommandTarget*> GuiCommandChain();
// Runs the command at the first target that handles it; false when none does.
bool GuiRouteCommand(uint16_t id);
// Disabled when no target handles it.
GuiCommandState GuiCommandStateNow(uint16_t id);
// Runs the enablers of every command action under `holder` (menus, bars).
void GuiUpdateCommandActions(QWidget* holder);
