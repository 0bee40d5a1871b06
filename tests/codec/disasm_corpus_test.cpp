// The disassembler against GNU objdump over the instruction corpus: every
// listed instruction must decode to the same length and, after normalising
// both texts, the same instruction, unless a row of the reviewed table of
// deliberate differences (disassembly-differences.txt beside the corpus)
// explains it.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <regex>

#include "codec/codec.h"
#include "corpus.h"
#include "normalise.h"

namespace {

// The two patterns are matched against the normalised texts, not against what either disassembler
// printed. text keeps the whole row so that a failure can quote it.
struct DifferenceRow {
    std::regex objdump;
    std::regex ours;
    std::string text;
    int used = 0;
};

// A row is two regular expressions and a reason, separated by tabs. If the file cannot be opened
// the loop never runs and the table is empty, so differences then surface as unexplained ones.
std::vector<DifferenceRow> ReadDifferences() {
    std::ifstream in(std::string(VELDRAN_TEST_DATA) + "/sim/isa/disassembly-differences.txt");
    std::vector<DifferenceRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // With no tab in the line, a is npos and a + 1 wraps to 0. The second search then starts
        // at the beginning, finds nothing either, and the row is dropped by the check below.
        const auto a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos || b + 1 >= line.size())
            continue;  // a row without a reason does not count
        rows.push_back({std::regex(line.substr(0, a)), std::regex(line.substr(a + 1, b - a - 1)), line, 0});
    }
    return rows;
}

struct Tally {
    int total = 0, agreed = 0, explained = 0;
    std::vector<std::string> unexplained;
};

// Adds to rows and tally, which the caller shares between the corpora. A failing ASSERT here
// returns from this function only, so the test goes on with the next corpus.
void Compare(const std::string& bin, const std::string& lst, std::vector<DifferenceRow>& rows, Tally& tally) {
    std::vector<uint8_t> bytes = ReadCorpusFile(bin);
    ASSERT_FALSE(bytes.empty()) << bin;
    bytes.resize(bytes.size() + 8, 0);  // the last instruction's fetch reads six bytes further
    // Base 0 makes a listed address the index into bytes.
    InstallMemoryHooks(bytes, 0);
    const std::vector<ListedInstruction> listing = ReadListing(lst);
    ASSERT_GT(listing.size(), 100u) << lst;
    for (const ListedInstruction& insn : listing) {
        char text[kDisTextBytes];
        // The result counts halfwords, hence the factor 2 wherever it is compared with objdump's
        // byte count.
        const int halves = DisInstructionText(insn.address, text);
        const std::string ours = NormaliseOurs(text), theirs = NormaliseObjdump(insn.text);
        const bool illegal = ours == "(illegal)" && theirs == "(illegal)";
        ++tally.total;
        // Two illegal readings agree whatever their lengths. Otherwise equal text is not enough:
        // an instruction of the same text but another length goes on to the table.
        if (illegal || (ours == theirs && static_cast<uint32_t>(2 * halves) == insn.bytes)) {
            ++tally.agreed;
            continue;
        }
        bool found = false;
        // The first matching row takes the instruction and the count. A later row that matches
        // only the same instructions stays at 0 and fails the test, so order matters between
        // overlapping rows. Both patterns must cover the whole text, not a part of it.
        for (DifferenceRow& row : rows)
            if (std::regex_match(theirs, row.objdump) && std::regex_match(ours, row.ours)) {
                ++row.used;
                found = true;
                break;
            }
        if (found) {
            ++tally.explained;
            continue;
        }
        char where[16];
        std::snprintf(where, sizeof where, "%s %5X: ", lst.c_str(), insn.address);
        tally.unexplained.push_back(std::string(where) + "objdump \"" + theirs + "\" (" + std::to_string(insn.bytes) +
                                    " bytes), ours \"" + ours + "\" (" + std::to_string(2 * halves) + " bytes)");
    }
}

TEST(DisassemblerCorpus, AgreesWithObjdumpButForTheReviewedDifferences) {
    std::vector<DifferenceRow> rows = ReadDifferences();
    Tally tally;
    Compare("all.bin", "all.lst", rows, tally);
    Compare("random.bin", "random.lst", rows, tally);
    std::cout << "corpus agreement: " << tally.agreed << " of " << tally.total << " instructions agree ("
              << 100.0 * tally.agreed / tally.total << " %), " << tally.explained << " differ as the table explains, "
              << tally.unexplained.size() << " unexplained\n";
    // At most 60 differences are printed one by one; the expectation below gives the full number.
    for (std::size_t i = 0; i < tally.unexplained.size() && i < 60; ++i) ADD_FAILURE() << tally.unexplained[i];
    EXPECT_TRUE(tally.unexplained.empty()) << tally.unexplained.size() << " unexplained differences";
    for (const DifferenceRow& row : rows)
        EXPECT_GT(row.used, 0) << "a difference row no instruction needs: " << row.text;
}

}  // namespace
