// Character tests on engine bytes: plain ASCII whatever the host locale, so
// that code page 932 bytes are never changed by a case conversion.
#pragma once

inline int EngUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
inline bool EngIsDigit(int c) { return c >= '0' && c <= '9'; }
inline bool EngIsIdentChar(int c) { return EngIsDigit(c) || (EngUpper(c) >= 'A' && EngUpper(c) <= 'Z') || c == '_'; }
