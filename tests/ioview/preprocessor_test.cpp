// The definition-file preprocessor as text to text: one output line, ended by
// CR LF, for every source line.
#include <gtest/gtest.h>

#include <string>

#include "ioview/core/io_preprocessor.h"
#include "support/test_name.h"

namespace {

struct Output {
    std::string text;
    std::uint32_t errorLine = 0;
};

Output Preprocess(const std::string& source) {
    IoPpOpen(source);
    IoPpPredefine("R850IZA1 1");
    IoPpPredefine("CPUID_0020 1");
    IoPpProcess();
    Output out{IoPpOutput(), IoPpErrorLine()};
    IoPpClose();
    return out;
}

TEST(IoPreprocessor, ConditionalsKeepTheTakenGroupAndEveryLine) {
    const Output out = Preprocess("a\r\n#if 0\r\nb\r\n#elif 1\r\nc\r\n#else\r\nd\r\n#endif\r\ne\r\n");
    EXPECT_EQ(out.text, "a\r\n// #if 0\r\n\r\n// #elif 1\r\nc\r\n// #else\r\n\r\n// #endif\r\ne\r\n");
    EXPECT_EQ(out.errorLine, 0u);
}

TEST(IoPreprocessor, LineEndsAndTheEndOfTheSource) {
    // Line feeds are dropped, a last line without its end counts, and a
    // Ctrl-Z ends the source even when more bytes follow.
    EXPECT_EQ(Preprocess("a\nb\rc").text, "ab\r\nc\r\n");
    EXPECT_EQ(Preprocess("a\r\nb\x1A"
                         "c\r\nd\r\n")
                  .text,
              "a\r\nb\r\n");
    EXPECT_EQ(Preprocess("").text, "");
}

struct Condition {
    const char* source;
    const char* kept;  // the second output line
    bool error;
};

class IoPpCondition : public testing::TestWithParam<Condition> {};

TEST_P(IoPpCondition, TakesOrLeaves) {
    const Condition& c = GetParam();
    const Output out = Preprocess(std::string(c.source) + "\r\nX\r\n#endif\r\n");
    // The directive as a comment line, or copied for the parser when it failed.
    const std::size_t first = out.text.find("\r\n") + 2;
    EXPECT_EQ(out.text.substr(0, first - 2), (c.error ? "" : "// ") + std::string(c.source));
    EXPECT_EQ(out.text.substr(first, out.text.find("\r\n", first) - first), c.kept) << c.source;
    EXPECT_EQ(out.errorLine != 0, c.error) << c.source;
    // Whatever the directive, three lines in, three lines out.
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = out.text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IoPpCondition,
    testing::Values(Condition{"#if 010 == 8 && 'AB' == 0x4142", "X", false},
                    Condition{"#if ifdef_not_defined", "", false}, Condition{"#if", "", false},
                    Condition{"#ifdef R850IZA1", "X", false}, Condition{"#ifndef R850IZA1", "", false},
                    Condition{"#if CPUID_0020", "X", false}, Condition{"#if CPUID_0030", "", false},
                    Condition{"#if (1 + 2) * 3 == 9 && -1 == 0xFFFFFFFF && 1 << 33 == 2", "X", false},
                    Condition{"#if 7 / 2 == 3 && 7 % 4 == 3 && 0x80000000 > 1 && !0 && ~0 == 0xFFFFFFFF", "X", false},
                    Condition{"#if '\\n' == 10 && '\\x41' == 65 && '\\101' == 65", "X", false},
                    Condition{"#if 1 ) garbage", "X", false}, Condition{"#if 1 2", "", true},
                    Condition{"#if 1 / 0", "", true}, Condition{"#if 5 % 0", "", true}, Condition{"#if (1", "", true},
                    Condition{"#if 1 = 1", "", true}, Condition{"#if 0x", "", true}),
    [](const testing::TestParamInfo<Condition>& param) { return TestName(param.param.source); });

TEST(IoPreprocessor, DefinesAndLookups) {
    const Output out = Preprocess(
        "#define EMPTY\r\n#ifdef EMPTY\r\nA\r\n#endif\r\n#if EMPTY\r\nB\r\n#endif\r\n"
        "#define TWO 1 + 1 // two\r\n#if TWO == 2\r\nC\r\n#endif\r\n");
    EXPECT_EQ(out.text,
              "// #define EMPTY\r\n// #ifdef EMPTY\r\nA\r\n// #endif\r\n// #if EMPTY\r\n\r\n// #endif\r\n"
              "// #define TWO 1 + 1 // two\r\n// #if TWO == 2\r\nC\r\n// #endif\r\n");
}

TEST(IoPreprocessor, StrayElseAndEndifAndOtherWords) {
    // An endif without its if does nothing; an else without one makes the rest inactive.
    EXPECT_EQ(Preprocess("#endif\r\na\r\n#else\r\nb\r\n").text, "// #endif\r\na\r\n// #else\r\n\r\n");
    // Another word is an ordinary line, copied for the parser to refuse; "@#" loses its '@'.
    EXPECT_EQ(Preprocess("#pragma x\r\n  @#if\r\n").text, "#pragma x\r\n  #if\r\n");
}

TEST(IoPreprocessor, NestedInactiveRegionsNeverWake) {
    EXPECT_EQ(Preprocess("#if 0\r\n#if 1\r\na\r\n#else\r\nb\r\n#endif\r\n#else\r\nc\r\n#endif\r\n").text,
              "// #if 0\r\n\r\n\r\n\r\n\r\n\r\n// #else\r\nc\r\n// #endif\r\n");
}

// The limits the preprocessor sets: each is error 3 on its line, never a
// write past a buffer, and the line count stays.
TEST(IoPreprocessor, LimitsAreErrorsOnTheirLine) {
    const std::string longLine(1024, 'a');
    Output out = Preprocess("ok\r\n" + std::string(1023, 'b') + "\r\n" + longLine + "\r\n");
    EXPECT_EQ(out.errorLine, 3u);
    EXPECT_EQ(out.text, "ok\r\n" + std::string(1023, 'b') + "\r\n\r\n");

    std::string nested;
    for (int i = 0; i < 99; ++i) nested += "#if 1\r\n";
    out = Preprocess(nested + "x\r\n");
    EXPECT_EQ(out.errorLine, 99u);

    // 98 symbols after the two predefined ones fill the table; the 99th define fails.
    std::string defines;
    for (int i = 0; i < 99; ++i) defines += "#define S" + std::to_string(i) + " 1\r\n";
    out = Preprocess(defines);
    EXPECT_EQ(out.errorLine, 99u);

    // Names past 8192 bytes (with their NULs and the predefined ones).
    defines.clear();
    for (int i = 0; i < 9; ++i) defines += "#define " + std::string(1000, static_cast<char>('a' + i)) + " 1\r\n";
    out = Preprocess(defines);
    EXPECT_EQ(out.errorLine, 9u);
}

}  // namespace
