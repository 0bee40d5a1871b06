/*
 * Checks the listings that the X command prints from the symbol database: scope records, type
 * strings, line tables and publics. Each test starts from a newly initialised database holding one
 * public, adds its own entries, then passes an argument string to ListX, which runs the command
 * and returns the characters it sent to the window capture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/command_cursor.h"
#include "engine/console_routing.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_commands.h"
#include "symbols/symbol_database.h"
#include "symbols/type_string.h"
#include "symbols/type_table.h"

namespace {

// At namespace scope because the capture callback has no captures of its own; cleared for each
// listing so that texts don't run together.
std::string g_listed;

// What X prints for the arguments, lines collected as the window side would.
std::string ListX(const char* arguments) {
    std::strcpy(g_commandBuffer.data(), arguments);
    g_commandCursor = g_commandBuffer.data();
    g_listed.clear();
    g_consoleRouting.windowLineCapture = [](int c) { g_listed += static_cast<char>(c); };
    SymCmdX();
    g_consoleRouting.windowLineCapture = nullptr;
    return g_listed;
}

class XListings : public ::testing::Test {
protected:
    void SetUp() override {
        SymInitDatabase(4);
        ASSERT_EQ(SymAddPublic("main", 0x3E00100, 2), 0);
        SymSortIndex();
    }
};

TEST_F(XListings, ScopeRecordsByKind) {
    // File and block records print c:0 although they hold 7, while the frame record keeps its 202.
    // The end record prints zeros for its fives and drops its name.
    const ScopeRecord records[] = {
        {kScopeFile, 0x1000, 7, 0x100, 0, SymMakeName("A.C"), 0},
        {kScopeBlock, 0x1000, 7, 0x20, 0, 1, 0},
        {kScopeFrame, 0xFFFFFFFC, 0x202, 0, 0, SymMakeName("x"), 0},
        {kScopeEnd, 5, 5, 5, 5, SymMakeName("gone"), 0},
    };
    for (const ScopeRecord& r : records) ASSERT_EQ(SymAddScopeRecord(r), 0);
    EXPECT_EQ(ListX("%%LOCAL%%"),
              "\n   0 t:1        c:0        s:100  n:0     00001000 A.C"
              "\n   1    t:2     c:0        s:20   n:0     00001000 "
              "\n   2        t:4 c:202      s:0    n:0     FFFFFFFC x"
              "\n   3    t:ff    c:0        s:0    n:0     00000000 ");
}

TEST_F(XListings, TypeStringsShowTheirFirst32Bytes) {
    TypeStringBuilder b;
    // 5 leading bytes, the 25 characters of the name and the first 2 bytes of the reference make
    // the 32 shown; ".." stands for the other 8 of 40.
    b.Byte(kTypeKindStruct).Size(4).Count(1).Name("cut_off_after_32_bytes_xx").Ref(2).Name("m").Offset(0);
    ASSERT_EQ(b.Length(), 40u);
    SymAppendType(b.Bytes());
    // Defining entry 2 straight after entry 0 leaves a gap, which is listed as NULL.
    SymDefineType(kTypeTableBase + 2, TypeStringBuilder().Ref(2).Bytes());
    const std::string listed = ListX("%%CHAIN%%");
    EXPECT_EQ(listed,
              "\n00000200    40 79 20 01 82 19 63 75 74 5F 6F 66 66 5F 61 66 74 65 72 5F 33 32 5F 62 79 74 65 73 5F 78 "
              "78 83 02 .."
              "\n00000201 NULL"
              "\n00000202     5 83 02 00 00 00");
}

TEST_F(XListings, LineTablesByModule) {
    ASSERT_EQ(SymBeginModule("main.c", ""), 0);
    ASSERT_EQ(SymAddLine(10, 0x100), 0);
    ASSERT_EQ(SymAddLine(11, 0x104), 0);
    SymEndModule();
    EXPECT_EQ(ListX("%%LINE%%"), "\n MAIN.C\n\t00000100 10\n\t00000104 11");
}

TEST_F(XListings, PublicsMatchingAPattern) {
    // Both are defined after the fixture's sort, with no second sort, and must still be listed in
    // order around main.
    ASSERT_EQ(SymDefinePublic("_start", 0x3E00000, 0), 0);
    ASSERT_EQ(SymDefinePublic("mainloop", 0x3E00200, 0x46), 0);
    EXPECT_EQ(ListX("m*"), "\n03E00100 main\n03E00200 mainloop");
    EXPECT_EQ(ListX("%%GLOBAL%% ?ain*"), "\n03E00100 main CHAIN=2(00000002)\n03E00200 mainloop CHAIN=70(00000046)");
    EXPECT_EQ(ListX("*t"), "\n03E00000 _start");
    EXPECT_EQ(ListX(""), "\n03E00000 _start\n03E00100 main\n03E00200 mainloop");
}

}  // namespace
