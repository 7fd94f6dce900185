// What reading a scene file costs at the sizes a file may have: the time, and
// the most heap memory it holds at once beside the text itself, as a counter
// and as a multiple of the file's size. The shapes are the largest real file
// (every cell its own wall run, 2048 sources) and files built to cost the
// most: lists of empty entries where walls go and where nothing is read, many
// keys, one long string and deep nesting.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "simulation/scene_file.h"

namespace {

std::atomic<std::size_t> heapNow{0}, heapPeak{0};

}  // namespace

// A counting global allocator, by the sizes the C library gives its blocks.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* block = std::malloc(n ? n : 1);
    if (block == nullptr) throw std::bad_alloc();
    const std::size_t now = heapNow.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    std::size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return block;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    heapNow.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

constexpr SceneValueRanges kRanges{0.05, 3.0, 60.0, 1600.0, 0.05, 1.0};
constexpr std::size_t kNearTheCap = kMaxSceneFileBytes - 4096;

const std::string kHead =
    "{\"format\": \"Ondrel scene\", \"version\": 1, \"grid\": {\"width\": 192, \"height\": 116}, ";

// Entries until the text is near the size cap.
std::string Filled(const std::string& before, const std::string& entry, const std::string& after) {
    std::string text = before;
    while (text.size() + entry.size() + after.size() < kNearTheCap) text += entry;
    if (text.back() == ',') text.pop_back();
    return text + after;
}

std::string LargestRealFile() {
    SceneContent content;
    content.grid.assign(kCellCount, kDefaultCell);
    for (int i = 0; i < kCellCount; ++i)
        content.grid[std::size_t(i)] = {true, i % kMaterialCount, 0.05 + 0.01 * (i % 200)};
    for (int i = 0; i < kMaxSources; ++i)
        content.sources.push_back({double(i % kGridWidth), double(i / kGridWidth), 440.0 + i, 0.5, 0, 0});
    return FormatSceneFile(content);
}

std::string Shape(int which) {
    switch (which) {
        case 0: return LargestRealFile();
        case 1: return Filled(kHead + "\"walls\": [", "{},", "], \"sources\": [], \"listener\": null}");
        case 2:
            return Filled(kHead + "\"walls\": [], \"sources\": [], \"listener\": null, \"more\": [",
                          "{},", "]}");
        case 3: {
            std::string text = kHead + "\"walls\": [], \"sources\": [], \"listener\": null";
            for (int k = 0; text.size() < kNearTheCap - 32; ++k) text += ", \"k" + std::to_string(k) + "\": 0";
            return text + "}";
        }
        case 4:
            return kHead + "\"walls\": [], \"sources\": [], \"listener\": null, \"note\": \"" +
                   std::string(kNearTheCap - 200, 'x') + "\"}";
        default:
            return kHead + "\"deep\": " + std::string(kNearTheCap / 2 - 200, '[') +
                   std::string(kNearTheCap / 2 - 200, ']') + "}";
    }
}

void BM_ReadSceneFile(benchmark::State& state) {
    const std::string text = Shape(int(state.range(0)));
    std::size_t peak = 0;
    bool read = false;
    for (auto _ : state) {
        SceneContent content;
        std::string error;
        const std::size_t before = heapNow.load();
        heapPeak.store(before);
        read = ParseSceneFile(text, kRanges, content, error);
        peak = std::max(peak, heapPeak.load() - before);
        benchmark::DoNotOptimize(content);
    }
    state.counters["file_bytes"] = double(text.size());
    state.counters["peak_heap_bytes"] = double(peak);
    state.counters["peak_over_size"] = double(peak) / double(text.size());
    state.counters["read"] = read ? 1 : 0;
}
// 0 the largest real file, 1 empty wall entries, 2 empty entries of an
// unknown member, 3 many keys, 4 one long string, 5 deep nesting.
BENCHMARK(BM_ReadSceneFile)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
