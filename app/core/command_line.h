// The program's command line as the engine's option text. The text is
// rebuilt from the arguments, never upper-cased. The first argument that
// begins with "-D" or "-d" names the directory to start in and the first
// that begins with '@' a response file (quoted: up to the next '"'); the
// rest becomes code page 932 option text. Native paths (the directory, the
// response file's name, the program's own path) stay as the host gives them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Caption and text of a box, in code page 932.
struct AppBox {
    std::string caption;
    std::string text;
};

// The exit status of a refused start.
inline constexpr int kStartRefusedStatus = 255;

struct CommandLinePlan {
    std::string optionText;                   // code page 932, without the response file's text
    std::optional<std::string> directory;     // non-empty native path to change to
    std::optional<std::string> responseFile;  // native path, read after the change of directory
    std::optional<AppBox> refusal;            // shown, then the program ends with kStartRefusedStatus
};
// `arguments` are those behind the program's name.
CommandLinePlan AppPlanCommandLine(std::span<const std::string> arguments);

// A response file's bytes as option text: a final Ctrl-Z dropped, CR LF and
// LF become blanks, and one blank behind.
std::string AppResponseText(std::string_view bytes);

// What the start does with the command line: the option text in full, the
// boxes to show before going on (a response file that cannot be opened) and
// the refusal that ends the program.
struct CommandLineResult {
    std::string optionText;
    std::optional<AppBox> notice;
    std::optional<AppBox> refusal;
};
// Plans, changes directory (a failure is not reported), reads the response
// file whole and checks the length against the engine's option text.
CommandLineResult AppReadCommandLine(std::span<const std::string> arguments);
// Puts the option text into the engine's buffer; false (nothing changed)
// when it exceeds 8191 characters.
bool AppSetEngineOptions(std::string_view text);
// The refusal of an option text that is too long (also after %OPT).
AppBox AppOptionTooLongBox(std::string_view optionText);

// The program's directory from its own path: cut behind the last '/', the
// separator kept; empty when there is none.
std::string AppProgramDirectory(std::string_view argv0);
