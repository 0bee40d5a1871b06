#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "loader/load_command.h"
#include "tests/loader/load_fixture.h"

namespace {

class LoadCommand : public LoadFixture {};

// The nm list of a fixture: every global and weak symbol with its address.
std::vector<std::pair<std::string, uint32_t>> GlobalSymbols(const std::string& program) {
    std::ifstream in(FixturePath(program, ".sym"));
    std::vector<std::pair<std::string, uint32_t>> symbols;
    const std::regex row(R"(^([0-9a-f]{8}) ([TDBRAWV]) (\S+)$)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row)) symbols.emplace_back(m[3], static_cast<uint32_t>(std::stoul(m[1], nullptr, 16)));
    }
    return symbols;
}

TEST_F(LoadCommand, WithoutDebugInformationCodeAndPublicsStandAndTheMissingInformationIsTold) {
    Bus().Load(0x03E00000, std::vector<uint8_t>(0x800, 0xAA));
    const std::string out = Load("demo-O0-nodebug");
    EXPECT_NE(out.find("Load "), std::string::npos);
    EXPECT_NE(out.find("デバッグ情報がありません"), std::string::npos) << out;
    EXPECT_EQ(g_engineError, 0);
    EXPECT_EQ(g_ldLoadError, 0u);
    ExpectSectionsOnBoard("demo-O0-nodebug");
    const auto symbols = GlobalSymbols("demo-O0-nodebug");
    ASSERT_FALSE(symbols.empty());
    for (const auto& [name, address] : symbols) EXPECT_EQ(PublicAddress(name.c_str()), address) << name;
    EXPECT_EQ(Pc(), 0x03E00000u);
    EXPECT_NE(g_ldMainSymbol, 0u);
    EXPECT_EQ(g_syscEntry, PublicAddress("_tavik_syscall"));
}

TEST_F(LoadCommand, NamesAndTheSecondPlainLoadAsks) {
    Load("demo-O0-nodebug");
    // L alone offers the last name again and loads it on Y only.
    ConFeedKeys("n", 1);
    Line("L");
    EXPECT_NE(Output().find("Sure ? (Y/N) n"), std::string::npos);
    ConFeedKeys("Y", 1);
    Line("L");
    EXPECT_NE(Output().find("Load "), std::string::npos);
    // Without a previous name: message 35.
    g_ldLastName.fill(0);
    Line("L");
    EXPECT_NE(Output().find("指定ファイルがありません"), std::string::npos);
    // The module of the command line loads without asking, once.
    LdNoteStartupModule(FixturePath("demo-O0-nodebug"));
    Line("L");
    EXPECT_NE(Output().find("Load "), std::string::npos);
    EXPECT_EQ(g_ldStartupLoadPending, 0);
    // A file that does not exist: message 35, the name forgotten.
    Line("L /no/such/file.elf");
    EXPECT_NE(Output().find("指定ファイルがありません"), std::string::npos);
    EXPECT_EQ(g_ldLastName[0], 0);
    EXPECT_EQ(SymPublicCount(), 0u);
}

}  // namespace
