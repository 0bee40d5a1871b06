/*
 * Delegates the cut to the platform's code page 932 helper.
 */
#include "app/core/text_cut.h"

#include "platform/cp932.h"

std::size_t AppCutLength(std::string_view cp932, std::size_t maxBytes) { return Cp932CutLength(cp932, maxBytes); }
