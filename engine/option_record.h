// The engine's option record: the words the OPTION command and the option
// dialog read and write.
#pragma once

#include <cstdint>

struct EngineOptionRecord {
    // Low 4 bits: option 1 (0, 1, 2); bit 7 option 2 (set = ON); bit 6 option 3
    // inverted (clear = ON).
    uint16_t displayOptions = 64;
    // Option 4: 1 names compare exactly, 0 ignoring case.
    uint16_t exactNames = 1;
    uint16_t sizeWord5 = 1;  // SMALL 1, LARGE 2
    uint16_t sizeWord6 = 2;  // SMALL 2, LARGE 4
    // Option 3 changes only while the option dialog enables it.
    uint16_t option3Enabled = 0;
};
extern EngineOptionRecord g_optionRecord;

// OPTION value: sets option 4 from the command line (ON or OFF).
void EngCmdOption();
