/*
 * Maps help requests to HTML pages through one constant table, kPages. A topic number goes through
 * AppHelpContext to a context, and AppHelpPage turns that context into a file name; a menu command
 * takes the shorter way through AppHelpCommandPage. The topic array is built from kPages at
 * compile time, so a new command page needs just its row there. Nothing changes at run time, and
 * the views handed out point to string literals.
 */
#include "app/core/help_topics.h"

#include <algorithm>
#include <array>

namespace {

// A command's context is this base plus its topic.
constexpr uint32_t kCommandContextBase = 2000;
// Code 0x81 gives 2000 + 0x81 - 0x80 = 2001, and 0xEA gives 2106. Subtracting 0x80 makes the
// offset from the base equal to the topic number, which MakeTopicTable relies on.
constexpr uint32_t Command(uint32_t code) { return kCommandContextBase + code - 0x80; }

// The general page must stay in the first row, because AppHelpPage falls back to kPages[0].
// Contexts other than 0 must be unique, since the search stops at the first match. Codes without a
// page, such as 0x8D, have no row and end up on the general topic. The two rows with context 0
// can't be found by context; they are here for AppHelpPages, and AppHelpCommandPage names their
// files itself.
constexpr HelpPage kPages[] = {
    {kHelpGeneral, "general.html", "Veldran のヘルプ"},
    {kHelpContentsContext, "contents.html", "目次"},
    {Command(0x81), "cmd-macro.html", "マクロの定義 {"},
    {Command(0x82), "cmd-while.html", "WHILE{"},
    {Command(0x83), "cmd-do.html", "DO{"},
    {Command(0x84), "cmd-repeat.html", "REPEAT{"},
    {Command(0x85), "cmd-if.html", "IF{"},
    {Command(0x86), "cmd-else.html", "}ELSE{"},
    {Command(0x87), "cmd-elseif.html", "}ELSEIF{"},
    {Command(0x88), "cmd-for.html", "FOR{"},
    {Command(0x89), "cmd-kill.html", "KILL"},
    {Command(0x8A), "cmd-mlist.html", "MLIST"},
    {Command(0x8B), "cmd-break.html", "BREAK"},
    {Command(0x8C), "cmd-define.html", ". (シンボルの定義)"},
    {Command(0x8F), "cmd-wait.html", "WAIT"},
    {Command(0x92), "cmd-sall.html", "SALL"},
    {Command(0x93), "cmd-lall.html", "LALL"},
    {Command(0x95), "cmd-printf.html", "PRINTF, PF"},
    {Command(0x96), "cmd-comment.html", "* (注釈)"},
    {Command(0x97), "cmd-list.html", "LIST"},
    {Command(0x98), "cmd-nlist.html", "NLIST"},
    {Command(0x99), "cmd-bel.html", "BEL"},
    {Command(0x9A), "cmd-home.html", "HOME"},
    {Command(0x9B), "cmd-locate.html", "LOCATE"},
    {Command(0x9C), "cmd-cls.html", "CLS"},
    {Command(0x9D), "cmd-logappend.html", ">> (ログの追加)"},
    {Command(0x9E), "cmd-log.html", "> (ログ)"},
    {Command(0x9F), "cmd-cmdfile.html", "< (コマンドファイル)"},
    {Command(0xA0), "cmd-a.html", "A"},
    {Command(0xA1), "cmd-bp.html", "BP"},
    {Command(0xA2), "cmd-prmpt.html", "PRMPT"},
    {Command(0xA3), "cmd-d.html", "D, DB, DW, DL, DS, DD, DT"},
    {Command(0xA4), "cmd-x.html", "X"},
    {Command(0xA5), "cmd-s.html", "S, SB, SW, SL"},
    {Command(0xA6), "cmd-f.html", "F, FB, FW, FL"},
    {Command(0xA7), "cmd-g.html", "G"},
    {Command(0xA8), "cmd-h.html", "H"},
    {Command(0xA9), "cmd-k.html", "K"},
    {Command(0xAA), "cmd-u.html", "U"},
    {Command(0xAB), "cmd-m.html", "M"},
    {Command(0xAC), "cmd-pi.html", "PI, PIB, PIW"},
    {Command(0xAD), "cmd-po.html", "PO, POB, POW"},
    {Command(0xAE), "cmd-exit.html", "EXIT"},
    {Command(0xAF), "cmd-l.html", "L, LS, LA"},
    {Command(0xB0), "cmd-e.html", "E, EB, EW, EL, ES, ED, ET"},
    {Command(0xB1), "cmd-t.html", "T"},
    {Command(0xB2), "cmd-c.html", "C"},
    {Command(0xB3), "cmd-r.html", "R"},
    {Command(0xB4), "cmd-option.html", "OPTION"},
    {Command(0xB5), "cmd-help.html", "HELP"},
    {Command(0xB6), "cmd-bang.html", "!"},
    {Command(0xB9), "cmd-val.html", "?, VAL"},
    {Command(0xBA), "cmd-ins.html", "INS"},
    {Command(0xBB), "cmd-ver.html", "VER"},
    {Command(0xBD), "cmd-prof.html", "PROF"},
    {Command(0xBF), "cmd-reset.html", "RESET"},
    {Command(0xC0), "cmd-bh.html", "BH"},
    {Command(0xC1), "cmd-rtm.html", "RTM"},
    {Command(0xC2), "cmd-td.html", "TD"},
    {Command(0xC3), "cmd-init.html", "INIT"},
    {Command(0xC4), "cmd-fs.html", "FS"},
    {Command(0xC5), "cmd-zol.html", "%ZOL"},
    {Command(0xC6), "cmd-rtc.html", "RTC"},
    {Command(0xC7), "cmd-ndp.html", "NDP"},
    {Command(0xC8), "cmd-upush.html", "UPUSH"},
    {Command(0xC9), "cmd-upop.html", "UPOP"},
    {Command(0xCA), "cmd-uend.html", "UEND"},
    {Command(0xCB), "cmd-def.html", "DEF, #DEFINE"},
    {Command(0xCC), "cmd-n.html", "N"},
    {Command(0xCD), "cmd-be.html", "BE, BD, BS, BL, BC"},
    {Command(0xCE), "cmd-wr.html", "WR"},
    {Command(0xCF), "cmd-rd.html", "RD"},
    {Command(0xD0), "cmd-mem.html", "MEM"},
    {Command(0xD1), "cmd-task.html", "TASK"},
    {Command(0xD2), "cmd-time.html", "TIME"},
    {Command(0xD3), "cmd-v.html", "V"},
    {Command(0xD5), "cmd-p.html", "P"},
    {Command(0xD6), "cmd-w.html", "W"},
    {Command(0xD7), "cmd-y.html", "Y"},
    {Command(0xD8), "cmd-stat.html", "STAT"},
    {Command(0xDB), "cmd-ts.html", "TS"},
    {Command(0xDC), "cmd-tg.html", "TG"},
    {Command(0xDD), "cmd-cpr.html", "CPR"},
    {Command(0xDF), "cmd-esc.html", "ESC"},
    {Command(0xE1), "cmd-map.html", "MAP"},
    {Command(0xE5), "cmd-trc.html", "TRC"},
    {Command(0xE6), "cmd-trg.html", "TRG"},
    {Command(0xE7), "cmd-sysc.html", "SYSC"},
    {Command(0xE9), "cmd-env.html", "ENV"},
    {Command(0xEA), "cmd-nc.html", "NC"},
    {74, "dlg-options.html", "各種状態の設定"},
    {1000, "dlg-code-address.html", "アドレスの指定"},
    {1003, "dlg-ins-window.html", "インスペクト"},
    {1006, "dlg-watch.html", "ウォッチの登録"},
    {1009, "dlg-command-history.html", "コマンドの履歴"},
    {1012, "dlg-symbol-expansion.html", "シンボルの展開"},
    {1015, "dlg-toolbar.html", "ツールバーの設定"},
    {1024, "dlg-ins-change.html", "データの変更"},
    {1027, "dlg-memory-enter.html", "データの設定"},
    {1031, "dlg-ins-range.html", "範囲の指定"},
    {1034, "dlg-font-english.html", "Font"},
    {1042, "dlg-font.html", "フォントの指定"},
    {1051, "dlg-breakpoint.html", "ブレークポイントの設定"},
    {1056, "dlg-colours.html", "色の選択"},
    {1063, "dlg-code-line.html", "行番号の指定"},
    {1066, "dlg-memory-address.html", "メモリのアドレス指定"},
    {1070, "dlg-history-address.html", "ヒストリのアドレス指定"},
    {1073, "dlg-modules.html", "モジュールの選択"},
    {1076, "dlg-find.html", "文字列の検索"},
    {0, "index.html", "索引"},
    {0, "help-window.html", "ヘルプウィンドウの使い方"},
};

// Puts the general context in all 128 entries and then overwrites those that have a command page,
// so a gap in the codes needs no special case.
constexpr std::array<uint32_t, kHelpTopics> MakeTopicTable() {
    std::array<uint32_t, kHelpTopics> table{};
    table.fill(kHelpGeneral);
    for (const HelpPage& page : kPages) {
        // Lets through contexts 2001 to 2127, which keeps the index inside the array and drops the
        // dialogs, the contents and the general page. For WHILE{, context 2002 goes to entry 2.
        // The strict lower bound leaves entry 0 to the general topic.
        if (page.context > kCommandContextBase && page.context < kCommandContextBase + kHelpTopics) {
            table[page.context - kCommandContextBase] = page.context;
        }
    }
    return table;
}
constexpr std::array<uint32_t, kHelpTopics> kTopics = MakeTopicTable();

}  // namespace

// No separator is added, so programDirectory has to end in a slash: "/opt/app/" gives
// "/opt/app/help/".
std::string AppHelpDirectory(std::string_view programDirectory) { return std::string(programDirectory) + "help/"; }

// The bound also catches a command code below 0x80 from which 0x80 was subtracted, as the unsigned
// result wraps to a huge number.
uint32_t AppHelpContext(uint32_t topic) { return topic < kHelpTopics ? kTopics[topic] : kHelpGeneral; }

std::string_view AppHelpPage(uint32_t context) {
    // Context 0 is shared by two rows and therefore never matches; asking for it yields the
    // general page.
    const auto* page = std::find_if(std::begin(kPages), std::end(kPages),
                                    [context](const HelpPage& p) { return p.context != 0 && p.context == context; });
    return page != std::end(kPages) ? page->file : kPages[0].file;
}

// The index and the help window's page are given by name because their rows have no context to
// look up. These names must agree with the ones in kPages.
std::string_view AppHelpCommandPage(uint16_t command) {
    switch (command) {
        case kHelpContentsCommand: return AppHelpPage(kHelpContentsContext);
        case kHelpIndexCommand: return "index.html";
        case kHelpOnHelpCommand: return "help-window.html";
        default: return {};
    }
}

std::span<const HelpPage> AppHelpPages() { return kPages; }
