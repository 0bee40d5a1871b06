// A definition file of the test's own in a fresh program directory, loaded
// through the guarded layer as the window loads it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/io_file_name.h"
#include "engine/number_words.h"
#include "execution/target_config.h"
#include "ioview/core/io_database.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_pane.h"
#include "ioview/core/io_viewer.h"
#include "platform/cp932.h"
#include "store/paged_store.h"

// Lines joined, each ended by CR LF.
inline std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

class IoFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::path(testing::TempDir()) / ("veldran_io_" + std::to_string(::getpid()) + "_" +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        IoSetProgramDirectory(dir_);
        SymSetChunkLimit(8);
        g_targetConfig.basePio = 0x300;
        g_targetConfig.cpuCode = 20;
        g_numberRadix = 16;
        g_ioViewer = IoViewer{};
        IoSetViewSettings(0);
        IoWriteTextField(0, "12345678");
        if (IoPane* pane = IoThePane()) *pane = IoPane{};
    }
    void TearDown() override {
        IoCloseDefinitions();
        std::filesystem::remove_all(dir_);
    }
    // Writes the definition file (lines joined by CR LF) and loads it; the line count.
    std::uint32_t Load(const std::string& text, const char* name = GuiIoFileName()) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return IoLoadDefinitions();
    }
    // The error line the pane shows, as UTF-8.
    static std::string Error() { return Cp932ToUtf8(IoPaneErrorText()); }
    static std::string Pool(std::uint32_t reference) {
        std::array<char, kIoTextBuffer + 1> buffer{};
        return IoPoolString(reference, buffer);
    }
    static std::string Name(std::uint32_t entry) { return Pool(IoEntryByIndex(entry)->nameRef); }
    std::filesystem::path dir_;
};
