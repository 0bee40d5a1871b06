// Key journals and the start-up feed on a whole session: a recording holds
// the keys as read, a playback script types its lines and keys, "init.mcr"
// runs at the start as if typed, and bad scripts end in a message.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/history_file.h"
#include "engine/key_script.h"
#include "engine/key_translate.h"
#include "engine/line_editor.h"
#include "support/session.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(KeyJournal, ARecordingHoldsShiftKeyAndCharacterOfEachKey) {
    ConfiguredDirectory dir;
    {
        Session s(dir, "-LOG k.bin");
        s.Type("A");
        s.Stop();
    }
    const std::string journal = Read(dir.Path() / "k.bin");
    EXPECT_EQ(journal.substr(0, 6), std::string("\0\0A\0\0\r", 6));
    EXPECT_EQ(journal.size() % 3, 0u) << "whole records only";
}

TEST(KeyJournal, ARecordingNeverOverwritesAFileAndAJournalNotOpenedSaysSo) {
    // -LOG also switches the link's protocol log on, so "-LOG prog.elf" reads
    // as the log switch and a program to load, and took the program for the
    // journal's name: the program was overwritten with key records.
    ConfiguredDirectory dir;
    Write(dir.Path() / "prog.elf", "the user's program");
    {
        Session s(dir, "-LOG prog.elf");
        // Nothing is recorded, and the user is told so.
        EXPECT_TRUE(Has(Session::Text(s.Errors()), "ファイルがクリエートできません prog.elf"));
        s.Type("A");
        s.Stop();
    }
    EXPECT_EQ(Read(dir.Path() / "prog.elf"), "the user's program");
    Session s(dir, "-KEY missing.txt");
    EXPECT_TRUE(Has(Session::Text(s.Errors()), "指定ファイルがオープンできません missing.txt"));
}

TEST(KeyJournal, AScriptTypesItsLinesAndKeysThenInputIsLiveAgain) {
    ConfiguredDirectory dir;
    // F10 (key code 6B in the start-up radix 16) steps over one instruction.
    Write(dir.Path() / "play.txt", "*TM_MAX 0\r\n*TM_KEY 0\r\nPC=3E00100\r\n*CODE 0,6B,0\r\nPC\r\n");
    Session s(dir, "-KEY play.txt");
    const std::string out = Session::Text(s.Wait(500));
    EXPECT_TRUE(Has(out, ">PC=3E00100")) << out;
    EXPECT_TRUE(Has(out, "03E00102")) << out;
    // The script has ended: typed lines reach the engine again.
    EXPECT_TRUE(Has(Session::Text(s.Type("N 16")), ">N 16"));
}

TEST(KeyJournal, CtrlShiftWithAFunctionKeyTypesItsMacro) {
    ConfiguredDirectory dir;
    // Ctrl+Shift+F2 (shift bits 11, key code 63), then Enter; a Tab in the
    // macro's text is a plain character.
    Write(dir.Path() / "play.txt", "*TM_MAX 2\r*CODE 11,63,0\r*CODE 0,0,D\r");
    Session s(dir, "-KEY play.txt");
    g_functionKeyMacros[1] = EngStorePoolText("N\t16");
    const std::string out = Session::Text(s.Wait(1000));
    g_functionKeyMacros[1] = 0;
    EXPECT_TRUE(Has(out, ">N\t16\n") || Has(out, ">N       16\n")) << out;
    EXPECT_TRUE(Session::Text(s.Errors()).empty());
}

TEST(KeyJournal, AFunctionKeyMacroLineLongerThanTheEditorTakesLosesItsRest) {
    // VER and blanks up to the editor's limit, then more: the editor ends the
    // line at its limit, and the rest must not run as a command of its own,
    // nor the line end as an empty one.
    ConfiguredDirectory dir;
    Write(dir.Path() / "play.txt", "*TM_MAX 2\r*CODE 11,63,0\r");
    Session s(dir, "-KEY play.txt");
    g_functionKeyMacros[1] = EngStorePoolText("VER" + std::string(kEditLineMax - 3, ' ') + "N 16\rBP\r");
    const std::vector<std::string> out = s.Wait(1000);
    g_functionKeyMacros[1] = 0;
    const std::string text = Session::Text(out);
    EXPECT_TRUE(Has(text, ">VER")) << text;
    EXPECT_FALSE(Has(text, ">N 16")) << text;
    EXPECT_FALSE(Has(text, ">\n")) << text;
    // The macro's next line is typed.
    EXPECT_TRUE(Has(text, ">BP\n")) << text;
}

TEST(KeyJournal, ScriptWaitsPassOnTheClock) {
    ConfiguredDirectory dir;
    Write(dir.Path() / "play.txt", "*TM_MAX 3\r*TM_KEY 1\rN 16\r");
    Session s(dir, "-KEY play.txt");
    EXPECT_FALSE(Has(Session::Text(s.Wait(50)), ">N 16")) << "three ticks of 55 ms come first";
    EXPECT_TRUE(Has(Session::Text(s.Wait(2000)), ">N 16"));
}

TEST(KeyJournal, BadScriptsEndInAMessage) {
    const std::string formatError = "ファイル フォーマットが不正です";
    {
        ConfiguredDirectory dir;
        Write(dir.Path() / "play.txt", std::string(5000, 'X') + "\rN 16\r");
        Session s(dir, "-KEY play.txt");
        const std::string out = Session::Text(s.Wait(500));
        EXPECT_TRUE(Has(Session::Text(s.Errors()), formatError));
        EXPECT_FALSE(Has(out, "XXXX")) << "the long line is refused whole";
        EXPECT_TRUE(Has(out, ">N 16")) << out;
    }
}

TEST(KeyJournal, ARecordingIsNoScript) {
    const std::string formatError = "ファイル フォーマットが不正です";
    {
        // A recording is no script: its first NUL ends the playback.
        ConfiguredDirectory dir;
        Write(dir.Path() / "play.bin", std::string("\0\0A\0\0\rN 16\r\x7f"
                                                   "ELF\x01\x02",
                                                   14));
        Session s(dir, "-KEY play.bin");
        const std::string out = Session::Text(s.Wait(500));
        EXPECT_TRUE(Has(Session::Text(s.Errors()), formatError));
        EXPECT_FALSE(Has(out, ">N 16")) << out;
        EXPECT_TRUE(Has(Session::Text(s.Type("N 16")), ">N 16"));
    }
}

TEST(KeyJournal, InitMacroInTheStartDirectoryRunsAsIfTyped) {
    ConfiguredDirectory dir;
    Write(dir.Path() / "init.mcr", "N 10\r\nN 16\r\n");
    Session s(dir);
    const std::string out = Session::Text(s.Type("N"));
    EXPECT_TRUE(Has(out, "><init.mcr\n>N 10\n>N 16\n>N\n")) << out;
}

TEST(KeyScript, LinesAndTheirValues) {
    struct Case {
        const char* line;
        KeyScriptLine::Kind kind;
        uint16_t wait;
        uint8_t shift, key, character;
    };
    const Case cases[] = {
        {"*TM_MAX 20", KeyScriptLine::kMaxWait, 20, 0, 0, 0},
        {"*tm_key 3", KeyScriptLine::kKeyWait, 3, 0, 0, 0},
        {"*TM_MAX 99999", KeyScriptLine::kBad, 0, 0, 0, 0},
        {"*TM_MAX", KeyScriptLine::kBad, 0, 0, 0, 0},
        {"*CODE 10,0,11", KeyScriptLine::kCode, 0, 0x10, 0, 0x11},
        {"*CODE 0,6B,0", KeyScriptLine::kCode, 0, 0, 0x6B, 0},
        {"*CODE 1,100,0", KeyScriptLine::kBad, 0, 0, 0, 0},
        {"*CODE 1,2", KeyScriptLine::kBad, 0, 0, 0, 0},
        {"*CODEX", KeyScriptLine::kText, 0, 0, 0, 0},
        {"G main", KeyScriptLine::kText, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const KeyScriptLine got = KeyScriptParse(c.line, 16);
        EXPECT_EQ(got.kind, c.kind) << c.line;
        if (got.kind == KeyScriptLine::kBad || got.kind == KeyScriptLine::kText) continue;
        EXPECT_EQ(got.wait, c.wait) << c.line;
        EXPECT_EQ(got.shift, c.shift) << c.line;
        EXPECT_EQ(got.key, c.key) << c.line;
        EXPECT_EQ(got.character, c.character) << c.line;
    }
}

TEST(KeyTranslator, KeyNumbersOfTheEngineKeyCodes) {
    const std::pair<uint16_t, uint16_t> cases[] = {{54, 1},   {63, 10},  {98, 11},  {107, 20}, {130, 11},
                                                   {139, 20}, {146, 11}, {155, 20}, {174, 9},  {53, 0},
                                                   {64, 0},   {108, 0},  {140, 0},  {0, 0}};
    for (const auto& [code, number] : cases) EXPECT_EQ(ConFunctionKeyNumber(code), number) << code;
}

}  // namespace
