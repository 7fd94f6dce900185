// The example scenes, each a lesson: the scene files of examples/scenes that
// carry a title, built into the program in the order of their names, so the
// Examples list has them wherever the program runs. The same files are
// installed beside the program, where the Open dialog finds them.
#pragma once

#include <span>
#include <string_view>

struct ExampleSceneFile {
    std::string_view name;  // "01-two-sources-in-phase.ondrel"
    std::string_view text;  // the file as shipped
};

std::span<const ExampleSceneFile> ExampleSceneFiles();
