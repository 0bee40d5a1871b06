// Paths are cut by character: a double-byte character whose second byte is
// '\' (ソ is 0x83 0x5C in code page 932) never ends a directory or starts a
// file name, for the module's directory, its source search and the module
// names of the directory option.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/textscreen.h"
#include "execution/code_view.h"
#include "execution/window_services.h"
#include "loader/vdebug_reader.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"
#include "tests/loader/load_fixture.h"
#include "tests/loader/program_snapshot.h"
#include "tests/loader/vdebug_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kDirUtf8 = "\xE8\xA1\xA8\xE3\x82\xBD";  // 表ソ
const std::string kDirCp932 = "\x95\x5C\x83\x5C";
const std::string kFileUtf8 = "\xE3\x82\xBD.elf";  // ソ.elf
const std::string kFileCp932 = "\x83\x5C.elf";

class KanaPaths : public LoadFixture {
protected:
    void TearDown() override {
        g_engineOptions.shortModuleNames = 0;
        g_engineOptions.sourcePathSet = false;
        g_engineOptions.sourcePath.clear();
        LoadFixture::TearDown();
    }
    static std::string CodePane() {
        std::string text;
        for (std::uint16_t r = ConCodeFirstRow(); r < ConCodeEndRow(); ++r) {
            for (std::uint16_t c = 0; c < 80; ++c) text += static_cast<char>(g_textScreen.Cell(c, r)[0]);
            text += '\n';
        }
        return text;
    }
};

TEST_F(KanaPaths, TheModulesSourceIsFoundBesideItInAKanaDirectory) {
    std::filesystem::create_directories(kDirUtf8);
    std::filesystem::copy_file(FixturePath("demo-O0"), kDirUtf8 + "/" + kFileUtf8);
    std::filesystem::copy_file(std::string(VELDRAN_TEST_DATA) + "/sim/src/demo.c", kDirUtf8 + "/demo.c");
    for (const char* separator : {"/", "\\"}) {
        SCOPED_TRACE(separator);
        Line(("L " + kDirCp932 + separator + kFileCp932).c_str());
        const std::string out = Output();
        ASSERT_EQ(g_ldLoadError, 0u) << out;
        EXPECT_NE(SymFindModule("DEMO.C", 0, nullptr), nullptr);
        EXPECT_EQ(g_codeView.mode, kCodeSource);
        EXPECT_NE(CodePane().find("sys_puts(greeting);"), std::string::npos) << CodePane();
        const int fd = SrcOpenFile("demo.c");
        EXPECT_GE(fd, 0) << "the module's directory is " << kDirCp932 << separator;
        if (fd >= 0) ::close(fd);
    }
}

// A directory of the source path that ends in ソ gets its separator.
TEST_F(KanaPaths, ASourcePathDirectoryEndingInKanaIsSearched) {
    std::filesystem::create_directories(kDirUtf8);
    std::filesystem::copy_file(std::string(VELDRAN_TEST_DATA) + "/sim/src/demo.c", kDirUtf8 + "/demo.c");
    Load("demo-O0");
    ASSERT_EQ(g_ldLoadError, 0u);
    g_engineOptions.sourcePath = "nowhere;" + kDirCp932;
    g_engineOptions.sourcePathSet = true;
    const int fd = SrcOpenFile("demo.c");
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
}

// VDSRC comes from the host's UTF-8 environment and is searched as engine
// text, so a kana directory there finds a source named in kana too.
TEST_F(KanaPaths, AVdsrcDirectoryInKanaIsSearched) {
    std::filesystem::create_directories(kDirUtf8);
    std::filesystem::copy_file(std::string(VELDRAN_TEST_DATA) + "/sim/src/demo.c", kDirUtf8 + "/\xE3\x82\xBD.c");
    Load("demo-O0");
    ASSERT_EQ(g_ldLoadError, 0u);
    ::setenv("VDSRC", ("nowhere:" + kDirUtf8).c_str(), 1);
    const int fd = SrcOpenFile("\x83\x5C.c");  // ソ.c
    ::unsetenv("VDSRC");
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
}

// Every occurrence of `from` in the bytes becomes `to` (of the same length); the count.
int ReplaceAll(Bytes& bytes, const std::string& from, const std::string& to) {
    EXPECT_EQ(from.size(), to.size());
    int n = 0;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), from.begin(), from.end())) != bytes.end(); ++n) {
        at = std::copy(to.begin(), to.end(), at);
    }
    return n;
}

// With -XGX the modules are named with their unit's directory, or an absolute
// file name's own: one that ends in ソ still gets its separator, and the short
// name of a file named with ソ keeps it.
TEST_F(KanaPaths, DirectoryOptionNamesCutTheirKanaPathsByCharacter) {
    const struct {
        const char* directory;  // for the unit's "/home/dev/fw"
        const char* file;       // for "demo.c"
        const char* module;
        const char* shortName;
    } cases[] = {
        {"/home/dev/\x83\x5C", "\x83\x5Cmo.c", "\\HOME\\DEV\\\x83\x5C\\\x83\x5CMO.C", "\x83\x5CMO.C"},
        {"/home/dev/fw", "/\x83\x5Co.c", "\\\x83\x5CO.C", "\x83\x5CO.C"},
    };
    g_engineOptions.shortModuleNames = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        Bytes elf = ReadFixture("demo-O0");
        ASSERT_GT(ReplaceAll(elf, "/home/dev/fw", c.directory), 0);
        ASSERT_GT(ReplaceAll(elf, std::string("demo.c\0", 7), std::string(c.file, 7)), 0);
        std::ofstream("kana.elf", std::ios::binary)
            .write(reinterpret_cast<const char*>(elf.data()), static_cast<std::streamsize>(elf.size()));
        g_engineOptions.objectFormat = kFormatLoadMaps;
        Line("L kana.elf");
        Output();
        ASSERT_EQ(g_ldLoadError, 0u);
        char name[256];
        ASSERT_NE(SymFindModuleName(c.shortName, 0, name), nullptr);
        EXPECT_EQ(std::string(name), c.module);
        EXPECT_EQ(EngGetModuleFileName(SymCurrentModule()), c.shortName);
    }
}

// A -XN unit's file record takes the name after the unit name's last
// separator character.
TEST_F(KanaPaths, VdebugUnitNamesLoseTheirDirectoryByCharacter) {
    SymResetDatabase();
    VdebugWriter w;
    w.Record(22, {{15, w.Name("src\\\x83\x5C.c")}});
    ASSERT_EQ(LdVdebugRead({w.debug, w.strings, w.lines}), kLdOk);
    ASSERT_GE(SymScopeCount(), 1u);
    EXPECT_EQ(SymScopeRecord(0)->kind, kScopeFile);
    EXPECT_EQ(HandleText(SymScopeRecord(0)->name), "\x83\x5C.c");
}

}  // namespace
