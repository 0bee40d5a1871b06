// The in-process board paced at 115200 bit/s behind a counting link, opened
// and initialised as the engine opens a real board, for the benchmarks that
// count the bytes a command puts on the wire. The board runs on a virtual
// clock, so its answers cost no host time.
#pragma once

#include "counting_link.h"
#include "engine/retmain.h"
#include "execution/board_wrappers.h"
#include "execution/target_init.h"
#include "platform/clock.h"
#include "sim/board.h"
#include "sim/inprocess_link.h"
#include "target/link_state.h"
#include "testhost/headless_host.h"

struct PacedBoard {
    PacedBoard() { link.SetBaud(115200); }
    // Opens the board through the counting link and initialises the target;
    // false when the board does not answer.
    bool Connect() {
        EngMarkRetmain();
        SetHostClock(&clock);
        LvdResetState(&counted, &clock);
        if (BrdConnect() != 0) return false;
        BrdInitTarget(0);
        return true;
    }

    HeadlessHost host{20, 20};
    v850sim::Board board;
    VirtualClock clock;
    v850sim::InProcessLink link{board, clock};
    CountingLink counted{link};
};
