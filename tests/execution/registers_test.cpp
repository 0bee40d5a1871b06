#include "engine/error_words.h"
#include "engine/key_wait.h"
#include "execution/registers.h"

#include <array>
#include <string>

#include "support/board_fixture.h"
#include "engine/command_loop.h"
#include "engine/messages.h"
#include "engine/retmain.h"
#include "symbols/expr.h"
#include "symbols/public_symbols.h"
#include "symbols/symbol_database.h"

namespace {

constexpr uint32_t kRam = 0x03E00000;

class RegistersTest : public BoardFixture {
protected:
    // A command line with keys typed in answer to its prompts.
    bool Line(const char* text, const char* keys = nullptr) {
        if (keys) ConFeedKeys(keys, 1);
        const bool finished = BoardFixture::Line(text);
        ConDropFedKeys();
        return finished;
    }
    uint32_t Reg(int row) const { return g_registers.display[RegRow(row).cell]; }
};

TEST_F(RegistersTest, StartUpTakesTheConfigurationsPcAndSp) {
    WriteFile(kConfigFileName, "MAP 3E00000,3E7FFFF\r\nINIT_PC 3E00100\r\nINIT_SP 3E70000\r\n");
    BrdInitTarget(1);
    Output();
    Line("R");
    EXPECT_EQ(Output(),
              "\n       R0 / R8  R1 / R9  R2 /R10  R3 /R11  R4 /R12  R5 /R13  R6 /R14  R7 /R15"
              "\n       R16/R24  R17/R25  R18/R26  R19/R27  R20/R28  R21/R29  R22/R30  R23/R31"
              "\nR 0- 7:00000000 00000000 00000000 03E70000 00000000 00000000 00000000 00000000 "
              "\nR 8-15:00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
              "\nR16-23:00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
              "\nR24-31:00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
              "\n    PC:03E00100");
}

TEST_F(RegistersTest, WithoutInitialValuesTheMapGivesThem) {
    WriteFile(kConfigFileName, "MAP 3E00000,3E7FFFF\r\n");
    BrdInitTarget(1);
    EXPECT_EQ(Reg(kRegPcRow), 0x3E00000u);
    EXPECT_EQ(Reg(3), 0x3E00100u);
    WriteFile(kConfigFileName, ";none\r\n");
    BrdInitTarget(1);
    EXPECT_EQ(Reg(kRegPcRow), 0u);
    EXPECT_EQ(Reg(3), 0x100u);
}

TEST_F(RegistersTest, AResetGivesTheMonitorsPcAndSp) {
    WriteFile(kConfigFileName, "INIT_PC 3E00100\r\nINIT_SP 3E70000\r\n");
    BrdInitTarget(1);
    BrdReset();
    RegRefreshAfterStop();
    EXPECT_EQ(Reg(kRegPcRow), 0x3E00000u);
    EXPECT_EQ(Reg(3), 0x3E77FF0u);
}

TEST_F(RegistersTest, AssignmentLines) {
    EXPECT_TRUE(Line("PC=3E00100"));
    EXPECT_EQ(g_lastError, 0);
    EXPECT_EQ(Reg(kRegPcRow), 0x3E00100u);
    Line("R");
    EXPECT_NE(Output().find("\n    PC:03E00100"), std::string::npos);
    EXPECT_TRUE(Line("_pc=3E00200"));
    EXPECT_EQ(Reg(kRegPcRow), 0x3E00200u);
    EXPECT_TRUE(Line("sp=3E70000"));
    EXPECT_EQ(Reg(3), 0x3E70000u);
    EXPECT_TRUE(Line("EIPC=1234"));
    EXPECT_EQ(Reg(kRegFirstSysRow), 0x1234u);
    // A register's bad value is an error, not a user symbol.
    Output();
    Line("PC=XYZ");
    EXPECT_NE(g_lastError, 0);
    EXPECT_EQ(Reg(kRegPcRow), 0x3E00200u);
    EXPECT_EQ(Output(), "\n データ指定が誤りです");
    Line("R0=5");
    EXPECT_NE(g_lastError, 0);
    EXPECT_EQ(Reg(0), 0u);
    // A name that is no register's goes on to the user-symbol definition.
    SymInitDatabase(4);
    Output();
    Line("FOO=1");
    EXPECT_EQ(Output(), "\n シンボルを登録しました");
    std::uint32_t address = 0;
    EXPECT_EQ(SymLookupAddress("FOO", address), 1);
    EXPECT_EQ(address, 1u);
}

TEST_F(RegistersTest, ChangedRegistersReachTheBoardAtTheNextRun) {
    board_.GetBus().Load(0x3E00100, std::array<uint8_t, 2>{0, 0});  // nop
    Line("PC=3E00100");
    Line("R10=1234");
    Line("PSW=20");
    BrdRunOrStep(1);
    while (!BrdPollStopped()) Wait(10);
    const auto& cpu = board_.GetCpu().State();
    EXPECT_EQ(cpu.pc, 0x3E00102u);
    EXPECT_EQ(cpu.r[10], 0x1234u);
    EXPECT_EQ(Reg(10), 0x1234u);
    EXPECT_EQ(Reg(kRegPcRow), 0x3E00102u);
}

TEST_F(RegistersTest, AnOddPcStepsFromTheEvenAddressAsTheCpuDoes) {
    // The CPU has no bit 0 in its PC. Stepping from the odd value as given
    // planned the step's traps on the instruction read one byte off, so the
    // board ran into half a trap and an exception.
    const std::array<uint8_t, 8> code{0, 0, 0, 0, 0, 0, 0, 0};  // nops
    for (const char* line : {"PC=3E00101", "_PC=3E00101", "INIT_PC 3E00101"}) {
        SCOPED_TRACE(line);
        board_.GetBus().Load(0x3E00100, code);
        if (line[0] == 'I') {
            WriteFile(kConfigFileName, std::string(line) + "\r\n");
            BrdInitTarget(1);
        } else {
            Line(line);
        }
        BrdRunOrStep(1);
        while (!BrdPollStopped()) Wait(10);
        EXPECT_EQ(board_.GetCpu().State().pc, 0x3E00102u);
        EXPECT_EQ(Reg(kRegPcRow), 0x3E00102u);
        EXPECT_EQ(g_boardText[0], 0) << g_boardText.data();  // no exception
        for (uint32_t a = 0x3E00100; a < 0x3E00108; ++a) EXPECT_EQ(board_.GetBus().Read8(a), 0) << a;
    }
}

TEST_F(RegistersTest, RWithANameChangesThatRegisterAndTheNextOnes) {
    EXPECT_FALSE(Line("R R5", "10\r.\r"));
    EXPECT_EQ(Reg(5), 0x10u);
    EXPECT_EQ(Output(),
              "\nR5  =(dec)          0   (hex)00000000   10"
              "\nR6  =(dec)          0   (hex)00000000   .");
    EXPECT_EQ(g_lastError, 0);
    // By alias and in any case.
    Line("R sp", "3E70000\r\r");
    EXPECT_EQ(Reg(3), 0x3E70000u);
    Output();
    Line("r pc", "3E00010\r");
    EXPECT_EQ(Reg(kRegPcRow), 0x3E00010u);
    EXPECT_EQ(Output(), "\nPC  =(dec)   65011712   (hex)03E00000   3E00010");
}

TEST_F(RegistersTest, FixedRegistersAndUnknownNamesAreRefused) {
    // DBPC and DBPSW are read from the board but never written to it: a
    // change would be dropped without a word.
    for (const char* line : {"R R0", "STAT ECR", "R FOO", "STAT DBPC", "STAT DBPSW", "DBPC=5", "19=1"}) {
        SCOPED_TRACE(line);
        Output();
        Line(line, "5\r");
        EXPECT_EQ(Output(), "\n データ指定が誤りです");
    }
    EXPECT_EQ(Reg(0), 0u);
}

TEST_F(RegistersTest, StatShowsTheSystemRegistersWithTheirFlags) {
    Line("PSW=20");
    Line("STAT");
    const std::string out = Output();
    EXPECT_NE(out.find("\nEIPC(0)         = "), std::string::npos) << out;
    EXPECT_NE(out.find("\nPSW(5)          = 00000020   NP:0 EP:0 ID:1 SAT:0 C:0 O:0 S:0 Z:0"), std::string::npos)
        << out;
    EXPECT_NE(out.find("\nCTBP(20)        = "), std::string::npos) << out;
    int lines = 0;
    for (char c : out) lines += c == '\n';
    EXPECT_EQ(lines, 11);
}

TEST_F(RegistersTest, ExpressionsReadRegistersAndMemory) {
    Line("PC=3E00200");
    Line("R6=1234");
    Bus().Load(kRam + 0x10, std::array<uint8_t, 4>{0x78, 0x56, 0x34, 0x12});
    for (const auto& [text, value] : {std::pair{"_PC+2", 0x3E00202u}, std::pair{"_r6", 0x1234u},
                                      std::pair{"_SP", 0x3E77FF0u}, std::pair{"*3E00010", 0x12345678u}}) {
        SCOPED_TRACE(text);
        const char* cursor = text;
        g_engineError = 0;
        EXPECT_EQ(ExprEvalNumber(cursor), value);
        EXPECT_EQ(g_engineError, 0);
    }
}

TEST_F(RegistersTest, AnAssignmentThatLeavesTheMapWritesNothing) {
    // An int over the end of the external RAM: its first two bytes are
    // mapped, its last two are not. Half the value stayed behind.
    Bus().Load(0x3E7FFFC, std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x44});
    Output();
    Line("VAL *(int*)0x3E7FFFE = 0x12345678");
    EXPECT_NE(g_lastError, 0);
    // The write's own error, once: nothing more is looked for.
    EXPECT_EQ(Output(), "\n Ｖｅｒｉｆｙエラー");
    EXPECT_EQ(Bus().Peek(0x3E7FFFE), 0x33);
    EXPECT_EQ(Bus().Peek(0x3E7FFFF), 0x44);
    Line("VAL *(int*)0x3E7FFFC = 0x12345678");  // inside: written whole
    EXPECT_EQ(Bus().Peek(0x3E7FFFF), 0x12);
}

TEST_F(RegistersTest, RowsByNameAndAlias) {
    EXPECT_EQ(RegFindRow("sp"), 3);
    EXPECT_EQ(RegFindRow("Pc"), kRegPcRow);
    EXPECT_EQ(RegFindRow("lp"), 31);
    EXPECT_EQ(RegFindRow("5"), kRegFirstSysRow + 5);  // PSW's system register number
    EXPECT_EQ(RegFindRow("CTBP"), kRegRows - 1);
    EXPECT_EQ(RegFindRow("R32"), -1);
    EXPECT_TRUE(RegIsRegisterName("_PC", 3));
    EXPECT_FALSE(RegIsRegisterName("FOO", 3));
}

}  // namespace
