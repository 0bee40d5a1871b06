/*
 * Ties three command codes to their handlers in a constant table, returned as a view.
 */
#include "loader/command_rows.h"

#include "loader/image_commands.h"
#include "loader/load_command.h"

namespace {

constexpr CommandRow kRows[] = {
    {kCmdWR, ImgCmdWR},
    {kCmdRD, ImgCmdRD},
    {kCmdL, LdCmdL},
};

}  // namespace

std::span<const CommandRow> LdCommandRows() { return kRows; }
