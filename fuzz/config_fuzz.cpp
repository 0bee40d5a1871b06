// The configuration file "DEZA850ZIV1E.CFG" is read from the current directory
// at every start and INIT: any bytes there must be read line by line without
// leaving them, with bad lines reported and the map kept within its pairs.
// The boxes that report them are answered unseen: written out, they would
// fill the log with every bad line of every input and slow the run.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "execution/target_config.h"
#include "platform/host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet =
        (HostSetMessageBox([](const std::string&, const std::string&, unsigned) { return kBoxAnswerOk; }), true);
    (void)quiet;
    CfgReadLines(std::span<const char>(reinterpret_cast<const char*>(data), size), 1);
    return 0;
}
