// The disassembler and the simulated board decode independently; over the
// corpus they must agree on which encodings are legal and, for every
// instruction that falls through to the next one, on its length.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

#include "codec/codec.h"
#include "corpus.h"
#include "sim/bus.h"
#include "sim/cpu.h"

namespace {

constexpr uint32_t kCodeAddress = 0x03E10000;
constexpr uint32_t kDataAddress = 0x03E40000;  // registers point here, so loads and stores stay in RAM

struct BoardResult {
    bool illegal = false;
    bool fallsThrough = false;  // false when the PC says nothing about the length
    uint32_t length = 0;
};

// One instruction on a board of its own state: every register points into
// RAM, so that loads and stores stay there.
BoardResult RunOnBoard(v850sim::Bus& bus, v850sim::Cpu& cpu, const uint16_t half[4], const char* mnemonic,
                       FlowKind flow) {
    uint8_t bytes[8];
    std::memcpy(bytes, half, sizeof bytes);
    bus.Load(kCodeAddress, bytes);
    auto& s = cpu.State();
    s = v850sim::CpuState{};
    for (uint32_t r = 1; r < 32; ++r) s.r[r] = kDataAddress;
    s.sr[v850sim::kCtbp] = kDataAddress;
    s.pc = kCodeAddress;
    const v850sim::CpuEvent event = cpu.Run(1);
    BoardResult out;
    out.illegal = event == v850sim::CpuEvent::kIllegalInstruction;
    const bool jumps =
        flow != FlowKind::kOther || std::strcmp(mnemonic, "SWITCH") == 0 || std::strcmp(mnemonic, "DBTRAP") == 0;
    out.fallsThrough = !out.illegal && !jumps;
    out.length = s.pc - kCodeAddress;
    return out;
}

BoardResult RunOnBoard(const uint16_t half[4], const char* mnemonic, FlowKind flow) {
    v850sim::Bus bus;
    v850sim::Cpu cpu(bus);
    return RunOnBoard(bus, cpu, half, mnemonic, flow);
}

TEST(DisassemblerBoard, AgreeOnLegalityAndLengthOverTheCorpus) {
    int checked = 0, lengths = 0;
    std::vector<std::string> disagreements;
    for (const char* name : {"all", "random"}) {
        std::vector<uint8_t> bytes = ReadCorpusFile(std::string(name) + ".bin");
        ASSERT_FALSE(bytes.empty());
        bytes.resize(bytes.size() + 8, 0);
        InstallMemoryHooks(bytes, 0);
        // Every halfword offset, not only objdump's instruction starts.
        for (uint32_t address = 0; address + 8 < bytes.size(); address += 2) {
            char text[kDisTextBytes];
            const int halves = DisInstructionText(address, text);
            const bool codecIllegal = std::strcmp(text, "????") == 0;
            const DisInstruction& in = g_disInstruction;
            const BoardResult board = RunOnBoard(in.half, codecIllegal ? "" : in.mnemonic, in.flow);
            ++checked;
            bool agree = codecIllegal == board.illegal;
            if (agree && board.fallsThrough) {
                ++lengths;
                agree = board.length == static_cast<uint32_t>(2 * halves);
            }
            if (!agree) {
                char line[400];
                std::snprintf(line, sizeof line, "%s %04X: %04X %04X %04X: codec \"%s\" (%d bytes), board %s %u", name,
                              address, in.half[0], in.half[1], in.half[2], text, 2 * halves,
                              board.illegal ? "illegal" : "legal", board.length);
                disagreements.push_back(line);
            }
        }
    }
    std::cout << "codec and board: " << checked - static_cast<int>(disagreements.size()) << " of " << checked
              << " encodings agree on legality, " << lengths << " lengths compared\n";
    for (std::size_t i = 0; i < disagreements.size() && i < 40; ++i) ADD_FAILURE() << disagreements[i];
    EXPECT_TRUE(disagreements.empty()) << disagreements.size() << " disagreements";
}

// Every first halfword with second halfwords that reach the fields the
// decoders check (SETF and SASF with bit 4 of the condition set among them):
// the codec and the board agree on which are legal, and on the length of those
// that fall through.
TEST(DisassemblerBoard, AgreeOnLegalityOverEveryFirstHalfword) {
    const uint16_t seconds[] = {0x0000, 0x0001, 0x0020, 0x0200, 0x0242, 0x8001, 0xFFFF};
    v850sim::Bus bus;
    v850sim::Cpu cpu(bus);
    int checked = 0;
    std::vector<std::string> disagreements;
    for (uint32_t first = 0; first <= 0xFFFF; ++first) {
        for (const uint16_t second : seconds) {
            const uint16_t half[4] = {static_cast<uint16_t>(first), second, 0x5678, 0x9ABC};
            DisInstruction in;
            const bool codecIllegal = !DisDecode(half, kCodeAddress, in);
            const BoardResult board = RunOnBoard(bus, cpu, half, codecIllegal ? "" : in.mnemonic, in.flow);
            ++checked;
            bool agree = codecIllegal == board.illegal;
            if (agree && board.fallsThrough) agree = board.length == 2u * in.halfwords();
            if (!agree) {
                char line[200];
                std::snprintf(line, sizeof line, "%04X %04X: codec %s (%u bytes), board %s %u", first, second,
                              codecIllegal ? "illegal" : in.mnemonic, 2u * in.halfwords(),
                              board.illegal ? "illegal" : "legal", board.length);
                disagreements.push_back(line);
            }
        }
    }
    std::cout << "codec and board: " << checked - static_cast<int>(disagreements.size()) << " of " << checked
              << " encodings agree\n";
    for (std::size_t i = 0; i < disagreements.size() && i < 40; ++i) ADD_FAILURE() << disagreements[i];
    EXPECT_TRUE(disagreements.empty()) << disagreements.size() << " disagreements";
}

}  // namespace
