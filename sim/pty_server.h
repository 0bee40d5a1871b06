// Serving the monitor on a pseudo-terminal: the board runs on the host's real
// time (less the long gaps in which the host did not run it: lag_clock.h),
// the host opens the slave whose path is linked at a chosen place. The master
// stays open across host reconnects; while no host has the slave open (EIO on
// the master) the board waits and what it sends is discarded. A serial break
// cannot cross a pseudo-terminal: hosts use the in-band 0xFE. The served board
// is unpaced: its program runs as fast as the host allows, while its time line
// (the monitor's waits, the fault plan's times) follows the host's.
#pragma once

#include <string>

#include "sim/board.h"

namespace v850sim {

// Serves board (built with its fault plan, memory already loaded as wanted).
// Links link_path to the slave (replacing an earlier symbolic link there, but
// never another kind of file) and serves until SIGINT or SIGTERM, after which
// the link is removed; 0 then. A die-after fault ends the process at once with
// exit code 3, as a kill would. Other failures: a message on stderr and 1.
int ServePty(const std::string& link_path, Board& board);

}  // namespace v850sim
