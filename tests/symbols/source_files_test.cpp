// The source reader: search path, line delivery, tabs, long lines, the
// offset index, the line cache and hostile files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/console_routing.h"
#include "engine/options.h"
#include "symbols/public_symbols.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"

namespace fs = std::filesystem;

namespace {

// Puts the reader into a known state before each test and gives it a directory to write sources
// in. The reader is steered through globals and an environment variable, so SetUp sets them
// afresh; what it does not set, such as g_consoleRouting or the lower-case vdsrc, a test has to
// put back itself.
class SourceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("veldran-source-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        SrcResetCache();
        SrcSetModuleDirectory("");
        g_engineOptions.sourcePathSet = false;
        g_engineOptions.shortModuleNames = 0;
        g_engineOptions.tabWidth = 8;
        g_srcFindIndex = [](const char*) { return SrcLineIndex{}; };
        g_srcOutputMode = kSrcFetch;
        unsetenv("VDSRC");
    }
    void TearDown() override {
        SrcResetCache();
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        // Binary mode keeps \r\n and 0x1A as written. The stream is a temporary, so it is flushed
        // and closed at the end of this statement, before a test reads the file.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Every line of the file as delivered, until the reader reports the end.
    std::vector<std::string> AllLines(const std::string& file) {
        std::vector<std::string> lines;
        // Line numbers start at 1, and the first result other than 1 ends the loop. The upper
        // bound keeps a reader that never reports the end from hanging the test.
        for (uint32_t n = 1; n < 100000 && SrcShowLine(file.c_str(), n) == 1; ++n) lines.push_back(g_srcLine);
        return lines;
    }
    fs::path dir_;
};

TEST_F(SourceFiles, ReadsLargeFilesToTheirEndWithEitherLineEnd) {
    std::string lf, crlf;
    for (int i = 0; i < 60; ++i) {
        const std::string line = std::to_string(i) + std::string(200, 'x');
        lf += line + "\n";
        crlf += line + "\r\n";
    }
    ASSERT_GT(lf.size(), 10000u);
    for (const auto& [name, text] : {std::pair{"lf.c", lf}, std::pair{"crlf.c", crlf}}) {
        const std::vector<std::string> lines = AllLines(Write(name, text));
        ASSERT_EQ(lines.size(), 60u) << name;
        EXPECT_EQ(lines[59], "59" + std::string(200, 'x')) << name;
        EXPECT_EQ(g_srcDisplay.endLine, 60) << name;
    }
    // A last line without a line end, and Ctrl-Z as the end of the file.
    EXPECT_EQ(AllLines(Write("tail.c", "a\nb")), (std::vector<std::string>{"a", "b"}));
    // The literal is split after \x1A because a hex escape takes in the hex digits that follow it:
    // \x1Ac would be read as one escape.
    EXPECT_EQ(AllLines(Write("ctrlz.c",
                             "a\r\nb\r\n\x1A"
                             "c\r\n")),
              (std::vector<std::string>{"a", "b"}));
}

TEST_F(SourceFiles, TabsExpandToTheTabWidthAndLongLinesAreCut) {
    // With a width of 8 the four letters fill columns 0 to 3 and the tab adds four blanks to reach
    // column 8. With 4 the letters end on a tab stop, so the tab runs to the next one, again four
    // blanks. Both widths give the same text.
    const std::string file = Write("tab.c", "abcd\tx\n" + std::string(1500, 'y') + "\nnext\n");
    ASSERT_EQ(SrcShowLine(file.c_str(), 1), 1);
    EXPECT_STREQ(g_srcLine, "abcd    x");
    g_engineOptions.tabWidth = 4;
    SrcResetCache();
    ASSERT_EQ(SrcShowLine(file.c_str(), 1), 1);
    EXPECT_STREQ(g_srcLine, "abcd    x");
    ASSERT_EQ(SrcShowLine(file.c_str(), 2), 1);
    EXPECT_EQ(std::string(g_srcLine), std::string(kSrcLineChars, 'y'));
    // The rest of the long line is skipped, not taken for the next line.
    ASSERT_EQ(SrcShowLine(file.c_str(), 3), 1);
    EXPECT_STREQ(g_srcLine, "next");
}

TEST_F(SourceFiles, CodePage932LinesComeThroughByteForByte) {
    // A // comment whose last character (表) ends in the byte 0x5C, and half-width katakana.
    const std::string file = std::string(VELDRAN_TEST_DATA) + "/sim/src/sjis.c";
    ASSERT_EQ(SrcShowLine(file.c_str(), 11), 1);
    EXPECT_STREQ(g_srcLine, "// \x8b@\x94\\\x88\xea\x97\x97\x95\\");
    ASSERT_EQ(SrcShowLine(file.c_str(), 12), 1);
    EXPECT_NE(std::string(g_srcLine).find("\"\xc3\xbd\xc4\""), std::string::npos) << "the next line stands alone";
}

TEST_F(SourceFiles, FindsFilesThroughTheSearchPathAndRemembersMisses) {
    Write("one/a.c", "in one\n");
    Write("two/b.c", "in two\n");
    const std::string path = (dir_ / "one").string() + ";" + (dir_ / "two").string();
    setenv("vdsrc", path.c_str(), 1);  // the name is found without regard to case
    ASSERT_EQ(SrcShowLine("b.c", 1), 1);
    EXPECT_STREQ(g_srcLine, "in two");
    ASSERT_EQ(SrcShowLine("a.c", 1), 1);
    EXPECT_STREQ(g_srcLine, "in one");
    // Engine names: '\' separators, a drive letter, other letter case.
    ASSERT_EQ(SrcShowLine(("C:" + (dir_ / "TWO\\B.C").string()).c_str(), 1), 1);
    EXPECT_STREQ(g_srcLine, "in two");
    // The host's own ':' separates directories too.
    unsetenv("vdsrc");
    setenv("VDSRC", ((dir_ / "one").string() + ":" + (dir_ / "two").string()).c_str(), 1);
    SrcResetCache();
    ASSERT_EQ(SrcShowLine("b.c", 1), 1);
    // A missing file: mode 2 gives up, mode 3 gives empty lines up to the limit.
    EXPECT_EQ(SrcShowLine("missing.c", 1), 0);
    // The file exists from here on, so the 0 that follows can come only from the remembered miss.
    Write("two/missing.c", "now here\n");
    EXPECT_EQ(SrcShowLine("missing.c", 1), 0) << "a miss is remembered while its slot lasts";
    SrcResetCache();
    EXPECT_EQ(SrcShowLine("missing.c", 1), 1) << "a reset forgets it";
    g_srcOutputMode = kSrcFetchEmpty;
    EXPECT_EQ(SrcShowLine("gone.c", 5), 1);
    EXPECT_STREQ(g_srcLine, "");
    EXPECT_EQ(SrcShowLine("gone.c", 10), 0) << "no module: the end is 9 lines on";
}

// A compiler's own directory in the name (gone on this host) is dropped for
// the search under short module names (-XGX) and kept without them.
TEST_F(SourceFiles, ShortModuleNamesSearchForTheFileNamePartAlone) {
    Write("one/c.c", "found by name\n");
    setenv("VDSRC", (dir_ / "one").string().c_str(), 1);
    // dir_ has no build directory, so the name as a whole leads nowhere; only its last part, c.c,
    // can be found, in one.
    const std::string name = (dir_ / "build\\src\\c.c").string();
    EXPECT_EQ(SrcShowLine(name.c_str(), 1), 0);
    // Without this the miss just recorded could answer for the second try, which uses the same
    // name.
    SrcResetCache();
    g_engineOptions.shortModuleNames = 1;
    ASSERT_EQ(SrcShowLine(name.c_str(), 1), 1);
    EXPECT_STREQ(g_srcLine, "found by name");
    g_engineOptions.shortModuleNames = 0;
}

TEST_F(SourceFiles, TheOffsetIndexLetsALineBeReachedWithoutReadingFromTheStart) {
    std::string text;
    for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
    const std::string file = Write("index.c", text);
    // Static storage lets a lambda without captures name the array and keeps it valid while the
    // hook is installed. The values outlive the test, hence the clearing for a repeated run.
    static uint32_t offsets[5];
    std::fill(std::begin(offsets), std::end(offsets), 0);
    g_srcFindIndex = [](const char*) { return SrcLineIndex{offsets, 5}; };
    ASSERT_EQ(SrcShowLine(file.c_str(), 45), 1);
    EXPECT_STREQ(g_srcLine, "line 45");
    EXPECT_EQ(offsets[0], text.find("line 21\n"));
    EXPECT_EQ(offsets[1], text.find("line 41\n"));
    EXPECT_EQ(offsets[2], 0u);
    // A wrong offset in the index shows that line 43 is read from line 40's offset on.
    offsets[1] = static_cast<uint32_t>(text.find("line 51\n"));
    ASSERT_EQ(SrcShowLine(file.c_str(), 43), 1);
    EXPECT_STREQ(g_srcLine, "line 53");
}

TEST_F(SourceFiles, TheLineCacheKeepsOneContiguousRun) {
    std::string text;
    for (int i = 1; i <= 300; ++i) text += "l" + std::to_string(i) + "\n";
    const std::string file = Write("cache.c", text);
    char printed[256];
    g_consoleRouting.printBuffer = printed;
    g_consoleRouting.printCapacity = sizeof printed;
    g_srcOutputMode = kSrcPrintCached;
    uint16_t length = 0;
    // 10 starts the run, 11 extends it at the end and 9 at the front.
    for (uint32_t n : {10u, 11u, 9u}) SrcShowLine(file.c_str(), n);
    for (uint32_t n : {9u, 10u, 11u}) ASSERT_NE(SrcCachedLine(n, length), nullptr) << n;
    EXPECT_STREQ(SrcCachedLine(9, length), "l9");
    EXPECT_EQ(SrcCachedLine(12, length), nullptr);
    SrcShowLine(file.c_str(), 50);
    EXPECT_EQ(SrcCachedLine(10, length), nullptr);
    EXPECT_STREQ(SrcCachedLine(50, length), "l50");
    for (uint32_t n = 51; n <= 205; ++n) SrcShowLine(file.c_str(), n);
    EXPECT_EQ(SrcCachedLine(50, length), nullptr) << "155 lines held: the first was dropped";
    EXPECT_STREQ(SrcCachedLine(51, length), "l51");
    EXPECT_STREQ(SrcCachedLine(205, length), "l205");
    // printed is a local array, so the global pointer must not outlast it.
    g_consoleRouting.printBuffer = nullptr;
}

TEST_F(SourceFiles, HostileFilesEndWithoutHangingOrGrowing) {
    // 100 MB of one line (a sparse file of NUL bytes), and a binary file.
    const std::string huge = (dir_ / "huge.c").string();
    {
        const int fd = open(huge.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 100 * 1024 * 1024), 0);
        close(fd);
    }
    ASSERT_EQ(SrcShowLine(huge.c_str(), 1), 1);
    EXPECT_EQ(SrcShowLine(huge.c_str(), 2), 0);
    std::string binary;
    // 7919 is odd, so 256 bytes in a row take all 256 values, with line ends, NUL and 0x1A among
    // them. The largest product, about 554 million, still fits an int.
    for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    const std::vector<std::string> lines = AllLines(Write("binary.c", binary));
    EXPECT_LT(lines.size(), 70000u);
    for (const std::string& line : lines) EXPECT_LE(line.size(), kSrcLineChars);
}

}  // namespace

namespace {

// Adds a symbol database to the reader's fixture. Its one module, pos.c, has line records for a
// file that really exists, so a position can be resolved through the symbols and, where they do
// not suffice, through the text.
class SourcePositions : public SourceFiles {
protected:
    void SetUp() override {
        SourceFiles::SetUp();
        SymInitDatabase(4);
        std::string text;
        for (int i = 1; i <= 30; ++i)
            text += i == 12 ? "static int helper (int x)\n" : "/* " + std::to_string(i) + " */\n";
        Write("pos.c", text);
        SrcSetModuleDirectory((dir_.string() + "/").c_str());
        ASSERT_EQ(SymAddPublic("_main", 0x1000, 0), 0);
        ASSERT_EQ(SymAddPublic("_helper", 0x0F12, 0), 0);  // no line starts there
        ASSERT_EQ(SymBeginModule("pos.c", ""), 0);
        ASSERT_EQ(SymAddLine(14, 0x0F10), 0);
        ASSERT_EQ(SymAddLine(20, 0x1000), 0);
        SymEndModule();
        SymSortIndex();
    }
    // Packs the outputs of SrcParsePosition into one string, file:line|rest. The call moves
    // cursor, so the part behind the bar is the text it left unread.
    std::string Parse(const char* text, int& result) {
        const char* cursor = text;
        uint32_t line = 0;
        result = SrcParsePosition(cursor, line);
        return std::string(g_srcPositionFile) + ":" + std::to_string(line) + "|" + cursor;
    }
};

TEST_F(SourcePositions, FileLineNamesAndOffsets) {
    std::snprintf(g_srcCurrentFile, sizeof g_srcCurrentFile, "%s", "shown.c");
    struct Case {
        const char* text;
        int result;
        const char* parsed;
    };
    const Case cases[] = {
        {"pos.c:17 rest", 0, "pos.c:17| rest"},  // no offset after file:line
        {"pos.c:", 0, "pos.c:0|"},
        {"25", 0, "shown.c:25|"},
        {"main", 0, "POS.C:20|"},
        {"main+3", 0, "POS.C:23|"},
        {"main-2", 0, "POS.C:18|"},
        {"helper", 0, "POS.C:12|"},  // the declaration found by searching back
        {":12", 1, ""},
        {"main*3", 1, ""},
        {"nosuch", 1, ""},
    };
    for (const Case& c : cases) {
        int result = -1;
        const std::string parsed = Parse(c.text, result);
        EXPECT_EQ(result, c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(parsed, c.parsed) << c.text;
        }
    }
}

}  // namespace
