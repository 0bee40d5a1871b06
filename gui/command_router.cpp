/*
 * Builds the list of command targets afresh for each command or state query and asks them in order
 * until one has a row for the id. The application target and the fallback are shared by the whole
 * program; the target is held as a bare pointer, so it must outlive its use here or be set to null
 * first.
 */
#include "gui/command_router.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <algorithm>

#include "gui/menus.h"

namespace {
GuiCommandTarget* g_applicationTarget = nullptr;
std::function<QWidget*()> g_fallback;
}  // namespace

// Replaces the whole row: registering an id again without an enabler also drops the enabler it
// had.
void GuiCommandTarget::OnCommand(uint16_t id, Handler handler, Enabler enabler) {
    rows_[id] = Row{std::move(handler), std::move(enabler)};
}

bool GuiCommandTarget::RunCommand(uint16_t id) {
    const auto row = rows_.find(id);
    if (row == rows_.end()) return false;
    // The handler may replace its own row; it runs from a copy.
    const Handler handler = row->second.handler;
    handler();
    return true;
}

std::optional<GuiCommandState> GuiCommandTarget::CommandState(uint16_t id) const {
    const auto row = rows_.find(id);
    if (row == rows_.end()) return std::nullopt;
    return row->second.enabler ? row->second.enabler() : GuiCommandState{};
}

void GuiSetApplicationTarget(GuiCommandTarget* target) { g_applicationTarget = target; }

void GuiSetCommandFallback(std::function<QWidget*()> fallback) { g_fallback = std::move(fallback); }

std::vector<GuiCommandTarget*> GuiCommandChain() {
    std::vector<GuiCommandTarget*> chain;
    // Targets need not be widgets, hence the cast across. A target met twice keeps its first
    // place: a focus path A, F and a fallback path B, F give A, F, B.
    const auto walk = [&chain](QWidget* w) {
        for (; w != nullptr; w = w->parentWidget())
            if (auto* target = dynamic_cast<GuiCommandTarget*>(w))
                if (std::find(chain.begin(), chain.end(), target) == chain.end()) chain.push_back(target);
    };
    walk(QApplication::focusWidget());
    // The fallback's path is walked even when a widget has the focus, after that widget's own.
    if (g_fallback) walk(g_fallback());
    if (g_applicationTarget && std::find(chain.begin(), chain.end(), g_applicationTarget) == chain.end())
        chain.push_back(g_applicationTarget);
    return chain;
}

bool GuiRouteCommand(uint16_t id) {
    for (GuiCommandTarget* target : GuiCommandChain())
        if (target->RunCommand(id)) return true;
    return false;
}

GuiCommandState GuiCommandStateNow(uint16_t id) {
    // The first target with a row decides, even if its answer is "disabled"; later ones are not
    // asked.
    for (GuiCommandTarget* target : GuiCommandChain())
        if (const std::optional<GuiCommandState> state = target->CommandState(id)) return *state;
    return {false, false};
}

void GuiUpdateCommandActions(QWidget* holder) {
    for (QAction* action : holder->findChildren<QAction*>()) {
        const std::optional<uint16_t> id = GuiActionCommand(action);
        if (!id) continue;
        const GuiCommandState state = GuiCommandStateNow(*id);
        action->setEnabled(state.enabled);
        // Comes before setChecked, because an action that is not checkable does not show as
        // checked. It stays checkable afterwards.
        if (state.checked) action->setCheckable(true);
        action->setChecked(state.checked);
    }
}
