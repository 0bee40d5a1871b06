// The program's version texts (product name, file version, legal notice)
// from the build, the banner's copies of them and the about box's fields.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Code page 932 texts; the product name without double quotes.
std::string_view AppProductName();
std::string_view AppFileVersion();
std::string_view AppLegalNotice();

// Copies `text` into `field` as a NUL-terminated text, cut at a character
// boundary so that no double-byte character is split.
void AppCopyCut(std::span<char> field, std::string_view text);
// Puts the three texts into the engine's banner texts.
void AppCopyBannerTexts();

// The about box's fields 100, 101 and 102.
struct AboutTexts {
    std::string productName;
    std::string version;
    std::string legalNotice;
};
AboutTexts AppAboutTexts();
