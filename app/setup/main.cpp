// veldran-setup: writes the default project file for a fresh start.
// Usage: veldran-setup [--options TEXT] [/R850IZA1P] PATH
// A file that exists already is never overwritten.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "app/core/default_project.h"
#include "platform/cp932.h"

namespace {

constexpr char kCpuWord[] = "/R850IZA1P";

// Status 2 marks a wrong command line; status 1 is used for conversion and file errors.
int Usage() {
    std::fprintf(stderr, "usage: veldran-setup [--options TEXT] [%s] PATH\n", kCpuWord);
    return 2;
}

// write may accept only part of the data, so the loop continues from the count already written and
// repeats a call interrupted by a signal.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string options, path;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Without a following value this test fails, and the path branch excludes the word too, so
        // a trailing --options ends in the usage text.
        if (argument == "--options" && i + 1 < argc) {
            // Conversion happens before the file is created, so unsuitable options leave nothing
            // on disk.
            const auto converted = Utf8ToCp932Exact(argv[++i]);
            if (!converted) {
                std::fprintf(stderr, "veldran-setup: the options hold a character the project file cannot keep\n");
                return 1;
            }
            options = *converted;
        } else if (argument == kCpuWord) {
            // The only CPU there is.
        } else if (path.empty() && !argument.empty() && argument != "--options") {
            path = argument;
        } else {
            // A second path or an empty argument ends here.
            return Usage();
        }
    }
    if (path.empty()) return Usage();
    // O_EXCL makes the existence check and the creation one step, so a file that appears in
    // between is not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "veldran-setup: %s: %s\n", path.c_str(),
                     errno == EEXIST ? "exists already, left as it is" : std::strerror(errno));
        return 1;
    }
    const bool written = WriteAll(fd, AppDefaultProjectText(options));
    // close can report a delayed write error, so it counts as well; testing it first closes the
    // descriptor even after a failed write. The incomplete file is removed, since it would make
    // the next run stop at O_EXCL.
    if (::close(fd) != 0 || !written) {
        std::fprintf(stderr, "veldran-setup: %s: %s\n", path.c_str(), std::strerror(errno));
        ::unlink(path.c_str());
        return 1;
    }
    return 0;
}
