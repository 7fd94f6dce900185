// The scene file reader under libFuzzer: any bytes are refused with a reason
// or read into a scene that writes back to a file reading back the same, and
// applying it leaves a grid of the right size. Nothing may crash, hang or
// leak on the way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "simulation/scene.h"
#include "simulation/state.h"
#include "simulation/scene_file.h"

namespace {

constexpr SceneValueRanges kRanges{0.05, 3.0, 60.0, 1600.0, 0.05, 1.0,
                                   -20.0, 50.0, 0.0, 1.0, 0.0, 30.0, 0.0, 1.0};

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "scene file fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SceneContent content;
    std::string error;
    if (!ParseSceneFile(text, kRanges, content, error)) {
        if (error.empty() || error.find('\n') != std::string::npos)
            Broken("a refusal without a one-line reason");
        return 0;
    }
    if (content.grid.size() != std::size_t(kCellCount)) Broken("a grid of another size");
    if (content.sources.size() > std::size_t(kMaxSources)) Broken("too many sources");
    const std::string written = FormatSceneFile(content);
    SceneContent again;
    if (!ParseSceneFile(written, kRanges, again, error)) Broken("its own file refused");
    if (FormatSceneFile(again) != written) Broken("a round trip that changes the scene");
    static const bool sceneReady = [] {
        ResetSimulationState();
        return true;
    }();
    (void)sceneReady;
    ApplySceneContent(content);
    SceneContent withoutControls = content;
    withoutControls.controls.reset();  // the scene itself holds no control positions
    withoutControls.lesson = {};       // nor a lesson's words: the document keeps them
    if (FormatSceneFile(CaptureSceneContent()) != FormatSceneFile(withoutControls))
        Broken("an applied scene that differs");
    return 0;
}
