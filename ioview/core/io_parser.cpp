/*
 * Parses the definitions by recursive descent over the scanner's current token. Pass 1 walks the
 * whole text, fills and links the entries, and merely checks the grammar of their details;
 * IoDbParseDetails later rescans one entry from its stored offset and runs the same rules with
 * storing turned on. The rules share the counters in g_parser and report through the error state,
 * so a failure unwinds without return codes. IoParseUseText must come before either pass, and pass
 * 1 before a detail parse or IoDbSeekHelp, since it sets the pool mark that both rewind to.
 */
#include "ioview/core/io_parser.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "execution/target_config.h"
#include "ioview/core/io_parse_error.h"
#include "ioview/core/io_scanner.h"
#include "ioview/core/io_store.h"
#include "ioview/core/io_text.h"
#include "ioview/core/io_tree.h"

namespace {

// A title clause packs its (length, text) pairs into at most this many bytes.
constexpr std::size_t kTitlePairBytes = 127;

struct ParserState {
    std::string_view text;  // the database's preprocessed text, from IoParseUseText until IoDbClose
    bool pass1 = false;
    // Entries count from 1, so that 0 can stand for no entry in the links and in the parent
    // argument of ParseList.
    std::uint32_t nextEntry = 1;
    std::uint32_t lastEntry = 0;
    std::uint32_t nextField = 0;
    std::uint32_t nextChoice = 0;
    // Pool level at the end of pass 1: names and titles of entries lie below it, strings of the
    // current detail parse above it.
    IoPoolPlace detailMark;
};
// Written by IoParseUseText, the two passes (IoDbParsePass1, IoDbParseDetails) and the entry and field rules.
ParserState g_parser;

const IoToken& Tok() { return IoScanToken(); }
std::uint16_t Code() { return Tok().code; }
bool Failed() { return IoDbHasError(); }
void Next() { IoScanNext(); }

void Syntax() { IoDbSetError(kIoErrSyntax, 0); }

// On a mismatch the token stays current and the wanted character goes into the error. Callers run
// on without a test, which works because the first error is kept and the scanner then reads
// nothing.
void Expect(std::uint16_t c) {
    if (Code() == c) {
        Next();
    } else {
        IoDbSetError(kIoErrMissing, c);
    }
}

// The pool reference of a string; error 2 when the pool is full.
std::uint32_t Store(std::string_view text) {
    std::uint32_t reference = 0;
    if (!IoDbStoreString(text, reference)) IoDbSetError(kIoErrInternal, 0);
    return reference;
}

// A NUMBER that the rule requires; error 3 without one.
std::uint32_t TakeNumber() {
    if (Code() != kIoTokNumber) {
        Syntax();
        return 0;
    }
    const std::uint32_t value = Tok().number;
    Next();
    return value;
}

// Hands out the next slot, reset to defaults. The counters move only on success, so lastEntry
// names a slot that was really given out.
IoRegisterEntry* NewEntry() {
    const std::uint32_t index = g_parser.nextEntry;
    IoRegisterEntry* entry = index <= kIoMaxEntries ? IoEntrySlot(index) : nullptr;
    if (entry == nullptr) {
        IoDbSetError(kIoErrInternal, 0);
        return nullptr;
    }
    *entry = IoRegisterEntry{};
    g_parser.lastEntry = index;
    ++g_parser.nextEntry;
    return entry;
}

// Resets the slot at nextField but does not count it. FinishField or ParseTextItems advances the
// counter, so a second call before that would return the same slot.
IoField* NewField() {
    IoField* field = g_parser.nextField < kIoMaxFields ? IoFieldSlot(g_parser.nextField) : nullptr;
    if (field == nullptr) {
        IoDbSetError(kIoErrInternal, 0);
        return nullptr;
    }
    *field = IoField{};
    return field;
}

// Rule 6 and the help of a field: "help" "=" STRING ("," STRING)* ";".
struct HelpPlace {
    std::uint32_t offset = 0;
    std::uint16_t width = 0;
    std::uint16_t lines = 0;
};
// Entered with the help keyword as the current token. It measures the strings but stores none of
// them: strings of 12, 30 and 7 characters give a width of 30 and 3 lines.
HelpPlace ParseHelp() {
    HelpPlace help;
    Next();
    if (Code() != '=') {
        IoDbSetError(kIoErrMissing, '=');
        return help;
    }
    Next();
    // Taken while the first string is still current; IoDbSeekHelp later restarts the scanner at
    // this offset to read the strings again.
    help.offset = Tok().scanStart;
    for (;;) {
        if (Code() != kIoTokString) {
            Syntax();
            return help;
        }
        help.width = std::max<std::uint16_t>(help.width, static_cast<std::uint16_t>(Tok().text.size()));
        ++help.lines;
        Next();
        if (Code() != ',') break;
        Next();
    }
    Expect(';');
    return help;
}

// Rule 9: "(" bit ("," bit)* ")".
std::uint32_t ParseBits() {
    Expect('(');
    std::uint32_t mask = 0;
    while (!Failed()) {
        const std::uint32_t low = TakeNumber();
        std::uint32_t high = low;
        if (Code() == '-') {
            Next();
            high = TakeNumber();
        }
        if (Failed()) break;
        // Tested before the loop, because shifting a 32-bit value by 32 or more is undefined and a
        // huge range would run very long.
        if (low > 31 || high > 31) {
            Syntax();
            break;
        }
        for (std::uint32_t bit = std::min(low, high); bit <= std::max(low, high); ++bit) mask |= 1u << bit;
        if (Code() != ',') break;
        Next();
    }
    Expect(')');
    return mask;
}

// The string stays the current token, so callers use or store the view first and call Next
// afterwards.
std::string_view TakeString() {
    if (Code() != kIoTokString) {
        Syntax();
        return {};
    }
    return Tok().text;
}

// Layout carried from field to field within one register. Titles and finished fields each take a
// row, and lastField tells a following help clause which field it belongs to.
struct DetailRows {
    std::uint16_t row = 4;
    std::uint16_t nameWidth = 0;
    bool haveField = false;
    std::uint32_t lastField = 0;
};

// Stops at 65535 instead of wrapping to 0, which would put later rows back at the top.
void Grow(std::uint16_t& counter) {
    if (counter < 0xFFFF) ++counter;
}

// Keeps the largest excess over 20 of a name's length plus 5. A name of 22 characters gives 27 and
// so 7; one of 15 or fewer changes nothing.
void NoteNameWidth(DetailRows& rows, std::size_t nameLength) {
    const std::size_t w = nameLength + 5;
    if (w > 20)
        rows.nameWidth =
            static_cast<std::uint16_t>(std::max<std::size_t>(rows.nameWidth, std::min<std::size_t>(w - 20, 0xFFFF)));
}

// The title clause: "title" ":" (STRING ",")*.
void ParseTitles(IoField* field, DetailRows& rows, bool store) {
    Next();
    Expect(':');
    std::string packed;
    if (store && field != nullptr) field->firstTitleRow = rows.row;
    while (!Failed() && Code() == kIoTokString) {
        const std::string_view text = Tok().text;
        // Counts the length byte too, so a single title has at most 126 characters and its length
        // fits in one byte.
        if (packed.size() + 1 + text.size() > kTitlePairBytes) {
            IoDbSetError(kIoErrTooLong, 0);
            return;
        }
        packed.push_back(static_cast<char>(text.size()));
        packed.append(text);
        Grow(rows.row);
        Next();
        // The comma is required behind the last title as well, since a choice follows.
        Expect(',');
    }
    if (store && field != nullptr && !Failed()) {
        field->titlesRef = Store(packed);
        // The field moves below its titles: starting at row 4, two titles occupy rows 4 and 5 and
        // the field gets row 6.
        field->row = rows.row;
    }
}

// The head of a register field: BITS STRING "="; its record, null in pass 1.
IoField* FieldHead(std::uint16_t kind, DetailRows& rows, bool store) {
    const std::uint32_t mask = ParseBits();
    const std::string_view name = TakeString();
    if (Failed()) return nullptr;
    // With storing on, a null record means that the table is full and the error is set, so callers
    // test Failed before they rely on the pointer.
    IoField* field = store ? NewField() : nullptr;
    if (field != nullptr) {
        field->kind = kind;
        field->mask = mask;
        field->row = rows.row;
        field->nameRef = Store(name);
    }
    NoteNameWidth(rows, name.size());
    Next();
    Expect('=');
    return field;
}

// Called once a stored field has parsed without error. Only now does the field count, and only now
// can a help clause attach to it.
void FinishField(DetailRows& rows) {
    rows.haveField = true;
    rows.lastField = g_parser.nextField++;
    Grow(rows.row);
}

// A flag field's choice list, ended by the ";" behind a choice.
void ParseChoices(IoField* field, DetailRows& rows, bool store) {
    // Distance of a choice's text from the first one, with 2 columns between texts: "ON", "OFF"
    // and "AUTO" start at 0, 4 and 9.
    std::uint32_t columnOffset = 0;
    IoChoice* previous = nullptr;
    while (!Failed()) {
        if (Code() == kIoTokTitle) {
            ParseTitles(field, rows, store);
            // ParseTitles has consumed its last comma, so the loop goes straight on to a choice or
            // another title clause.
            continue;
        }
        const std::uint32_t value = TakeNumber();
        Expect(':');
        const std::string_view text = TakeString();
        if (Failed()) return;
        if (store) {
            IoChoice* choice = g_parser.nextChoice < kIoMaxChoices ? IoChoiceSlot(g_parser.nextChoice) : nullptr;
            if (choice == nullptr) {
                IoDbSetError(kIoErrInternal, 0);
                return;
            }
            *choice = IoChoice{};
            choice->value = value;
            choice->textRef = Store(text);
            choice->row = rows.row;
            choice->columnOffset = static_cast<std::uint16_t>(std::min<std::uint32_t>(columnOffset, 0xFFFF));
            // Choices are chained by slot index, as the previous one cannot know its successor
            // until this slot is taken. The head of the chain is the field's firstChoice.
            if (previous != nullptr) previous->next = static_cast<std::uint16_t>(g_parser.nextChoice);
            previous = choice;
            ++g_parser.nextChoice;
        }
        // The size is read before Next, while the view still belongs to the current token.
        columnOffset += static_cast<std::uint32_t>(text.size()) + 2;
        Next();
        if (Code() == ';') {
            Next();
            return;
        }
        if (Code() != ',') {
            IoDbSetError(kIoErrMissing, ',');
            return;
        }
        Next();
        if (Code() != kIoTokTitle && Code() != kIoTokNumber) Syntax();
    }
}

// "flag" [":" NAME] BITS STRING "=" choice-list.
void ParseFlagField(DetailRows& rows, bool store) {
    Next();
    std::uint16_t kind = kIoFlagField;
    if (Code() == ':') {
        Next();
        // Only the first letter decides, in either case. The cast is needed because toupper is
        // undefined for negative char values.
        if (Code() != kIoTokName || std::toupper(static_cast<unsigned char>(Tok().text[0])) != 'S') {
            Syntax();
            return;
        }
        kind = kIoSelectionField;
        Next();
    }
    IoField* field = FieldHead(kind, rows, store);
    if (Failed()) return;
    // Must be read before ParseChoices takes slots. With choiceEnd it forms a half-open range:
    // starting at slot 3, two choices give firstChoice 3 and choiceEnd 5.
    if (field != nullptr) field->firstChoice = field->currentChoice = static_cast<std::uint16_t>(g_parser.nextChoice);
    ParseChoices(field, rows, store);
    // Past this test field cannot be null: storing is on and FieldHead would have set an error.
    if (Failed() || !store) return;
    field->choiceEnd = static_cast<std::uint16_t>(g_parser.nextChoice);
    FinishField(rows);
}

// A put format is rewritten for 32-bit values: at its first '%', behind the
// digits, an 'l' goes in, and an 'x' right there becomes 'X'.
std::string RewritePut(std::string_view format) {
    std::string out(format);
    const std::size_t percent = out.find('%');
    if (percent == std::string::npos) return out;
    std::size_t at = percent + 1;
    while (at < out.size() && out[at] >= '0' && out[at] <= '9') ++at;
    out.insert(at, 1, 'l');
    if (at + 1 < out.size() && out[at + 1] == 'x') out[at + 1] = 'X';
    return out;
}

// "value" BITS STRING "=" format ("," format)* ";".
void ParseValueField(DetailRows& rows, bool store) {
    Next();
    IoField* field = FieldHead(kIoValueField, rows, store);
    while (!Failed()) {
        const std::uint16_t which = Code();
        if (which != kIoTokPut && which != kIoTokGet) {
            Syntax();
            return;
        }
        Next();
        Expect(':');
        if (Failed()) return;
        if (Code() != kIoTokBracket) {
            Syntax();
            return;
        }
        if (field != nullptr) {
            if (which == kIoTokPut) {
                field->putFormatRef = Store(RewritePut(Tok().text));
            } else {
                field->getFormatRef = Store(Tok().text);
            }
        }
        Next();
        if (Code() != ',') break;
        Next();
    }
    Expect(';');
    if (Failed() || !store) return;
    FinishField(rows);
}

// Rule 8: the details of a register, up to the closing "}".
void ParseDetailList(IoRegisterEntry* entry, bool store) {
    DetailRows rows;
    const std::uint32_t firstField = g_parser.nextField;
    while (!Failed() && Code() != '}') {
        switch (Code()) {
            case kIoTokFlag: ParseFlagField(rows, store); break;
            case kIoTokValue: ParseValueField(rows, store); break;
            case kIoTokHelp: {
                // FinishField does not run in pass 1, so haveField stays false there and the test
                // can apply only when storing.
                if (store && !rows.haveField) {
                    Syntax();
                    return;
                }
                const HelpPlace help = ParseHelp();
                if (store && !Failed()) {
                    // The help clause comes behind the field's ";", so the record is fetched again
                    // through its index.
                    IoField* field = IoFieldSlot(rows.lastField);
                    field->helpOffset = help.offset;
                    field->helpColumn = 6;
                    field->helpRow = static_cast<std::uint16_t>(field->row + 1);
                    field->helpWidth = help.width;
                    field->helpLines = help.lines;
                }
                break;
            }
            // Also catches the end of the text, where no "}" would ever stop the loop.
            default: Syntax(); return;
        }
    }
    if (store && !Failed()) {
        entry->fieldCount = static_cast<std::uint16_t>(g_parser.nextField - firstField);
        entry->nameWidth = rows.nameWidth;
    }
}

// Rule 7: the attributes of a register, up to the closing "}".
void ParseAttributes(IoRegisterEntry* entry) {
    const bool store = g_parser.pass1 && entry != nullptr;
    while (!Failed() && Code() != '}') {
        const std::uint16_t keyword = Code();
        Next();
        switch (keyword) {
            case kIoTokDefault: {
                const std::uint32_t value = TakeNumber();
                if (store) entry->value = value;
                break;
            }
            // These two keywords are accepted, but nothing is recorded for them.
            case kIoTokRead:
            case kIoTokWrite: break;
            case kIoTokSize: {
                const std::uint16_t size = Code() == kIoTokByte   ? 1
                                           : Code() == kIoTokWord ? 2
                                           : Code() == kIoTokLong ? 4
                                                                  : 0;
                if (size == 0) {
                    Syntax();
                    return;
                }
                if (store) entry->size = size;
                Next();
                break;
            }
            case kIoTokValid: {
                const std::uint32_t readMask = TakeNumber();
                bool neverRead = false;
                if (Code() == ':') {
                    Next();
                    if (Code() != kIoTokName || std::toupper(static_cast<unsigned char>(Tok().text[0])) != 'N') {
                        Syntax();
                        return;
                    }
                    neverRead = true;
                    Next();
                }
                Expect(',');
                const std::uint32_t writeMask = TakeNumber();
                if (store) {
                    entry->readMask = readMask;
                    entry->writeMask = writeMask;
                    // Or-ed in, because ParseHead has already assigned the entry's flags.
                    if (neverRead) entry->flags |= kIoNeverRead | kIoValueInvalid;
                }
                break;
            }
            case kIoTokAddress:
            case kIoTokOffset: {
                std::uint32_t address = TakeNumber();
                // The base is joined by OR, which equals addition only where the bits do not
                // overlap: base 0xFF000000 and offset 0x10 give 0xFF000010. The result is stored
                // in pass 1, so a later change of the base does not move the entry.
                if (keyword == kIoTokOffset) address |= g_targetConfig.basePio;
                if (store) entry->address = address;
                if (Code() == ',') {
                    Next();
                    const std::uint32_t second = TakeNumber();
                    if (store) {
                        entry->address2 = second;
                        entry->flags |= kIoSecondAddress;
                    }
                }
                break;
            }
            default: Syntax(); return;
        }
        Expect(';');
    }
}

// The head shared by every item: NAME ":" STRING "=" "{".
void ParseHead(IoRegisterEntry* entry, std::uint16_t flags, std::uint16_t depth, std::uint32_t index) {
    if (Code() != kIoTokName) {
        Syntax();
        return;
    }
    if (g_parser.pass1 && entry != nullptr) {
        entry->flags = flags;
        entry->depth = depth;
        // The offset points at the NAME, behind any '$' or '%', so a detail parse can enter
        // ParseRegister or ParseTextEntry directly.
        entry->fileOffset = Tok().start;
        entry->nameRef = Store(Tok().text);
        // Kept so that a rescan from fileOffset can report lines of the whole file.
        if (std::uint32_t* line = IoEntryLineSlot(index)) *line = Tok().line;
    }
    Next();
    Expect(':');
    const std::string_view title = TakeString();
    if (Failed()) return;
    if (g_parser.pass1 && entry != nullptr) entry->titleRef = Store(title);
    Next();
    Expect('=');
    Expect('{');
}

// Rule 4: NAME ":" STRING "=" "{" attribute* "}" "," "{" detail* "}" ";".
void ParseRegister(IoRegisterEntry* entry, std::uint16_t depth, std::uint32_t index) {
    ParseHead(entry, 0, depth, index);
    ParseAttributes(entry);
    Expect('}');
    Expect(',');
    Expect('{');
    ParseDetailList(entry, !g_parser.pass1);
    Expect('}');
    Expect(';');
}

// Rule 10: the items of a text entry, up to the closing "}".
void ParseTextItems(IoRegisterEntry* entry, bool store) {
    std::uint32_t column = 1;
    std::uint16_t row = 0;
    const std::uint32_t firstField = g_parser.nextField;
    bool haveStr = false;
    while (!Failed() && Code() != '}') {
        if (Code() == kIoTokEnd) {
            // A text entry still open at the end of the text.
            IoDbSetError(kIoErrMissing, '}');
            return;
        }
        const std::uint16_t item = Code();
        std::uint16_t kind = 0;
        std::uint32_t length = 0;
        std::uint32_t strArg = 0;
        // A copy, because Next moves the scanner on before the field is stored.
        std::string literal;
        if (item == kIoTokString) {
            kind = kIoLiteralText;
            literal = Tok().text;
            length = static_cast<std::uint32_t>(literal.size());
            Next();
        } else if (item == kIoTokStr || item == kIoTokStrd) {
            kind = item == kIoTokStr ? kIoStrField : kIoStrdField;
            Next();
            Expect('(');
            strArg = TakeNumber();
            Expect(',');
            length = TakeNumber();
            Expect(')');
        } else if (item == kIoTokCR) {
            column = 1;
            Grow(row);
            Next();
        } else {
            // Tokens that are no item are skipped, which is why the end of the text needs its own
            // test at the top of the loop.
            Next();
        }
        if (Failed()) return;
        if (kind != 0) {
            if (store) {
                IoField* field = NewField();
                if (field == nullptr) return;
                field->kind = kind;
                field->column = static_cast<std::uint16_t>(std::min<std::uint32_t>(column, 0xFFFF));
                field->row = row;
                field->strArg = static_cast<std::uint16_t>(strArg);
                field->length = static_cast<std::uint16_t>(std::min<std::uint32_t>(length, 0xFFFF));
                if (kind == kIoLiteralText) field->nameRef = Store(literal);
                if (kind == kIoStrField && !haveStr) {
                    haveStr = true;
                    // nextField is still the index of this field here, as it advances only below.
                    // Only the first str field counts, not strd.
                    entry->firstStrField = static_cast<std::uint16_t>(g_parser.nextField);
                }
                ++g_parser.nextField;
            }
            column = std::min<std::uint32_t>(column + length, 0x10000);
        }
        // Commas between items are optional.
        if (Code() == ',') Next();
    }
    if (store && !Failed()) {
        entry->fieldCount = static_cast<std::uint16_t>(g_parser.nextField - firstField);
        if (!haveStr) entry->firstStrField = 0;
    }
}

// Rule 5 from its NAME: NAME ":" STRING "=" "{" text-item* "}" ";".
void ParseTextEntry(IoRegisterEntry* entry, std::uint16_t depth, std::uint32_t index) {
    ParseHead(entry, kIoTextEntry, depth, index);
    ParseTextItems(entry, !g_parser.pass1);
    Expect('}');
    Expect(';');
}

bool BeginsItem() { return Code() == '$' || Code() == '%' || Code() == kIoTokName; }

void ParseList(std::uint32_t parent, std::uint16_t depth);

// Rule 3: "$" NAME ":" STRING "=" "{" list "}" ";".
void ParseGroup(IoRegisterEntry* entry, std::uint16_t depth, std::uint32_t index) {
    // Tested before the recursion to bound the stack. The top level is depth 0, so groups are
    // accepted at depths 0 to 99.
    if (depth >= kIoMaxDepth) {
        Syntax();
        return;
    }
    ParseHead(entry, kIoGroup, depth, index);
    ParseList(index, static_cast<std::uint16_t>(depth + 1));
    if (Code() == '}') {
        Next();
        Expect(';');
    }
}

// Rule 2: one or more items, linked in file order under the parent.
void ParseList(std::uint32_t parent, std::uint16_t depth) {
    if (!BeginsItem()) {
        Syntax();
        return;
    }
    std::uint32_t previous = 0;
    while (!Failed()) {
        IoRegisterEntry* entry = NewEntry();
        if (entry == nullptr) return;
        // Saved now, because items nested in a group advance lastEntry before this item is
        // finished.
        const std::uint32_t index = g_parser.lastEntry;
        if (previous != 0) {
            IoEntrySlot(previous)->next = static_cast<std::uint16_t>(index);
            entry->back = static_cast<std::uint16_t>(previous);
        } else if (parent != 0) {
            IoEntrySlot(parent)->firstChild = static_cast<std::uint16_t>(index);
            entry->back = static_cast<std::uint16_t>(parent);
        }
        const std::uint16_t kind = Code();
        // Consumes the '$' or '%' so that each rule starts at the NAME; a register has no such
        // mark.
        if (kind != kIoTokName) Next();
        if (kind == '$') {
            ParseGroup(entry, depth, index);
        } else if (kind == '%') {
            ParseTextEntry(entry, depth, index);
        } else {
            ParseRegister(entry, depth, index);
        }
        // An item's help stands behind its closing ";", outside the braces, and so is read here
        // rather than in the item's own rule.
        if (!Failed() && Code() == kIoTokHelp) {
            const HelpPlace help = ParseHelp();
            entry = IoEntrySlot(index);
            entry->helpOffset = help.offset;
            entry->helpColumn = 6;
            entry->helpRow = 3;
            entry->helpWidth = help.width;
            entry->helpLines = help.lines;
        }
        previous = index;
        // The list ends at the first token that cannot begin an item. Judging that token is left
        // to the caller.
        if (!BeginsItem()) break;
    }
}

}  // namespace

void IoParseUseText(std::string_view text) { g_parser.text = text; }

int IoDbParsePass1() {
    g_parser.pass1 = true;
    g_parser.nextEntry = 1;
    g_parser.lastEntry = 0;
    // Switched on before the scan starts, since IoScanStart already reads the first token and an
    // error there should carry its line.
    IoDbSetLineReporting(true);
    IoScanStart(g_parser.text, 0, 1);
    if (Code() == kIoTokEnd && IoScanAtEnd() && !Failed()) {
        IoDbSetErrorAt(kIoErrNoItems, 0, 0);
    } else {
        ParseList(0, 0);
        // ParseList stops quietly at a token it does not know, so leftover text has to be refused
        // here.
        if (!Failed() && (Code() != kIoTokEnd || !IoScanAtEnd())) Syntax();
    }
    IoDbSetLineReporting(false);
    // Taken after the entries' strings are in the pool, so that later rewinds keep them.
    g_parser.detailMark = IoPoolMark();
    g_parser.pass1 = false;
    return Failed() ? -1 : 0;
}

// Holds the details of one entry at a time: each call reuses the pool space above the mark and the
// field and choice slots from 0, so results of the previous call are lost. An error already set
// makes it fail at once.
int IoDbParseDetails(std::uint32_t lineOrIndex, bool byIndex) {
    if (Failed()) return -1;
    const std::uint32_t index = byIndex ? lineOrIndex : IoDbLineToEntry(lineOrIndex);
    IoRegisterEntry* entry = index != 0 && index <= g_parser.lastEntry ? IoEntrySlot(index) : nullptr;
    // Groups are refused because they have items instead of details.
    if (entry == nullptr || (entry->flags & kIoGroup)) {
        IoDbSetError(kIoErrInternal, 0);
        return -1;
    }
    IoPoolRewind(g_parser.detailMark);
    const std::uint32_t* line = IoEntryLineSlot(index);
    IoDbSetLineReporting(true);
    IoScanStart(g_parser.text, entry->fileOffset, line != nullptr ? *line : 1);
    g_parser.nextField = 0;
    g_parser.nextChoice = 0;
    if (entry->flags & kIoTextEntry) {
        ParseTextEntry(entry, entry->depth, index);
    } else {
        ParseRegister(entry, entry->depth, index);
    }
    IoDbSetLineReporting(false);
    return Failed() ? -1 : 0;
}

std::uint32_t IoDbLastEntry() { return g_parser.lastEntry; }

void IoDbSeekHelp(std::uint32_t offset) {
    IoPoolRewind(g_parser.detailMark);
    // An offset past the text is cut to its end, so the reader finds no string. The line number
    // does not matter, as line reporting is off here.
    IoScanStart(g_parser.text, std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(g_parser.text.size())), 1);
}

// After IoDbSeekHelp, call this until it returns 1. On return 0 the next string is already the
// current token; 1 also covers a missing string and an error.
int IoDbReadHelpString(std::span<char> buffer) {
    // Empties the buffer first, so the early return leaves no old text in it.
    IoCopyText({}, buffer);
    if (Failed() || Code() != kIoTokString) return 1;
    IoCopyText(Tok().text, buffer);
    Next();
    if (Code() == ';') return 1;
    if (Code() != ',') {
        IoDbSetError(kIoErrMissing, ',');
        return 1;
    }
    Next();
    return Code() == kIoTokString ? 0 : 1;
}
