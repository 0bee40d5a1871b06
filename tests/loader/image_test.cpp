// RD and WR against the GNU tools' own images of the fixture programs: the
// S-records and raw images must leave target memory as the ELF file's
// program segments do, and what WR writes must read back the same.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/memory_fixture.h"
#include "sim/elf_image.h"

namespace {

const std::string kBuild = std::string(VELDRAN_TEST_DATA) + "/sim/build/";

struct Program {
    std::string name;
    uint32_t load = 0;
    uint32_t size = 0;
};

std::vector<Program> Programs() {
    std::ifstream in(kBuild + "bin-load-addresses.txt");
    std::vector<Program> out;
    std::string bin, word, load, entry, size;
    while (in >> bin >> word >> load >> word >> entry >> word >> size) {
        out.push_back({bin.substr(0, bin.size() - 4), static_cast<uint32_t>(std::stoul(load, nullptr, 16)),
                       static_cast<uint32_t>(std::stoul(size))});
    }
    return out;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A strict reader: every line an S3 data record or the S7 end record, capital
// hex digits, the count equal to the bytes on the line, the checksum right.
// Gives the data by address; fails the test on anything else.
std::map<uint32_t, uint8_t> StrictRead(const std::string& text) {
    std::map<uint32_t, uint8_t> bytes;
    std::istringstream lines(text);
    std::string line;
    bool ended = false;
    while (std::getline(lines, line)) {
        EXPECT_FALSE(ended) << "a line after the end record";
        EXPECT_FALSE(line.empty());
        if (line.empty()) continue;
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        EXPECT_TRUE(line.rfind("S3", 0) == 0 || line.rfind("S7", 0) == 0) << line;
        EXPECT_EQ(line.size() % 2, 0u) << line;
        std::vector<uint8_t> b;
        for (std::size_t i = 2; i + 1 < line.size(); i += 2) {
            EXPECT_TRUE(std::isxdigit(line[i]) && !std::islower(line[i])) << line;
            b.push_back(static_cast<uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
        }
        EXPECT_EQ(b.size(), b[0] + 1u) << line;
        unsigned sum = 0;
        for (uint8_t x : b) sum += x;
        EXPECT_EQ(sum & 0xFF, 0xFFu) << line;
        const uint32_t address = static_cast<uint32_t>(b[1] << 24 | b[2] << 16 | b[3] << 8 | b[4]);
        if (line[1] == '7') {
            ended = true;
            continue;
        }
        for (std::size_t i = 5; i + 1 < b.size(); ++i) bytes[address + static_cast<uint32_t>(i - 5)] = b[i];
    }
    EXPECT_TRUE(ended);
    return bytes;
}

class ImageTest : public MemoryFixture {
protected:
    std::vector<uint8_t> FromElf(const Program& p) {
        v850sim::Bus bus;
        std::string error;
        EXPECT_TRUE(v850sim::LoadElf(kBuild + p.name + ".elf", bus, error)) << error;
        std::vector<uint8_t> out(p.size);
        for (uint32_t i = 0; i < p.size; ++i) out[i] = bus.Peek(p.load + i);
        return out;
    }
    void ClearRam() { Bus().ClearVolatile(); }
};

TEST_F(ImageTest, EveryFixtureImageLoadsAsItsElfAndWritesBackTheSame) {
    const std::vector<Program> programs = Programs();
    ASSERT_EQ(programs.size(), 18u);
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        const std::vector<uint8_t> expected = FromElf(p);
        const std::string range = Hex(p.load) + "-" + Hex(p.load + p.size - 1);

        ClearRam();
        const std::string srec = Run(("RD " + kBuild + p.name + ".srec").c_str());
        EXPECT_EQ(srec.find("\nRead " + kBuild + p.name + ".srec\n\r  0 %"), 0u);
        EXPECT_EQ(srec.substr(srec.rfind('\r')), "\rComplete: " + range);
        EXPECT_EQ(Get(p.load, p.size), expected);

        ClearRam();
        const std::string bin = Run(("RD " + kBuild + p.name + ".bin," + Hex(p.load)).c_str());
        EXPECT_EQ(bin.substr(bin.rfind('\r')), "\rComplete: " + range);
        EXPECT_EQ(Get(p.load, p.size), expected);

        // WR of the range, then RD into a cleared board.
        const std::string end = Hex(p.load + p.size - 1);
        const std::string out = Run(("WR out.s," + Hex(p.load) + "," + end).c_str());
        EXPECT_EQ(out.substr(out.rfind('\r')), "\rComplete: " + range);
        const std::map<uint32_t, uint8_t> written = StrictRead(Slurp("out.s"));
        ASSERT_EQ(written.size(), p.size);
        EXPECT_EQ(written.begin()->first, p.load);
        EXPECT_EQ(written.rbegin()->first, p.load + p.size - 1);
        Run(("WR out.bin," + Hex(p.load) + "," + end).c_str());
        EXPECT_EQ(Slurp("out.bin"), Slurp(kBuild + p.name + ".bin"));
        ClearRam();
        Run("RD out.s");
        EXPECT_EQ(Get(p.load, p.size), expected);
    }
}

}  // namespace
