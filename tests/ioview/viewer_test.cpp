// What the I/O window does with the database, without its widgets: loading
// and revealing the entry last shown, opening groups from the list, the
// names shown, the text search and the pane's context menu.
#include "io_fixture.h"
#include "ioview/core/io_tree.h"

namespace {

const std::string kFile = Lines({
    "$A : \"first\" = { $B : \"second\" = { R : \"deep register\" = { } , { }; }; };",
    "$C : \"third\" = { S : \"shallow\" = { } , { }; help = \"s\"; };",
    "help = \"c\";",
    "%T : \"text\" = { str(0,4) };",
});

TEST_F(IoFileTest, AReloadRevealsTheEntryLastShown) {
    ASSERT_EQ(Load(kFile), 3u);
    std::uint32_t line = 0;
    IoRevealEntry(3, line);
    ASSERT_TRUE(IoShowCursorEntry(line));
    EXPECT_EQ(IoViewSettings() & kIoShownEntryMask, 3u);
    EXPECT_EQ(IoLoadAndReveal(line), 5u);
    EXPECT_EQ(line, 3u);
    EXPECT_EQ(g_ioViewer.paneMode, kIoShowsNothing);
    // An entry index the file no longer has: the cursor on line 1.
    IoSetViewSettings(kIoLongNames | 77);
    ASSERT_EQ(Load(kFile), 3u);
    EXPECT_EQ(IoLoadAndReveal(line), 3u);
    EXPECT_EQ(line, 1u);
}

TEST_F(IoFileTest, ListLinesOpenGroupsAndNames) {
    ASSERT_EQ(Load(kFile), 3u);
    EXPECT_EQ(IoToggleLine(1), 4u);
    EXPECT_EQ(IoToggleLine(4), 4u);  // a text entry's line does nothing
    EXPECT_EQ(IoToggleLine(1), 3u);
    // A collapsed group with help: "*+" before its name; a register at depth
    // 1 with help: "*" right before its name.
    EXPECT_EQ(IoFormatEntryLine(4, 0), "*+ C");
    EXPECT_EQ(IoFormatEntryLine(5, 0), "    *S");
    EXPECT_TRUE(IoShowLongNames(true));
    EXPECT_FALSE(IoShowLongNames(true));
    EXPECT_EQ(IoFormatEntryLine(4, 0), "*+ third");
    EXPECT_TRUE(IoShowLongNames(false));
}

TEST_F(IoFileTest, TheSearchCoversTheCurrentLoadOnly) {
    ASSERT_EQ(Load(kFile), 3u);
    auto named = [](const char* name) { return [=](const std::string& text) { return text.ends_with(name); }; };
    std::uint32_t line = 0;
    EXPECT_EQ(IoSearchEntries(0, true, named(" R"), line), 3u);
    EXPECT_EQ(line, 3u);
    EXPECT_EQ(IoSearchEntries(6, false, named(" A"), line), 1u);
    EXPECT_EQ(IoSearchEntries(3, true, named(" R"), line), 0u);
    // A smaller file after a larger one: the larger one's entries are not searched.
    ASSERT_EQ(Load(Lines({"X : \"x\" = { } , { };"})), 1u);
    EXPECT_EQ(IoSearchEntries(0, true, named(" S"), line), 0u);
}

TEST_F(IoFileTest, TheContextMenuOfATextEntry) {
    ASSERT_EQ(Load(kFile), 3u);
    ASSERT_TRUE(IoShowCursorEntry(3));
    const std::vector<std::uint16_t> items = IoContextMenuItems();
    const std::vector<std::uint16_t> expected = {1382 | 0x8000, 0xFFFF,        1380 | 0x8000, 1381 | 0x8000,
                                                 0xFFFF,        1389 | 0x8000, 1390 | 0x8000, 0xFFFF,
                                                 1440,          0xFFFF,        1441};
    EXPECT_EQ(items, expected);
}

}  // namespace
