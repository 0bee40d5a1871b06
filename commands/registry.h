// The command registry: every built-in word and the handler rows that each
// layer exports, assembled into the engine's dispatch tables. A face calls
// CmdInstall once, before the engine starts.
#pragma once

// Installs the command tables and the engine's hooks (commands/engine_services.cpp).
void CmdInstall();
void CmdInstallEngineHooks();
