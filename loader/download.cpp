/*
 * Sends a byte range to target memory in pieces of at most 512 bytes, asking before each piece
 * whether the load was cancelled and counting the piece as progress once it is written.
 */
#include "loader/download.h"

#include <algorithm>

#include "engine/error_words.h"
#include "execution/target_memory.h"
#include "loader/load_progress.h"
#include "loader/load_state.h"

namespace {

inline constexpr std::uint32_t kDownloadPiece = 512;

}  // namespace

std::int16_t LdDownload(std::span<const std::uint8_t> bytes, std::uint32_t address) {
    for (std::size_t done = 0; done < bytes.size();) {
        if (LdProgressCancelled()) return kLdOk;
        const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(kDownloadPiece, bytes.size() - done));
        // Cleared first, so the test after the write sees this piece's error alone.
        g_engineError = 0;
        TgtWriteBlock(bytes.data() + done, address + static_cast<std::uint32_t>(done), n);
        if (g_engineError != 0) return kLdBoardFailed;
        done += n;
        LdProgressAdvance(n);
    }
    return kLdOk;
}
