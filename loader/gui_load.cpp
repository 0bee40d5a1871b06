/*
 * Points the window side's load hook at the load command, run in progress mode 1.
 */
#include "loader/gui_load.h"

#include "engine/gui_request.h"
#include "loader/load_command.h"
#include "loader/load_progress.h"

namespace {

void LoadWithDialog() {
    g_ldProgressMode = 1;
    LdLoadCommand();
}

}  // namespace

void LdInstallGuiLoad() { g_guiLoadCommand = LoadWithDialog; }
