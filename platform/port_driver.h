// The board driver: opens the link that a port code names and moves bytes
// over it. Port codes 1 to 8 are the serial ports; the parallel port and the
// ISA and PCI cards cannot exist on this host, so their codes open nothing and
// answer the driver's error for a missing card.
#pragma once

#include "platform/byte_link.h"

// The one driver of the program; the link layer uses it unless told otherwise.
ByteLink& PortDriver();
