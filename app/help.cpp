/*
 * Turns a topic, a context or a command into a page name and shows that page from the help
 * directory found through g_programDirectory.
 */
#include "app/help.h"

#include <QString>
#include <string>

#include "app/core/help_topics.h"
#include "app/setup_launch.h"
#include "gui/help_window.h"

namespace {

void ShowPage(std::string_view page) {
    GuiShowHelpPage(QString::fromStdString(AppHelpDirectory(g_programDirectory) + std::string(page)));
}

}  // namespace

// A topic is mapped to a context first, so both share one choice of pages.
void GuiShowHelp(uint32_t topic) { GuiShowHelpContext(AppHelpContext(topic)); }

void GuiShowHelpContext(uint32_t context) { ShowPage(AppHelpPage(context)); }

void GuiShowHelpCommand(uint16_t command) { ShowPage(AppHelpCommandPage(command)); }
