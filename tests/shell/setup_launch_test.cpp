// The set-up program's command line at exit.
#include <gtest/gtest.h>

#include <QDir>

#include "app/setup_launch.h"
#include "shell/shell_fixture.h"

namespace {

// Checks the command that GuiSetupLaunchCommand puts together: the program and its directory come
// from g_programDirectory, the project path from the current directory. The flag only adds a word
// before that path.
TEST(SetupLaunch, TheCpuWordComesOnlyWhenAskedAndTheProjectPathLast) {
    TestApplication();
    g_programDirectory = "/opt/veldran/bin/";
    const QString project = QDir::currentPath() + "/DEZA850ZIV1E.QPJ";
    const SetupLaunch with = GuiSetupLaunchCommand(true);
    EXPECT_EQ(with.program, "/opt/veldran/bin/veldran-setup");
    EXPECT_EQ(with.arguments, (QStringList{"/R850IZA1P", project}));
    EXPECT_EQ(with.directory, "/opt/veldran/bin/");
    EXPECT_EQ(GuiSetupLaunchCommand(false).arguments, QStringList{project});
    g_programDirectory.clear();
}

}  // namespace
