/*
 * Holds the link's one shared record and supplies its driver and clock, or the defaults when none
 * is set.
 */
#include "target/link_state.h"

#include "platform/port_driver.h"

LinkState g_link;

void LvdResetState(ByteLink* driver, Clock* clock) {
    // Closed first, since the fresh record loses the pointer.
    if (g_link.logFile) std::fclose(g_link.logFile);
    g_link = LinkState{};
    g_link.driver = driver;
    g_link.clock = clock;
}

ByteLink& LvdDriver() { return g_link.driver ? *g_link.driver : PortDriver(); }

Clock& LvdClock() { return g_link.clock ? *g_link.clock : HostClock(); }

bool LvdTargetRuns() { return (g_link.runStatus & 0xFF) != 0; }
