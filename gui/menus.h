// Menus by resource number (resources/menus.txt) and their merging: the
// frame's menu holds six groups of popups (File, Edit, Container, Object,
// Window, Help); a window's menu brings popups for some groups, which stand in
// for the frame's popups of those groups while the window is active.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

struct GuiMenuItem {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    uint16_t id = 0;                 // a command's id
    QString text;                    // label, with the shown key behind a TAB
    std::vector<GuiMenuItem> items;  // a popup's items
};

// The popups of menu resource `id`; null when there is no such menu.
const std::vector<GuiMenuItem>* GuiMenuResource(uint16_t id);
// Every command id the menu resources name.
std::vector<uint16_t> GuiMenuCommandIds();

enum GuiMenuGroup { kGroupFile, kGroupEdit, kGroupContainer, kGroupObject, kGroupWindow, kGroupHelp, kGroupCount };

struct GuiMenuDescriptor {
    uint16_t menu = 0;
    std::array<int, kGroupCount> groups{};  // popups of each group, in order
};

// The popups of the merged menu bar: group by group the child's popups where
// it has some for that group, else the frame's.
std::vector<const GuiMenuItem*> GuiMergeMenus(const GuiMenuDescriptor& frame, const GuiMenuDescriptor* child);
// Replaces the bar's popups; each command action runs GuiRouteCommand, and
// each popup runs the enablers of its actions as it opens.
void GuiFillMenuBar(QMenuBar* bar, const std::vector<const GuiMenuItem*>& popups);
// The command id of an action made from a menu resource (or a bar button).
std::optional<uint16_t> GuiActionCommand(const QAction* action);
void GuiSetActionCommand(QAction* action, uint16_t id);
