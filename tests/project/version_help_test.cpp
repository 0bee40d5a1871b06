// The version texts as the banner and the about box get them, and the help
// pages that the help window shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/core/help_topics.h"
#include "app/core/version_text.h"
#include "engine/command_table.h"
#include "engine/engine_main.h"
#include "platform/cp932.h"

namespace {

// The pages as the programs find them.
const std::filesystem::path kHelpDir = AppHelpDirectory(VELDRAN_BIN_DIR "/");

// The field holds five bytes, the closing zero included, which leaves four for text. Three letters
// and one double-byte character would need five, so only the letters stay; eight plain letters are
// cut to four.
TEST(Version, TextsAreCutAtACharacterBoundary) {
    std::array<char, 5> field{};
    AppCopyCut(field, Utf8ToCp932("abcあい"));
    EXPECT_STREQ(field.data(), "abc");  // the second half of "あ" would not fit
    AppCopyCut(field, "abcdefgh");
    EXPECT_STREQ(field.data(), "abcd");
    AppCopyCut(field, "ab");
    // Compares all five bytes: the rest of the field must be zeroed, or the "cd" of the longer
    // text before would still stand behind the new one.
    EXPECT_EQ(std::string(field.data(), field.size()), std::string("ab\0\0\0", 5));

    AppCopyBannerTexts();
    // The banner's fields have a fixed size, so equality with the full texts also shows that
    // neither was cut.
    EXPECT_EQ(std::string(g_bannerTexts.productName.data()), AppProductName());
    EXPECT_EQ(std::string(g_bannerTexts.fileVersion.data()), AppFileVersion());
    EXPECT_EQ(AppProductName(), "VELDRAN-V850E/MS1-PC");
    EXPECT_EQ(AppFileVersion().find('"'), std::string_view::npos);
    const AboutTexts about = AppAboutTexts();
    EXPECT_EQ(about.version, AppFileVersion());
    EXPECT_FALSE(about.legalNotice.empty());
}

// A text as it stands in a page.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The test looks at the input and never at what was put out, so the ampersand of an entity
        // already written is not escaped a second time.
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out.push_back(c);
    }
    return out;
}

// A file that cannot be opened gives an empty string, so the callers' check for an empty page also
// covers a missing one.
std::string ReadPage(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Checks both directions: each page in the table can be read and holds its title, and each HTML
// file in the source directory is in the table. A page added on one side only fails here.
TEST(HelpPages, EveryPageTheTableNamesExistsWithItsTitle) {
    std::set<std::string> files;
    for (const HelpPage& page : AppHelpPages()) {
        // The insertion reports false for a name already in the set, so two table entries for the
        // same file fail.
        EXPECT_TRUE(files.insert(std::string(page.file)).second) << page.file;
        const std::string text = ReadPage(kHelpDir / page.file);
        ASSERT_FALSE(text.empty()) << page.file;
        EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos) << page.file;
        EXPECT_NE(text.find(Escaped(page.title)), std::string::npos) << page.file;
    }
    const std::filesystem::path sources = std::filesystem::path(VELDRAN_TEST_DATA) / ".." / ".." / "resources" / "help";
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
        if (entry.path().extension() == ".html") {
            EXPECT_TRUE(files.contains(entry.path().filename().string()))
                << entry.path().filename() << " is in no table";
        }
    }
}

// Help contexts are looked up by the command's code less 0x80. A word that falls back to the
// general page fails, because that fallback is meant for numbers without a word.
TEST(HelpPages, EveryBuiltinWordHasItsCommandsPage) {
    for (const BuiltinCommand& command : EngBuiltinCommands()) {
        const uint32_t context = AppHelpContext(command.code - 0x80u);
        EXPECT_NE(context, kHelpGeneral) << command.name;
        // The page has to name the command itself, so a lookup that leads to the wrong existing
        // page is noticed too. The name is escaped first because it is compared with HTML text.
        const std::string text = ReadPage(kHelpDir / AppHelpPage(context));
        EXPECT_NE(text.find(Escaped(command.name)), std::string::npos) << command.name;
    }
    EXPECT_EQ(AppHelpContext(0), kHelpGeneral);
    EXPECT_EQ(AppHelpContext(0xDA - 0x80), kHelpGeneral);  // a register group: no word of its own
    // A number beyond the commands gives the general context as well.
    EXPECT_EQ(AppHelpContext(500), kHelpGeneral);
    // An unknown context still gives a page to show, the general one. An unknown menu command, as
    // in the last check, gives an empty name instead, so callers have to tell the two apart.
    EXPECT_EQ(AppHelpPage(4242), AppHelpPage(kHelpGeneral));
    EXPECT_EQ(AppHelpPage(1051), "dlg-breakpoint.html");
    EXPECT_EQ(AppHelpCommandPage(kHelpContentsCommand), "contents.html");
    EXPECT_EQ(AppHelpCommandPage(kHelpIndexCommand), "index.html");
    EXPECT_EQ(AppHelpCommandPage(kHelpOnHelpCommand), "help-window.html");
    EXPECT_EQ(AppHelpCommandPage(530), "");
}

}  // namespace
