// The board's configuration file in a directory, and a fresh current
// directory holding it, for an engine started in the test's own process.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline void CopyShippedConfiguration(const std::filesystem::path& dir) {
    std::filesystem::copy_file(VELDRAN_SHIPPED_CFG, dir / "DEZA850ZIV1E.CFG",
                               std::filesystem::copy_options::overwrite_existing);
}

// A fresh current directory holding the shipped configuration file, for an
// engine started in the test's own process; the old one comes back at the end.
class ConfiguredDirectory {
public:
    ConfiguredDirectory()
        : kept_(std::filesystem::current_path()),
          dir_(std::filesystem::path(::testing::TempDir()) /
               ("veldran_cfg_" + std::to_string(getpid()) + "_" + RunName())) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        CopyShippedConfiguration(dir_);
        std::filesystem::current_path(dir_);
    }
    ~ConfiguredDirectory() {
        std::filesystem::current_path(kept_);
        std::filesystem::remove_all(dir_);
    }
    ConfiguredDirectory(const ConfiguredDirectory&) = delete;
    ConfiguredDirectory& operator=(const ConfiguredDirectory&) = delete;
    const std::filesystem::path& Path() const { return dir_; }

private:
    // The test's name; a benchmark runs outside any test.
    static std::string RunName() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test ? test->name() : "run";
    }
    std::filesystem::path kept_, dir_;
};
