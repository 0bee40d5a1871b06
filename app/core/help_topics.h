// The help window's pages (HTML files of resources/help/): one per engine
// command code (the 128-entry topic table: the command code minus 0x80, 0 the
// general topic), one per dialog's help context, the contents, the index and
// the page on the help window itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr uint32_t kHelpGeneral = 1401;
inline constexpr uint32_t kHelpContentsContext = 1;  // menu command 486
inline constexpr std::size_t kHelpTopics = 128;
// The menu commands of the help window's own pages.
inline constexpr uint16_t kHelpContentsCommand = 486;
inline constexpr uint16_t kHelpIndexCommand = 487;
inline constexpr uint16_t kHelpOnHelpCommand = 488;

// The pages' folder: "help/" in the program's directory (the build copies
// resources/help there).
std::string AppHelpDirectory(std::string_view programDirectory);

// The context of a topic (0 to 127); kHelpGeneral for one without a page.
uint32_t AppHelpContext(uint32_t topic);
// The page of a context; the general topic's page for one without a page.
std::string_view AppHelpPage(uint32_t context);
// The page of menu command 486, 487 or 488; empty for another command.
std::string_view AppHelpCommandPage(uint16_t command);

struct HelpPage {
    uint32_t context;  // 0 for the index and the page on the help window
    // Both point into string literals of the table of pages: valid for the whole run.
    std::string_view file;
    std::string_view title;  // UTF-8
};
// Every page: the general topic, the contents, the commands, the dialogs,
// the index and the page on the help window.
std::span<const HelpPage> AppHelpPages();
