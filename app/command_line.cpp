#include "app/command_line.h"

#include <string_view>

#ifndef ONDREL_VERSION
#error "ONDREL_VERSION is set by the build"
#endif

namespace {

constexpr std::string_view kUsage = "usage: ondrel [--version | --help]";

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    if (argc <= 1) return line;
    const std::string_view first = argv[1];
    if (argc == 2 && first == "--version") {
        line.action = CommandLineAction::PrintVersion;
    } else if (argc == 2 && first == "--help") {
        line.action = CommandLineAction::PrintHelp;
    } else {
        line.action = CommandLineAction::UsageError;
        // The argument is echoed only as far as it is plain text, so a name
        // full of control characters cannot play tricks on a terminal.
        std::string shown;
        const bool optionThenMore = first == "--version" || first == "--help";
        const std::string_view offending = optionThenMore ? std::string_view(argv[2]) : first;
        for (const char c : offending)
            shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
        line.error = std::string("ondrel: unexpected argument '") + shown + "'; " +
                     std::string(kUsage);
    }
    return line;
}

std::string VersionText() { return std::string("ondrel ") + ONDREL_VERSION; }

std::string HelpText() {
    return std::string(kUsage) +
           "\n"
           "\n"
           "A sandbox for two-dimensional sound waves with real-time audio: draw walls,\n"
           "place sound sources and a listener, and hear what the listener hears.\n"
           "Started without arguments it opens its window with the Demo scene.\n"
           "\n"
           "  --version  print the version and exit\n"
           "  --help     print this help and exit\n";
}
