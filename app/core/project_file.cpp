/*
 * Moves state between the project file's sections and the program: the layout table, the engine's
 * options and break list, the working directory and two kept texts. GuiReadProject loads the whole
 * file, finds one section and hands its body to that section's reader. WriteSections composes the
 * new file in memory, starting from the old one, and replaces it in a single step. Errors are
 * shown through g_layoutHooks, and those that must stop the start also set g_abortFlags.
 */
#include "app/core/project_file.h"

#include <string_view>

#include "app/core/abort_flags.h"
#include "app/core/command_line.h"
#include "app/core/default_project.h"
#include "app/core/layout_hooks.h"
#include "app/core/placement.h"
#include "app/core/version_text.h"
#include "engine/number_words.h"
#include "engine/options.h"
#include "execution/window_services.h"
#include "platform/host.h"
#include "resources/string_table.h"
#include "symbols/source_files.h"

// SectionBody gives both kept texts back as they stand when %OPT and %PRJ are rewritten.
std::string g_keptOptText;
std::string g_keptProjectText;

namespace {

constexpr char kErrorCaption[] = "VELDRAN ERROR";
constexpr uint16_t kWorkDirTooLongString = 790;
// The file is the user's own; beyond this it is no project file.
constexpr std::size_t kProjectFileMax = 16u << 20;

// Written by AppMarkTraceOff and AppResetProjectState.
bool g_traceOff = false;

// Replaces the first "%s" by plain text substitution, so percent signs inside the name have no
// effect.
void ShowError(std::string_view format, std::string_view name) {
    std::string text(format);
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
    g_layoutHooks.errorBox(kErrorCaption, text);
}

// The whole file, its Ctrl-Z characters at the end dropped.
std::optional<std::string> ReadProjectFile() {
    const int fd = HostOpenFile(kProjectFileName, kOpenRead);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const int32_t n = HostReadFile(fd, buffer, sizeof buffer);
        if (n <= 0 || text.size() + static_cast<std::size_t>(n) > kProjectFileMax) {
            // A read of 0 bytes is the one good end. A read error or a file over the limit gives
            // nullopt, which callers treat like a file that cannot be opened.
            ok = n == 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    HostCloseFile(fd);
    if (!ok) return std::nullopt;
    while (!text.empty() && text.back() == '\x1A') text.pop_back();
    return text;
}

// Drops a single line end, LF before CR since they are taken from the back; further empty lines
// stay in the body.
std::string_view WithoutLineEnd(std::string_view body) {
    if (body.ends_with('\n')) body.remove_suffix(1);
    if (body.ends_with('\r')) body.remove_suffix(1);
    return body;
}

ProjectRead ReadOptions(std::string_view body) {
    body = WithoutLineEnd(body);
    // An empty section leaves the engine's options and the kept text as they are.
    if (body.empty()) return ProjectRead::kRead;
    // The file's options go in front and the option text already in place follows after a blank;
    // the two together must fit.
    std::string text(body);
    text += ' ';
    text += g_engineOptionText.data();
    if (!AppSetEngineOptions(text)) {
        const AppBox box = AppOptionTooLongBox(text);
        g_layoutHooks.errorBox(box.caption, box.text);
        g_abortFlags = kAbortStart;
        return ProjectRead::kOptionTooLong;
    }
    // Keeps the file's part without the text joined to it, so that writing %OPT back does not
    // store the command line's options in the project.
    g_keptOptText.assign(body);
    g_keptOptText += "\r\n";
    return ProjectRead::kRead;
}

ProjectRead ReadWorkDir(std::string_view body) {
    const std::string_view directory = WithoutLineEnd(body);
    bool kept;
    if (directory.empty() || directory == "@Current") {
        // Held as a string of its own, because the next call clears the directory and a failure
        // has to bring it back.
        const std::string before = SrcWorkDir();
        SrcKeepWorkDir("");
        SrcSetWorkDir(".");
        // Success is judged by the result: a directory that is still empty after setting "."
        // counts as too long.
        kept = SrcWorkDir()[0] != 0;
        if (!kept) SrcKeepWorkDir(before);
    } else {
        kept = SrcKeepWorkDir(directory);
    }
    if (!kept) {
        g_layoutHooks.errorBox(kErrorCaption, StringTableEntry(kWorkDirTooLongString));
        return ProjectRead::kWorkDirTooLong;
    }
    return ProjectRead::kRead;
}

void ApplyLayout(const std::string& text, int section) {
    const CreationOrder order = AppApplyOrder(g_layout);
    // Every open window gets mode 1 before any gets mode 2, each pass running from the lowest
    // position to the top one.
    for (const int mode : {1, 2}) {
        for (const int8_t kind : order) {
            if (kind >= 0 && g_layoutHooks.hasWindow(kind)) g_layoutHooks.applyLayout(kind, mode);
        }
    }
    // The windows' own placement reports during the passes wrote over the
    // records: the section is read once more.
    if (const auto span = ProjectFindSection(text, section)) {
        // The settings lines are left out, as a layout applied to open windows changes the window
        // records alone.
        ProjectReadLayoutLines(std::string_view(text).substr(span->body, span->end - span->body), g_layout,
                               {.settings = false, .historyLine = !g_traceOff});
    }
    // Comes last, since it works on the records that were just read again.
    GuiScaleLayout();
}

// The first reading of %SYS ends by opening the board.
void OpenBoard() {
    AppCopyBannerTexts();
    if (g_layoutHooks.openBoard() != 0) g_abortFlags = kAbortStart;
}

std::string SectionBody(int section) {
    switch (section) {
        case kSectionSys:
        case kSectionUsr1:
        case kSectionUsr2:
        // All four layout sections are written from the current table; %SYS alone carries the
        // settings lines too.
        case kSectionUsr3: return ProjectLayoutBody(g_layout, section == kSectionSys, g_numberRadix == 10);
        case kSectionBrk: return EngBreakListText(nullptr);
        case kSectionOpt: return g_keptOptText;
        // Without a directory the body is empty, which ReadWorkDir takes as the current directory.
        case kSectionDir: return SrcWorkDir()[0] ? std::string(SrcWorkDir()) + "\r\n" : std::string();
        case kSectionPrj: return g_keptProjectText;
        default: return {};
    }
}

// Each section is replaced in the text left by the one before, and the file is touched once at the
// end. A section that finds no place stops the write as a whole, so the file never holds half of
// the request.
bool WriteSections(std::initializer_list<int> sections) {
    g_layoutHooks.closeInspectWindows();
    auto text = ReadProjectFile();
    if (!text) {
        ShowError("Can't Write %s", kProjectFileName);
        return false;
    }
    bool placed = true;
    for (const int section : sections) {
        auto next = ProjectReplaceSection(*text, section, SectionBody(section));
        if (!next) {
            placed = false;
            continue;
        }
        // ReadProjectFile dropped the old mark and ProjectReplaceSection adds a new one each time;
        // left in, it would end up in the middle of the text after the next section.
        next->pop_back();  // the Ctrl-Z goes on once, at the end
        text = std::move(next);
    }
    text->push_back('\x1A');
    if (!placed || HostReplaceFile(kProjectFileName, text->data(), text->size()) != 0) {
        ShowError("Can't Write %s", kProjectFileName);
        return false;
    }
    return true;
}

}  // namespace

ProjectRead GuiReadProject(uint16_t request) {
    const int section = request & 0xFF;
    // Request 2 applies %USR1's neighbour %USR2, and 0x100 applies %SYS; request 0 reads %SYS for
    // the start, and 4 or above is never an applying one.
    const bool applying = request != 0 && section <= kSectionUsr3;
    g_layoutHooks.closeInspectWindows();
    const auto text = ReadProjectFile();
    if (!text) {
        ShowError("Can't Open %s", kProjectFileName);
        if (!applying) g_abortFlags = kAbortStart;
        return ProjectRead::kNoFile;
    }
    const auto span = ProjectFindSection(*text, section);
    if (!span) {
        if (section == kSectionSys && !applying) {
            // A file without its window lines starts as a fresh set-up does.
            g_layout = AppDefaultLayout();
            OpenBoard();
        }
        return ProjectRead::kNoSection;
    }
    const std::string_view body = std::string_view(*text).substr(span->body, span->end - span->body);
    switch (section) {
        case kSectionBrk:
            // An empty body is not passed on, so the engine keeps the break list it has.
            if (!body.empty()) EngBreakListText(std::string(body).c_str());
            return ProjectRead::kRead;
        case kSectionOpt: return ReadOptions(body);
        case kSectionDir: return ReadWorkDir(body);
        case kSectionPrj:
            // Likewise an empty %PRJ leaves the text kept earlier.
            if (!body.empty()) g_keptProjectText.assign(body);
            return ProjectRead::kRead;
        case kSectionSys:
        case kSectionUsr1:
        case kSectionUsr2:
        case kSectionUsr3:
            // Bar and option window settings are taken at the start only; applying a layout later
            // keeps the current ones.
            ProjectReadLayoutLines(body, g_layout, {.settings = !applying, .historyLine = !g_traceOff});
            if (applying) {
                ApplyLayout(*text, section);
            } else {
                OpenBoard();
            }
            return ProjectRead::kRead;
        default: return ProjectRead::kNoSection;
    }
}

ProjectRead AppReadStartSections() {
    const ProjectRead options = GuiReadProject(kSectionOpt);
    // Tests the abort word instead of the result, so a missing file and options that are too long
    // both end here, and "Can't Open" is not shown a second time for %SYS.
    if (g_abortFlags & kAbortStart) return options;
    return GuiReadProject(kSectionSys);
}

void AppReadPaintSections() {
    for (const int section : {kSectionBrk, kSectionDir, kSectionPrj}) {
        // Stops at the first failure to open, so the user sees one message and not three.
        if (GuiReadProject(static_cast<uint16_t>(section)) == ProjectRead::kNoFile) return;
    }
}

bool GuiWriteProject(int section) { return WriteSections({section}); }

bool GuiWriteExitSections() {
    // Rewriting %END with an empty body also drops anything that stood behind its line.
    return WriteSections({kSectionSys, kSectionBrk, kSectionOpt, kSectionDir, kSectionPrj, kSectionEnd});
}

// The order matters: the frame's state is recorded first, then the old client area is read, the
// new one stored, and last the windows are scaled by the ratio of the two.
void GuiScaleLayout() {
    WindowLayout& frame = g_layout[kKindFrame];
    switch (g_layoutHooks.windowState(kKindFrame)) {
        case WindowState::kMinimised: frame.show = kShowMinimised; return;
        case WindowState::kMaximised:
            // Done on the change to maximised only; later calls find the normal edges already in
            // the colour fields, where AppFramePlacement looks for them.
            if (frame.show != kShowMaximised) {
                frame.backColour = static_cast<uint32_t>(frame.rect.left);
                frame.textColour = static_cast<uint32_t>(frame.rect.right);
                frame.show = kShowMaximised;
            }
            break;
        case WindowState::kNormal:
            frame.show = kShowNormal;
            frame.rect = g_layoutHooks.frameRect();
            break;
    }
    g_layoutHooks.arrangeIcons();
    g_layoutHooks.closeInspectWindows();
    const LayoutRect client = g_layoutHooks.clientRect();
    // Two less than the client area each way: 802 by 602 gives 800 by 600.
    const LayoutRect reference{0, 0, client.Width() - 2, client.Height() - 2};
    const LayoutRect old = g_layout[kKindClient].rect;
    const auto horizontal = AppScaleFactor(reference.Width(), old.Width());
    const auto vertical = AppScaleFactor(reference.Height(), old.Height());
    // Stored even when nothing is scaled, so that the next factors start from this area.
    g_layout[kKindClient].rect = reference;
    if (g_layout.resizeMode == 0 || !horizontal || !vertical) return;
    for (int kind = 0; kind < kChildKinds; ++kind) {
        if (kind == kKindInspect || !g_layoutHooks.hasWindow(kind)) continue;
        WindowLayout& record = g_layout[kind];
        LayoutRect& r = record.rect;
        // Edges are scaled, not sizes, so neighbours stay joined: from width 800 to 1000, windows
        // at 0 to 400 and 400 to 800 become 0 to 500 and 500 to 1000.
        r = {AppScaleEdge(r.left, *horizontal), AppScaleEdge(r.top, *vertical), AppScaleEdge(r.right, *horizontal),
             AppScaleEdge(r.bottom, *vertical)};
        if (g_layoutHooks.windowState(kind) == WindowState::kNormal) {
            // The mark has to be set before the call: AppRecordPlacement answers a recorded
            // rectangle only while show is not kShowNormal. Windows in another state just keep the
            // scaled rectangle for later.
            record.show = kShowApplyRecorded;
            g_layoutHooks.savePlacement(kind);
        }
    }
}

void GuiResizeMode() {
    g_layout.resizeMode = g_layout.resizeMode ? 0 : 1;
    // The next normal report puts the low byte of the re-size mode in place of this value.
    for (int kind = 0; kind < kChildKinds; ++kind) g_layout[kind].placeMode = kPlaceActual;
}

void AppMarkTraceOff() { g_traceOff = true; }

void AppResetProjectState() {
    g_keptOptText.clear();
    g_keptProjectText.clear();
    g_traceOff = false;
}
