/*
 * Runs the expression evaluator through two entry points: ExprEvalNumber, which reads text in the
 * current radix and moves a cursor, and ExprEvaluate, which takes a C expression and fills a
 * TypedValue. Most tests are tables of rows; a fixture helper turns a row into an Outcome and
 * Check compares it with the expectation. Radix, last error and engine error are globals, so they
 * have to be set before an evaluation. Towards the end a fake target logs its register and memory
 * reads in g_reads, which shows which operands were really evaluated.
 */
#include "symbols/expr.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/error_words.h"
#include "engine/number_words.h"
#include "symbols/expr_target.h"

namespace {

// Brings both ways of reporting an error into one shape: ExprEvalNumber leaves it in
// g_engineError, ExprEvaluate returns it.
struct Outcome {
    std::uint32_t value;
    std::int16_t error;
};

// The second word is what __ERR__ reads in an expression: with 34 here, __ERR__+1 gives 35.
void ExprSetEngineWordsForTest(std::uint16_t radix, std::int16_t lastError) {
    g_numberRadix = radix;
    g_lastError = lastError;
}

class ExprTest : public testing::Test {
protected:
    // The target callbacks are global, so those installed by an earlier test are dropped here.
    // Without them a memory operand such as *100 is an error.
    void SetUp() override {
        g_exprTarget = ExprTargetAccess{};
        g_engineError = 0;
        ExprSetEngineWordsForTest(16, 0);
    }
    // The error word is cleared first, or a failure of the previous row would be taken for this
    // one's. The value goes into a local before the return, so that g_engineError is read after
    // the evaluation has set it.
    static Outcome Number(const std::string& text, std::uint16_t radix) {
        ExprSetEngineWordsForTest(radix, 0);
        g_engineError = 0;
        const char* cursor = text.c_str();
        const std::uint32_t value = ExprEvalNumber(cursor);
        return {value, g_engineError};
    }
    // Leaves the radix alone, so SetUp's 16 is still in force; "10+0x10" gives 26 all the same,
    // because C numbers without a prefix are decimal. With assign set, "1=2" gets past the ban on
    // assignment (-2) and fails later with 1.
    static Outcome C(const std::string& text, bool assign = false) {
        g_engineError = 0;
        TypedValue result;
        const std::int16_t error = ExprEvaluate(result, 0, text.c_str(), assign);
        return {static_cast<std::uint32_t>(result.value), error};
    }
};

struct Case {
    std::uint16_t radix;
    const char* text;
    std::uint32_t value;
    // Defaults to success, so that a row names an error only when it expects one.
    std::int16_t error = 0;
};

// The value is compared only where no error is expected; the 0 in an error row is a filler.
void Check(const Case& c, const Outcome& got) {
    SCOPED_TRACE(std::string("radix ") + std::to_string(c.radix) + ": " + c.text);
    EXPECT_EQ(got.error, c.error);
    if (c.error == 0) {
        EXPECT_EQ(got.value, c.value);
    }
}

// A prefix beats the radix: $1F and 0x1F are 31 at radix 10 and 16 alike, and _10 is decimal even
// at 16. An underscore between digits is skipped at radix 16 (1_000 is 0x1000) but refused at
// radix 10. Characters are packed with the first one highest, so 'AB' is 0x41 * 0x100 + 0x42. A
// missing closing quote is accepted after a character, but a lone quote is an error. Numbers
// beyond 32 bits are errors and do not wrap.
TEST_F(ExprTest, NumbersInTheRadixAndWithPrefixes) {
    for (const Case& c : std::vector<Case>{
             {16, "10", 0x10},
             {10, "10", 10},
             {16, "1f", 0x1F},
             {16, "FF", 0xFF},
             {10, "1f", 0, 1},
             {16, "$1F", 31},
             {10, "$1F", 31},
             {16, "@101", 5},
             {16, "\\17", 15},
             {16, "_10", 10},
             {10, "_10", 10},
             {16, "0x1F", 31},
             {10, "0X1f", 31},
             {16, "1_000", 0x1000},
             {16, "@1_01", 5},
             {10, "1_0", 0, 1},
             {16, "10L", 0x10},
             {16, "$", 0, 1},
             {16, "@2", 0, 1},
             {16, "\\8", 0, 1},
             {16, "'A'", 0x41},
             {16, "'AB'", 0x4142},
             {16, "''", 0},
             {16, "'\\n'", 10},
             {16, "'\\x41'", 0x41},
             {16, "'\\101'", 0x41},
             {16, "'\\\\'", '\\'},
             {16, "'A", 0x41},
             {16, "'", 0, 1},
             {10, "4294967296", 0, kExprSyntaxError},
             {16, "123456789", 0, kExprSyntaxError},
             {16, "xyz", 0, 1},
             {16, "", 0, 1},
         }) {
        Check(c, Number(c.text, c.radix));
    }
}

// Arithmetic is unsigned and wraps at 32 bits: -1/2 is 0xFFFFFFFF / 2, -1<1 is 0, and 10000*10000
// in hex is 0. Dividing by zero gives 0 without an error. Shift counts are taken modulo 32, so
// 1<<33 is 1<<1. The row 1|2^3&4==4 walks down the precedence: 4==4 is 1, 3&1 is 1, 2^1 is 3, 1|3
// is 3.
TEST_F(ExprTest, OperatorsAndPrecedence) {
    for (const Case& c : std::vector<Case>{
             {10, "1+2*3", 7},
             {10, "(1+2)*3", 9},
             {10, "10-2-3", 5},
             {10, "100/10/5", 2},
             {10, "7%3", 1},
             {10, "10/0", 0},
             {10, "10%0", 0},
             {10, "5*0", 0},
             {10, "-1/2", 0x7FFFFFFF},
             {10, "-7%3", 0},
             {10, "1<<4", 16},
             {10, "1<<33", 2},
             {10, "0x80000000>>31", 1},
             {10, "-1>>28", 15},
             {10, "3<5", 1},
             {10, "-1<1", 0},
             {10, "5<=5", 1},
             {10, "6>5", 1},
             {10, "5>=6", 0},
             {10, "3==3", 1},
             {10, "3!=3", 0},
             {10, "6&3", 2},
             {10, "6^3", 5},
             {10, "6|3", 7},
             {10, "1&&2", 1},
             {10, "0&&1", 0},
             {10, "0||0", 0},
             {10, "0||5", 1},
             {10, "1|2^3&4==4", 3},
             {10, "1+2<<1", 6},
             {10, "1<<2+1", 8},
             {10, "1<2==1", 1},
             {10, "2+3*4-1", 13},
             {10, "1||0&&0", 1},
             {10, "0&&0||1", 1},
             {10, "8>>1<4", 0},
             {10, "1,2", 2},
             {10, " 1 + 2 ", 3},
             {10, "((2))*(3+(4))", 14},
             {16, "0xFFFFFFFF+2", 1},
             {16, "10000*10000", 0},
             {10, "0-1", 0xFFFFFFFF},
         }) {
        Check(c, Number(c.text, c.radix));
    }
}

// Minus may follow a binary operator, but ~ and + may not: 2*~3 is an error, while 2*(~3) and 1,~1
// work because an operand begins afresh after a parenthesis or a comma. Two signs written together
// count as an increment or decrement and give -2; with a space, - -5 is 5.
TEST_F(ExprTest, UnaryOperators) {
    for (const Case& c : std::vector<Case>{
             {10, "-5", 0xFFFFFFFB},
             {10, "- -5", 5},
             {10, "!0", 1},
             {10, "!7", 0},
             {10, "~0", 0xFFFFFFFF},
             {10, "+5", 5},
             {10, "2*-3", 0xFFFFFFFA},
             {10, "-2*3", 0xFFFFFFFA},
             {10, "!1+1", 1},
             {10, "2*(~3)", 0xFFFFFFF8},
             {10, "(+3)", 3},
             {10, "1,~1", 0xFFFFFFFE},
             {10, "2*~3", 0, 1},
             {10, "2*+3", 0, 1},
             {10, "!~0", 0, 1},
             {10, "-~0", 0, 1},
             {10, "--5", 0, -2},
             {10, "++5", 0, -2},
         }) {
        Check(c, Number(c.text, c.radix));
    }
}

// Several rows are valid C that this syntax refuses, such as 1?2:3, which works once it is wrapped
// in VAL(). Plain assignment and ++ give -2, the other rows 1.
TEST_F(ExprTest, BadInput) {
    for (const Case& c : std::vector<Case>{
             {10, "1+", 0, 1},
             {10, "(1+2", 0, 1},
             {10, "#1", 0, 1},
             {10, "1 2", 0, 1},
             {10, "1=2", 0, -2},
             {10, "1+=2", 0, 1},
             {10, "1?2:3", 0, 1},
             {10, "1.5", 0, 1},
             {10, "*100", 0, 1},
             {16, "a[1]", 0, 1},
             {10, "\"x\"", 0, 1},
             {10, ")", 0, 1},
             {10, "1;", 0, 1},
             {10, "3 % ,", 0, 1},
             {10, ".main", 0, 1},
             {10, "?1", 0, 1},
             {10, "VAL(1", 0, 1},
             {10, "1++", 0, -2},
         }) {
        Check(c, Number(c.text, c.radix));
    }
}

// A text that ends in an operator is read to its end and no further: each is
// held in a buffer of its own length, so that the sanitizer sees a read past it.
TEST_F(ExprTest, TextEndingInAnOperatorIsNotReadPastItsEnd) {
    for (const char* text : {"1+1+1+", "0&4&&2[2&&2[4&&", "1<<", "2||", "_r1-", "VAL(1+"}) {
        SCOPED_TRACE(text);
        // The count includes the NUL, so the terminator is the last byte of the allocation and the
        // next one is already outside it.
        const std::size_t n = std::strlen(text) + 1;
        const std::unique_ptr<char[]> exact(new char[n]);
        std::memcpy(exact.get(), text, n);
        g_engineError = 0;
        const char* cursor = exact.get();
        ExprEvalNumber(cursor);
        EXPECT_NE(g_engineError, 0);
        TypedValue result;
        // Cleared again, so that the second evaluator does not start with the first one's error.
        g_engineError = 0;
        EXPECT_NE(ExprEvaluate(result, 0, exact.get(), false), 0);
    }
}

// An operand that would begin at the end of the text (behind a last
// operator) is a syntax error, read without a look past the text's NUL: the
// command-mode fuzz target found the over-read. The texts are longer than a
// short string, so that they are allocations of their own.
TEST_F(ExprTest, AnOperandAtTheEndOfTheTextIsNotReadPastIt) {
    for (const char* text : {"@1111111111111+1+", "0x1000000000000000-", "1000000000000000*("}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Number(text, 16).error, 1);
    }
}

// The cursor is passed by reference and left on the first character that is not part of the
// expression, so a caller can go on parsing from there.
TEST_F(ExprTest, CursorStopsBehindTheExpression) {
    const std::string text = "12+1)rest";
    const char* cursor = text.c_str();
    ExprSetEngineWordsForTest(10, 0);
    EXPECT_EQ(ExprEvalNumber(cursor), 13u);
    EXPECT_STREQ(cursor, ")rest");
}

TEST_F(ExprTest, ErrWordGivesTheLastError) {
    ExprSetEngineWordsForTest(10, 34);
    const char* text = "__ERR__+1";
    EXPECT_EQ(ExprEvalNumber(text), 35u);
    EXPECT_EQ(g_engineError, 0);
    const char* run = "__RUN__";
    EXPECT_EQ(ExprEvalNumber(run), 0u);
    // The last error is a signed 16-bit word and must be sign-extended: as 0xFFFE it would not
    // equal the 32-bit value of -2.
    ExprSetEngineWordsForTest(10, -2);
    const char* negative = "__ERR__==-2";
    EXPECT_EQ(ExprEvalNumber(negative), 1u);
    // A name that merely begins like the word is no word.
    Check({10, "__ERR__X", 0, 1}, Number("__ERR__X", 10));
}

// The text inside the parentheses follows the C rules whatever the radix: VAL(10) is 10 at radix
// 16, VAL(010) is octal, and -1/2 is a signed 0. An inner error comes out unchanged, as -2 does
// for 1=2.
TEST_F(ExprTest, ValEvaluatesACExpression) {
    for (const Case& c : std::vector<Case>{
             {16, "VAL(1?2:3)", 2},
             {16, "val(0?4:5)+1", 6},
             {16, "VAL(10)", 10},
             {16, "VAL(010)", 8},
             {16, "VAL(-1/2)", 0},
             {16, "VAL(1=2)", 0, -2},
         }) {
        Check(c, Number(c.text, c.radix));
    }
}

// The radix column only labels the trace here, since C() takes no radix. Conditionals group to the
// right: 0?1:0?5:6 is 0?1:(0?5:6), hence 6. Comparison is signed, so -1<1 is 1, where
// ExprEvalNumber gives 0.
TEST_F(ExprTest, CModeNumbersAndConditional) {
    for (const Case& c : std::vector<Case>{
             {10, "10+0x10", 26},
             {10, "010", 8},
             {10, "1?2:3", 2},
             {10, "0?2:3", 3},
             {10, "0?1:0?5:6", 6},
             {10, "1?0?7:8:9", 8},
             {10, "-1/2", 0},  // signed, as C divides ints
             {10, "10/0", 0},
             {10, "1?2", 0, 1},
             {10, "abc", 0, 1},
             {10, "(1+2", 0, 1},
             {10, "sizeof 1", 4},  // an untyped number is an int
             {10, "sizeof(1L)", 4},
             {10, "-1<1", 1},
             {10, "1=2", 0, -2},
             {10, "'A'", 65},
         }) {
        Check(c, C(c.text));
    }
    Check({10, "1=2", 0, 1}, C("1=2", true));  // allowed, but 1 is no lvalue
}

// One operand with an L suffix is enough to make the sum a kTypeInt; without one it stays untyped.
// The result of ! is a kTypeInt even for an untyped operand.
TEST_F(ExprTest, CModeResultTypes) {
    TypedValue result;
    ExprEvaluate(result, 0, "1+2", false);
    EXPECT_EQ(result.type, kTypeUntyped);
    EXPECT_EQ(result.flags, kValueLoaded);
    ExprEvaluate(result, 0, "1+2L", false);
    EXPECT_EQ(result.type, kTypeInt);
    ExprEvaluate(result, 0, "0x10L", false);
    EXPECT_EQ(result.type, kTypeInt);
    EXPECT_EQ(result.value, 16u);
    ExprEvaluate(result, 0, "!5", false);
    EXPECT_EQ(result.type, kTypeInt);
}

// Registers and memory words through the target side's entry points.
std::vector<std::uint32_t> g_reads;
// Gives the cell number of a register, or -1 for an unknown name. Cells 0 to 31 are R0 to R31, SP
// is another name for cell 3, and PC is cell 32.
int RegisterCell(std::string_view name) {
    std::string upper;
    // The cast is needed because toupper is undefined for negative values other than EOF, and a
    // plain char may be negative.
    for (const char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "PC") return 32;
    if (upper == "SP") return 3;
    if (upper.size() >= 2 && upper[0] == 'R') {
        const int n = std::stoi(upper.substr(1));
        return n <= 31 ? n : -1;
    }
    return -1;
}
// Logs 0x1000 plus the cell, to keep register reads apart from the low memory addresses in the
// same list: R10 is logged as 0x100A and PC as 0x1020. The value is the cell times 0x10, so _r10+4
// is 0xA4.
std::uint32_t RegisterValue(int cell) {
    g_reads.push_back(0x1000 + static_cast<std::uint32_t>(cell));
    return cell == 32 ? 0x2000 : static_cast<std::uint32_t>(cell) * 0x10;
}
// A word holds its own address plus one, which makes nested reads traceable: *(*10) reads 0x10,
// gets 0x11, reads that and gives 0x12.
std::uint32_t ReadWord(std::uint32_t address) {
    g_reads.push_back(address);
    return address + 1;
}

TEST_F(ExprTest, RegistersAndMemoryWordsAndTheBranchNotTaken) {
    g_exprTarget = {RegisterCell, RegisterValue, ReadWord};
    struct ReadCase {
        const char* text;
        std::uint32_t value;
        std::vector<std::uint32_t> reads;
    };
    // Comparing the reads shows what the value alone cannot: 0&&*200 must not touch memory, and a
    // conditional must read just the register of the branch it takes.
    for (const ReadCase& c : std::vector<ReadCase>{
             {"_PC", 0x2000, {0x1020}},
             {"_r10+4", 0xA4, {0x100A}},
             {"_sp", 0x30, {0x1003}},
             {"*100+1", 0x102, {0x100}},
             {"0&&*200", 0, {}},
             {"1||*200", 1, {}},
             {"1&&*200", 1, {0x200}},
             {"VAL(1?_R1:_R2)", 0x10, {0x1001}},
             {"VAL(0?_R1:_R2)", 0x20, {0x1002}},
             {"*(*10)", 0x12, {0x10, 0x11}},
         }) {
        SCOPED_TRACE(c.text);
        // The log is global and would otherwise still hold the previous row's reads.
        g_reads.clear();
        const Outcome got = Number(c.text, 16);
        EXPECT_EQ(got.error, 0);
        EXPECT_EQ(got.value, c.value);
        // Every evaluation first reads the PC as its scope.
        std::vector<std::uint32_t> expected{0x1020};
        expected.insert(expected.end(), c.reads.begin(), c.reads.end());
        EXPECT_EQ(g_reads, expected);
    }
    Check({16, "_R99", 0, 1}, Number("_R99", 16));
}

TEST_F(ExprTest, NumberScanningIgnoresTheHostLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale call may overwrite the string that was
    // returned.
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
    Check({16, "0xfi", 0, 1}, Number("0xfi", 16));
    Check({16, "abcdef", 0xABCDEF}, Number("abcdef", 16));
    Check({10, "1234567", 1234567}, Number("1234567", 10));
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
