// Variables the compiler describes by their value alone (DW_AT_const_value,
// as GCC writes "static const int x = 203" even unoptimised): demo-O0 with one
// more unit behind its own, over the start-up code no unit of demo covers.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/loader/demo_with_unit.h"
#include "tests/loader/load_fixture.h"

namespace {

using demo_with_unit::Bytes;
using demo_with_unit::EntryOffset;
using demo_with_unit::Put;
using demo_with_unit::PutText;

constexpr std::uint32_t kUnitStart = 0x3E00000;
constexpr std::uint32_t kUnitEnd = 0x3E00040;
constexpr std::uint32_t kFunctionEnd = 0x3E00038;

// 1 unit with its code range, 2 base type, 3 variable with a 2-byte value, 4
// function, 5 variable with a signed LEB128 value, 6 variable with its value
// as a block of bytes.
const Bytes kAbbrevs = {
    1, 0x11, 1, 0x03, 0x08, 0x11, 0x01, 0x12, 0x01, 0, 0,  //
    2, 0x24, 0, 0x03, 0x08, 0x0B, 0x0B, 0x3E, 0x0B, 0, 0,  //
    3, 0x34, 0, 0x03, 0x08, 0x49, 0x13, 0x1C, 0x05, 0, 0,  //
    4, 0x2E, 1, 0x03, 0x08, 0x11, 0x01, 0x12, 0x01, 0, 0,  //
    5, 0x34, 0, 0x03, 0x08, 0x49, 0x13, 0x1C, 0x0D, 0, 0,  //
    6, 0x34, 0, 0x03, 0x08, 0x49, 0x13, 0x1C, 0x0A, 0, 0,  //
    0,
};

// "consts.c" { int; static const int limit = 203; static const int mask =
// 0x12345678 (as its four bytes); edge() { static const int step = -7; } }.
Bytes Entries() {
    Bytes e;
    e.push_back(1);
    PutText(e, "consts.c");
    Put(e, kUnitStart, 4);
    Put(e, kUnitEnd, 4);
    const std::uint32_t type = EntryOffset(e);
    e.push_back(2);
    PutText(e, "int");
    e.insert(e.end(), {4, 5});
    e.push_back(3);
    PutText(e, "limit");
    Put(e, type, 4);
    Put(e, 203, 2);
    e.push_back(6);
    PutText(e, "mask");
    Put(e, type, 4);
    e.insert(e.end(), {4, 0x78, 0x56, 0x34, 0x12});
    e.push_back(4);
    PutText(e, "edge");
    Put(e, kUnitStart, 4);
    Put(e, kFunctionEnd, 4);
    e.push_back(5);
    PutText(e, "step");
    Put(e, type, 4);
    e.push_back(0x79);  // -7
    e.push_back(0);
    e.push_back(0);
    return e;
}

class DwarfConstants : public LoadFixture {
protected:
    void SetUp() override {
        LoadFixture::SetUp();
        const Bytes elf = demo_with_unit::Image(Entries(), kAbbrevs);
        ASSERT_FALSE(elf.empty());
        std::ofstream("consts.elf", std::ios::binary)
            .write(reinterpret_cast<const char*>(elf.data()), static_cast<std::streamsize>(elf.size()));
        Line("L consts.elf");
        ASSERT_EQ(g_ldLoadError, 0u) << Output();
        Line("N 16");
        Output();
    }
};

// File-level and function-level, seen from main and from inside the function.
TEST_F(DwarfConstants, AVariableGivenByItsValueShowsThatValue) {
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"? limit", "\n(int ) 203 (0xCB)"},
        {"? limit+1", "\n(int ) 204 (0xCC)"},
        {"? mask", "\n(int ) 305419896 (0x12345678)"},
        {"? step,3E00010", "\n(int ) -7 (0xFFFFFFF9)"},
    };
    for (const auto& c : cases) {
        Line(c.line);
        EXPECT_EQ(Output(), c.shown) << c.line;
    }
}

}  // namespace
