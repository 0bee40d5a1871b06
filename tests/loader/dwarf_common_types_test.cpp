// DWARF 2 entries that stand for a type of the common type table (code
// 0x1FFFFF and a four-byte type number): demo-O0 with one more unit behind its
// own, whose variable and struct member refer to such an entry, loaded with a
// common type file beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/type_ops.h"
#include "tests/loader/common_types_writer.h"
#include "tests/loader/demo_with_unit.h"
#include "tests/loader/load_fixture.h"
#include "tests/loader/program_snapshot.h"

namespace {

namespace ct = common_types;
using demo_with_unit::Bytes;
using demo_with_unit::EntryOffset;
using demo_with_unit::Put;
using demo_with_unit::PutText;

constexpr const char* kBadFormat = "デバッグ情報のフォーマットが不正です";

// The added unit's abbreviations: 1 unit, 2 static variable, 3 struct, 4
// member, 5 external variable.
const Bytes kAbbrevs = {
    1, 0x11, 1, 0x03, 0x08, 0,    0,                                   //
    2, 0x34, 0, 0x03, 0x08, 0x49, 0x13, 0x02, 0x0A, 0,    0,           //
    3, 0x13, 1, 0x03, 0x08, 0x0B, 0x0B, 0,    0,                       //
    4, 0x0D, 0, 0x03, 0x08, 0x49, 0x13, 0x38, 0x0A, 0,    0,           //
    5, 0x34, 0, 0x03, 0x08, 0x49, 0x13, 0x3F, 0x0C, 0x02, 0x0A, 0, 0,  //
    0,
};

struct AddedUnit {
    std::uint32_t commonType = ct::kDivPair;
    std::uint32_t address = 0;  // of demo's samples, which both variables overlay
    bool cutNumber = false;     // the unit ends two bytes into the type number
};

// One unit: "shared.c" { common type; struct box { <common> inner; };
// extern <common> samples; static struct box boxed; }.
Bytes Entries(const AddedUnit& u) {
    Bytes e;
    e.push_back(1);
    PutText(e, "shared.c");
    const auto common = EntryOffset(e);
    e.insert(e.end(), {0xFF, 0xFF, 0x7F});
    Put(e, u.commonType, u.cutNumber ? 2 : 4);
    if (!u.cutNumber) {
        const auto box = EntryOffset(e);
        e.push_back(3);
        PutText(e, "box");
        e.push_back(8);
        e.push_back(4);
        PutText(e, "inner");
        Put(e, common, 4);
        e.insert(e.end(), {2, 0x23, 0});
        e.push_back(0);
        for (const auto& [name, type] : {std::pair{"samples", common}, std::pair{"boxed", box}}) {
            const bool external = type == common;
            e.push_back(external ? 5 : 2);
            PutText(e, name);
            Put(e, type, 4);
            if (external) e.push_back(1);
            e.insert(e.end(), {5, 0x03});
            Put(e, u.address, 4);
        }
        e.push_back(0);
    }
    return e;
}

class DwarfCommonTypes : public LoadFixture {
protected:
    void SetUp() override {
        LoadFixture::SetUp();
        unsetenv("GCC_ELF_TBL");
        ct::SampleCommonTypes();
        std::filesystem::create_directories("beside");
        ct::WriteImage("beside/__elfcom.elf", ct::ImageOfStore());
        SymResetDatabase();
        Load("demo-O0");
        samples_ = PublicAddress("_samples");
        ASSERT_NE(samples_, 0xFFFFFFFFu);
    }
    void TearDown() override {
        unsetenv("GCC_ELF_TBL");
        LoadFixture::TearDown();
    }
    // demo-O0 with the unit behind its own, as beside/shared.elf; L of it; the output.
    std::string LoadWith(AddedUnit u) {
        u.address = samples_;
        const Bytes elf = demo_with_unit::Image(Entries(u), kAbbrevs);
        EXPECT_FALSE(elf.empty());
        std::ofstream("beside/shared.elf", std::ios::binary)
            .write(reinterpret_cast<const char*>(elf.data()), static_cast<std::streamsize>(elf.size()));
        Line("L beside/shared.elf");
        return Output();
    }
    static TypeNumber PublicType(const char* name) {
        const std::uint32_t n = SymFindPublic(name, kSymModeDefault);
        EXPECT_NE(n, 0u) << name;
        return n ? SymPublicRecord(n - 1)->type : kTypeNoneAlt;
    }
    static TypeNumber ScopeType(const char* name) {
        for (std::uint32_t i = 0; i < SymScopeCount(); ++i) {
            const ScopeRecord* r = SymScopeRecord(i);
            if (r->kind == kScopeStatic && HandleText(r->name) == name) return r->type;
        }
        ADD_FAILURE() << "no static " << name;
        return kTypeNoneAlt;
    }
    std::uint32_t samples_ = 0;
};

TEST_F(DwarfCommonTypes, ReferencesReachTheCommonType) {
    const std::string out = LoadWith({});
    ASSERT_EQ(g_ldLoadError, 0u) << out;
    ASSERT_EQ(g_ldFirstProgramType, kTypeTableBase + ct::kSampleTypes);
    const TypeNumber pair = PublicType("samples");
    EXPECT_EQ(ValTypeTextOf(pair), "(struct div_pair )");
    EXPECT_EQ(ValSizeOfType(pair), 8u);
    EXPECT_GE(pair, g_ldFirstProgramType) << "the entry's own type is the program's";
    const TypeNumber boxed = ScopeType("boxed");
    EXPECT_EQ(ValTypeTextOf(boxed), "(struct box )");
    EXPECT_EQ(ValSizeOfType(boxed), 8u);

    Bus().Write32(samples_, 7);
    Bus().Write32(samples_ + 4, 3);
    Line("? samples");
    const std::string shown = Output();
    EXPECT_NE(shown.find("(struct div_pair ) @"), std::string::npos) << shown;
    EXPECT_NE(shown.find("{quot=7,rem=3}"), std::string::npos) << shown;
}

// The table's numbers lie below the program's first type: that number itself
// is the program's, and is refused like every one above it; so is a number
// that the unit cuts short.
TEST_F(DwarfCommonTypes, NumbersFromTheFirstProgramTypeOnAndCutNumbersAreRefused) {
    const struct {
        const char* what;
        AddedUnit unit;
    } cases[] = {
        {"the first program type", {kTypeTableBase + ct::kSampleTypes}},
        {"above it", {kTypeTableBase + ct::kSampleTypes + 1}},
        {"far above it", {0xFFFFFFFF}},
        {"cut by the unit's end", {ct::kDivPair, 0, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = LoadWith(c.unit);
        EXPECT_NE(out.find(kBadFormat), std::string::npos) << out;
        EXPECT_EQ(g_ldLoadError, 1u);
        ExpectDatabaseEmptyAndReusable("demo-O0");
    }
    // The last number below the first program type is taken.
    EXPECT_EQ(g_ldLoadError, 0u);
    LoadWith({ct::kSizeT});
    EXPECT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(ValResolveTypedef(PublicType("samples")), kBuiltinUint);
}

}  // namespace
