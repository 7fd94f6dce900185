// The program's arguments: what runs, what prints, what is refused.
#include "app/command_line.h"
#include "display/panel_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds argv with the program name first and argc one above the list's size. Lists must hold at
// most three arguments: the loop stops copying there, but argc still counts the whole list. Three
// arguments, as in "--print-layout 700 a", give argc 4 and fill the array with no null pointer
// after them.
CommandLine Parse(const std::vector<const char*>& args) {
    const char* argv[4] = {"ondrel", nullptr, nullptr, nullptr};  // up to three arguments
    for (size_t i = 0; i < args.size() && i < 3; ++i) argv[i + 1] = args[i];
    return ParseCommandLine(int(args.size()) + 1, argv);
}

TEST(CommandLineTest, EachArgumentListTakesItsAction) {
    struct Case {
        std::vector<const char*> args;
        CommandLineAction action;
        // Null when the line must be accepted; otherwise the quoted argument the message must
        // contain.
        const char* shownInError;
        const char* sceneFile = "";
        bool resetSettings = false;
    };
    // Where two arguments clash, the row fixes which one is blamed: "a b" names 'b', but
    // "--reset-settings --help" names '--reset-settings'. After "--" a leading dash belongs to the
    // file name. The escape character and the newline in the "-bad" row must each come out as '?'.
    const Case cases[] = {
        {{}, CommandLineAction::Run, nullptr},
        {{"--version"}, CommandLineAction::PrintVersion, nullptr},
        {{"--help"}, CommandLineAction::PrintHelp, nullptr},
        {{"--verbose"}, CommandLineAction::UsageError, "'--verbose'"},
        {{"-h"}, CommandLineAction::UsageError, "'-h'"},
        {{""}, CommandLineAction::UsageError, "''"},
        {{"room.ondrel"}, CommandLineAction::Run, nullptr, "room.ondrel"},
        {{"/tmp/a b.ondrel"}, CommandLineAction::Run, nullptr, "/tmp/a b.ondrel"},
        {{"--", "-odd.ondrel"}, CommandLineAction::Run, nullptr, "-odd.ondrel"},
        {{"--"}, CommandLineAction::UsageError, "'--'"},
        {{"--", ""}, CommandLineAction::UsageError, "''"},
        {{"a", "b"}, CommandLineAction::UsageError, "'b'"},
        {{"a", "--help"}, CommandLineAction::UsageError, "'--help'"},
        {{"--version", "--help"}, CommandLineAction::UsageError, "'--help'"},
        {{"--help", "x"}, CommandLineAction::UsageError, "'x'"},
        {{"-bad\x1b[2Jname\n"}, CommandLineAction::UsageError, "'-bad?[2Jname?'"},
        {{"--reset-settings"}, CommandLineAction::Run, nullptr, "", true},
        {{"--reset-settings", "a.ondrel"}, CommandLineAction::Run, nullptr, "a.ondrel", true},
        {{"--reset-settings", "--", "-a"}, CommandLineAction::Run, nullptr, "-a", true},
        {{"a.ondrel", "--reset-settings"}, CommandLineAction::UsageError, "'--reset-settings'"},
        {{"--reset-settings", "--help"}, CommandLineAction::UsageError, "'--reset-settings'"},
        {{"--print-layout"}, CommandLineAction::PrintLayout, nullptr},
        {{"--print-layout", "700"}, CommandLineAction::PrintLayout, nullptr},
        {{"--print-layout", "7x"}, CommandLineAction::UsageError, "'7x'"},
        {{"--print-layout", "0"}, CommandLineAction::UsageError, "'0'"},
        {{"--print-layout", "700", "a"}, CommandLineAction::UsageError, "'a'"},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parse(c.args);
        // The empty list has no first argument to print, so it gets a label of its own.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(line.action, c.action);
        // Checked for refused lines too: "a b" must leave no scene file behind, and
        // "--reset-settings --help" must not ask for a reset.
        EXPECT_EQ(line.sceneFile, c.sceneFile);
        EXPECT_EQ(line.resetSettings, c.resetSettings);
        if (c.shownInError == nullptr) {
            EXPECT_TRUE(line.error.empty());
            continue;
        }
        // One line that names the argument and says how to call the program.
        EXPECT_NE(line.error.find(c.shownInError), std::string::npos) << line.error;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(line.error.rfind("ondrel: ", 0), 0u) << line.error;
        EXPECT_NE(line.error.find("usage: ondrel"), std::string::npos) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
}

TEST(CommandLineTest, VersionAndHelpTexts) {
    // The two literals are joined at compile time, so ONDREL_VERSION has to be a quoted string.
    EXPECT_EQ(VersionText(), "ondrel " ONDREL_VERSION);
    const std::string help = HelpText();
    EXPECT_EQ(help.rfind("usage: ondrel", 0), 0u);
    EXPECT_NE(help.find("--version"), std::string::npos);
    EXPECT_NE(help.find("--help"), std::string::npos);
    EXPECT_EQ(help.back(), '\n');
}

// The layout scripts read is the one the window uses: each captioned button
// at its centre, one per line.
TEST(CommandLineTest, TheLayoutTextNamesEachButtonAtItsCentre) {
    const std::string text = LayoutText(860);
    const PanelLayout layout = ComputePanelLayout(860);
    const plat::Rect demo = layout.controls[std::size_t(PanelRowIndex(IDC_SCENE_DEMO))];
    // The leading newline ties the match to a whole line and means Demo cannot be the first one.
    // Halving is in integers: edges 101 and 200 give 150.
    EXPECT_NE(text.find("\nDemo\t" + std::to_string((demo.left + demo.right) / 2) + "\t" +
                        std::to_string((demo.top + demo.bottom) / 2) + "\n"),
              std::string::npos)
        << text;
    // The tab straight after the ellipsis shows that the caption is written out to its end.
    EXPECT_NE(text.find("Open file\u2026\t"), std::string::npos);
    EXPECT_NE(LayoutText(1200), text);  // a taller window spaces the panel wider
}

}  // namespace
