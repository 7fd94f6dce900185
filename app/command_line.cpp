/*
 * Turns the program's arguments into a CommandLine and builds the texts that its printing actions
 * need. ParseCommandLine prints nothing and opens no file: it returns an action with its values,
 * or a usage error whose text is ready to show. The usage line is shared by the errors and the
 * help.
 */
#include "app/command_line.h"

#include <string_view>

#include "display/panel_layout.h"
#include "platform/text_encoding.h"

#ifndef ONDREL_VERSION
#error "ONDREL_VERSION is set by the build"
#endif

namespace {

constexpr std::string_view kUsage =
    "usage: ondrel [--version | --help | --print-layout [HEIGHT] | [--reset-settings] [[--] FILE]]";

}  // namespace

namespace {

// The argument is echoed only as far as it is plain text, so a name full of
// control characters cannot play tricks on a terminal.
CommandLine UsageError(std::string_view offending) {
    CommandLine line;
    line.action = CommandLineAction::UsageError;
    line.error = std::string("ondrel: unexpected argument '") + plat::PrintableLine(offending) +
                 "'; " + std::string(kUsage);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // The defaults already mean a plain run with no scene file.
    if (argc <= 1) return line;
    if (std::string_view(argv[1]) == "--reset-settings") {
        // Dropping one argument puts this option in the program name's place, so the rest parses
        // as if it had not been given: with "--reset-settings a.ondrel", the inner call finds
        // a.ondrel as its argv[1].
        CommandLine rest = ParseCommandLine(argc - 1, argv + 1);
        if (rest.action == CommandLineAction::Run) rest.resetSettings = true;
        // Whatever does not end in a run is refused, and the error names this option:
        // "--reset-settings --version" is a usage error.
        return rest.action == CommandLineAction::Run ? rest : UsageError(argv[1]);
    }
    const std::string_view first = argv[1];
    if (first == "--print-layout") {
        if (argc > 3) return UsageError(argv[3]);
        if (argc == 3) {
            const std::string_view height = argv[2];
            int value = 0;
            for (const char c : height) {
                // The limit is tested before each digit is added, so value is at most 100000 here
                // and at most 1000009 after the step, which keeps the int from overflowing.
                // "1000009" therefore passes, while "1000010" stops at its last digit, when value
                // is 100001.
                if (c < '0' || c > '9' || value > 100000) return UsageError(height);
                value = value * 10 + (c - '0');
            }
            // An empty argument never enters the loop, and "0" or "000" leaves value at zero;
            // neither is a height.
            if (height.empty() || value == 0) return UsageError(height);
            line.layoutHeight = value;
        }
        line.action = CommandLineAction::PrintLayout;
        return line;
    }
    if (first == "--version" || first == "--help") {
        if (argc > 2) return UsageError(argv[2]);
        line.action = first == "--version" ? CommandLineAction::PrintVersion
                                           : CommandLineAction::PrintHelp;
        return line;
    }
    // One scene file, after "--" when its name begins with "-".
    int fileAt = 1;
    if (first == "--") fileAt = 2;
    // A lone "--" has no file after it and is itself reported.
    if (fileAt >= argc) return UsageError(first);
    const std::string_view file = argv[fileAt];
    // Without "--" a leading "-" means an unknown option; after it, "-a.ondrel" is taken as a
    // name.
    if (file.empty() || (fileAt == 1 && file.front() == '-')) return UsageError(file);
    if (argc > fileAt + 1) return UsageError(argv[fileAt + 1]);
    line.sceneFile = std::string(file);
    return line;
}

std::string VersionText() { return std::string("ondrel ") + ONDREL_VERSION; }

// The 860 in this text repeats the default of CommandLine::layoutHeight, so the two must change
// together.
std::string HelpText() {
    return std::string(kUsage) +
           "\n"
           "\n"
           "A sandbox for two-dimensional sound waves with real-time audio: draw walls,\n"
           "place sound sources and a listener, and hear what the listener hears.\n"
           "Started without arguments it opens its window with the Demo scene; given\n"
           "FILE, a saved scene (.ondrel), it opens that scene instead.\n"
           "\n"
           "Settings (the sound device, latency, Volume, Mute, the window's place and\n"
           "the recent files) are kept between runs in the user's settings folder.\n"
           "\n"
           "  --version         print the version and exit\n"
           "  --help            print this help and exit\n"
           "  --reset-settings  start from the default settings\n"
           "  --print-layout [HEIGHT]\n"
           "                    print where the panel's buttons are in a window whose\n"
           "                    client area is HEIGHT pixels high (860), for scripts\n";
}

std::string LayoutText(int clientHeight) {
    const PanelLayout layout = ComputePanelLayout(clientHeight);
    const std::span<const PanelControl> rows = PanelControls();
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The table's rows and the layout's rectangles share one index. A row with no caption or
        // an empty rectangle gets no line.
        if (rows[i].caption.empty() || layout.controls[i].Empty()) continue;
        const plat::Rect& r = layout.controls[i];
        // The centre is in whole pixels: edges at 10 and 25 give 17.
        text += std::string(rows[i].caption) + "\t" + std::to_string((r.left + r.right) / 2) + "\t" +
                std::to_string((r.top + r.bottom) / 2) + "\n";
    }
    return text;
}
