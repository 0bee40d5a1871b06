// The face the cells are drawn with. Stored face names come from the
// desktops the project file was written on; a name the host does not have
// (the usual Japanese fixed faces) maps to the installed CJK font, while the
// record keeps the stored name for the next save.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The face to use (UTF-8): the stored name (code page 932) when it is one of
// the installed families, else `cjkFace`.
std::string AppCellFace(std::string_view storedCp932, std::span<const std::string> installedFamilies,
                        std::string_view cjkFace);
