// The engine on the in-process simulated board with a fixture program loaded
// by the load command, and what the loader tests compare against.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "engine/key_wait.h"
#include "engine/options.h"
#include "loader/elf_file.h"
#include "loader/load_state.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "tests/loader/fixture_files.h"

class LoadFixture : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        g_ldLastName.fill(0);
        g_ldStartupLoadPending = 0;
        g_engineOptions.objectFormat = kFormatDefault;
    }
    // "L <fixture>.elf" (or another command word); the console output.
    std::string Load(const std::string& program, const char* command = "L") {
        Line((std::string(command) + " " + FixturePath(program)).c_str());
        return Output();
    }
    // Writes the file and loads it; the console output.
    std::string LoadFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Line(("L " + name).c_str());
        return Output();
    }
    // The board's memory against the bytes of every allocated program section.
    void ExpectSectionsOnBoard(const std::string& program) {
        const auto file = ReadFixture(program);
        ElfImage image;
        ASSERT_EQ(ElfParse(file, image), ElfCheck::ok);
        for (const auto& s : image.sections) {
            if (s.type != kShtProgbits || !(s.flags & kShfAlloc)) continue;
            for (std::size_t i = 0; i < s.bytes.size(); ++i) {
                ASSERT_EQ(Bus().Read8(s.address + static_cast<uint32_t>(i)), s.bytes[i])
                    << s.name << " + " << std::hex << i;
            }
        }
    }
    // After a refused load: the database is empty, and takes the next program
    // (`program`) as if nothing had happened.
    void ExpectDatabaseEmptyAndReusable(const std::string& program) {
        EXPECT_EQ(SymPublicCount(), 0u);
        EXPECT_EQ(SymScopeCount(), 0u);
        EXPECT_EQ(SymModuleCount(), 0u);
        Load(program);
        EXPECT_EQ(g_ldLoadError, 0u);
        EXPECT_NE(PublicAddress("_main"), 0xFFFFFFFFu);
    }
    static uint32_t PublicAddress(const char* name) {
        uint32_t address = 0;
        return SymLookupAddress(name, address) ? address : 0xFFFFFFFF;
    }
};
