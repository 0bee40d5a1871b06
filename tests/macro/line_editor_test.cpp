// The line editor driven key by key through the engine coroutine, as the
// window side feeds it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/coroutine.h"
#include "engine/history_ring.h"
#include "engine/key_translate.h"
#include "engine/line_editor.h"
#include "engine/request.h"
#include "engine/textscreen.h"
#include "symbols/symbol_database.h"

namespace {

// Each test writes a key script, runs it through Edit and checks the result code, the final line
// or the state left behind. Edit starts ConLineEditor in a coroutine, then puts one key at a time
// into g_engineKeyInput and resumes it until the editor returns or the keys run out. History,
// screen and pending key are globals shared by the tests, so the fixture sets up or clears them
// around each one.
constexpr int kEsc = 27;

// A typed byte, a lone ESC included, goes in c with keyCode 0; an editing key has c 0 and its code
// in keyCode.
struct Key {
    int c;
    uint16_t keyCode = 0;  // an editing key: its engine key code and shift bits
    uint16_t shift = 0;
};

std::vector<Key> Typed(const std::string& text) {
    std::vector<Key> keys;
    // Read as unsigned, a lead byte such as 0x82 stays 0x82; a negative char would reach the
    // 16-bit ascii word as 0xFF82.
    for (unsigned char c : text) keys.push_back({c});
    return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The key that gives the editor the editing command `letter`.
std::vector<Key> Esc(char letter) {
    struct Binding {
        char letter;
        uint16_t keyCode, shift;
    };
    constexpr Binding kBindings[] = {
        {'i', kKeyInsert, 0},           {'d', kKeyDelete, 0},           {'u', kKeyUp, kShiftShift},
        {'n', kKeyDown, kShiftShift},   {'l', kKeyLeft, kShiftShift},   {'r', kKeyRight, kShiftShift},
        {'f', kKeyF1 + 4, kShiftShift}, {'a', kKeyF1 + 3, kShiftShift}, {'c', kKeyF1 + 2, kShiftShift},
        {'1', kKeyF1, kShiftShift},     {'h', kKeyF1 + 1, kShiftShift}, {'C', kKeyF1 + 6, kShiftShift},
        {'A', kKeyF1 + 7, kShiftShift}, {'H', kKeyF1 + 5, kShiftShift},
    };
    for (const Binding& b : kBindings) {
        // One key with c 0: the command arrives as a function or cursor key, not as an ESC byte
        // and a letter.
        if (b.letter == letter) return {{0, b.keyCode, b.shift}};
    }
    ADD_FAILURE() << "no key for " << letter;
    return {};
}

struct Edited {
    int result = -1;  // -1: the editor still waits for keys
    std::string line;
};

Edited Edit(const std::vector<Key>& keys, const char* initial = "", unsigned flags = kEditCommandLine,
            std::size_t max = 1023) {
    Edited edited;
    // The body writes into edited by reference, so the coroutine must be destroyed before Edit
    // returns.
    EngCreateCoroutine([&] {
        char buffer[1024] = {};
        std::strncpy(buffer, initial, sizeof buffer - 1);
        edited.result = ConLineEditor(buffer, max, flags);
        edited.line = buffer;
    });
    // This resume brings no key; it runs the editor up to its first wait.
    EngResume();
    for (const Key& key : keys) {
        // Keys behind the one that ended the editor are dropped, and a finished coroutine is not
        // resumed.
        if (edited.result >= 0) break;
        g_engineKeyInput.ascii = static_cast<uint16_t>(key.c);
        g_engineKeyInput.keyCode = key.keyCode;
        g_engineKeyInput.shift = key.shift;
        EngResume();
    }
    // If the keys ran out first, the editor is dropped in mid-wait: result stays -1 and line stays
    // empty.
    EngDestroyCoroutine();
    return edited;
}

class LineEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConAllocScreen();
        SymInitDatabase(4);
        ConClearHistory();
        ConInstallEngineKeyActions();
    }
    void TearDown() override { g_pendingKey = 0; }
    static void History(std::initializer_list<const char*> lines) {
        for (const char* line : lines) ConHistoryAppend(line);
    }
};

TEST_F(LineEditorTest, EditingKeys) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string line;
    };
    // In the overwrite case the cursor goes to the start, the mode is switched and X replaces a:
    // "Xbc". A later case types a before "bc" and expects "abcd", so the mode must not carry over
    // from one Edit to the next.
    const Case cases[] = {
        {"backspace", Typed("abc\bd\r"), "abd"},
        {"insert inside the line", Typed("ac") + Esc('l') + Typed("b\r"), "abc"},
        {"overwrite", Typed("abc") + Esc('a') + Esc('i') + Typed("X\r"), "Xbc"},
        {"delete at the cursor", Typed("abc") + Esc('a') + Esc('r') + Esc('d') + Typed("\r"), "ac"},
        {"clear the line", Typed("abc") + Esc('C') + Typed("x\r"), "x"},
        {"to the start and the end", Typed("bc") + Esc('a') + Typed("a") + Esc('f') + Typed("d\r"), "abcd"},
        {"double-byte characters go whole", Typed("\x82\xA0\x82\xA2\b\r"), "\x82\xA0"},
        {"left over a double-byte character", Typed("\x82\xA0") + Esc('l') + Typed("a\r"), "a\x82\xA0"},
        {"a lone ESC does nothing on the command line", Typed("a") + std::vector<Key>{{kEsc}} + Typed("b\r"), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Edited edited = Edit(c.keys);
        EXPECT_EQ(edited.result, 1);
        EXPECT_EQ(edited.line, c.line);
    }
}

TEST_F(LineEditorTest, CompletedLinesEnterTheHistoryOnce) {
    Edit(Typed("D 100\r"));
    Edit(Typed("D 100\r"));
    char newest[64];
    ASSERT_TRUE(ConHistoryNewest(newest, sizeof newest));
    EXPECT_STREQ(newest, "D 100");
    // "D 100" takes five characters and one byte to end it, so head is 6; a second entry would
    // have moved it on.
    EXPECT_EQ(g_historyRing.head, 6u) << "one entry only";
}

TEST_F(LineEditorTest, CompletedLineLeavesTheCursorAtItsStart) {
    ConSetCursor(3, 10);
    // Left puts the cursor on c, yet Enter takes the whole line and the cursor goes back to column
    // 3, where the line began.
    EXPECT_EQ(Edit(Typed("abc") + Esc('l') + Typed("\r")).line, "abc");
    EXPECT_EQ(g_textScreen.column, 3);
    EXPECT_EQ(g_textScreen.row, 10);
}

TEST_F(LineEditorTest, AtMostTheLimitAndThenWithoutHistory) {
    // No Enter is among the keys: the editor returns by itself at kEditLineMax, well below the max
    // of 1023.
    const Edited edited = Edit(Typed(std::string(300, 'a')));
    EXPECT_EQ(edited.result, 1);
    EXPECT_EQ(edited.line, std::string(kEditLineMax, 'a'));
    char newest[300];
    EXPECT_FALSE(ConHistoryNewest(newest, sizeof newest));
}

TEST_F(LineEditorTest, HistoryRecall) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string line;
    };
    // With "D" typed, the first step up skips "U 300" and finds "DB 200", the second "D 100". A
    // recall by ! needs two Enters, one to fetch the line and one to complete it: "!!" brings "U
    // 300", and the typed 0 makes it "U 3000".
    const Case cases[] = {
        {"prefix search towards older lines", Typed("D") + Esc('u') + Esc('u') + Typed("\r"), "D 100"},
        {"and back towards newer ones", Typed("D") + Esc('u') + Esc('u') + Esc('n') + Typed("\r"), "DB 200"},
        {"!! recalls the newest line for editing", Typed("!!\r") + Typed("0\r"), "U 3000"},
        {"!text recalls the newest line beginning with text", Typed("!D\r\r"), "DB 200"},
        {"!text without a match leaves an empty line", Typed("!Z\rx\r"), "x"},
        {"ESC 1 copies one character of the newest line", Typed("U") + Esc('1') + Esc('1') + Typed("\r"), "U 3"},
        {"ESC c copies the rest of it", Typed("U ") + Esc('c') + Typed("\r"), "U 300"},
        {"ESC A clears the history and the line", Typed("abc") + Esc('A') + Typed("!!\rq\r"), "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refilled for each case, since completed lines are added to the history and ESC A empties
        // it.
        ConClearHistory();
        History({"D 100", "DB 200", "U 300"});
        const Edited edited = Edit(c.keys);
        EXPECT_EQ(edited.result, 1);
        EXPECT_EQ(edited.line, c.line);
    }
}

TEST_F(LineEditorTest, ProposedTextAndCancel) {
    // A character typed first replaces the proposed text; moving to the end first, as below, keeps
    // it.
    Edited edited = Edit(Typed("n\r"), "old", kEditProposed);
    EXPECT_EQ(edited.line, "n");
    edited = Edit(Esc('f') + Typed("!\r"), "old", kEditProposed);
    EXPECT_EQ(edited.line, "old!");
    // With flags 0 a lone ESC ends the editor with result 0, while under kEditCommandLine it is
    // ignored.
    edited = Edit(Typed("abc") + std::vector<Key>{{kEsc}}, "", 0);
    EXPECT_EQ(edited.result, 0);
}

}  // namespace
