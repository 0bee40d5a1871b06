// The evaluator and the value printer over a synthetic program: one table of
// expressions with what `?` (or `VAL`) shows for each, or the error it gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/number_words.h"
#include "symbols/expr.h"
#include "symbols/expr_state.h"
#include "symbols/location_lists.h"
#include "symbols/type_ops.h"
#include "symbols/value_print.h"
#include "synthetic_program.h"

namespace {

using namespace synthetic;

struct Row {
    const char* text;
    const char* shown;  // type text, a blank and the long form; or "" for an error
    std::int16_t error = 0;
    bool assign = false;
};

// Evaluates as ? and VAL do and prints the result the same way.
std::string Show(const char* text, bool assign, std::int16_t& error) {
    g_engineError = 0;
    TypedValue result;
    error = ExprEvaluate(result, ExprCurrentPc(), text, assign);
    if (error == 0 && *g_expr.cursor != '\0') error = kExprSyntaxError;
    g_engineError = 0;
    if (error != 0) return "";
    if (result.type == kTypeUntyped) result.type = kTypeInt;
    return Captured([&] {
        ValTypeText(result);
        ConPutc(' ');
        g_valExpansion = ValueExpansion{};
        ValPrintTyped(result, kValLongForm);
    });
}

void Check(const Row& row) {
    SCOPED_TRACE(std::string(row.assign ? "VAL " : "? ") + row.text);
    std::int16_t error = 0;
    const std::string shown = Show(row.text, row.assign, error);
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(shown, row.shown);
}

class ExpressionTable : public testing::Test {
protected:
    void SetUp() override { LoadSyntheticProgram(); }
};

TEST_F(ExpressionTable, NamesAndScalars) {
    const Row rows[] = {
        // A local hides the public of the same name; the inner block's local hides the outer one.
        {"x", "(int ) -3 (0xFFFFFFFD)"},
        {"local", "(short ) 444 (0x1BC)"},
        {"inner", "(int ) 333 (0x14D)"},
        {"r", "(int ) 77 (0x4D)"},
        {"s_count", "(int ) 5 (0x5)"},
        {"c", "(char ) 'A'   65 (0x41)"},
        {"s", "(short ) -1 (0xFFFF)"},
        {"u", "(uint ) 1 (0x1)"},
        {"uc", "(uchar ) '\\xF0'240 (0xF0)"},
        {"b", "(bool ) true"},
        {"f", "(float ) 3.14159"},
        {"d", "(double ) -2.71828182845905"},
        {"mi", "(int ) 7 (0x7)"},
        {"color", "(enum color ) BLUE  (6)"},
        {"(char)10", "(char ) '\\n'  10 (0xA)"},
        {"-1", "(int ) -1 (0xFFFFFFFF)"},
        {"'A'<<8|'B'", "(int ) 16706 (0x4142)"},
        {"nosuch", "", kExprSyntaxError},
    };
    for (const Row& row : rows) Check(row);
}

TEST_F(ExpressionTable, ArithmeticFollowsCsConversions) {
    const Row rows[] = {
        {"10/0", "(int ) 0 (0x0)"},
        {"10%0", "(int ) 0 (0x0)"},
        {"-1/2", "(int ) 0 (0x0)"},
        {"-7%3", "(int ) -1 (0xFFFFFFFF)"},
        {"-8>>1", "(int ) -4 (0xFFFFFFFC)"},
        {"u>-1", "(int ) 0 (0x0)"},  // unsigned u = 1 against (uint)-1
        {"x<1", "(int ) 1 (0x1)"},
        {"c+1", "(int ) 66 (0x42)"},
        {"u-2", "(uint ) 4294967295 (0xFFFFFFFF)"},
        {"sizeof x", "(uint ) 4 (0x4)"},
        {"sizeof(1)", "(uint ) 4 (0x4)"},
        {"sizeof(struct point)", "(uint ) 8 (0x8)"},
        {"sizeof(unsigned short)", "(uint ) 2 (0x2)"},
        {"sizeof arr", "(uint ) 12 (0xC)"},
        {"sizeof(void)", "", kExprSyntaxError},
        {"1?2:3", "(int ) 2 (0x2)"},
        {"x?x:nosuch", "", kExprSyntaxError},
        {"c?2:3", "(int ) 2 (0x2)"},
        {"(1,2)", "(int ) 2 (0x2)"},
        {"f+1", "", kExprSyntaxError},  // floats take no part in arithmetic
        {"-2147483647-1/-1", "(int ) -2147483646 (0x80000002)"},
        {"(-2147483647-1)/-1", "(int ) -2147483648 (0x80000000)"},
    };
    for (const Row& row : rows) Check(row);
}

TEST_F(ExpressionTable, MembersSubscriptsPointersAndCasts) {
    const Row rows[] = {
        {"pt", "(struct point ) @00001030 {x=1,y=2}"},
        {"pt.y", "(int ) 2 (0x2)"},
        {"ppt->x+ppt->y", "(int ) 3 (0x3)"},
        {"(*ppt).y", "(int ) 2 (0x2)"},
        {"&pt", "(struct point *) *00001030"},
        {"&pt.y", "(int *) *00001034"},
        {"node1.next->value", "(int ) 20 (0x14)"},
        {"node1.next->next", "(struct node *) *00000000"},
        {"arr", "(int [3]) @00001050 {100,101,102}"},
        {"arr[2]", "(int ) 102 (0x66)"},
        {"arr[i+1]", "(int ) 102 (0x66)"},
        {"*(arr+1)", "(int ) 101 (0x65)"},
        {"&arr[2]-&arr[0]", "(int ) 2 (0x2)"},
        {"pint[1]", "(int ) 101 (0x65)"},
        {"*pint", "(int ) 100 (0x64)"},
        {"hold[1].p->y", "(int ) 12 (0xC)"},
        {"hold[3].pts[0].y", "(int ) 32 (0x20)"},
        {"bits", "(struct bits ) @00001038 {a=1,b=5,c=9}"},
        {"bits.b", "(uchar ) 5 (0x5)"},
        {"sb.lo", "(short ) -1 (0x1F)"},
        {"w", "(union word ) @00001060 {u=1078530011,f=3.14159}"},
        {"text", "(char [8]) @00001064 \"hi\\n\\\\\""},
        {"pc", "(char *) *00001064 \"hi\\n\\\\\""},
        {"(uint)pc", "(uint ) 4196 (0x1064)"},
        {"(struct point *)0x1030", "(struct point *) *00001030"},
        {"((struct point *)0x1030)->y", "(int ) 2 (0x2)"},
        {"*(int *)0x1050", "(int ) 100 (0x64)"},
        {"(unsigned char)-1", "(uchar ) '\\xFF'255 (0xFF)"},
        {"(int [3])1", "", kExprSyntaxError},
        {"(struct nosuch *)0", "", kExprSyntaxError},
        {"pt.nosuch", "", kExprSyntaxError},
        {"x.y", "", kExprSyntaxError},
        {"&r", "", kExprSyntaxError},                      // a register variable has no address
        {"func", "(int ()()) fnction @200"},               // a function name is its code
        {"func(1)", "", kExprSyntaxError},                 // no calls: the "not found" path
        {"*(int *)0xFFFFFFFC", "(int ) -1 (0xFFFFFFFF)"},  // the map's fill value
        {"parr", "(int (*)[3]) *00001050"},
        {"*parr", "(int [3]) @00001050 {100,101,102}"},
        {"(*parr)[1]", "(int ) 101 (0x65)"},
        {"&arr[2]-1", "(int *) *00001054"},
        {"pint+2-1", "(int *) *00001054"},
        {"&func", "(int (*)()) *00000200"},
        {"*&func", "(int ()()) fnction @200"},
    };
    for (const Row& row : rows) Check(row);
}

// Enumerators are values of their enum; an enum none of whose values is
// negative is unsigned, and so is a bit field of it.
TEST_F(ExpressionTable, EnumeratorsAndEnumBitFields) {
    const Row rows[] = {
        {"RED", "(enum color ) RED  (0)"},
        {"WHITE", "(enum color ) WHITE  (-1)"},
        {"FAST", "(enum mode ) FAST  (2)"},
        {"color == BLUE", "(int ) 1 (0x1)"},
        {"BLUE - GREEN", "(int ) 1 (0x1)"},
        {"(enum color)5", "(enum color ) GREEN  (5)"},
        {"(enum color)7", "(enum color )  (7)"},
        {"(enum nosuch)1", "", kExprSyntaxError},
        {"sizeof(enum color)", "(uint ) 4 (0x4)"},
        {"flags", "(struct flags ) @0000108C {m=FAST,c=WHITE}"},
        {"flags.m", "(enum mode ) FAST  (2)"},
        {"flags.c", "(enum color ) WHITE  (-1)"},
        {"color = RED", "(enum color ) RED  (0)", 0, true},
        {"flags.m = SLOW", "(enum mode ) SLOW  (1)", 0, true},
        {"flags", "(struct flags ) @0000108C {m=SLOW,c=WHITE}"},
    };
    for (const Row& row : rows) Check(row);
}

// Pointers compare as unsigned addresses; literals take the smallest type
// that holds them, and one wider than 64 bits is an error.
TEST_F(ExpressionTable, PointerComparisonsAndWideLiterals) {
    const Row rows[] = {
        {"&arr[1] > &arr[0]", "(int ) 1 (0x1)"},
        {"pc < pint", "(int ) 0 (0x0)"},
        {"pint <= &arr[0]", "(int ) 1 (0x1)"},
        {"pbad >= pc", "(int ) 1 (0x1)"},
        {"2147483647", "(int ) 2147483647 (0x7FFFFFFF)"},
        {"2147483648", "( ) 2147483648 (0x80000000)"},
        {"0xFFFFFFFF", "(uint ) 4294967295 (0xFFFFFFFF)"},
        {"5u", "(uint ) 5 (0x5)"},
        {"5LL", "( ) 5 (0x5)"},
        {"0xFFFFFFFFFFFFFFFF", "( ) 18446744073709551615 (0xFFFFFFFFFFFFFFFF)"},
        {"18446744073709551616", "", kExprSyntaxError},
        {"0x10000000000000000", "", kExprSyntaxError},
    };
    for (const Row& row : rows) Check(row);
}

// The short form: one line, members as name=value, numbers in the radix.
TEST_F(ExpressionTable, TheShortFormPrintsOneLine) {
    const auto shortForm = [](const char* text) {
        g_engineError = 0;
        TypedValue result;
        EXPECT_EQ(ExprEvaluate(result, kPc, text, false), 0) << text;
        return Captured([&] { ValPrintTyped(result, kValShortForm); });
    };
    EXPECT_EQ(shortForm("pt"), " {x=1,y=2}");
    EXPECT_EQ(shortForm("node1"), " {value=10,next=*00001048}");
    EXPECT_EQ(shortForm("color"), "BLUE");
    EXPECT_EQ(shortForm("s"), "-1");
    g_numberRadix = 16;
    EXPECT_EQ(shortForm("s"), "FFFF");
    EXPECT_EQ(shortForm("arr"), " {64,65,66}");
}

// A Shift-JIS pair stays whole; a lead byte without a trail byte is escaped.
TEST_F(ExpressionTable, ShiftJisPairsAreKept) {
    Poke(0x1064,
         "\x82\xA0"
         "a\x82",
         5);
    Check({"text",
           "(char [8]) @00001064 \"\x82\xA0"
           "a\\x82\""});
    Check({"text[0]", "(char ) '\\x82'-126 (0x82)"});
}

// A string through a pointer into unmapped memory shows the fill value up to
// the end of the line, never half an escape, and the cut is marked.
TEST_F(ExpressionTable, AStringInUnmappedMemoryStopsAtTheLineEnd) {
    std::int16_t error = 0;
    const std::string shown = Show("pbad", false, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(shown.rfind("(char *) *FFFFFF00 \"\\xFF\\xFF", 0), 0u) << shown;
    EXPECT_LT(shown.size(), std::size_t{g_screenColumns});
    ASSERT_TRUE(shown.ends_with("\"...")) << shown;
    const std::size_t escapes = shown.size() - std::string("(char *) *FFFFFF00 \"").size() - 4;
    EXPECT_EQ(escapes % 4, 0u) << shown;
}

// A struct wider than the line ends with the mark after its last whole
// member: no name without its value, no closing brace.
TEST_F(ExpressionTable, AValueCutAtTheLineWidthEndsWithAMark) {
    std::int16_t error = 0;
    const std::string shown = Show("big", false, error);
    EXPECT_EQ(error, 0);
    EXPECT_LT(shown.size(), std::size_t{g_screenColumns});
    ASSERT_TRUE(shown.ends_with("...")) << shown;
    const std::string members = shown.substr(shown.find('{') + 1, shown.size() - shown.find('{') - 4);
    std::size_t count = 0;
    for (std::size_t at = 0; at < members.size(); ++count) {
        const std::size_t end = std::min(members.find(',', at), members.size());
        EXPECT_EQ(members.substr(at, end - at), "m" + std::to_string(count) + "=" + std::to_string(count)) << shown;
        at = end + 1;
    }
    EXPECT_GT(count, 5u) << shown;
}

// The two mended rows: untaken branches have no effect.
TEST_F(ExpressionTable, UntakenBranchesNeitherStoreNorRead) {
    Check({"1?x=1:s_count=2", "(int ) 1 (0x1)", 0, true});
    EXPECT_EQ(Peek<std::int32_t>(kFrameBase - 4), 1);
    EXPECT_EQ(Peek<std::int32_t>(0x1100), 5);
    Check({"0?x=7:s_count=2", "(int ) 2 (0x2)", 0, true});
    EXPECT_EQ(Peek<std::int32_t>(kFrameBase - 4), 1);
    EXPECT_EQ(Peek<std::int32_t>(0x1100), 2);

    // A null pointer is not followed behind &&: reading through 0 would read
    // the fill value of unmapped memory; counting reads shows none happens.
    static int reads = 0;
    const auto realRead = g_exprTarget.readBytes;
    g_exprTarget.readBytes = [](std::uint32_t address, std::uint8_t* buffer, std::uint32_t count) {
        if (address < kRamStart) ++reads;
        std::memset(buffer, 0, count);
        return address >= kRamStart;
    };
    reads = 0;
    Check({"node2.next && node2.next->value", "(int ) 0 (0x0)"});
    Check({"node2.next ? node2.next->value : -1", "(int ) -1 (0xFFFFFFFF)"});
    Check({"node2.next == 0 || node2.next->value", "(int ) 1 (0x1)"});
    EXPECT_EQ(reads, 0);
    g_exprTarget.readBytes = realRead;
}

TEST_F(ExpressionTable, AssignmentNeedsValAndAnLvalue) {
    const Row rows[] = {
        {"x=1", "", kExprAssignNotAllowed},
        {"x++", "", kExprAssignNotAllowed},
        {"1=2", "", kExprSyntaxError, true},
        {"pt=pt", "", kExprSyntaxError, true},
        {"arr=1", "", kExprSyntaxError, true},
        {"f=x", "", kExprSyntaxError, true},  // a float takes a constant or a float variable
    };
    for (const Row& row : rows) Check(row);
}

TEST_F(ExpressionTable, StoresAreReadBackFromMemory) {
    Check({"i=-5", "(int ) -5 (0xFFFFFFFB)", 0, true});
    EXPECT_EQ(Peek<std::int32_t>(0x1084), -5);
    Check({"c='z'", "(char ) 'z'  122 (0x7A)", 0, true});
    EXPECT_EQ(Peek<std::int8_t>(0x1014), 'z');
    EXPECT_EQ(Peek<std::int16_t>(0x1016), -1);  // the short behind it is untouched
    Check({"s=0x12345", "(short ) 9029 (0x2345)", 0, true});
    EXPECT_EQ(Peek<std::int16_t>(0x1016), 0x2345);
    EXPECT_EQ(Peek<std::uint32_t>(0x1018), 1u);
    Check({"bits.b=2", "(uchar ) 2 (0x2)", 0, true});
    EXPECT_EQ(Peek<std::uint8_t>(0x1038), 1 | (2 << 1) | (9 << 4));
    Check({"bits.b=15", "(uchar ) 7 (0x7)", 0, true});  // masked to its 3 bits
    EXPECT_EQ(Peek<std::uint8_t>(0x1038), 1 | (7 << 1) | (9 << 4));
    Check({"f=-1.5", "(float ) -1.5", 0, true});
    EXPECT_EQ(Peek<float>(0x1020), -1.5f);
    Check({"d=f", "(double ) -1.5", 0, true});
    EXPECT_EQ(Peek<double>(0x1028), -1.5);
    Check({"ppt->y=9", "(int ) 9 (0x9)", 0, true});
    EXPECT_EQ(Peek<std::int32_t>(0x1034), 9);
    Check({"r=5", "(int ) 5 (0x5)", 0, true});
    EXPECT_EQ(g_fake.registers[10], 5u);
    Check({"x+=10", "(int ) 7 (0x7)", 0, true});
    EXPECT_EQ(Peek<std::int32_t>(kFrameBase - 4), 7);
    Check({"i++", "(int ) -5 (0xFFFFFFFB)", 0, true});
    Check({"++i", "(int ) -3 (0xFFFFFFFD)", 0, true});
    Check({"pint++", "(int *) *00001050", 0, true});
    EXPECT_EQ(Peek<std::uint32_t>(0x1074), 0x1054u);
    Check({"*pint=-1", "(int ) -1 (0xFFFFFFFF)", 0, true});
    EXPECT_EQ(Peek<std::int32_t>(0x1054), -1);
    Check({"color=0", "(enum color ) RED  (0)", 0, true});
}

// Variables put together from pieces, in a function of their own at
// 0x300-0x37F: each part with a place shows its value, read from its piece
// (a register's low bytes, memory, the frame), each without one is not
// available, and a scalar is shown only when all of it has a place.
TEST_F(ExpressionTable, PiecesShowThePartsThatHaveAPlace) {
    const auto composite = [](const char* name, std::uint32_t type, std::initializer_list<LocationPiece> pieces) {
        const std::uint32_t handle = SymStorePieces(std::vector<LocationPiece>(pieces));
        ASSERT_NE(handle, 0u);
        SymAddScopeRecord(Record(kScopeComposite, handle, type, 0, name));
    };
    const LocationPlace r6{kScopeRegister, 0, 6};
    const LocationPlace r10{kScopeRegister, 0, 10};
    const LocationPlace nowhere{};
    SymAddScopeRecord(Record(kScopeBlock, 0x300, 0, 0x80, "pieces"));
    composite("ppt", kPoint, {{4, r6}, {4, nowhere}});
    composite("parr", kInt3, {{4, {kScopeStatic, 0, 0x1050}}, {4, nowhere}, {4, {kScopeFrame, 0, 0xFFFFFFF8}}});
    composite("pd", 9, {{4, r6}, {4, nowhere}});
    composite("pint", 2, {{2, r10}, {2, {kScopeStatic, 0, 0x1010}}});
    composite("pbits", kBits, {{1, r6}});
    SymAddScopeRecord(Record(kScopeEnd, 0, 0, 0, ""));
    g_symFrame.enterFrame = [](std::uint32_t codeAddress, bool& atEntry) {
        atEntry = false;
        return codeAddress >= 0x300 && codeAddress < 0x380;
    };
    g_fake.registers[32] = 0x320;
    const Row rows[] = {
        {"ppt", "(struct point ) {x=66,y=<not available>}"},
        {"ppt.x", "(int ) 66 (0x42)"},
        {"ppt.y", "(int ) <not available>"},
        {"parr", "(int [3]) {100,<not available>,111}"},
        {"parr[2]", "(int ) 111 (0x6F)"},
        {"parr[1]", "(int ) <not available>"},
        {"parr[3]", "(int ) <not available>"},  // past the pieces
        {"pd", "(double ) <not available>"},    // a scalar partly nowhere
        {"pint", "(int ) 2752589 (0x2A004D)"},  // 0x004D from r10, 0x002A from memory
        {"pbits", "(struct bits ) {a=0,b=1,c=4}"},
        {"ppt.x+1", "(int ) 67 (0x43)"},
        {"ppt.y+1", "", kExprNoUsableType},
        {"&ppt", "", kExprSyntaxError},
        {"&parr[0]", "", kExprSyntaxError},
        {"parr+1", "", kExprSyntaxError},
        {"ppt.x=5", "(int ) 5 (0x5)", 0, true},
        {"ppt.y=5", "", kExprNoUsableType, true},
        {"parr[2]=-2", "(int ) -2 (0xFFFFFFFE)", 0, true},
        {"pbits.b=3", "", kExprSyntaxError, true},
    };
    for (const Row& row : rows) Check(row);
    EXPECT_EQ(g_fake.registers[6], 5u);
    EXPECT_EQ(Peek<std::int32_t>(kFrameBase - 8), -2);
}

TEST_F(ExpressionTable, MalformedTextFailsWithoutHanging) {
    std::string nested(200, '(');
    nested += "1";
    nested += std::string(200, ')');
    Check({nested.c_str(), "(int ) 1 (0x1)"});
    std::string longText;
    while (longText.size() < 1020) longText += "x+";
    longText += "1";
    std::int16_t error = 0;
    Show(longText.c_str(), false, error);
    EXPECT_EQ(error, 0);
    // A type that contains itself is printed to a bounded depth.
    Show("loopy", false, error);
    Show("loopy.self.self.self", false, error);
    Show("sizeof loopy", false, error);
    for (const char* text : {"(1", "1+", "pt.", "arr[1", "(int", "sizeof", "'", "? :", "1?2", "~", "&", "*",
                             "0&4&&2[2&&2[4&&", "1+1+1+"}) {
        Show(text, false, error);
        EXPECT_NE(error, 0) << text;
    }
}

}  // namespace
