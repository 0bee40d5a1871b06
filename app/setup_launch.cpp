/*
 * Puts together the set-up program's path, arguments and working directory from
 * g_programDirectory, then starts it detached.
 */
#include "app/setup_launch.h"

#include <QDir>
#include <QProcess>

#include "app/core/project_file.h"

std::string g_programDirectory;

SetupLaunch GuiSetupLaunchCommand(bool withCpuWord) {
    SetupLaunch launch;
    const QString directory = QString::fromStdString(g_programDirectory);
    // With g_programDirectory empty this is the bare name "veldran-setup", and the working
    // directory below falls back to the current one.
    launch.program = directory + kSetupProgram;
    if (withCpuWord) launch.arguments << kSetupCpuWord;
    launch.arguments << QDir::currentPath() + "/" + kProjectFileName;
    launch.directory = directory.isEmpty() ? QDir::currentPath() : directory;
    return launch;
}

bool GuiLaunchSetup(bool withCpuWord) {
    const SetupLaunch launch = GuiSetupLaunchCommand(withCpuWord);
    return QProcess::startDetached(launch.program, launch.arguments, launch.directory);
}
