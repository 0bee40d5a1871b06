// A parameterised case's text as a test name: every character that is not a
// letter or a digit becomes '_'.
#pragma once

#include <cctype>
#include <string>

inline std::string TestName(std::string text) {
    for (char& c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return text;
}
