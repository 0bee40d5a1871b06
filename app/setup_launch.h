// The environment set-up program, started at exit when the user asked for
// it (or after a failed start with -Q): "veldran-setup" from the program's
// directory, with the CPU word when asked, and the project file's path.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

inline constexpr uint16_t kStringSetupFailed = 2391;
inline constexpr char kSetupProgram[] = "veldran-setup";
inline constexpr char kSetupCpuWord[] = "/R850IZA1P";

// The program's directory (native, ending with '/'), set by GuiMain.
extern std::string g_programDirectory;

struct SetupLaunch {
    QString program;
    QStringList arguments;
    QString directory;
};
SetupLaunch GuiSetupLaunchCommand(bool withCpuWord);
// Starts the program without waiting for it; false when it could not start.
bool GuiLaunchSetup(bool withCpuWord);
