/*
 * Converts the stored name to UTF-8 and looks for an exact match among the installed families; an
 * empty or unlisted name gives the CJK face.
 */
#include "app/core/face_name.h"

#include <algorithm>

#include "platform/cp932.h"

std::string AppCellFace(std::string_view storedCp932, std::span<const std::string> installedFamilies,
                        std::string_view cjkFace) {
    const std::string stored = Cp932ToUtf8(storedCp932);
    if (!stored.empty() &&
        std::find(installedFamilies.begin(), installedFamilies.end(), stored) != installedFamilies.end()) {
        return stored;
    }
    return std::string(cjkFace);
}
