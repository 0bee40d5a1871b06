/*
 * Hands out the build's version texts and copies them, cut to size, into the engine's banner
 * fields or whole into the about box's strings. Both take them from the same three getters.
 */
#include "app/core/version_text.h"

#include <algorithm>
#include <cstring>

#include "app/core/text_cut.h"
#include "engine/engine_main.h"
#include "platform/cp932.h"
#include "version_info.h"

namespace {

// The product name as the build gives it, without its double quotes.
std::string ProductName() {
    std::string name = VELDRAN_PRODUCT_NAME;
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    return name;
}

}  // namespace

std::string_view AppProductName() {
    // Static, because the returned view still points into this string after the call.
    static const std::string name = ProductName();
    return name;
}

std::string_view AppFileVersion() { return VELDRAN_VERSION; }

std::string_view AppLegalNotice() {
    static const std::string notice = Utf8ToCp932(VELDRAN_LEGAL_NOTICE);
    return notice;
}

void AppCopyCut(std::span<char> field, std::string_view text) {
    if (field.empty()) return;
    // One byte is kept for the NUL; an empty field has already returned, as size() - 1 would wrap
    // around.
    const std::size_t n = AppCutLength(text, field.size() - 1);
    std::memcpy(field.data(), text.data(), n);
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), '\0');
}

void AppCopyBannerTexts() {
    AppCopyCut(g_bannerTexts.productName, AppProductName());
    AppCopyCut(g_bannerTexts.fileVersion, AppFileVersion());
    AppCopyCut(g_bannerTexts.legalNotice, AppLegalNotice());
}

AboutTexts AppAboutTexts() {
    return {std::string(AppProductName()), std::string(AppFileVersion()), std::string(AppLegalNotice())};
}
