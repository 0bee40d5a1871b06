/*
 * Turns link error codes into message texts in Japanese or English. One flat array holds both
 * languages, the Japanese block before the English one, and the refusal for a running target
 * stands apart in a pair of its own. One lookup takes a raw array index, the other a code and a
 * language, and the two numberings must not be mixed. Both return pointers to constant literals,
 * so the caller frees nothing and may keep the result. Nothing here changes at run time, so calls
 * may come in any order.
 */
#include "target/link_errors.h"

// Texts are code page 932 bytes; each Japanese text is given in plain form beside it.
namespace {

// Many texts are split into adjacent literals because a hex escape takes in every hex digit after
// it: \x83 followed directly by C would be read as one escape, \x83C. Keep such splits when
// editing. The comma is what ends an entry; without it two texts join, all later ones move down by
// one index and the last entry becomes null, with no compile error. A byte equal to the backslash
// is written doubled, as in the Japanese text of code 23. The Japanese texts of codes 4 to 6
// contain a line break, their English ones do not.
const char* const kTable[kLinkTableSize] = {
    "LOGOFF", "LOGON", "ERROFF", "ERRON", "",
    "\x92\xCA\x90M\x88\xD9\x8F\xED\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD",  // 1:
                                                                                              // 通信異常が発生しました
    "\x8E\xF3\x90M\x83^\x83"
    "C\x83\x80\x83"
    "A\x83"
    "E\x83g\x82\xAA\x8BN\x82\xAB\x82\xDC\x82\xB5\x82\xBD",  // 2: 受信タイムアウトが起きました
    "\x91\x97\x90M\x83^\x83"
    "C\x83\x80\x83"
    "A\x83"
    "E\x83g\x82\xAA\x8BN\x82\xAB\x82\xDC\x82\xB5\x82\xBD",  // 3: 送信タイムアウトが起きました
    "VELDRAN(NBX\x83V\x83\x8A\x81[\x83Y)\x83h\x83\x89\x83"
    "C\x83o(LvdDev)\x82\xAA\n\x8AJ\x8En\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1",  // 4:
                                                                                           // VELDRAN(NBXシリーズ)ドライバ(LvdDev)が\n開始していません
    "VELDRAN(NBX\x83V\x83\x8A\x81[\x83Y)\x83h\x83\x89\x83"
    "C\x83o(LvdDev)\x82\xAA\n\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1",  // 5:
                                                                                         // VELDRAN(NBXシリーズ)ドライバ(LvdDev)が\n見つかりません
    "VELDRAN(NBX\x83V\x83\x8A\x81[\x83Y)\x83h\x83\x89\x83"
    "C\x83o(LvdDev)\x82\xC9\n\x90\xDA\x91\xB1\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1",  // 6:
                                                                                         // VELDRAN(NBXシリーズ)ドライバ(LvdDev)に\n接続できません
    "PCI\x83"
    "f\x83o\x83"
    "C\x83X\x82\xCC\x83|\x81[\x83g\x82\xAA\x8E\xE6\x93\xBE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1",  // 7:
                                                                                                      // PCIデバイスのポートが取得できません
    "PCI\x83"
    "f\x83o\x83"
    "C\x83X\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1",  // 8: PCIデバイスが見つかりません
    "PCI\x83"
    "f\x83o\x83"
    "C\x83X\x82\xC9\xB1\xB8\xBE\xBD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1",  // 9: PCIデバイスにｱｸｾｽできません
    "PCI\x83"
    "f\x83o\x83"
    "C\x83X\x82\xCC\x8A\xC2\x8B\xAB\x90\xDD\x92\xE8\x82\xAA\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1",  // 10:
                                                                                                       // PCIデバイスの環境設定ができません
    "ISA\x83"
    "f\x83o\x83"
    "C\x83X\x82\xCC\x83|\x81[\x83g\x82\xAA\x88\xD9\x8F\xED\x82\xC5\x82\xB7",  // 11: ISAデバイスのポートが異常です
    "LPT\x83"
    "f\x83o\x83"
    "C\x83X\x82\xAA"
    "ECP\x83\x82\x81[\x83h\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",  // 12:
                                                                                      // LPTデバイスがECPモードではありません
    "LPT\x83"
    "f\x83o\x83"
    "C\x83X\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1",  // 13: LPTデバイスが見つかりません
    "\x83\x82\x83j\x83^"
    "\x83v\x83\x8D\x83O\x83\x89\x83\x80\x82\xC9\x90\xDA\x91\xB1\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1",  // 14:
                                                                                                           // モニタプログラムに接続できません
    "NBX\x83{\x81[\x83h\x82\xCC\x8E\xED\x97\xDE\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7",  // 15:
                                                                                           // NBXボードの種類が違います
    "\x83\x82\x83j\x83^ROM\x82\xAA\x88\xD9\x8F\xED\x82\xC5\x82\xB7",  // 16: モニタROMが異常です
    "\x83u\x83\x8C\x81[\x83N\x83|\x83"
    "C\x83\x93\x83g\x82\xAA\x90\xDD\x92\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1",  // 17:
                                                                                       // ブレークポイントが設定できません
    "\x83X\x83"
    "e\x83"
    "b\x83v\x8E\xC0\x8Ds\x82\xAA\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1",  // 18: ステップ実行ができません
    "CPU\x82\xAA\x83n\x83\x93\x83O\x83"
    "A\x83"
    "b\x83v\x82\xB5\x82\xDC\x82\xB5\x82\xBD",  // 19: CPUがハングアップしました
    "\x92\xCA\x90M\x83V\x81["
    "\x83P\x83\x93\x83X\x82\xC9\x88\xD9\x8F\xED\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD",  // 20:
                                                                                                           // 通信シーケンスに異常が発生しました
    "\x83n\x81[\x83h\x83"
    "E\x83"
    "F\x83"
    "A\x81"
    "E\x83u\x83\x8C\x81[\x83N",                 // 21: ハードウェア・ブレーク
    "\x8B\xAD\x90\xA7\x83u\x83\x8C\x81[\x83N",  // 22: 強制ブレーク
    "\x83\\\x83t\x83g\x83"
    "E\x83"
    "F\x83"
    "A\x81"
    "E\x83u\x83\x8C\x81[\x83N",  // 23: ソフトウェア・ブレーク
    "\x83G\x83N\x83Z\x83v\x83V\x83\x87\x83\x93\x81"
    "E\x83g\x83\x89\x83"
    "b\x83v\x94\xAD\x90\xB6",  // 24: エクセプション・トラップ発生
    "\x96\xA2\x92\xE8\x8B`\x83G\x83N\x83Z\x83v\x83V\x83\x87\x83\x93\x94\xAD\x90\xB6",  // 25: 未定義エクセプション発生
    "SysCall\x83g\x83\x89\x83"
    "b\x83v\x94\xAD\x90\xB6",                                 // 26: SysCallトラップ発生
    "Communication error.",                                   // 1
    "Receive timeout",                                        // 2
    "Transmit timeout",                                       // 3
    "VELDRAN(NBX series)driver (LvdDev) is not started.",     // 4
    "Cannot find VELDRAN(NBX series)driver (LvdDev).",        // 5
    "Cannot connect to VELDRAN(NBX series)driver (LvdDev).",  // 6
    "Cannot get port of PCI device.",                         // 7
    "Cannot find PCI device.",                                // 8
    "Cannot access PCI device.",                              // 9
    "Cannot configurate PCI device.",                         // 10
    "Port of ISA device is illegal.",                         // 11
    "No ECP mode on LPT device",                              // 12
    "Cannot find LPT device",                                 // 13
    "Cannot connect to LVD monitor",                          // 14
    "Different kind NBX baurd",                               // 15
    "Checksum is not correct",                                // 16
    "Cannot set breakpoint",                                  // 17
    "Cannot step function",                                   // 18
    "CPU hungup",                                             // 19
    "Communication sequence failed",                          // 20
    "H/W Break",                                              // 21
    "Force Break",                                            // 22
    "S/W Break",                                              // 23
    "Exception trap detected",                                // 24
    "Unknown Exception detected",                             // 25
    "SysCall trap detected",                                  // 26
};

// The refusal of a call while the target runs, Japanese and English.
const char* const kTargetRunning[2] = {
    "\x83^\x81[\x83Q\x83"
    "b\x83g\x82\xAA\x8E\xC0\x8Ds\x92\x86\x82\xC5\x82\xB7",
    "Target is running"};  // ターゲットが実行中です

}  // namespace

// Takes an index, not an error code: index 17 is the Japanese text of code 13, while code 17
// stands at 21 and 47. Valid indexes run from 0 to 56, and a negative or larger one gives nullptr
// instead of a read outside the array.
const char* LvdLinkTableEntry(int index) { return index >= 0 && index < kLinkTableSize ? kTable[index] : nullptr; }

// Success (0) and unknown codes have no text, so a caller must test for nullptr before printing.
// The language is chosen per call and is not read from the link state.
const char* LvdErrorText(int code, bool japanese) {
    // Must come before the range test, since code 27 lies beyond the table's last code and would
    // otherwise get nullptr.
    if (code == kLinkTargetRunning) return kTargetRunning[japanese ? 0 : 1];
    // Keeps the sum below inside the right block. Without it code 27 in Japanese would reach index
    // 31, the English text of code 1, and in English index 57, one past the end.
    if (code < 1 || code > 26) return nullptr;
    // Code 1 is at 5 or 31, code 26 at 30 or 56. The offsets differ by 26, the number of codes, so
    // a code added to the table moves the English block: the offset 30, the limit 26 and
    // kLinkTableSize must then change together.
    return kTable[code + (japanese ? 4 : 30)];
}
