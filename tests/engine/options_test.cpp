/*
 * Feeds option strings to EngParseOptions and checks the fields it leaves in an EngineOptions. A
 * table drives the bulk of it: a row holds the text, whether the parse must succeed, and an
 * optional callback that inspects the result, while FakeFile supplies file content without
 * touching the disk. Two further tests check that the parse leaves the engine's global radix,
 * error and cursor words as they were, and that an option near the end of an almost full buffer is
 * still read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/number_words.h"
#include "engine/options.h"

namespace {

// "不正なオプション指定 : " in code page 932.
const std::string kPrefix = "\x95\x73\x90\xB3\x82\xC8\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x8E\x77\x92\xE8 : ";

// Passed to EngParseOptions as its file reader, for option values written as $name. A name it does
// not know returns false and leaves content alone, which is how the missing.txt row gets its
// failure.
bool FakeFile(const std::string& path, std::string& content) {
    if (path == "paths.txt") {
        content = "C:\\SRC;D:\\LIB";
        return true;
    }
    if (path == "big.txt") {
        // Longer than the 16383 characters the -SD$big.txt row expects to be kept, so that row
        // exercises the cut.
        content.assign(20000, 'p');
        return true;
    }
    return false;
}

// legal is the expected return value and also decides whether illegalOptionText must stay empty.
// check may be null when a row has nothing more to verify.
struct OptionCase {
    const char* text;
    bool legal;
    std::function<void(const EngineOptions&)> check;
};

TEST(Options, TableOfOptions) {
    const std::vector<OptionCase> cases = {
        {"-BPS 3", true, [](auto& o) { EXPECT_EQ(o.linkSpeed, 1152u); }},
        {"-BPS115200", true, [](auto& o) { EXPECT_EQ(o.linkSpeed, 1152u); }},
        {"-BPS 57600", true, [](auto& o) { EXPECT_EQ(o.linkSpeed, 576u); }},
        {"-GPS 96", true, [](auto& o) { EXPECT_EQ(o.linkSpeed, 96u); }},
        {"-BPS 4", false, [](auto& o) { EXPECT_FALSE(o.linkSpeedSet); }},
        {"-BPS 65632", false, [](auto& o) { EXPECT_FALSE(o.linkSpeedSet); }},  // 65536 + 96
        {"-COM2:9600", true,
         [](auto& o) {
             EXPECT_EQ(o.linkPortCode, 2u);
             // Speeds are kept in hundreds: 9600 is stored as 96, just as 115200 is stored as
             // 1152.
             EXPECT_EQ(o.linkSpeed, 96u);
         }},
        {"-COMD2", true,
         [](auto& o) {
             EXPECT_EQ(o.linkPortCode, 2u);
             EXPECT_FALSE(o.linkSpeedSet);
         }},
        {"-COM9", false, [](auto& o) { EXPECT_FALSE(o.linkPortSet); }},
        {"-B", true,
         [](auto& o) {
             EXPECT_EQ(o.symbolBlockLimit, 4u);
             EXPECT_EQ(o.macroAreaUnits, 2048u);
         }},
        {"-B0", true, [](auto& o) { EXPECT_EQ(o.symbolBlockLimit, 4u); }},
        {"-B8000,64", true,
         [](auto& o) {
             // The first number is counted in thousands, so 8000 gives 8. The second is in units
             // of 1024 bytes and is stored in 16-byte units: 64 * 1024 / 16 = 4096.
             EXPECT_EQ(o.symbolBlockLimit, 8u);
             EXPECT_EQ(o.macroAreaUnits * 16, 64u * 1024);
         }},
        {"-B,1", true, [](auto& o) { EXPECT_EQ(o.macroAreaUnits * 16, 3u * 1024); }},
        {"-G20000;32;7;8", true,
         [](auto& o) {
             EXPECT_EQ(o.symbolBlockLimit, 20u);
             // 32 * 1024 / 16 = 2048, the same value a bare -B gives. Semicolons separate the
             // numbers as commas do, and the third and fourth are accepted.
             EXPECT_EQ(o.macroAreaUnits, 2048u);
         }},
        {"-B4294967295,4294967295", true,
         [](auto& o) {  // capped, not wrapped
             EXPECT_EQ(o.symbolAreaUnits, 0xFFFFFFFFu);
             EXPECT_EQ(o.macroAreaUnits, 0xFFFFFFFFu);
         }},
        {"-XCW", true, [](auto& o) { EXPECT_EQ(o.objectFormat, 5); }},
        {"-XC", true, [](auto& o) { EXPECT_EQ(o.objectFormat, 1); }},
        {"-XQ", true,
         [](auto& o) {
             // This is also the value left when no format option is read, as the prog.elf row
             // shows.
             EXPECT_EQ(o.objectFormat, 0x10);
             EXPECT_EQ(o.framePatternAddi, 0);
         }},
        {"-XGR28", true,
         [](auto& o) {
             EXPECT_EQ(o.objectFormat, 4);
             EXPECT_EQ(o.frameRegister, 28);
             // The patterns depend on the frame register: both values for register 28 are 0x0800
             // below those the -XN row expects for register 3.
             EXPECT_EQ(o.framePatternAddi, 0xE603);
             EXPECT_EQ(o.framePatternMov, 0xE003);
         }},
        {"-XN", true,
         [](auto& o) {
             EXPECT_EQ(o.objectFormat, 3);
             EXPECT_EQ(o.frameRegister, 3);
             EXPECT_EQ(o.framePatternAddi, 0xEE03);
             EXPECT_EQ(o.framePatternMov, 0xE803);
         }},
        {"-XGX", true,
         [](auto& o) {
             EXPECT_EQ(o.objectFormat, 4);
             EXPECT_EQ(o.shortModuleNames, 1);
         }},
        {"-XC -X", true, [](auto& o) { EXPECT_EQ(o.objectFormat, 0x10); }},
        {"-TAB20", true, [](auto& o) { EXPECT_EQ(o.tabWidth, 16); }},
        {"-TAB 4", true, [](auto& o) { EXPECT_EQ(o.tabWidth, 4); }},
        {"-TROVE", true, [](auto& o) { EXPECT_TRUE(o.roveKeys); }},
        {"-TOTHER -TSR -N -J -Q", true,
         [](auto& o) {
             EXPECT_FALSE(o.roveKeys);
             EXPECT_EQ(o.setupAfterError, 1);
         }},
        {"-ISA:300", true,
         [](auto& o) {
             EXPECT_EQ(o.linkPortCode, 9u);
             // The number after -ISA: is read as hexadecimal, unlike the decimal speeds above, and
             // lands in the speed field.
             EXPECT_EQ(o.linkSpeed, 0x300u);
         }},
        {"-ISA 300", false, [](auto& o) { EXPECT_FALSE(o.linkPortSet); }},
        {"-PCI", true,
         [](auto& o) {
             EXPECT_EQ(o.linkPortCode, 10u);
             EXPECT_EQ(o.linkSpeed, 0u);
         }},
        {"-LPT 2", true,
         [](auto& o) {
             EXPECT_EQ(o.linkPortCode, 11u);
             // For this port the speed field carries the number given with the option, not a
             // speed.
             EXPECT_EQ(o.linkSpeed, 2u);
         }},
        {"-LPT4", false, nullptr},
        {"-Easm", true, [](auto& o) { EXPECT_EQ(o.sourceExtension, ".asm"); }},
        {"-Eabcdefghij", true, [](auto& o) { EXPECT_EQ(o.sourceExtension, ".abcdefgh"); }},
        {"-E", true, [](auto& o) { EXPECT_EQ(o.sourceExtension, ".C"); }},
        {"-LOG keys.jnl", true,
         [](auto& o) {
             EXPECT_EQ(o.keyJournalFile, "keys.jnl");
             EXPECT_EQ(o.keyJournalRecord, 1);
             EXPECT_EQ(o.keyJournalReplay, 0);
         }},
        {"-LOG a.jnl -KEY play.txt", true,
         [](auto& o) {
             // -LOG and -KEY share one file name and exclude each other, so the later option
             // replaces the name and flips both flags.
             EXPECT_EQ(o.keyJournalFile, "play.txt");
             EXPECT_EQ(o.keyJournalRecord, 0);
             EXPECT_EQ(o.keyJournalReplay, 1);
         }},
        {"-SDC:\\SRC -Q", true, [](auto& o) { EXPECT_EQ(o.sourcePath, "C:\\SRC"); }},
        {"-SD\"a b\"", true, [](auto& o) { EXPECT_EQ(o.sourcePath, "a b"); }},
        {"-SD$paths.txt", true, [](auto& o) { EXPECT_EQ(o.sourcePath, "C:\\SRC;D:\\LIB"); }},
        {"-SD$big.txt", true, [](auto& o) { EXPECT_EQ(o.sourcePath.size(), 16383u); }},
        {"-SD$missing.txt", false, [](auto& o) { EXPECT_FALSE(o.sourcePathSet); }},
        {"prog.elf -XC", true,
         [](auto& o) {
             // Text that does not begin with a dash is taken as the load module up to its end, so
             // -XC becomes part of the name and the object format is untouched.
             EXPECT_EQ(o.loadModule, "prog.elf -XC");
             EXPECT_EQ(o.loadAtStart, 1);
             EXPECT_EQ(o.objectFormat, 0x10);
         }},
        {"-TAB4 -Z -XC", false,
         [](auto& o) {
             EXPECT_EQ(o.tabWidth, 4);         // before the illegal option: in force
             EXPECT_EQ(o.objectFormat, 0x10);  // after it: not read
             // The message quotes everything from the illegal option onwards, not just that
             // option.
             EXPECT_EQ(o.illegalOptionText, kPrefix + "-Z -XC");
         }},
        {"-D", false, nullptr},
        {"-A", false, nullptr},
        {"-Y", false, nullptr},
        {"-", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new object for each row keeps settings from one row out of the next.
        EngineOptions options;
        EXPECT_EQ(EngParseOptions(c.text, options, FakeFile), c.legal);
        EXPECT_EQ(options.illegalOptionText.empty(), c.legal);
        if (c.check) c.check(options);
    }
}

TEST(Options, EngineWordsAreKeptAroundTheParse) {
    // With radix 16 in force, "10" would read as 16 if the parser used the global radix.
    g_numberRadix = 16;
    g_engineError = 0;
    char buffer[] = "x";
    g_commandCursor = buffer;
    EngineOptions options;
    // The illegal -Z at the end makes the parse fail, so the checks below cover the words after a
    // failed parse too.
    EngParseOptions("-TAB 10 -Z", options, FakeFile);
    EXPECT_EQ(options.tabWidth, 10);  // decimal whatever the radix
    EXPECT_EQ(g_numberRadix, 16);
    EXPECT_EQ(g_engineError, 0);
    // Compares addresses, not text: the cursor must point at this very buffer again.
    EXPECT_EQ(g_commandCursor, buffer);
}

TEST(Options, FullOptionBufferIsRead) {
    // The blanks and the five characters of -TAB5 come to kOptionTextMax - 5, so the option is
    // found only if the parser reads almost to the limit.
    std::string text(kOptionTextMax - 10, ' ');
    text += "-TAB5";
    EngineOptions options;
    EXPECT_TRUE(EngParseOptions(text.c_str(), options, FakeFile));
    EXPECT_EQ(options.tabWidth, 5);
}

}  // namespace
