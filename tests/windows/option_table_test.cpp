// The option tables with the real engine: the readers of a field's text, the
// formats every item type fills its control with, the write-back of each,
// callbacks and the enabling of groups.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/io_file_name.h"
#include "app/core/option_parse.h"
#include "app/core/option_table.h"
#include "engine/command_cursor.h"
#include "engine/engine_hooks.h"
#include "engine/error_words.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/status_word.h"
#include "support/session.h"
#include "tests/loader/fixture_files.h"

namespace {

// Points the command cursor at a copy of `text`, as the dialog does.
class CursorText {
public:
    // The parsers read and move the global g_commandCursor, so the object must outlive the parse:
    // the cursor points into text_, which is freed with it.
    explicit CursorText(const std::string& text) : text_(text) {
        // The extra character is a second NUL inside the string, so a reader that steps one past
        // the first terminator still stays in the buffer.
        text_.resize(text.size() + 1);
        g_commandCursor = text_.data();
        // Cleared here so that an error left by one case is not still set when the next one is
        // parsed.
        g_engineError = 0;
    }
    // Reads from wherever the parser left the global cursor, not from the start of text_. It
    // therefore shows how much was consumed, and it follows the newest CursorText if two exist.
    std::string Rest() const { return g_commandCursor; }

private:
    std::string text_;
};

// `result` is 0 for a match and 1 for none. `rest` is what must remain at the cursor; after a
// failed match that is the whole text, so the caller can try another reading.
struct KeywordCase {
    const char* text;
    const char* keyword;
    int result;
    const char* rest;
};

TEST(OptionParse, KeywordsMatchUpToADelimiter) {
    // Case does not matter and a leading comma is skipped. A colon behind the keyword is consumed
    // ("P:main" leaves "main"), while a blank, tab, comma or '=' stays. A byte such as 0x82 is no
    // delimiter, an empty keyword never matches, and "R:x" is refused for "R" although "SP:x" is
    // accepted for "SP".
    const KeywordCase cases[] = {
        {"p", "P", 0, ""},         {"P", "P", 0, ""},       {"PX", "P", 1, "PX"},    {"P:main", "P", 0, "main"},
        {",p=3", "P", 0, "=3"},    {"P 12", "P", 0, " 12"}, {"P\t1", "P", 0, "\t1"}, {"P\x82\xa0", "P", 1, "P\x82\xa0"},
        {"reg,1", "REG", 0, ",1"}, {"RE", "REG", 1, "RE"},  {"P", "", 1, "P"},       {"SP:x", "SP", 0, "x"},
        {"R:x", "R", 1, "R:x"},
    };
    for (const KeywordCase& c : cases) {
        CursorText text(c.text);
        EXPECT_EQ(GuiMatchKeyword(c.keyword), c.result) << c.text << " / " << c.keyword;
        EXPECT_EQ(text.Rest(), c.rest) << c.text << " / " << c.keyword;
    }
}

struct Hex64Case {
    const char* text;
    int16_t error;
    uint32_t high, low;
    const char* rest;
};

TEST(OptionParse, SixteenHexDigitsFillBothWordsAndMoreAreRefused) {
    Session s;
    // Digits fill from the right: the nine of "123456789" leave 1 in the high word and 23456789 in
    // the low one. Leading blanks are skipped and a comma or blank ends the number. Seventeen
    // digits, a stray letter or a 0x prefix give error 1.
    const Hex64Case cases[] = {
        {"0123456789abcDEF", 0, 0x01234567, 0x89ABCDEF, ""},
        {"1F", 0, 0, 0x1F, ""},
        {"  ab,cd", 0, 0, 0xAB, ",cd"},
        {"123456789 x", 0, 0x1, 0x23456789, " x"},
        {"12345678901234567", 1, 0xEEEE, 0xEEEE, "12345678901234567"},
        {"12G4", 1, 0xEEEE, 0xEEEE, "12G4"},
        {"0x12", 1, 0xEEEE, 0xEEEE, "0x12"},
    };
    for (const Hex64Case& c : cases) {
        CursorText text(c.text);
        // The 0xEEEE start values show that a refused text leaves both words untouched, and that a
        // short number such as "1F" really writes 0 to the high word.
        uint32_t high = 0xEEEE, low = 0xEEEE;
        EXPECT_EQ(GuiParseHex64(&high, low), c.error) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
        EXPECT_EQ(low, c.low) << c.text;
        EXPECT_EQ(text.Rest(), c.rest) << c.text;
    }
    // Without a high word the low word is an ordinary value.
    CursorText text("10+2");
    uint32_t low = 0;
    // The text is evaluated as an expression with hexadecimal numbers: 0x10 + 2 = 0x12. The
    // sixteen-digit form above accepts digits alone.
    EXPECT_EQ(GuiParseHex64(nullptr, low), 0);
    EXPECT_EQ(low, 0x12u);
}

// In both arrays index 0 is the high word and index 1 the low word. A mask bit of 1 means that the
// value bit counts.
struct MaskedCase {
    const char* text;
    uint32_t value[2];
    uint32_t mask[2];
};

TEST(OptionParse, MaskedValuesCareForTheDigitsThatAreWritten) {
    Session s;
    // An X puts zeros in both value and mask: "12X4" gives 0x1204 with mask 0xFFFFFF0F. After '@'
    // the digits are binary, so "@1X0" is 4 with only bit 1 masked out. Leading digits that are
    // not written count as zeros that matter. Beyond sixteen digits the first ones drop out, so
    // "AB1X..." equals "1X...", where GuiParseHex64 would refuse.
    const MaskedCase cases[] = {
        {"12X4", {0, 0x1204}, {0xFFFFFFFF, 0xFFFFFF0F}},
        {"0x12X4", {0, 0x1204}, {0xFFFFFFFF, 0xFFFFFF0F}},
        {"@1X0", {0, 0x4}, {0xFFFFFFFF, 0xFFFFFFFD}},
        {"1X00000012345678", {0x10000000, 0x12345678}, {0xF0FFFFFF, 0xFFFFFFFF}},
        {"AB1X00000012345678", {0x10000000, 0x12345678}, {0xF0FFFFFF, 0xFFFFFFFF}},
        {"5X,7", {0, 0x50}, {0xFFFFFFFF, 0xFFFFFFF0}},
    };
    for (const MaskedCase& c : cases) {
        CursorText text(c.text);
        uint32_t value[2] = {}, mask[2] = {};
        EXPECT_EQ(GuiParseMasked64(value, mask), 0) << c.text;
        EXPECT_EQ(value[0], c.value[0]) << c.text;
        EXPECT_EQ(value[1], c.value[1]) << c.text;
        EXPECT_EQ(mask[0], c.mask[0]) << c.text;
        EXPECT_EQ(mask[1], c.mask[1]) << c.text;
    }
}

TEST(OptionParse, TheIoFileOfThisBoard) { EXPECT_STREQ(GuiIoFileName(), "LVDR850IZA1.IO"); }

// A dialog's controls as texts, check marks, lists and enabled states.
class FakeControls : public OptionControls {
public:
    std::string Text(uint16_t id) override { return text[id]; }
    void SetText(uint16_t id, const std::string& t) override { text[id] = t; }
    bool Checked(uint16_t id) override { return checked[id]; }
    void SetChecked(uint16_t id, bool c) override { checked[id] = c; }
    // Appends without looking for duplicates, so a table that added its choices again on a later
    // fill would show up as a longer list.
    void AddChoice(uint16_t id, const std::string& t) override { choices[id].push_back(t); }
    // The selection shares the `text` map with the edit fields, so a test reads or sets a list's
    // choice through text[id].
    void SelectChoice(uint16_t id, const std::string& t) override { text[id] = t; }
    std::string SelectedChoice(uint16_t id) override { return text[id]; }
    void Enable(uint16_t id, bool e) override { enabled[id] = e; }

    std::map<uint16_t, std::string> text;
    std::map<uint16_t, bool> checked;
    std::map<uint16_t, std::vector<std::string>> choices;
    // An entry appears when the table calls Enable, or when a test reads it with []. To prove that
    // a control was never touched, use count() before any [] on that id.
    std::map<uint16_t, bool> enabled;
};

// `value` is untyped, so the variable must have the width that `type` names. `mask` changes its
// meaning with the type: a least digit count for hex fields, the bits to test for a bits box, the
// value to compare with for equals, differs and choice items. `companion` is the second variable,
// a high word or a care mask.
OptionItem Item(uint16_t id, uint16_t type, void* value, uint32_t mask = 0, void* companion = nullptr,
                const char* text = nullptr) {
    OptionItem item;
    item.controlId = id;
    item.type = type;
    item.value = value;
    item.mask = mask;
    item.companion = companion;
    item.text = text;
    return item;
}

// The status bar's entry, taken.
uint16_t StatusEntry() { return StatusWordEntry(std::exchange(g_statusMessageCode, 0)); }

struct Words {
    uint8_t byte = 0;
    uint16_t half = 0;
    uint32_t word = 0;
    uint32_t high = 0;
    uint16_t halfMask = 0;
    uint32_t pair[2] = {};
    uint32_t pairMask[2] = {};
    double real = 0;
};

TEST(OptionTable, EveryTypeFillsItsControl) {
    Words w;
    w.byte = 0x0A;
    w.half = 0x1204;
    w.halfMask = 0xFF0F;
    w.word = 0xFFFFFFFB;
    w.high = 0x01234567;
    w.pair[0] = 0x1;
    w.pair[1] = 0x2;
    w.pairMask[0] = w.pairMask[1] = 0xFFFFFFFF;
    w.real = 1.5;
    // Expected results worked out: 0xFFFFFFFB as a signed decimal is -5; 0x1204 with care mask
    // 0xFF0F shows its third digit as X; for kOptHex64 `value` is the low word and the companion
    // the high one, while kOptMasked64 takes a pair with the high word first. 0x0A has bit 0x2
    // set, so box 14 is checked. The two items with id 17 make one list, and the one whose mask
    // equals the variable is selected.
    std::vector<OptionItem> items = {
        Item(1, kOptHexByte, &w.byte, 0, nullptr, "pre "),
        Item(2, kOptHexByte + 1, &w.half, 2),  // the width is the least: nothing is cut
        Item(3, kOptHexByte + 1, &w.half),
        Item(4, kOptHexByte + 2, &w.word, 4),
        Item(5, kOptHexByte + 2, &w.word),
        Item(6, kOptHex64, &w.word, 0, &w.high),
        Item(7, kOptDecimalByte, &w.byte),
        Item(8, kOptDecimalByte + 2, &w.word),
        Item(9, kOptHexWord8, &w.word),
        Item(10, kOptMaskedByte + 1, &w.half, 0, &w.halfMask),
        Item(11, kOptMasked64, w.pair, 0, w.pairMask),
        Item(12, kOptDouble, &w.real),
        Item(13, kOptStatic, const_cast<char*>("shown")),
        Item(14, kOptBitsByte, &w.byte, 0x2),
        Item(15, kOptEqualsByte, &w.byte, 0x0A),
        Item(16, kOptDiffersByte, &w.byte, 0x0A),
        Item(17, kOptChoiceByte, &w.byte, 0x0A, nullptr, "ten"),
        Item(17, kOptChoiceByte, &w.byte, 0x0B, nullptr, "eleven"),
    };
    FakeControls c;
    OptionTable table(c, items);
    table.Fill();
    const std::map<uint16_t, std::string> expected = {
        {1, "pre 0A"}, {2, "1204"}, {3, "1204"},     {4, "FFFFFFFB"}, {5, "FFFFFFFB"},          {6, "01234567FFFFFFFB"},
        {7, "10"},     {8, "-5"},   {9, "FFFFFFFB"}, {10, "12X4"},    {11, "0000000100000002"}, {12, "1.5"},
        {13, "shown"}, {17, "ten"},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(c.text[id], text) << "control " << id;
    EXPECT_TRUE(c.checked[14]);
    EXPECT_TRUE(c.checked[15]);
    EXPECT_FALSE(c.checked[16]);
    // A list's texts are added on the first fill only.
    table.Fill();
    EXPECT_EQ(c.choices[17], (std::vector<std::string>{"ten", "eleven"}));
}

struct WriteCase {
    uint16_t type;
    const char* text;
    uint32_t expected;
};

TEST(OptionTable, EditsAreReadByTheirTypeOrAsAnExpressionAfterP) {
    Session s;
    // Loads the demo program so that the name main has an address for the P cases.
    s.Type("L " + FixturePath("demo-O0"));
    std::string main = "main";
    char* at = main.data();
    const uint32_t mainAddress = EngEvalNumber(at);
    // Zero is also the start value of `word` below, so with it the P cases could not tell a write
    // from no write.
    ASSERT_NE(mainAddress, 0u);
    // A decimal item reads "-12" as decimal, but behind P the text is an expression in
    // hexadecimal, so "P 10" gives 0x10. kOptHexWord8 takes expressions even without P: 10+10 is
    // 0x20. The byte item stores just the low byte of 1FF, leaving the rest of `word` at 0.
    const WriteCase cases[] = {
        {kOptHexByte + 2, "1F", 0x1F},
        {kOptHexWord8, "P:main", mainAddress},
        {kOptHexWord8, "p main", mainAddress},
        {kOptHexWord8, "10+10", 0x20},
        {kOptDecimalByte + 2, "-12", static_cast<uint32_t>(-12)},
        {kOptDecimalByte + 2, "P 10", 0x10},
        {kOptHexByte, "1FF", 0xFF},
    };
    for (const WriteCase& c : cases) {
        uint32_t word = 0;
        std::vector<OptionItem> items = {Item(1, c.type, &word)};
        FakeControls controls;
        controls.text[1] = c.text;
        OptionTable table(controls, items);
        EXPECT_TRUE(table.WriteBack(true)) << c.text;
        EXPECT_EQ(word, c.expected) << c.text;
    }
    // A masked halfword takes the value and the care mask.
    uint16_t half = 0, mask = 0;
    std::vector<OptionItem> items = {Item(1, kOptMaskedByte + 1, &half, 0, &mask)};
    FakeControls controls;
    controls.text[1] = "12X4";
    OptionTable table(controls, items);
    EXPECT_TRUE(table.WriteBack(true));
    EXPECT_EQ(half, 0x1204);
    EXPECT_EQ(mask, 0xFF0F);
}

TEST(OptionTable, ATextThatDoesNotParseKeepsTheDialogOpenWithTheMessage) {
    Session s;
    // Refused in turn: seventeen digits, an unknown name, a hex digit in a decimal field, P with
    // no expression behind it, and parentheses nested too deeply. The `expected` member is not
    // used here.
    const WriteCase cases[] = {
        {kOptHex64, "12345678901234567", 0},
        {kOptHexWord8, "nosuchname", 0},
        {kOptDecimalByte + 2, "1F", 0},
        {kOptHexWord8, "P", 0},
        {kOptHexWord8, "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((", 0},
    };
    for (const WriteCase& c : cases) {
        uint32_t word = 0x55, high = 0x66;
        // The second item holds a valid "77" aimed at `high`. If writing went on after the first
        // item failed, `high` would become 0x77 instead of staying 0x66.
        std::vector<OptionItem> items = {Item(1, c.type, &word, 0, &high), Item(2, kOptHexWord8, &high)};
        FakeControls controls;
        controls.text[1] = c.text;
        controls.text[2] = "77";
        OptionTable table(controls, items);
        // Reset for each case, so that the message found afterwards must come from this
        // write-back.
        g_statusMessageCode = 0;
        EXPECT_FALSE(table.WriteBack(true)) << c.text;
        EXPECT_NE(StatusEntry(), 0) << c.text;
        EXPECT_EQ(g_engineKeyInput.errorWord, 0) << c.text;
        EXPECT_EQ(word, 0x55u) << c.text;
        EXPECT_EQ(high, 0x66u) << "nothing is read once an error is pending";
    }
}

TEST(OptionTable, AnUncheckedValueBoxWritesItsMaskAndSkipsTheNextItem) {
    Session s;
    uint8_t flag = 0;
    uint32_t word = 0x11;
    // The box is checked while flag differs from 7. The value 7 thus stands for "off", and the
    // word behind the box then has no meaning and is left alone.
    std::vector<OptionItem> items = {Item(1, kOptDiffersByte, &flag, 7), Item(2, kOptHexWord8, &word)};
    FakeControls c;
    OptionTable table(c, items);
    table.Fill();
    EXPECT_TRUE(c.checked[1]);
    c.text[2] = "FF";
    c.checked[1] = false;
    EXPECT_TRUE(table.WriteBack(true));
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(word, 0x11u) << "the item after an unchecked box is not written back";
    // Clicking the box sets the variable at once: checked 0, unchecked the mask.
    c.checked[1] = true;
    // The click alone puts flag back to 0, so the next write-back no longer skips item 2 and reads
    // the "FF" that is still in its field.
    table.Command(1, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(table.WriteBack(true));
    EXPECT_EQ(word, 0xFFu);
}

TEST(OptionTable, ACheckBoxEnablesItsGroup) {
    uint8_t bits = 0, other = 3, follows = 5;
    uint32_t a = 0, b = 0, c0 = 0;
    // A group runs over the following items marked kOptInGroup and ends at the first without it,
    // here item 6. Box 1 starts unchecked (bits is 0), so its group is off. Item 4 is unchecked
    // because follows equals its mask 5, which skips item 5. Item 7 is checked because other
    // equals 3, which skips item 8, and being inverted it turns its group off.
    std::vector<OptionItem> items = {
        Item(1, kOptBitsByte | kOptEnablesGroup, &bits, 1),
        Item(2, kOptHexWord8 | kOptInGroup, &a),
        Item(3, kOptHexWord8 | kOptInGroup | kOptAlwaysDisabled, &b),
        Item(4, kOptDiffersByte | kOptInGroup | kOptGroupFollows, &follows, 5),
        Item(5, kOptHexWord8 | kOptInGroup, &c0),
        Item(6, kOptHexWord8, &c0),
        Item(7, kOptEqualsByte | kOptEnablesGroupInverted, &other, 3),
        Item(8, kOptHexWord8 | kOptInGroup, &a),
        Item(9, kOptHexWord8 | kOptInGroup, &b),
    };
    FakeControls c;
    OptionTable table(c, items);
    table.Fill();
    EXPECT_FALSE(c.enabled[2]);
    EXPECT_FALSE(c.enabled[3]);
    EXPECT_FALSE(c.enabled[4]);
    EXPECT_FALSE(c.enabled.count(6)) << "outside the group";
    // The inverted box is checked: its group (behind the item it skips) is off.
    EXPECT_FALSE(c.enabled.count(8));
    EXPECT_FALSE(c.enabled[9]);
    c.checked[1] = true;
    table.Command(1, 0);
    EXPECT_TRUE(c.enabled[2]);
    EXPECT_FALSE(c.enabled[3]) << "always disabled";
    EXPECT_TRUE(c.enabled[4]);
    EXPECT_FALSE(c.enabled[5]) << "skipped behind a value box whose variable equals its mask";
    // Unchecking the inverted box turns its group on, the opposite of box 1.
    c.checked[7] = false;
    table.Command(7, 0);
    EXPECT_TRUE(c.enabled[9]);
}

struct CallbackLog {
    std::vector<std::pair<uint32_t, uint16_t>> calls;
    // A 1 accepts. A 0 refuses a write or a click, and in fill mode it asks for another fill.
    uint16_t answer[3] = {1, 1, 1};  // by mode
};
CallbackLog g_callbacks;

// The first argument packs the item's index in the table into the high half and the control id
// into the low half: item 1 with control 20 arrives as 0x00010014.
uint16_t Logged(OptionControls&, uint32_t itemAndControl, uint16_t mode, uint32_t) {
    g_callbacks.calls.emplace_back(itemAndControl, mode);
    return g_callbacks.answer[mode];
}

TEST(OptionTable, CallbacksFillWriteAndAnswerClicks) {
    Session s;
    // The log is global, so it is emptied here; this also sets the answers back to 1.
    g_callbacks = {};
    uint32_t word = 0;
    std::vector<OptionItem> items = {Item(1, kOptHexWord8, &word), Item(20, kOptCallbackClick, nullptr),
                                     Item(kOptOk, kOptCallback, nullptr)};
    items[1].callback = Logged;
    items[2].callback = Logged;
    FakeControls c;
    OptionTable table(c, items);
    table.Fill();
    using Call = std::pair<uint32_t, uint16_t>;
    // Callbacks run in table order, and item 0 has none, so the first entry carries index 1.
    EXPECT_EQ(g_callbacks.calls, (std::vector<Call>{{1u << 16 | 20, kOptFill}, {2u << 16 | kOptOk, kOptFill}}));
    // A click writes everything back first (not the OK button's item), then
    // calls back in mode 1; a refusal there refills the items.
    g_callbacks.calls.clear();
    c.text[1] = "42";
    g_callbacks.answer[kOptClicked] = 0;
    table.Command(20, 0);
    EXPECT_EQ(word, 0x42u);
    EXPECT_EQ(g_callbacks.calls.front(), (Call{1u << 16 | 20, kOptWrite}));
    EXPECT_EQ(g_callbacks.calls[1], (Call{1u << 16 | 20, kOptClicked}));
    // The four calls are write and click for control 20, then a fill for control 20 and one for
    // the OK item. The refill also turns the typed "42" into "00000042".
    EXPECT_EQ(g_callbacks.calls.size(), 4u) << "refilled after the refusal";
    EXPECT_EQ(c.text[1], "00000042");
    // OK calls the OK button's item; a refusal keeps the dialog open quietly.
    g_callbacks.calls.clear();
    g_statusMessageCode = 0;
    EXPECT_TRUE(table.WriteBack(true));
    EXPECT_EQ(g_callbacks.calls.back(), (Call{2u << 16 | kOptOk, kOptWrite}));
    g_callbacks.answer[kOptWrite] = 0;
    EXPECT_FALSE(table.WriteBack(true));
    EXPECT_EQ(g_callbacks.calls.back(), (Call{2u << 16 | kOptOk, kOptWrite}));
    EXPECT_EQ(g_statusMessageCode, 0);
    // A fill callback that always asks for a refill does not hang the dialog.
    g_callbacks.calls.clear();
    g_callbacks.answer[kOptFill] = 0;
    table.Fill();
    // More than two calls prove that at least one refill took place, and reaching this line proves
    // that the repeats are bounded.
    EXPECT_GT(g_callbacks.calls.size(), 2u);
}

}  // namespace
