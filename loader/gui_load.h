// The window side's load: the request runner's load operation runs the load
// command with the progress dialog asked for.
#pragma once

void LdInstallGuiLoad();
