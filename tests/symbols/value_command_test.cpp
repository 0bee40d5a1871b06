#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "term/line_mode.h"
#include "support/configured_directory.h"

namespace {

// Runs the engine in line mode over the typed lines; returns what it printed.
std::string Session(const std::string& input) {
    const ConfiguredDirectory configured;  // the engine starts the target from it
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    RunLineMode(in, out, stderr);
    std::fclose(in);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result.substr(result.find(">"));  // from the first prompt on
}

TEST(ValueCommand, PrintsNumbersAndReportsBadExpressions) {
    const std::string out = Session(
        "N 10\n? 10+0x10\nN 16\n? 10\n? -1\n?  7 >> 1\n? 1?2:3\nVAL 1+1\n? (1+2\n? 1=2\nVAL 1=2\n?\n? 0x10,zz\n");
    EXPECT_EQ(out,
              ">N 10\n"
              ">? 10+0x10\n(int ) 26 (0x1A)\n"
              ">N 16\n"
              ">? 10\n(int ) 10 (0xA)\n"
              ">? -1\n(int ) -1 (0xFFFFFFFF)\n"
              ">?  7 >> 1\n(int ) 3 (0x3)\n"
              ">? 1?2:3\n(int ) 2 (0x2)\n"
              ">VAL 1+1\n(int ) 2 (0x2)\n"
              ">? (1+2\n Ｃの式計算エラー\n"
              ">? 1=2\n 副作用のある演算子は使用できません\n"
              ">VAL 1=2\n Ｃの式計算エラー\n"  // allowed, but 1 is no variable
              ">?\n"
              ">? 0x10,zz\n アドレス指定が誤りです\n"
              ">\n");
}

}  // namespace
