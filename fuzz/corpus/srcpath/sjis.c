C:\tools;found:
*src\sjis.c
/* sjis.c - このファイルはシフトJIS（コードページ932）で書かれています。
 *
 * ソース表示のテスト：漢字、ひらがな、カタカナ、半角のｶﾀｶﾅ、①②③、～。
 * 「ソ」「表」「能」「十」「予」は2バイト目が0x5C（\と同じ値）です。
 */
#include "syscall.h"

/* 挨拶の文字列（実行文字セットもCP932） */
const char message[] = "こんにちは、V850！表示テスト\r\n";

// 機能一覧表
const char *const menu[] = { "ソフト", "表示", "機能", "ﾃｽﾄ" };

char buffer[32];                /* 作業用バッファ：十分な大きさ */
int lengths[4];                 /* 各項目のバイト数 */
int counts[4];                  /* 各項目の文字数 */
int result;

/* 文字列のバイト数を数える */
static int byte_length(const char *s)
{
    int n = 0;

    while (s[n] != '\0')        // 終端まで数える（予）
        n++;
    return n;
}

/* 2バイト文字の先頭バイトかどうか */
static int is_lead_byte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

/* 文字数を数える：全角も半角も1文字 */
static int char_count(const char *s)
{
    int n = 0;

    while (*s != '\0') {
        if (is_lead_byte((unsigned char)*s) && s[1] != '\0')
            s += 2;             /* 全角 */
        else
            s += 1;             /* 半角 */
        n++;
    }
    return n;
}

int main(void)
{
    int i;
    int total = 0;

    sys_puts(message);
    for (i = 0; i < 4; i++) {
        lengths[i] = byte_length(menu[i]);
        counts[i] = char_count(menu[i]);
        total += lengths[i] * 100 + counts[i];
        sys_puts(menu[i]);
        sys_puts("\r\n");
    }

    /* バッファに「表示」を写す */
    for (i = 0; menu[1][i] != '\0'; i++)
        buffer[i] = menu[1][i];
    buffer[i] = '\0';

    result = total + byte_length(message) * 10000 + char_count(message);
    return result;
}
