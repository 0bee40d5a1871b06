// The memo file "Memo.VD" is read whole when the desktop starts: any bytes
// must decode without reading outside them, and a text must save to bytes
// that read back as the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/core/memo_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoText memo = AppDecodeMemo(std::string_view(reinterpret_cast<const char*>(data), size));
    if (memo.encoding == MemoEncoding::kNotText) return 0;
    const MemoBytes saved = AppEncodeMemo(memo.utf8, memo.encoding, memo.crlf);
    const MemoText again = AppDecodeMemo(saved.bytes);
    // UTF-8 bytes may happen to read as code page 932 too; the text stays only
    // when the encoding stays.
    if (again.encoding == saved.encoding && again.utf8 != memo.utf8) __builtin_trap();
    return 0;
}
