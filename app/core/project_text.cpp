/*
 * Parses and composes the project file's text in memory; files and windows are left to the
 * callers. A section runs from a line holding just its name to the nearest name with a higher
 * number, and ProjectFindSection's offsets serve both reading and ProjectReplaceSection.
 * ProjectReadLayoutLines splits a body into lines, LineKey picks the record or setting, and
 * LineReader feeds its number groups to ReadWindowLine or ReadSettingLine. ProjectLayoutBody
 * writes the same lines in the same field order, so a change on one side needs its match on the
 * other.
 */
#include "app/core/project_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

namespace {

// Indexed by section number. The order also decides where a section ends and where a new one is
// inserted.
constexpr std::array<std::string_view, kSectionCount> kNames = {"%SYS", "%USR1", "%USR2", "%USR3", "%BRK",
                                                                "%OPT", "%DIR",  "%PRJ",  "%TRC",  "%END"};
// Setting keys share one number range with the window kinds and must stay above them. The names
// below keep the enumerators' order, because LineKey adds the index: index 2 gives 18, kResizeKey.
enum SettingKey { kToolBarKey = 16, kStatusBarKey, kResizeKey, kOptWinKey, kKeyCount };
constexpr std::array<std::string_view, 4> kSettingKeys = {"Tool Bar", "Status Bar", "ReSize Status", "OptWin Status"};

// The end of the text counts as a line end, a CR without LF does not.
bool LineEndAt(std::string_view text, std::size_t at) {
    return at == text.size() || text[at] == '\n' || (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
}

// Takes CR LF, a lone CR or a lone LF, and nothing at the end of the text.
std::size_t SkipLineEnd(std::string_view text, std::size_t at) {
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
    return at;
}

// The first line from `from` on that holds only `name`.
std::size_t FindNameLine(std::string_view text, std::string_view name, std::size_t from) {
    for (std::size_t at = text.find(name, from); at != std::string_view::npos; at = text.find(name, at + 1)) {
        // Both sides are checked, so "%USR1" is not found in "%USR10" or in the middle of a line;
        // the search then goes on one character further.
        if ((at == 0 || text[at - 1] == '\n') && LineEndAt(text, at + name.size())) return at;
    }
    return std::string_view::npos;
}

// A value group: one number, or up to ten in square brackets.
struct Group {
    int count = 0;
    std::array<int64_t, 10> values{};
};

class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    // The next group; nullopt when it is invalid.
    std::optional<Group> Next() {
        // The comma between groups is optional here, as the first group after the "=" has none.
        if (Peek() == ',') ++at_;
        Group group;
        if (Peek() != '[') {
            if (!Number(group.values[0])) return std::nullopt;
            group.count = 1;
            return group;
        }
        ++at_;
        for (;;) {
            // Reached after a comma, so ten numbers are accepted and an eleventh makes the group
            // invalid. "[]" fails too, at its first number.
            if (group.count == 10) return std::nullopt;
            if (!Number(group.values[static_cast<std::size_t>(group.count)])) return std::nullopt;
            ++group.count;
            if (Peek() == ']') {
                ++at_;
                return group;
            }
            if (Peek() != ',') return std::nullopt;
            ++at_;
        }
    }
    // Exactly `count` numbers.
    bool Take(int count, std::span<int64_t> into) {
        const auto group = Next();
        if (!group || group->count != count) return false;
        std::copy_n(group->values.begin(), count, into.begin());
        return true;
    }
    void SkipEquals() {
        if (Peek() == '=') ++at_;
    }
    bool Skip(char c) {
        if (Peek() != c) return false;
        ++at_;
        return true;
    }
    std::string_view Rest() const { return line_.substr(at_); }

private:
    // The end of the line reads as a zero character, which matches none of the separators.
    char Peek() const { return at_ < line_.size() ? line_[at_] : '\0'; }
    // Reads an optional minus and decimal digits. Without a digit it fails and leaves the value
    // alone, though the minus is used up.
    bool Number(int64_t& value) {
        const bool negative = Skip('-');
        uint64_t magnitude = 0;
        std::size_t digits = 0;
        while (at_ < line_.size() && line_[at_] >= '0' && line_[at_] <= '9') {
            // Beyond 32 bits the value is of no use; it stays bounded.
            if (magnitude < (uint64_t{1} << 40)) magnitude = magnitude * 10 + static_cast<uint64_t>(line_[at_] - '0');
            ++at_;
            ++digits;
        }
        if (digits == 0) return false;
        // The magnitude stays below about 1.1e13, so the negation cannot overflow.
        value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
        return true;
    }

    std::string_view line_;  // one line of the caller's project text, which outlives the reader
    std::size_t at_ = 0;
};

// Keeps the low 32 bits, so 4294967295 and -1 read as the same word; the colours depend on this,
// being written as signed numbers. Byte and Half cut in the same way: 300 as a byte is 44.
int32_t Word(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
uint8_t Byte(int64_t v) { return static_cast<uint8_t>(static_cast<uint64_t>(v)); }
uint16_t Half(int64_t v) { return static_cast<uint16_t>(static_cast<uint64_t>(v)); }

// Fields are stored group by group, and the first invalid group ends the line: what came before it
// is kept, and the fields behind it hold their former values. A short line therefore changes just
// the front part of the record.
void ReadWindowLine(LineReader& reader, WindowLayout& record) {
    std::array<int64_t, 9> v{};
    if (!reader.Take(4, v)) return;
    record.rect = {Word(v[0]), Word(v[1]), Word(v[2]), Word(v[3])};
    if (!reader.Take(1, v)) return;
    record.show = Byte(v[0]);
    if (!reader.Take(1, v)) return;
    record.zOrder = Byte(v[0]);
    if (!reader.Take(3, v)) return;
    record.backColour = static_cast<uint32_t>(Word(v[0]));
    record.textColour = static_cast<uint32_t>(Word(v[1]));
    record.markColour = static_cast<uint32_t>(Word(v[2]));
    if (!reader.Take(1, v)) return;
    record.placeMode = Byte(v[0]);
    if (!reader.Take(9, v)) return;
    record.fontHeight = Word(v[0]);
    record.fontWidth = Word(v[1]);
    record.fontWeight = Word(v[2]);
    record.italic = Byte(v[3]);
    record.outPrecision = Byte(v[4]);
    record.clipPrecision = Byte(v[5]);
    record.quality = Byte(v[6]);
    record.pitchAndFamily = Byte(v[7]);
    record.charSet = Byte(v[8]);
    // The rest of the line is the face name, which may itself contain commas, so it is not read as
    // a group.
    if (!reader.Skip(',')) return;
    const std::string_view rest = reader.Rest();
    LayoutSetFaceName(record, rest.substr(0, rest.find('\r')));
}

void ReadSettingLine(int key, LineReader& reader, LayoutTable& table) {
    std::array<int64_t, 7> v{};
    switch (key) {
        case kToolBarKey: {
            const auto bar = reader.Next();
            if (!bar || bar->count != 1) return;
            table.barFlags = Byte(bar->values[0]);
            std::size_t n = 0;
            // An id that is not a single number ends the list, and ids beyond kToolButtonsMax are
            // dropped.
            for (auto id = reader.Next(); id && id->count == 1 && n < kToolButtonsMax; id = reader.Next()) {
                table.toolBarButtons[n++] = static_cast<int16_t>(Half(id->values[0]));
            }
            // The end mark goes behind the last id, so the array needs one entry more than
            // kToolButtonsMax.
            table.toolBarButtons[n] = kToolEnd;
            return;
        }
        case kStatusBarKey:
            if (reader.Take(1, v)) table.statusBarFlag = Byte(v[0]);
            return;
        case kResizeKey:
            // The two numbers are taken together or not at all.
            if (reader.Take(2, v)) {
                table.resizeMode = Half(v[0]);
                table.pressHintsFlag = Half(v[1]);
            }
            return;
        case kOptWinKey:
            if (reader.Take(7, v)) {
                // The fifth of the seven is the one that ProjectLayoutBody writes from its
                // decimalRadix argument.
                table.optWin = {Half(v[0]), Half(v[1]), Half(v[2]), Half(v[3]), Half(v[4]), Half(v[5]), Half(v[6])};
            }
            return;
        default: return;
    }
}

// The first key that the line begins with wins, window kinds before settings, so a key that is the
// start of a later one would take that one's lines. keyLength is set on a match only.
int LineKey(std::string_view line, std::size_t& keyLength) {
    for (int kind = 0; kind < kLayoutKinds; ++kind) {
        const std::string_view key = LayoutKey(kind);
        if (line.starts_with(key)) {
            keyLength = key.size();
            return kind;
        }
    }
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        if (line.starts_with(kSettingKeys[i])) {
            keyLength = kSettingKeys[i].size();
            return kToolBarKey + static_cast<int>(i);
        }
    }
    return -1;
}

template <typename... Args>
void Append(std::string& out, const char* format, Args... args) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    // snprintf returns the length it wanted, so the count is cut to the 511 characters that the
    // buffer can hold.
    if (n > 0) out.append(buffer, static_cast<std::size_t>(std::min(n, static_cast<int>(sizeof buffer) - 1)));
}

}  // namespace

std::string_view ProjectSectionName(int section) {
    // A number out of range gives an empty name, which ProjectFindSection answers with nullopt.
    return section >= 0 && section < kSectionCount ? kNames[static_cast<std::size_t>(section)] : std::string_view();
}

std::optional<SectionSpan> ProjectFindSection(std::string_view text, int section) {
    const std::string_view name = ProjectSectionName(section);
    if (name.empty()) return std::nullopt;
    const std::size_t at = FindNameLine(text, name, 0);
    if (at == std::string_view::npos) return std::nullopt;
    // In "%SYS\r\nA\r\n%BRK\r\n" section 0 has its name at 0, its body at 6 and its end at 9.
    // Without a later name the end stays at the end of the text.
    SectionSpan span{at, SkipLineEnd(text, at + name.size()), text.size()};
    for (int later = section + 1; later < kSectionCount; ++later) {
        const std::size_t next = FindNameLine(text, kNames[static_cast<std::size_t>(later)], span.body);
        // A name that is missing gives npos, which is never below the current end. Names of lower
        // numbers are not looked for and do not end a section.
        if (next < span.end) span.end = next;
    }
    return span;
}

void ProjectReadLayoutLines(std::string_view body, LayoutTable& table, LayoutReadScope scope) {
    std::size_t at = 0;
    while (at < body.size()) {
        // The last line may lack its LF; the end is then the body's size, and stepping one past it
        // ends the loop.
        const std::size_t lineEnd = std::min(body.find('\n', at), body.size());
        std::string_view line = body.substr(at, lineEnd - at);
        at = lineEnd + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Another section's name or the Ctrl-Z mark ends the layout lines.
        if (line.starts_with('%') || line.starts_with('\x1A')) return;
        std::size_t keyLength = 0;
        const int key = LineKey(line, keyLength);
        // Unknown lines are passed over, as are those outside the scope, without touching the
        // table.
        if (key < 0 || (key == kKindHistory && !scope.historyLine) || (key >= kToolBarKey && !scope.settings)) {
            continue;
        }
        const std::size_t ctrlZ = line.find('\x1A');
        // The reader sees what lies between the key and a Ctrl-Z, if there is one. Such a line is
        // still read, and the loop ends after it.
        LineReader reader(line.substr(keyLength, ctrlZ == std::string_view::npos ? line.npos : ctrlZ - keyLength));
        reader.SkipEquals();
        if (key < kLayoutKinds) {
            ReadWindowLine(reader, table[key]);
        } else {
            ReadSettingLine(key, reader, table);
        }
        if (ctrlZ != std::string_view::npos) return;
    }
}

std::string ProjectLayoutBody(const LayoutTable& table, bool settings, bool decimalRadix) {
    std::string out;
    for (int kind = 0; kind < kLayoutKinds; ++kind) {
        const WindowLayout& r = table[kind];
        // The inspect kind is written with z-order 0 whatever its record holds, matching
        // AppCreationOrder.
        const unsigned zOrder = kind == kKindInspect ? 0u : r.zOrder;
        // The key goes to "%s" by its pointer, so LayoutKey's text has to end in a zero. The face
        // name is added separately and so is not subject to Append's limit.
        Append(out, "%s=[%d,%d,%d,%d],%u,%u,[%d,%d,%d],%u,[%d,%d,%d,%u,%u,%u,%u,%u,%u],", LayoutKey(kind).data(),
               r.rect.left, r.rect.top, r.rect.right, r.rect.bottom, unsigned{r.show}, zOrder,
               static_cast<int32_t>(r.backColour), static_cast<int32_t>(r.textColour),
               static_cast<int32_t>(r.markColour), unsigned{r.placeMode}, r.fontHeight, r.fontWidth, r.fontWeight,
               unsigned{r.italic}, unsigned{r.outPrecision}, unsigned{r.clipPrecision}, unsigned{r.quality},
               unsigned{r.pitchAndFamily}, unsigned{r.charSet});
        out += LayoutFaceName(r);
        out += "\r\n";
    }
    if (!settings) return out;
    const uint8_t flags = table.barFlags;
    // A bar's left position counts only while it is shown: both bars at the left give 3 + 12 = 15,
    // the tool bar alone and not at the left gives 1.
    const int barValue = ((flags & kToolBarShown) ? ((flags & kToolBarAtLeft) ? 3 : 1) : 0) +
                         ((flags & kWindowBarShown) ? ((flags & kWindowBarAtLeft) ? 12 : 4) : 0);
    Append(out, "Tool Bar=%d", barValue);
    // Ends at the mark or after kToolButtonsMax ids, whichever comes first.
    for (std::size_t i = 0; i < kToolButtonsMax && table.toolBarButtons[i] != kToolEnd; ++i) {
        Append(out, ",%d", int{table.toolBarButtons[i]});
    }
    out += "\r\n";
    Append(out, "Status Bar=%d\r\n", int{table.statusBarFlag});
    Append(out, "ReSize Status=[%d,%d]\r\n", int{table.resizeMode}, int{table.pressHintsFlag});
    const OptWinStatus& o = table.optWin;
    // The radix is taken from the caller and not from the table's own copy of the status.
    Append(out, "OptWin Status=[%d,%d,%d,%d,%d,%d,%d]\r\n", int{o.registerViewBits}, int{o.backtraceViewBits},
           int{o.stackViewBits}, int{o.localViewBits}, decimalRadix ? 1 : 0, int{o.ioViewSettings},
           int{o.ioSplitterPosition});
    return out;
}

// Returns the new text with one Ctrl-Z added, so the text passed in should not end in one. The
// body has to be empty or end in a line end, or the next section's name would no longer start a
// line.
std::optional<std::string> ProjectReplaceSection(std::string_view text, int section, std::string_view body) {
    std::size_t start, end;
    if (const auto span = ProjectFindSection(text, section)) {
        start = span->name;
        end = span->end;
    } else {
        const std::size_t endName = FindNameLine(text, kNames[kSectionEnd], 0);
        // A section the file lacks can be added only in front of %END; without that line there is
        // no place for it.
        if (endName == std::string_view::npos) return std::nullopt;
        // In front of the first later section that the file has, so that the
        // sections stay in their order and no body takes in another section.
        start = endName;
        for (int later = section + 1; later < kSectionEnd; ++later) {
            // npos is the largest value, so names that are missing do not move the start. A new
            // %DIR in a file with %SYS, %PRJ and %END goes in front of %PRJ.
            start = std::min(start, FindNameLine(text, kNames[static_cast<std::size_t>(later)], 0));
        }
        end = start;
    }
    std::string out;
    out.reserve(text.size() + body.size() + 16);
    // For %SYS, text in front of it is dropped, so that section always opens the file.
    if (section != kSectionSys) out.append(text.substr(0, start));
    out += ProjectSectionName(section);
    out += "\r\n";
    out += body;
    out.append(text.substr(end));
    out.push_back('\x1A');
    return out;
}
