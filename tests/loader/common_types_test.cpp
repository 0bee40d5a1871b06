// The common type table "__elfcom.elf": where it is looked for, a DWARF 2
// load with it beside the module or in GCC_ELF_TBL, and files that do not fit
// the store, each refused with the load's message and no trace in the database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "loader/common_types.h"
#include "symbols/type_ops.h"
#include "tests/loader/common_types_writer.h"
#include "tests/loader/load_fixture.h"
#include "tests/loader/program_snapshot.h"

namespace {

namespace ct = common_types;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kBadFormat = "デバッグ情報のフォーマットが不正です";
constexpr const char* kAreaFull = "デバッグ情報領域がいっぱいです";

class CommonTypes : public LoadFixture {
protected:
    void SetUp() override {
        LoadFixture::SetUp();
        unsetenv("GCC_ELF_TBL");
        ct::SampleCommonTypes();
        sample_ = ct::ImageOfStore();
        SymResetDatabase();
    }
    void TearDown() override {
        unsetenv("GCC_ELF_TBL");
        LoadFixture::TearDown();
    }
    // The fixture program copied into dir (made when missing); its new path.
    static std::string CopyProgram(const std::string& program, const std::string& dir) {
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + program + ".elf";
        std::filesystem::copy_file(FixturePath(program), path, std::filesystem::copy_options::overwrite_existing);
        return path;
    }
    std::string LoadPath(const std::string& path) {
        Line(("L " + path).c_str());
        return Output();
    }
    // The lowest table type any public symbol or scope record carries.
    static TypeNumber LowestProgramType() {
        TypeNumber lowest = kTypeNoneAlt;
        const auto take = [&](TypeNumber t) {
            if (TypeIsTable(t) && t < lowest) lowest = t;
        };
        for (std::uint32_t p = 0; p < SymPublicCount(); ++p) take(SymPublicRecord(p)->type);
        for (std::uint32_t i = 0; i < SymScopeCount(); ++i) take(SymScopeRecord(i)->type);
        return lowest;
    }
    static void ExpectSampleTypesByName() {
        EXPECT_EQ(ValTypeTextOf(ct::kDivPair), "(struct div_pair )");
        EXPECT_EQ(ValSizeOfType(ct::kDivPair), 8u);
        char tag[256] = "%%S";
        SymTypeTagName(tag, sizeof tag, ct::kDivPairT);
        EXPECT_STREQ(tag, "div_pair_t");
        EXPECT_EQ(ValTypeTextOf(ct::kCharPtr), "(char *)");
        EXPECT_EQ(ValResolveTypedef(ct::kSizeT), kBuiltinUint);
    }
    Bytes sample_;
};

TEST_F(CommonTypes, TheFileIsLookedForInGccElfTblElseBesideTheModule) {
    const struct {
        const char* env;  // null: unset; else as the host holds it (UTF-8)
        const char* loadPath;
        const char* expected;
    } cases[] = {
        {nullptr, "a/b/prog.elf", "a/b/__elfcom.elf"},
        {nullptr, "C:\\work\\prog.elf", "C:\\work\\__elfcom.elf"},
        {nullptr, "D:prog.elf", "D:__elfcom.elf"},
        {nullptr, "prog.elf", "__elfcom.elf"},
        {"tbl", "a/prog.elf", "tbl\\__elfcom.elf"},
        {"tbl/", "a/prog.elf", "tbl/__elfcom.elf"},
        {"tbl\\", "a/prog.elf", "tbl\\__elfcom.elf"},
        {"E:", "a/prog.elf", "E:__elfcom.elf"},
        // Code page 932: the second byte of ソ (0x83 0x5C) is no separator.
        {nullptr, "d\\\x83\x5C.elf", "d\\__elfcom.elf"},
        {nullptr, "\x83\x5C.elf", "__elfcom.elf"},
        {"\xE3\x82\xBD", "a/prog.elf", "\x83\x5C\\__elfcom.elf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadPath);
        if (c.env) {
            setenv("GCC_ELF_TBL", c.env, 1);
        } else {
            unsetenv("GCC_ELF_TBL");
        }
        EXPECT_EQ(LdCommonTypesPath(c.loadPath), c.expected);
    }
}

TEST_F(CommonTypes, ProgramTypesAreNumberedBehindTheTableAndStayTheSame) {
    const std::string plain = CopyProgram("types-O0", "plain");
    EXPECT_EQ(LoadPath(plain).find(kBadFormat), std::string::npos);
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot without = Take();
    const TypeNumber counterWithout = SymTypeCounter();
    const TypeNumber lowestWithout = LowestProgramType();
    ASSERT_GT(counterWithout, 0u);

    const auto expectWithTable = [&](const std::string& path) {
        LoadPath(path);
        ASSERT_EQ(g_ldLoadError, 0u);
        EXPECT_EQ(g_ldFirstProgramType, kTypeTableBase + ct::kSampleTypes);
        EXPECT_EQ(SymTypeCounter(), counterWithout + ct::kSampleTypes);
        EXPECT_EQ(LowestProgramType(), lowestWithout + ct::kSampleTypes);
        const Snapshot with = Take();
        EXPECT_EQ(with.publics, without.publics);
        EXPECT_EQ(with.scopes, without.scopes);
        EXPECT_EQ(with.lines, without.lines);
        ExpectSampleTypesByName();
    };
    {
        SCOPED_TRACE("beside the module");
        const std::string beside = CopyProgram("types-O0", "beside");
        ct::WriteImage("beside/__elfcom.elf", sample_);
        expectWithTable(beside);
    }
    {
        SCOPED_TRACE("in GCC_ELF_TBL, whose added '\\' names a directory");
        std::filesystem::create_directories("tbl");
        ct::WriteImage("tbl/__elfcom.elf", sample_);
        setenv("GCC_ELF_TBL", "tbl", 1);
        expectWithTable(plain);
    }
    {
        SCOPED_TRACE("GCC_ELF_TBL without the file: no error, types from 512 again");
        setenv("GCC_ELF_TBL", "nowhere", 1);
        LoadPath(CopyProgram("types-O0", "beside"));
        EXPECT_EQ(g_ldLoadError, 0u);
        EXPECT_EQ(g_ldFirstProgramType, kTypeTableBase);
        EXPECT_EQ(LowestProgramType(), lowestWithout);
        EXPECT_EQ(Take().publics, without.publics);
    }
}

// Names are engine text: a directory named in kana (one whose code page 932
// form has a '\\' as a second byte) is reached under its UTF-8 name, both as
// the module's directory and through GCC_ELF_TBL (set, as the host sets it, in UTF-8).
TEST_F(CommonTypes, KanaDirectoriesAreReachedUnderTheirHostNames) {
    const std::string utf8 = "\xE3\x82\xBD\xE8\xA1\xA8";  // "ソ表"
    const std::string cp932 = "\x83\x5C\x95\x5C";
    CopyProgram("types-O0", utf8);
    ct::WriteImage(utf8 + "/__elfcom.elf", sample_);
    LoadPath(cp932 + "/types-O0.elf");
    ASSERT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(g_ldFirstProgramType, kTypeTableBase + ct::kSampleTypes);
    ExpectSampleTypesByName();

    setenv("GCC_ELF_TBL", utf8.c_str(), 1);
    LoadPath(CopyProgram("types-O0", "plain"));
    ASSERT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(g_ldFirstProgramType, kTypeTableBase + ct::kSampleTypes);
}

// An appending load keeps the table and the types the first load gave.
TEST_F(CommonTypes, AnAppendingLoadDoesNotReadTheTableAgain) {
    const std::string beside = CopyProgram("types-O0", "beside");
    ct::WriteImage("beside/__elfcom.elf", sample_);
    LoadPath(beside);
    ASSERT_EQ(g_ldLoadError, 0u);
    const TypeNumber counter = SymTypeCounter();
    Line(("LA " + CopyProgram("demo-O0", "beside")).c_str());
    Output();
    EXPECT_EQ(g_ldLoadError, 0u);
    EXPECT_GT(SymTypeCounter(), counter);
    EXPECT_EQ(g_ldFirstProgramType, kTypeTableBase + ct::kSampleTypes);
    ExpectSampleTypesByName();
}

TEST_F(CommonTypes, FilesThatDoNotFitTheStoreAreRefusedWithoutATrace) {
    const SymTableCapacities capacity = SymCapacitiesFor(SymChunkLimit());
    const auto header = ct::PutLe;
    // One type page and block 2, which holds the sample's names and strings.
    ASSERT_EQ(sample_.size(), kLdCommonHeaderBytes + 2 * kSymPageBytes);
    const std::size_t slot0 = kLdCommonHeaderBytes;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
        const char* message;
    } cases[] = {
        {"truncated header", [](Bytes& f) { f.resize(100); }, kBadFormat},
        {"header without its unread tail", [](Bytes& f) { f.resize(kLdCommonHeaderBytes - 1); }, kBadFormat},
        {"truncated page", [](Bytes& f) { f.pop_back(); }, kBadFormat},
        {"type pages beyond the store",
         [&](Bytes& f) {
             header(f, 2, capacity.typePages + 1, 2);
             f.resize(kLdCommonHeaderBytes + (capacity.typePages + 2) * kSymPageBytes);
         },
         kAreaFull},
        {"pool blocks beyond the store",
         [&](Bytes& f) {
             header(f, 12, capacity.poolBlocks + 1, 2);
             f.resize(kLdCommonHeaderBytes + (capacity.poolBlocks) * kSymPageBytes);
         },
         kAreaFull},
        {"other slots per page", [&](Bytes& f) { header(f, 4, 4096, 2); }, kBadFormat},
        {"pool fill beyond a page", [&](Bytes& f) { header(f, 10, kSymPageBytes + 1, 2); }, kBadFormat},
        {"type page fill beyond a page", [&](Bytes& f) { header(f, 0, kSymPageBytes + 1, 2); }, kBadFormat},
        {"type counter beyond the pages", [&](Bytes& f) { header(f, 6, kSymTypeSlotsPerPage + 1, 4); }, kBadFormat},
        {"a type in the engine's own block", [&](Bytes& f) { header(f, slot0, 0x00010010, 4); }, kBadFormat},
        {"a type in a block the file lacks", [&](Bytes& f) { header(f, slot0, 0x00040000, 4); }, kBadFormat},
        {"a type behind the newest block's fill", [&](Bytes& f) { header(f, 10, 4, 2); }, kBadFormat},
        {"a type running past its block's end",
         [&](Bytes& f) {
             header(f, 10, kSymPageBytes, 2);
             header(f, slot0, 0x00027FFE, 4);
             f[kLdCommonHeaderBytes + kSymPageBytes + 0x7FFE] = 0x85;
             f[kLdCommonHeaderBytes + kSymPageBytes + 0x7FFF] = 0x00;
         },
         kBadFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = sample_;
        c.spoil(file);
        const std::string beside = CopyProgram("types-O0", "beside");
        ct::WriteImage("beside/__elfcom.elf", file);
        const std::string out = LoadPath(beside);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(g_ldLoadError, 1u);
        EXPECT_EQ(SymTypeCounter(), 0u);
        EXPECT_EQ(SymPublicCount(), 0u);
        EXPECT_EQ(SymScopeCount(), 0u);

        // The same bytes taken in directly leave the type table and the pool as they were.
        SymResetDatabase();
        const std::uint16_t blocks = SymPoolBlockCount();
        const std::uint16_t fill = SymPoolFill();
        EXPECT_NE(LdTakeCommonTypes(file), kLdOk);
        EXPECT_TRUE(SymTypeTableEmpty());
        EXPECT_EQ(SymPoolBlockCount(), blocks);
        EXPECT_EQ(SymPoolFill(), fill);
        EXPECT_EQ(SymAppendType(ct::TypeText{}.Ref(kBuiltinInt).bytes), kTypeTableBase);
    }
    // The sound file loads after all of them.
    ct::WriteImage("beside/__elfcom.elf", sample_);
    LoadPath(CopyProgram("types-O0", "beside"));
    EXPECT_EQ(g_ldLoadError, 0u);
    ExpectSampleTypesByName();
}

// Blocks below the file's first one that the engine holds stay; a pool that
// already reaches block 2 cannot take the file's blocks at their numbers.
TEST_F(CommonTypes, ThePoolTakesTheBlocksOnlyAtFreeNumbers) {
    SymResetDatabase();
    ASSERT_EQ(SymPoolBlockCount(), 1u);
    EXPECT_EQ(LdTakeCommonTypes(sample_), kLdOk);
    EXPECT_EQ(SymPoolBlockCount(), 3u);
    ExpectSampleTypesByName();
    // New entries go behind the file's newest one and leave the types whole.
    EXPECT_EQ(SymAppendType(ct::TypeText{}.Ref(ct::kDivPair).bytes), kTypeTableBase + ct::kSampleTypes);
    ExpectSampleTypesByName();

    SymResetDatabase();
    while (SymPoolBlockCount() <= kLdCommonFirstBlock) SymPoolAlloc(kSymPoolBlockLimit, nullptr);
    EXPECT_EQ(LdTakeCommonTypes(sample_), kLdDebugAreaFull);
    EXPECT_EQ(SymPoolBlockCount(), kLdCommonFirstBlock + 1u);
    EXPECT_TRUE(SymTypeTableEmpty());
}

}  // namespace
