// A fuzzer's input written as a file of its run folder, for readers that
// take their input from a file.
#pragma once

#include <fstream>
#include <string_view>

inline bool WriteFile(const char* name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
