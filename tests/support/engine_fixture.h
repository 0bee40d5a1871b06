// What the execution tests share: console output and error boxes captured
// as text (converted to UTF-8 so expectations read as written), and a fresh
// temporary current directory for the configuration file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/console_routing.h"
#include "engine/error_words.h"
#include "engine/number_words.h"
#include "platform/cp932.h"
#include "platform/host.h"

// Collects the engine's console bytes, still in CP932, while a test runs. SetUp hooks the console
// and the message boxes, resets the error word and radix, and moves the process into an empty
// directory; TearDown undoes the hooks and the move. Tests read the text through Output(), which
// also empties it.
inline std::string g_capturedOutput;

class EngineFixture : public testing::Test {
protected:
    void SetUp() override {
        g_capturedOutput.clear();
        g_consoleRouting.windowLineCapture = [](int c) { g_capturedOutput += static_cast<char>(c); };
        // The handler holds this, so TearDown has to take it out before the fixture goes.
        HostSetMessageBox([this](const std::string&, const std::string& text, unsigned) {
            boxes_.push_back(Cp932ToUtf8(text));
            return kBoxAnswerOk;
        });
        g_engineError = 0;
        g_numberRadix = 16;
        dir_ = std::filesystem::temp_directory_path() / ("veldran_exec_" + std::to_string(::getpid()) + "_" +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        kept_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Go back first, so that the directory removed next is not the current one.
        std::filesystem::current_path(kept_);
        std::filesystem::remove_all(dir_);
        g_consoleRouting.windowLineCapture = nullptr;
        HostSetMessageBox(nullptr);
    }
    // Converted as a whole, since a two-byte character arrives one byte a call.
    static std::string Output() { return Cp932ToUtf8(std::exchange(g_capturedOutput, {})); }
    static void WriteFile(const char* name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::vector<std::string> boxes_;

private:
    std::filesystem::path dir_;
    std::filesystem::path kept_;
};
