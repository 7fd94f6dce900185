// The settings file: what it holds, what a damaged one gives, where it lives
// and how a saved window comes back onto the screens there are now.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/settings.h"
#include "app/settings_store.h"
#include "platform/files.h"

namespace {

Settings Sample() {
    Settings s;
    s.device = "USB Headset \xc3\xa9";  // UTF-8 names go through as they are
    s.latency = 2;
    s.volume = 37;
    s.muted = true;
    s.hearing = Hearing::Paths;
    s.view = 2;  // the last view, Level (dB)
    s.window = WindowPlacement{{-1900, 40, -1900 + 1024, 40 + 700}};
    s.lastFolder = "/home/a/scenes";
    s.recentFiles = {"/home/a/scenes/room.ondrel", "/tmp/b.ondrel"};
    return s;
}

TEST(SettingsFile, RoundTripsEverySetting) {
    const Settings s = Sample();
    const SettingsRead back = ParseSettings(FormatSettings(s));
    EXPECT_TRUE(back.fault.empty()) << back.fault;
    EXPECT_EQ(back.settings, s);
    // The defaults too, window unknown.
    EXPECT_EQ(ParseSettings(FormatSettings(Settings{})).settings, Settings{});
    // Keys it does not know (a later version's) are passed over.
    EXPECT_EQ(ParseSettings(R"({"volume": 10, "future": [1, 2]})").settings.volume, 10);
}

// Anything but an object of well-formed values gives every default and says
// what was wrong.
TEST(SettingsFile, AMalformedFileGivesTheDefaultsAndSaysWhy) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"volume\": 40", "not JSON"},
        {"\xff\xfe{}", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {"\"volume\"", "not a JSON object"},
        {R"({"volume": "loud", "muted": true})", "\"volume\""},
        {R"({"volume": 101})", "\"volume\""},
        {R"({"volume": 40.5})", "\"volume\""},
        {R"({"muted": 1})", "\"muted\""},
        {R"({"latency": "fast"})", "\"latency\""},
        {R"({"hear": "sound"})", "\"hear\""},
        {R"({"hear": 1})", "\"hear\""},
        {R"({"view": "fancy"})", "\"view\""},
        {R"({"view": 1})", "\"view\""},
        {R"({"device": 3})", "\"device\""},
        {R"({"window": {"x": 0, "y": 0, "width": 0, "height": 600}})", "\"window\""},
        {R"({"window": {"x": 0, "y": 0, "width": 800}})", "\"window\""},
        {R"({"window": {"x": 1e12, "y": 0, "width": 800, "height": 600}})", "\"window\""},
        {R"({"recentFiles": "a.ondrel"})", "\"recentFiles\""},
        {R"({"recentFiles": ["a.ondrel", 7]})", "\"recentFiles\""},
        {R"({"recentFiles": [""]})", "\"recentFiles\""},
    };
    for (const Case& c : cases) {
        const SettingsRead read = ParseSettings(c.text);
        EXPECT_EQ(read.settings, Settings{}) << c.text;
        EXPECT_NE(read.fault.find(c.fault), std::string::npos) << c.text << ": " << read.fault;
    }
    // More recent files than are kept: the newest eight.
    std::string many = R"({"recentFiles": [)";
    for (int i = 0; i < 12; ++i) many += (i ? ",\"" : "\"") + std::to_string(i) + ".ondrel\"";
    const SettingsRead read = ParseSettings(many + "]}");
    ASSERT_EQ(read.settings.recentFiles.size(), std::size_t(kRecentFileLimit));
    EXPECT_EQ(read.settings.recentFiles.front(), "0.ondrel");
}

TEST(SettingsFile, RecentFilesKeepTheNewestEightWithoutRepeats) {
    Settings s;
    for (int i = 0; i < 10; ++i) NoteRecentFile(s, std::to_string(i));
    NoteRecentFile(s, "5");
    EXPECT_EQ(s.recentFiles, (std::vector<std::string>{"5", "9", "8", "7", "6", "4", "3", "2"}));
}

// A window saved on screens that are gone, or on a larger one, is brought
// wholly onto a screen there is now.
TEST(SettingsFile, ASavedWindowIsClampedToTheScreensThereAreNow) {
    const std::vector<plat::Rect> two{{0, 0, 1920, 1040}, {1920, 0, 3200, 1000}};
    const std::vector<plat::Rect> small{{0, 0, 1366, 728}};
    struct Case {
        plat::Rect saved;
        std::vector<plat::Rect> screens;
        plat::Rect placed;
    };
    const Case cases[] = {
        {{100, 80, 1380, 940}, two, {100, 80, 1380, 940}},       // fits: kept
        {{2000, 100, 3000, 900}, two, {2000, 100, 3000, 900}},   // on the second screen
        {{3000, 100, 4000, 900}, two, {2200, 100, 3200, 900}},   // mostly there: moved in
        {{-1900, 40, -876, 740}, two, {0, 40, 1024, 740}},       // a screen that went
        {{100, 80, 1380, 940}, small, {86, 0, 1366, 728}},       // a smaller screen: shrunk
        {{0, 0, 300, 200}, small, {0, 0, 800, 639}},             // never below the minimum
        {{50, 50, 1000, 700}, {}, {50, 50, 1000, 700}},          // no screens known
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampToScreens(c.saved, c.screens, 800, 639), c.placed)
            << c.saved.left << "," << c.saved.top;
    }
}

// The store reads its own file under XDG_CONFIG_HOME, says in one line when it
// cannot use it, and writes a setting changed only after a moment.
TEST(SettingsStore, ReadsItsFileAndGivesTheDefaultsWithOneLineWhenItCannot) {
#ifndef _WIN32
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("ondrel-settings-store-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const std::string path = SettingsFilePath();
    EXPECT_EQ(path, (home / "ondrel" / "settings.json").string());

    // No file: the defaults, nothing said.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSettingsFile(path, false), Settings{});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    std::filesystem::create_directories(home / "ondrel");
    std::string error;
    ASSERT_TRUE(plat::WriteFileAtomically(path, FormatSettings(Sample()), error)) << error;
    EXPECT_EQ(LoadSettingsFile(path, false), Sample());
    EXPECT_EQ(LoadSettingsFile(path, true), Settings{}) << "--reset-settings";

    for (const char* bad : {"{\"volume\":", "[]"}) {
        ASSERT_TRUE(plat::WriteFileAtomically(path, bad, error)) << error;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(LoadSettingsFile(path, false), Settings{}) << bad;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(path), std::string::npos) << said;
    }
    // A folder where the file should be: unreadable, said, defaults.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSettingsFile(path, false), Settings{});
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot read"), std::string::npos);

    ResetSettingsStore();
    ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(home);
#endif
}

}  // namespace
