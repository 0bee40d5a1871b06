// Linked into programs that run engine routines without a face (the test
// binaries): installs the command registry and the engine's hooks before main.
#include "commands/registry.h"

namespace {

const bool g_installed = (CmdInstall(), true);

}  // namespace
