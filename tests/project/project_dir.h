// A fresh current directory for a test of the project file or the command
// line, with the desktop's shared state reset and fake windows installed;
// the old directory comes back at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/core/abort_flags.h"
#include "app/core/layout_hooks.h"
#include "app/core/project_file.h"
#include "app/core/window_layout.h"
#include "engine/options.h"
#include "support/configured_directory.h"
#include "symbols/source_files.h"

// The shared state is global, so one object at a time should live in a test. The installed hooks
// point back into this object: tests read what the fakes recorded from its public members, and the
// object can be neither copied nor moved.
class ProjectDir {
public:
    ProjectDir() {
        g_layout = LayoutTable{};
        g_abortFlags = 0;
        g_engineOptionText[0] = '\0';
        AppResetProjectState();
        SrcKeepWorkDir("");
        LayoutHooks hooks;
        hooks.errorBox = [this](std::string_view caption, std::string_view text) {
            boxes.emplace_back(std::string(caption) + ": " + std::string(text));
        };
        // boardResult is read when the hook is called, so a test may still set it after
        // construction.
        hooks.openBoard = [this] {
            ++boardOpened;
            return boardResult;
        };
        AppInstallLayoutHooks(std::move(hooks));
    }
    // The fakes capture this object, so they are taken out before its members go.
    ~ProjectDir() { AppInstallLayoutHooks({}); }
    ProjectDir(const ProjectDir&) = delete;
    ProjectDir& operator=(const ProjectDir&) = delete;

    const std::filesystem::path& Path() const { return dir_.Path(); }

    // A relative path is resolved in the current directory, while WriteProject names the fresh
    // directory outright. The two differ once a test changes directory.
    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteProject(const std::string& bytes) const { Write(Path() / kProjectFileName, bytes); }
    std::string ReadProject() const { return Read(Path() / kProjectFileName); }

    // Error boxes in the order shown, each as "caption: text".
    std::vector<std::string> boxes;
    int boardOpened = 0;
    int boardResult = 0;

private:
    ConfiguredDirectory dir_;
};
