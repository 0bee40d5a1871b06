// The configuration file "DEZA850ZIV1E.CFG" is read from the current directory
// at every start and INIT: any bytes there must be read line by line without
// leaving them, with bad lines reported and the map kept within its pairs.
#include <cstddef>
#include <cstdint>
#include <span>

#include "execution/target_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CfgReadLines(std::span<const char>(reinterpret_cast<const char*>(data), size), 1);
    return 0;
}
