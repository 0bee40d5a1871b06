/*
 * Reads the menu text resource once into trees of items and builds Qt menus from them.
 * GuiMergeMenus picks popups out of those trees by pointer, and GuiFillMenuBar turns the picked
 * popups into menus and actions. Each command action carries its id as a property, which is how
 * code that holds only a QAction finds the command again.
 */
#include "gui/menus.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTextStream>
#include <map>

#include "gui/command_router.h"
#include "gui/gui_text.h"

namespace {

constexpr char kCommandProperty[] = "veldranCommand";

// Parses one keyword per line. The keyword must start the line: an indented line has an empty
// first word and matches nothing. Without the resource the map is empty.
std::map<uint16_t, std::vector<GuiMenuItem>> ReadMenus() {
    std::map<uint16_t, std::vector<GuiMenuItem>> menus;
    QFile file(":/resources/menus.txt");
    if (!file.open(QIODevice::ReadOnly)) return menus;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    // The lists being filled, outermost first. The pointers stay good because a list gets no new
    // items while a popup inside it is open, so its elements do not move.
    std::vector<std::vector<GuiMenuItem>*> open;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QString word = line.section(' ', 0, 0);
        const QString rest = line.section(' ', 1);
        if (word == "MENU") {
            open = {&menus[static_cast<uint16_t>(rest.toUInt())]};
        } else if (open.empty()) {
            // Lines before the first MENU, or after the END that closes one, belong to no menu.
            continue;
        } else if (word == "POPUP") {
            open.back()->push_back(GuiMenuItem{GuiMenuItem::Kind::Popup, 0, rest, {}});
            open.push_back(&open.back()->back().items);
        } else if (word == "ITEM") {
            // "ITEM 120 Save as" gives id 120 and the label "Save as"; the label may hold blanks.
            open.back()->push_back(GuiMenuItem{GuiMenuItem::Kind::Command,
                                               static_cast<uint16_t>(rest.section(' ', 0, 0).toUInt()),
                                               rest.section(' ', 1),
                                               {}});
        } else if (word == "SEPARATOR") {
            open.back()->push_back(GuiMenuItem{GuiMenuItem::Kind::Separator, 0, {}, {}});
        } else if (word == "END") {
            // Closes the innermost popup, or the menu itself when no popup is open.
            open.pop_back();
        }
    }
    return menus;
}

// Parsed on first use and never changed after, so pointers to its items hold for the rest of the
// run.
const std::map<uint16_t, std::vector<GuiMenuItem>>& Menus() {
    static const std::map<uint16_t, std::vector<GuiMenuItem>> menus = ReadMenus();
    return menus;
}

// Walks depth first; an id that several items use is listed once for each of them.
void CollectIds(const std::vector<GuiMenuItem>& items, std::vector<uint16_t>& ids) {
    for (const GuiMenuItem& item : items) {
        if (item.kind == GuiMenuItem::Kind::Command) ids.push_back(item.id);
        CollectIds(item.items, ids);
    }
}

void FillMenu(QMenu* menu, const std::vector<GuiMenuItem>& items) {
    for (const GuiMenuItem& item : items) {
        switch (item.kind) {
            case GuiMenuItem::Kind::Separator: menu->addSeparator(); break;
            case GuiMenuItem::Kind::Popup: FillMenu(menu->addMenu(item.text), item.items); break;
            case GuiMenuItem::Kind::Command: {
                QAction* action = menu->addAction(item.text);
                GuiSetActionCommand(action, item.id);
                action->setStatusTip(GuiHintStatusText(item.id));
                const uint16_t id = item.id;
                QObject::connect(action, &QAction::triggered, [id] { GuiRouteCommand(id); });
                break;
            }
        }
    }
    // Submenus come through here too, so each level updates its own actions when it opens.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { GuiUpdateCommandActions(menu); });
}

}  // namespace

const std::vector<GuiMenuItem>* GuiMenuResource(uint16_t id) {
    const auto menu = Menus().find(id);
    return menu == Menus().end() ? nullptr : &menu->second;
}

std::vector<uint16_t> GuiMenuCommandIds() {
    std::vector<uint16_t> ids;
    for (const auto& [id, items] : Menus()) CollectIds(items, ids);
    return ids;
}

// Both menus are flat lists of popups, and the group counts say how many belong to each group in
// turn. With frame counts 1,1,0,0,1,1 and child counts 0,2,0,0,0,0 the result is frame popup 0,
// child popups 0 and 1, then frame popups 2 and 3. Without a child menu the frame's popups all
// stay.
std::vector<const GuiMenuItem*> GuiMergeMenus(const GuiMenuDescriptor& frame, const GuiMenuDescriptor* child) {
    std::vector<const GuiMenuItem*> popups;
    const std::vector<GuiMenuItem>* frameMenu = GuiMenuResource(frame.menu);
    const std::vector<GuiMenuItem>* childMenu = child ? GuiMenuResource(child->menu) : nullptr;
    std::size_t frameNext = 0, childNext = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        const int frameCount = frame.groups[g];
        const int childCount = childMenu ? child->groups[g] : 0;
        const auto take = [&popups](const std::vector<GuiMenuItem>* menu, std::size_t& next, int count) {
            for (int i = 0; i < count && menu && next < menu->size(); ++i) popups.push_back(&(*menu)[next++]);
        };
        if (childCount > 0) {
            take(childMenu, childNext, childCount);
            // The replaced popups must still be stepped over, or the next group would start with
            // them.
            frameNext += static_cast<std::size_t>(frameCount);
        } else {
            take(frameMenu, frameNext, frameCount);
        }
    }
    return popups;
}

void GuiFillMenuBar(QMenuBar* bar, const std::vector<const GuiMenuItem*>& popups) {
    // clear() only takes the actions off the bar and leaves the menus alive. deleteLater puts off
    // their end until control is back in the event loop, as a rebuild may start from one of their
    // own actions.
    for (QAction* action : bar->actions()) {
        if (QMenu* menu = action->menu()) menu->deleteLater();
    }
    bar->clear();
    for (const GuiMenuItem* popup : popups) FillMenu(bar->addMenu(popup->text), popup->items);
}

std::optional<uint16_t> GuiActionCommand(const QAction* action) {
    const QVariant id = action->property(kCommandProperty);
    if (!id.isValid()) return std::nullopt;
    return static_cast<uint16_t>(id.toUInt());
}

void GuiSetActionCommand(QAction* action, uint16_t id) { action->setProperty(kCommandProperty, id); }
