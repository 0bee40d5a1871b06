// The code-listing commands on the simulated board: A assembles lines into
// target memory (labels, names, comments, ORG, data words), U X lists labels
// and instructions, the program written runs, and U, UPUSH, UPOP and UEND
// move the code view.
#include <fstream>
#include <string>
#include <vector>

#include "support/session.h"

namespace {

// A's lines come from a command file, as a user's script would give them.
std::string RunWithCommandFile(Session& session, const std::string& lines, const std::string& after) {
    std::ofstream(session.Dir() / "asm.cmd", std::ios::binary) << lines;
    return session.Run("<asm.cmd\n" + after);
}

uint16_t Half(Session& session, uint32_t address) {
    const auto& bus = session.Board().GetBus();
    return static_cast<uint16_t>(bus.Peek(address) | bus.Peek(address + 1) << 8);
}

TEST(CodeListing, AssembledLoopListsWithItsLabelAndRuns) {
    Session session;
    const std::string out = RunWithCommandFile(session,
                                               "A 3E00000\n"
                                               "start:\n"
                                               "x = 5\n"
                                               "; a comment alone asks again\n"
                                               "mov 5, r10\n"
                                               "add 1, r10   ; count\n"
                                               "br start\n"
                                               "mov 0x12345, r11\n"
                                               "dw 1,2,3\n"
                                               "dd 0x11223344\n"
                                               "bogus r1\n"
                                               ".\n"
                                               "U X 3E00000,3E00004\n"
                                               "BP 3E00004,3\n",
                                               "G\nR\nR11=x\nR\n");
    EXPECT_EQ(Half(session, 0x03E00000), 0x5205);
    EXPECT_EQ(Half(session, 0x03E00002), 0x5241);
    EXPECT_EQ(Half(session, 0x03E00006), 0x062B);  // mov imm32: three halfwords
    EXPECT_EQ(Half(session, 0x03E00008), 0x2345);
    EXPECT_EQ(Half(session, 0x03E0000A), 0x0001);
    // Data words advance by what they wrote, so the next line does not overwrite them.
    EXPECT_EQ(Half(session, 0x03E0000C), 0x0001);
    EXPECT_EQ(Half(session, 0x03E00010), 0x0003);
    EXPECT_EQ(Half(session, 0x03E00012), 0x3344);
    EXPECT_EQ(Half(session, 0x03E00014), 0x1122);
    // Each written line is shown again with its halfwords; a bad line gets "?".
    EXPECT_NE(out.find("03E00000 5205 "), std::string::npos) << out;
    EXPECT_NE(out.find("03E00006 062B23450001 "), std::string::npos) << out;
    EXPECT_NE(out.find("03E0000C 000100020003"), std::string::npos) << out;
    EXPECT_NE(out.find("\n?\n"), std::string::npos) << out;
    EXPECT_NE(out.find("start:\n03E00000 5205        MOV\t5,r10\n03E00002 5241        ADD\t1,r10\n"
                       "03E00004 FDE5        BR\t3E00000 start \n"),
              std::string::npos)
        << out;
    // The loop stops on the third pass with r10 = 6 (the MOV sets it again each time).
    EXPECT_NE(out.find("R 8-15:00000000 00000000 00000006 "), std::string::npos) << out;
    EXPECT_NE(out.find("    PC:03E00004\n"), std::string::npos) << out;
    // The name defined by "x = 5" has the value 5.
    EXPECT_NE(out.find("R 8-15:00000000 00000000 00000006 00000005 "), std::string::npos) << out;
}

TEST(CodeListing, RefusalsOfA) {
    Session session;
    const std::string out = session.Run("A 3E00001\nA 100000\nEXIT\n");
    EXPECT_NE(out.find(">A 3E00001\n アドレス指定が誤りです"), std::string::npos) << out;
    EXPECT_NE(out.find("バス／アドレス／マップエラー"), std::string::npos) << out;
}

TEST(CodeListing, AnInstructionCrossingTheEndOfTheMapIsAVerifyError) {
    Session session;
    const std::string out = RunWithCommandFile(session, "A 3E7FFFE\nmov 0x12345, r10\nnop\n.\n", "EXIT\n");
    EXPECT_NE(out.find("Ｖｅｒｉｆｙエラー"), std::string::npos) << out;
    // The command ended there: "nop" was never assembled.
    EXPECT_EQ(out.find("03E80000"), std::string::npos) << out;
}

// Lines whose encoding would read back as another instruction (most forms
// that name r0 as their destination) and numbers wider than 32 bits are
// refused: each gets "?" and the next line is assembled at the same address.
TEST(CodeListing, LinesThatCannotBeEncodedAreRefused) {
    const char* const refused[] = {
        "divh r5, r0",         "mulh r5, r0",
        "satadd r5, r0",       "satsub r5, r0",
        "satsubr r5, r0",      "mov 5, r0",
        "satadd 5, r0",        "sld.bu 4[ep], r0",
        "sld.hu 4[ep], r0",    "ld.bu 0[r1], r0",
        "movhi 1, r1, r0",     "satsubi 1, r1, r0",
        "mulh 3, r0",          "mov 0x123456789, r10",
        "add 0x100000000, r1", "movea 0x1FFFFFFFF, r1, r2",
    };
    std::string lines = "A 3E00000\n";
    for (const char* line : refused) lines += std::string(line) + "\n";
    lines += "mov r5, r6\n.\n";
    Session session;
    const std::string out = RunWithCommandFile(session, lines, "EXIT\n");
    std::size_t marks = 0;
    for (std::size_t at = out.find("\n?\n"); at != std::string::npos; at = out.find("\n?\n", at + 1)) ++marks;
    EXPECT_EQ(marks, std::size(refused)) << out;
    EXPECT_EQ(Half(session, 0x03E00000), 0x3005);  // MOV r5, r6 where the first line would have gone
}

// A label typed to A names its own address, also where the program has a
// symbol of the same name behind a leading '_' (crt0's _start).
TEST(CodeListing, ALabelWinsOverTheProgramsUnderscoredSymbol) {
    Session session;
    session.Type("L " + std::string(VELDRAN_TEST_DATA) + "/sim/build/types-O0.elf");
    RunWithCommandFile(session, "A 3E10000\nstart:\nnop\njarl start, lp\n.\n", "");
    // JARL -2 to lp: back to the label, not to _start at 3E00000.
    EXPECT_EQ(Half(session, 0x03E10002), 0xFFBF);
    EXPECT_EQ(Half(session, 0x03E10004), 0xFFFE);
}

TEST(CodeListing, AddressStackKeepsEightAndUendShowsTheLastAgain) {
    Session session;
    std::string input = "U 3E00000\n";
    for (int i = 1; i <= 9; ++i) input += "UPUSH 3E000" + std::to_string(i) + "0\n";
    input += "UEND\nUEND\n";
    for (int i = 0; i < 9; ++i) input += "UPOP\n";
    input += "EXIT\n";
    const std::string out = session.Run(input);
    // Eight pops succeed; the ninth finds the stack empty (the first push fell out).
    std::size_t errors = 0;
    for (std::size_t at = out.find(">UPOP\n"); at != std::string::npos; at = out.find(">UPOP\n", at + 1)) {
        const std::size_t next = out.find('>', at + 1);
        if (out.substr(at, next - at).find("コマンド エラー") != std::string::npos) ++errors;
    }
    EXPECT_EQ(errors, 1u) << out;
    EXPECT_EQ(out.find(">UEND\n コマンド"), std::string::npos) << out;
}

}  // namespace
