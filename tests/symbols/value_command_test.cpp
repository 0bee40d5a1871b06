#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "term/line_mode.h"

namespace {

// Runs the engine in line mode over the typed lines; returns what it printed.
std::string Session(const std::string& input) {
  // The engine starts the target from the configuration file in the current directory.
  const std::filesystem::path kept = std::filesystem::current_path();
  const std::filesystem::path dir = ::testing::TempDir() + "/veldran_value_command";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::ofstream("DEZA850ZIV1E.CFG") << "MAP 3E00000,3E7FFFF\r\n";
  std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  RunLineMode(in, out, stderr);
  std::fclose(in);
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  std::filesystem::current_path(kept);
  std::filesystem::remove_all(dir);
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
            ">? (1+2\n Ｃの変数が見つかりません\n"
            ">? 1=2\n 副作用のある演算子は使用できません\n"
            ">VAL 1=2\n Ｃの変数が見つかりません\n"  // allowed, but 1 is no variable
            ">?\n"
            ">? 0x10,zz\n アドレス指定が誤りです\n"
            ">\n");
}

}  // namespace
