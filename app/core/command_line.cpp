/*
 * Turns the program's arguments into the engine's option text in two stages. AppPlanCommandLine
 * only sorts the arguments and touches no file. AppReadCommandLine carries the plan out and
 * changes directory before it opens the response file, so a relative name is looked up in the new
 * directory. AppSetEngineOptions copies a finished text into the engine's global buffer. Problems
 * travel back as boxes in the result: a refusal ends the start, a notice does not.
 */
#include "app/core/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/core/text_cut.h"
#include "engine/options.h"
#include "platform/cp932.h"

namespace {

constexpr char kOptionErrorCaption[] = "OPTION ERROR";

// The value of a "-D" or '@' argument behind its prefix: quoted up to the
// next '"' (what follows the closing quote stays option text), else the
// whole rest. False for an unclosed quote.
bool TakeValue(std::string_view rest, std::string& value, std::string& left) {
    // With "ab"cd as the rest, close is 3, so the value is ab and cd is left.
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return false;
        value.assign(rest.substr(1, close - 1));
        left.assign(rest.substr(close + 1));
        return true;
    }
    value.assign(rest);
    left.clear();
    return true;
}

std::string ShownCommandLine(std::span<const std::string> arguments) {
    std::string shown;
    for (const auto& argument : arguments) {
        if (!shown.empty()) shown.push_back(' ');
        shown += argument;
    }
    // This is not the exact conversion, so the box gets a text even for arguments that addWord
    // refuses.
    return Utf8ToCp932(shown);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Reads at most `limit` bytes; sets `more` when the file holds further bytes.
bool ReadBounded(const std::string& path, std::size_t limit, std::string& bytes, bool& more) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes.clear();
    more = false;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        // Room can be 0 when the bytes read so far just reach the limit; one more read then tells
        // the end of the file from further bytes.
        const std::size_t room = limit - bytes.size();
        bytes.append(buffer, std::min(room, static_cast<std::size_t>(n)));
        if (static_cast<std::size_t>(n) > room) {
            more = true;
            break;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

CommandLinePlan AppPlanCommandLine(std::span<const std::string> arguments) {
    CommandLinePlan plan;
    if (arguments.empty()) return plan;
    bool directoryTaken = false, responseTaken = false;
    std::string words;
    auto addWord = [&](std::string_view word) {
        if (word.empty()) return true;
        // One word without an exact code page 932 form refuses the whole command line, as an
        // unclosed quote does.
        const auto converted = Utf8ToCp932Exact(word);
        if (!converted) return false;
        if (!words.empty()) words.push_back(' ');
        words += *converted;
        return true;
    };
    for (const auto& argument : arguments) {
        std::string value, left;
        // Only the first of each kind is special: with -Da -Db, a is the directory and -Db goes
        // into the option text.
        const bool isDirectory = !directoryTaken && (StartsWith(argument, "-D") || StartsWith(argument, "-d"));
        const bool isResponse = !isDirectory && !responseTaken && StartsWith(argument, "@");
        bool fine = true;
        if (isDirectory || isResponse) {
            if (!TakeValue(std::string_view(argument).substr(isDirectory ? 2 : 1), value, left)) {
                plan.refusal = AppBox{kOptionErrorCaption, ShownCommandLine(arguments)};
                return plan;
            }
            if (isDirectory) {
                directoryTaken = true;
                // A bare -D uses up the one directory slot but leaves plan.directory unset, so no
                // change is made.
                if (!value.empty()) plan.directory = value;
            } else {
                responseTaken = true;
                if (!value.empty()) plan.responseFile = value;
            }
            fine = addWord(left);
        } else {
            fine = addWord(argument);
        }
        if (!fine) {
            plan.refusal = AppBox{kOptionErrorCaption, ShownCommandLine(arguments)};
            return plan;
        }
    }
    // When no words were collected, as with a lone @ argument, this is two blanks.
    plan.optionText = " " + words + " ";
    if (plan.optionText.size() > kOptionTextMax) plan.refusal = AppOptionTooLongBox(ShownCommandLine(arguments));
    return plan;
}

std::string AppResponseText(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\x1A') bytes.remove_suffix(1);
    std::string text(bytes);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes are replaced in place, so CR LF becomes two blanks. The CR is tested while its LF
        // is still there, and a lone CR stays.
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) text[i] = ' ';
    }
    text.push_back(' ');
    return text;
}

CommandLineResult AppReadCommandLine(std::span<const std::string> arguments) {
    CommandLineResult result;
    CommandLinePlan plan = AppPlanCommandLine(arguments);
    if (plan.refusal) {
        result.refusal = std::move(plan.refusal);
        return result;
    }
    if (plan.directory && ::chdir(plan.directory->c_str()) != 0) {
        // A directory that cannot be made current is not reported.
    }
    result.optionText = std::move(plan.optionText);
    if (plan.responseFile) {
        std::string bytes;
        bool more = false;
        // One byte past the limit and a final Ctrl-Z tell a text too long.
        if (!ReadBounded(*plan.responseFile, kOptionTextMax + 2, bytes, more)) {
            // Reached on a failed open or a failed read; the start goes on with the arguments' own
            // text.
            result.notice = AppBox{"VELDRAN ERROR", "Can't Open " + Utf8ToCp932(*plan.responseFile)};
        } else {
            result.optionText += AppResponseText(bytes);
            // Keeps one byte more than the limit, so the check below still refuses the text.
            if (more) result.optionText.resize(kOptionTextMax + 1);
        }
    }
    // Never comes together with a notice: without the response text, the length is the one the
    // plan already accepted.
    if (result.optionText.size() > kOptionTextMax) result.refusal = AppOptionTooLongBox(ShownCommandLine(arguments));
    return result;
}

bool AppSetEngineOptions(std::string_view text) {
    if (text.size() > kOptionTextMax) return false;
    std::memcpy(g_engineOptionText.data(), text.data(), text.size());
    // The terminator goes behind the text, so the buffer must hold kOptionTextMax + 1 bytes.
    g_engineOptionText[text.size()] = '\0';
    return true;
}

AppBox AppOptionTooLongBox(std::string_view optionText) {
    // The box shows the start of the text; the whole may be 8 KB and more.
    constexpr std::size_t kShown = 200;
    std::string shown(optionText.substr(0, AppCutLength(optionText, kShown)));
    if (optionText.size() > kShown) shown += "...";
    return AppBox{kOptionErrorCaption, shown};
}

// The path /opt/x/prog gives /opt/x/, and prog alone gives an empty string.
std::string AppProgramDirectory(std::string_view argv0) {
    const std::size_t slash = argv0.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(argv0.substr(0, slash + 1));
}
