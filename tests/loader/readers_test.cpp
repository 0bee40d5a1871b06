// Which reader of the load's table takes a module: by its first bytes under
// the object format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/load_state.h"
#include "loader/readers.h"

namespace {

struct PickCase {
    std::vector<uint8_t> head;
    uint16_t format;
    std::string reader;
};

TEST(LoadReaders, TheFirstRowThatRecognisesTheBytesUnderTheFormatTakesTheModule) {
    const std::vector<uint8_t> elf = {0x7F, 'E', 'L', 'F', 1, 1, 1, 0};
    const std::vector<uint8_t> coff = {0x13, 0x9E, 3, 0, 0, 0, 0, 0};
    const PickCase cases[] = {
        {elf, kFormatDefault, "ELF"},
        {elf, kFormatCompiler1, "ELF"},
        {elf, kFormatLoadMaps, "ELF"},
        {elf, kFormatSegments, "ELF"},
        {elf, kFormatVdebug, ".vdebug"},
        // -XN modules go to the ELF reader whatever they hold; it refuses them.
        {coff, kFormatVdebug, ".vdebug"},
        {coff, kFormatDefault, "COFF"},
        {coff, kFormatLoadMaps, "COFF"},
        // Only the letters count, as they always have; too short a file is COFF.
        {{0, 'E', 'L', 'F'}, kFormatDefault, "ELF"},
        {{0x7F, 'E', 'L'}, kFormatDefault, "COFF"},
        {{}, kFormatDefault, "COFF"},
    };
    for (const PickCase& c : cases) {
        const LdReader* r = LdPickReader(c.head, c.format);
        ASSERT_NE(r, nullptr) << c.reader;
        EXPECT_EQ(r->name, c.reader) << "format " << c.format << ", " << c.head.size() << " bytes";
    }
}

}  // namespace
