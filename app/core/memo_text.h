// The memo file's bytes and the memo's text: code page 932 on disk, as the
// memos of earlier versions are; a UTF-8 file (one with characters beyond
// ASCII that reads as UTF-8) stays UTF-8; anything else (a binary file) is
// not text and is never rewritten. The editor's line ends are LF; the file's (CR LF unless the
// file used LF alone) come back when it is saved.
#pragma once

#include <string>
#include <string_view>

enum class MemoEncoding { kCp932, kUtf8, kNotText };

struct MemoText {
    std::string utf8;  // LF line ends
    MemoEncoding encoding = MemoEncoding::kCp932;
    bool crlf = true;
};
MemoText AppDecodeMemo(std::string_view bytes);

struct MemoBytes {
    std::string bytes;
    // kUtf8 where the text holds characters that code page 932 cannot write.
    MemoEncoding encoding = MemoEncoding::kCp932;
};
// The bytes of `utf8` (LF line ends) in `encoding` with the chosen line ends.
MemoBytes AppEncodeMemo(std::string_view utf8, MemoEncoding encoding, bool crlf);
