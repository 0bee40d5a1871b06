#include "loader/command_rows.h"

#include "loader/image_commands.h"

namespace {

constexpr CommandRow kRows[] = {
    {kCmdWR, ImgCmdWR},
    {kCmdRD, ImgCmdRD},
};

}  // namespace

std::span<const CommandRow> LdCommandRows() { return kRows; }
