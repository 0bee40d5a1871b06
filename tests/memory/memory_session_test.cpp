// The memory commands' hand checks typed into a whole session, as a user
// types them in line mode.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "loader/fixture_files.h"
#include "support/session.h"
#include "symbols/watch_list.h"

namespace {

using Lines = std::vector<std::string>;

TEST(MemorySession, HandChecks) {
    Session s;
    s.Type("N 16");  // past the banner
    std::vector<uint8_t> bytes(16);
    for (uint8_t i = 0; i < 16; ++i) bytes[i] = i;
    s.Board().GetBus().Load(0x03E00000, bytes);
    EXPECT_EQ(s.Type("D 3E00000"),
              (Lines{">D 3E00000", "03e00000  00 01 02 03 04 05 06 07  08 09 0a 0b 0c 0d 0e 0f  ................"}));
    EXPECT_EQ(s.Type("D 1000,FFF"), (Lines{">D 1000,FFF", " アドレス指定が誤りです"}));
    EXPECT_EQ(s.Type("FB 3E02000,3E020FF,'AB'"), (Lines{">FB 3E02000,3E020FF,'AB'"}));
    EXPECT_EQ(s.Type("DA 3E02000,3E0201F"),
              (Lines{">DA 3E02000,3E0201F", "03e02000  ABABABABABABABABABABABABABABABAB"}));
    EXPECT_EQ(s.Type("FB 2000,20FF,'AB'"), (Lines{">FB 2000,20FF,'AB'", " Ｖｅｒｉｆｙエラー"}));
    EXPECT_EQ(s.Type("C 3E02000,3E02003,3E02001"),
              (Lines{">C 3E02000,3E02003,3E02001", " Ｃｏｍｐａｒｅ 開始", "03e02000  41  42  03e02001 ",
                     "03e02001  42  41  03e02002 ", "03e02002  41  42  03e02003 ", "03e02003  42  41  03e02004 ",
                     " Ｃｏｍｐａｒｅ 終了"}));
    EXPECT_EQ(s.Type("PIW 1001"), (Lines{">PIW 1001", " アドレス指定が誤りです"}));
    s.Type("WR image.s,3E02000,3E0200F");
    s.Type("F 3E02000,3E0200F,0");
    const Lines read = s.Type("RD image.s");
    EXPECT_EQ(read.back(), "Complete: 03e02000-03e0200f") << read.back();
    EXPECT_EQ(s.Type("D 3E02000")[1].substr(10, 6), "41 42 ");
}

// A memory watch's text begins with its address: a name or a number that
// begins with a unit letter (B, W, D, S, L) keeps that letter, and the unit
// and the values per line are the dump's.
TEST(MemorySession, MemoryWatchesKeepTheFirstLetterOfTheirAddress) {
    Session s;
    s.Type("N 16");
    s.Type("L " + FixturePath("demo-O0"));
    s.Type("Y");
    for (const char* line : {"W samples", "W B0", "W D000"}) EXPECT_EQ(s.Type(line), Lines{std::string(">") + line});
    s.Type("DW 3E00000,,4");
    EXPECT_EQ(s.Type("W sensors"), Lines{">W sensors"});
    const auto watch = [](std::size_t n) {
        char text[256] = {};
        EngFormatWatch(text, sizeof text, n);
        return std::string(text);
    };
    EXPECT_EQ(watch(0).substr(0, 14), " 1| 03e00630  ");  // samples
    EXPECT_EQ(watch(1).substr(0, 14), " 2| 000000b0  ");
    EXPECT_EQ(watch(2).substr(0, 14), " 3| 0000d000  ");
    // sensors in the dump's unit W, eight values as a DW line without a count.
    EXPECT_EQ(watch(3).substr(0, 54), " 4| 03e005dc  7401 6d65 0070 0000  fffb 0000 0000 0000");
    // A bad address is told once, by the dump's own scanner.
    EXPECT_EQ(s.Type("W zzz"), (Lines{">W zzz", " アドレス指定が誤りです"}));
}

}  // namespace
