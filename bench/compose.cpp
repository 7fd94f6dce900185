// Composing one whole 1280 x 860 frame of the kind the program paints: window
// background, panel, the heat map stretched over the canvas, the guide grid,
// markers, a dozen texts, then the copy to the window's surface. Also counts
// heap allocations per frame, which should be none once the text cache is warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/image_rows.h"
#include "platform/surface.h"
#include "platform/text.h"

namespace {
std::atomic<long> allocations{0};
}

// A counting global allocator; GCC cannot see that new and delete pair up here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace plat;

constexpr int kWidth = 1280, kHeight = 860;

struct Fonts {
    Font large = CreateFont(kUiFontFamilies, 22, 600);
    Font medium = CreateFont(kUiFontFamilies, 16, 500);
    Font small = CreateFont(kUiFontFamilies, 14, 400);
};

void ComposeFrame(Surface& back, const std::vector<std::uint32_t>& image, const Fonts& f) {
    back.Resize(kWidth, kHeight);
    FillRect(back, {0, 0, kWidth, kHeight}, Rgb(12, 16, 28));
    FillRect(back, {0, 0, 248, kHeight - 36}, Rgb(16, 22, 36));
    DrawLine(back, {247, 0}, {247, kHeight}, Rgb(52, 68, 96));
    DrawText(back, f.large, {14, 12}, Rgb(236, 244, 255), std::string_view("Ondrel"));
    DrawText(back, f.small, {14, 38}, Rgb(148, 168, 198),
             std::string_view("2D wave sandbox · real-time audio"));
    const char* headings[] = {"Tool",       "Material", "Source", "Freq / Amp / Thick",
                              "Atmosphere", "Volume",   "Scenes"};
    const int headingY[] = {72, 132, 192, 252, 352, 472, 532};
    for (int i = 0; i < 7; ++i)
        DrawText(back, f.medium, {14, headingY[i]}, Rgb(190, 206, 228),
                 std::string_view(headings[i]));

    const Rect canvas{264, 16, 264 + 1000, 16 + 796};
    FillRect(back, Inflate(canvas, 2, 2), Rgb(66, 82, 110));
    StretchImage(back, canvas, image.data(), 192, 116);
    const int w = canvas.Width(), h = canvas.Height();
    for (int i = 0; i <= 10; ++i) {
        int x = canvas.left + i * w / 10;
        DrawLine(back, {x, canvas.top}, {x, canvas.bottom}, Rgb(34, 42, 68));
    }
    for (int j = 0; j <= 8; ++j) {
        int y = canvas.top + j * h / 8;
        DrawLine(back, {canvas.left, y}, {canvas.right, y}, Rgb(34, 42, 68));
    }
    for (int k = 0; k < 10; ++k) {
        int px = canvas.left + 60 + k * 90, py = canvas.top + 80 + k * 60;
        FillEllipse(back, {px - 7, py - 7, px + 7, py + 7}, Rgb(255, 212, 92));
    }
    FillRect(back, {614, 414, 910, 444}, Rgb(22, 34, 58));
    DrawText(back, f.small, {622, 420}, Rgb(236, 246, 255),
             std::string_view("Right-click: edit wall in real time"));
    DrawText(back, f.medium, {canvas.left + 12, canvas.top + 12}, Rgb(255, 180, 120),
             std::string_view("Initializing audio..."));

    const int barTop = kHeight - 36;
    FillRect(back, {0, barTop, kWidth, kHeight}, Rgb(10, 14, 24));
    DrawLine(back, {0, barTop}, {kWidth, barTop}, Rgb(48, 62, 88));
    DrawText(back, f.small, {14, barTop + 10}, Rgb(176, 194, 220),
             std::wstring_view(L"Sources: 3  |  Listener: on  |  c = 345.1 m/s  |  T = 18 C  |  "
                               L"Peak 42%  |  WASD = move  |  Right-click = edit"));
    FillRect(back, {kWidth - 136, barTop + 12, kWidth - 16, barTop + 22}, Rgb(28, 36, 52));
    FillRect(back, {kWidth - 136, barTop + 12, kWidth - 136 + 50, barTop + 22}, Rgb(92, 210, 150));
}

void BM_ComposeFrame(benchmark::State& state) {
    Fonts fonts;
    std::vector<std::uint32_t> image(192 * 116);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint32_t(i * 2654435761u) & 0xFFFFFF;
    Surface back, window;
    window.Resize(kWidth, kHeight);
    ComposeFrame(back, image, fonts);  // warms the text cache
    long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        ComposeFrame(back, image, fonts);
        CopySurface(window, 0, 0, back);
        benchmark::DoNotOptimize(window.pixels.data());
        benchmark::ClobberMemory();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? double(allocations.load() - before) / double(frames) : 0.0;
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMillisecond);

// The source markers of a full scene: 2048 filled circles with their outline,
// 14 x 14 logical pixels each, at 100 % and at 200 %.
void BM_SourceMarkers(benchmark::State& state) {
    const int scale = int(state.range(0));
    Surface back;
    back.Resize(ToDevice(kWidth, scale), ToDevice(kHeight, scale));
    back.scale = scale;
    for (auto _ : state) {
        for (int row = 0; row < 32; ++row)
            for (int col = 0; col < 64; ++col) {
                const int x = 264 + col * 1000 / 64, y = 16 + row * 604 / 32;
                FillEllipse(back, {x - 7, y - 7, x + 7, y + 7}, Rgb(255, 212, 92));
            }
        benchmark::DoNotOptimize(back.pixels.data());
        benchmark::ClobberMemory();
    }
}
// The heat map stretched over the canvas of a 1280 x 860 window (1000 x 604)
// and of a 3840 x 2160 one (3150 x 1904) with its guide columns, into the
// frame as the headless and Windows backends have it, or with image rows
// (rows:1) as on X, where the stretch writes each of the 116 rows once and the
// present then works out what to send.
std::uint32_t* BenchImageRows(int width, int rows, int& stride) {
    static std::vector<std::uint32_t> memory;
    stride = width;
    memory.resize(std::size_t(width) * std::size_t(rows));
    return memory.data();
}

void BM_CanvasStretch(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const bool rows = state.range(2) != 0;
    std::vector<std::uint32_t> image(192 * 116);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint32_t(i * 2654435761u) & 0xFFFFFF;
    Surface frame;
    frame.Resize(w, h);
    ImageRows imageRows;
    imageRows.acquire = BenchImageRows;
    if (rows) frame.imageRows = &imageRows;
    // As the layout puts it: the grid's shape, under the top edge, above the legend.
    const int canvasHeight = std::min((w - 280) * 116 / 192, h - 256);
    const Rect canvas{264, 16, 264 + canvasHeight * 192 / 116, 16 + canvasHeight};
    int columns[11];
    for (int i = 0; i <= 10; ++i) columns[i] = canvas.left + i * canvas.Width() / 10;
    ImageRowsPresent plan;
    for (auto _ : state) {
        StretchImage(frame, canvas, image.data(), 192, 116, {columns, Rgb(34, 42, 68)});
        if (rows) PlanImageRowsPresent(frame, canvas, plan);
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CanvasStretch)
    ->ArgNames({"w", "h", "rows"})
    ->Args({1280, 860, 0})
    ->Args({1280, 860, 1})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SourceMarkers)->ArgName("scale")->Arg(kScaleOne)->Arg(2 * kScaleOne)->Unit(benchmark::kMicrosecond);

}  // namespace
