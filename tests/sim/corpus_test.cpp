// Every encoding of the instruction corpus (a generated all-forms file and
// 32 KB of random halfwords, both with their objdump listing) executes, with
// the length objdump gives it, or stops as reserved exactly where objdump
// calls it invalid.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "sim/cpu.h"

namespace {

using namespace v850sim;

struct Listed {
    uint32_t offset;
    std::vector<uint8_t> bytes;
    std::string mnemonic;
};

std::vector<Listed> ReadListing(const std::string& path) {
    std::vector<Listed> rows;
    std::ifstream in(path);
    static const std::regex line(R"(^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*(?:\t(\S+).*)?$)");
    std::string text;
    std::smatch m;
    while (std::getline(in, text)) {
        if (!std::regex_match(text, m, line)) continue;
        std::vector<uint8_t> bytes;
        const std::string hex = m[2];
        for (size_t i = 0; i + 1 < hex.size(); i += 3)
            bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
        if (!m[3].matched && !rows.empty()) {
            rows.back().bytes.insert(rows.back().bytes.end(), bytes.begin(), bytes.end());
            continue;
        }
        rows.push_back({uint32_t(std::stoul(m[1], nullptr, 16)), bytes, m[3]});
    }
    return rows;
}

// objdump's V850E set also decodes the divide-step instructions of a later
// family member; the V850E/MS1 does not have them and they stop as reserved.
const std::set<std::string> kNotOnThisCpu = {"divn",  "divun",  "divhn",  "divhun",
                                             "sdivn", "sdivun", "sdivhn", "sdivhun"};

// Instructions whose next PC is not the following instruction.
bool ChangesFlow(const std::string& m, const std::vector<uint8_t>& bytes) {
    static const std::set<std::string> flow = {"jr",    "jarl", "jmp",  "switch", "callt",
                                               "ctret", "reti", "trap", "dbret",  "br"};
    if (flow.count(m)) return true;
    if (m == "dispose") return (bytes[2] & 0x1F) != 0;
    return m.size() >= 2 && m[0] == 'b' && m != "bsh" && m != "bsw";
}

void CheckCorpus(const std::string& listing, size_t min_rows) {
    const auto rows = ReadListing(std::string(VELDRAN_TEST_DATA) + "/sim/isa/" + listing);
    ASSERT_GE(rows.size(), min_rows);
    constexpr uint32_t kAt = kExtRamBase + 0x1000;
    constexpr uint32_t kData = kExtRamBase + 0x40000;
    Bus bus;
    Cpu cpu(bus);
    size_t executed = 0;
    for (const Listed& row : rows) {
        SCOPED_TRACE(listing + " at " + std::to_string(row.offset) + ": " + row.mnemonic);
        std::vector<uint8_t> code = row.bytes;
        code.resize(8, 0);
        bus.Load(kAt, code);
        CpuState& s = cpu.State();
        s = CpuState{};
        for (unsigned i = 1; i < 32; ++i) s.r[i] = kData + 16 * i;
        s.sr[kCtbp] = kData;
        s.pc = kAt;
        const CpuEvent event = cpu.Run(1);
        const bool invalid = row.mnemonic == ".short" || row.mnemonic == ".long" || kNotOnThisCpu.count(row.mnemonic);
        if (invalid) {
            EXPECT_EQ(event, CpuEvent::kIllegalInstruction);
            EXPECT_EQ(s.pc, kAt);
            continue;
        }
        ++executed;
        if (row.mnemonic == "dbtrap") {
            EXPECT_EQ(event, CpuEvent::kDebugTrap);
            continue;
        }
        EXPECT_EQ(event, row.mnemonic == "halt" ? CpuEvent::kHalt : CpuEvent::kBudgetSpent);
        if (!ChangesFlow(row.mnemonic, row.bytes)) {
            EXPECT_EQ(s.pc, kAt + row.bytes.size());
        }
    }
    EXPECT_GT(executed, min_rows / 2);
}

TEST(Corpus, EveryFormInTheGeneratedFile) { CheckCorpus("all.lst", 800); }

TEST(Corpus, RandomHalfwords) { CheckCorpus("random.lst", 13000); }

}  // namespace
