// How long reading a scene file takes at its worst: files as large as a scene
// file may be (8 MB), each of a shape that costs a reader most (a member per
// line, a value per byte or two, nesting to the deepest allowed, long strings
// and numbers), beside the largest real scene. The goal is 0.5 s for any of
// them, read or refused. Each also counts the most heap memory the read holds
// at once (peak_heap_bytes, and peak_over_size as a multiple of the file's
// size); 356 KB of it is the read scene's own grid.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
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
    const std::size_t size = malloc_usable_size(block);
    const std::size_t now = heapNow.fetch_add(size) + size;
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

constexpr SceneValueRanges kRanges{0.05, 3.0, 60.0, 1600.0, 0.05, 1.0,
                                   -20.0, 50.0, 0.0, 1.0, 0.0, 30.0, 0.0, 1.0};

const std::string kHeader =
    "{\"format\": \"Ondrel scene\", \"version\": 1, \"grid\": {\"width\": 192, \"height\": 116},\n"
    "\"walls\": [], \"sources\": [], \"listener\": null";

// A good file with an unknown member whose value is made by repeating piece
// (separated by commas) until the whole file is about size bytes.
std::string WithMember(const std::string& open, const std::string& piece, const std::string& close,
                       std::size_t size = kMaxSceneFileBytes) {
    std::string text = kHeader + ",\n\"extra\": " + open;
    const std::size_t end = size - close.size() - 2;
    for (bool first = true; text.size() + piece.size() + 1 < end; first = false) {
        if (!first) text += ',';
        text += piece;
    }
    return text + close + "}";
}

// An object of distinct keys, one a line.
std::string ManyKeys(std::size_t size = kMaxSceneFileBytes) {
    std::string text = kHeader + ",\n\"extra\": {";
    for (int i = 0; text.size() + 24 < size; ++i)
        text += (i ? ",\n\"k" : "\n\"k") + std::to_string(i) + "\": 0";
    return text + "}}";
}

// The largest real scene: every cell a run of its own, and every source.
std::string LargestScene() {
    std::string walls = "[";
    for (int y = 0; y < kGridHeight; ++y)
        for (int x = 0; x < kGridWidth; ++x)
            walls += std::string(walls.size() > 1 ? ",\n" : "\n") + "{\"y\": " + std::to_string(y) +
                     ", \"x\": " + std::to_string(x) + ", \"length\": 1, \"material\": \"" +
                     ((x + y) % 2 ? "glass" : "wood") + "\", \"thickness\": 0.58}";
    std::string sources = "[";
    for (int i = 0; i < kMaxSources; ++i)
        sources += std::string(i ? ",\n" : "\n") + "{\"x\": " + std::to_string(i % kGridWidth) +
                   ", \"y\": " + std::to_string(i / kGridWidth) +
                   ", \"frequency\": 431.25, \"amplitude\": 0.54}";
    return "{\"format\": \"Ondrel scene\", \"version\": 1, \"grid\": {\"width\": 192, \"height\": "
           "116},\n\"walls\": " + walls + "],\n\"sources\": " + sources +
           "],\n\"listener\": {\"x\": 100, \"y\": 50}}";
}

void Read(benchmark::State& state, const std::string& text) {
    bool read = false;
    std::size_t peak = 0;
    for (auto _ : state) {
        SceneContent content;
        std::string error;
        const std::size_t before = heapNow.load();
        heapPeak.store(before);
        read = ParseSceneFile(text, kRanges, content, error);
        peak = std::max(peak, heapPeak.load() - before);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["read"] = read ? 1 : 0;
    state.counters["MB"] = double(text.size()) / double(1 << 20);
    state.counters["peak_heap_bytes"] = double(peak);
    state.counters["peak_over_size"] = double(peak) / double(text.size());
}

void BM_ReadLargestScene(benchmark::State& state) { Read(state, LargestScene()); }
BENCHMARK(BM_ReadLargestScene)->Unit(benchmark::kMillisecond);

// At 1 MB (about 90,000 keys) and at the limit.
void BM_ReadManyKeys(benchmark::State& state) { Read(state, ManyKeys(std::size_t(state.range(0)))); }
BENCHMARK(BM_ReadManyKeys)->Arg(1 << 20)->Arg(kMaxSceneFileBytes)->Unit(benchmark::kMillisecond);

void BM_ReadManyTinyValues(benchmark::State& state) { Read(state, WithMember("[", "0", "]")); }
BENCHMARK(BM_ReadManyTinyValues)->Unit(benchmark::kMillisecond);

void BM_ReadManyEmptyObjects(benchmark::State& state) { Read(state, WithMember("[", "{}", "]")); }
BENCHMARK(BM_ReadManyEmptyObjects)->Unit(benchmark::kMillisecond);

// The same where the walls go: refused once there are more runs than cells.
void BM_ReadManyEmptyWallRuns(benchmark::State& state) {
    std::string text = "{\"format\": \"Ondrel scene\", \"version\": 1, \"walls\": [{}";
    while (text.size() + 8 < kMaxSceneFileBytes) text += ",{}";
    Read(state, text + "]}");
}
BENCHMARK(BM_ReadManyEmptyWallRuns)->Unit(benchmark::kMillisecond);

// A member the scene knows, given over and over: each one would start its
// part afresh (the walls' grid of 22272 cells, say).
void BM_ReadRepeatedMember(benchmark::State& state) {
    const std::string piece = state.range(0) == 0 ? "\"walls\": []" : "\"listener\": {\"x\": 1, \"y\": 1}";
    std::string text = kHeader;
    while (text.size() + piece.size() + 4 < kMaxSceneFileBytes) text += ",\n" + piece;
    Read(state, text + "}");
}
BENCHMARK(BM_ReadRepeatedMember)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Nested as deep as is allowed, over and over; and far deeper than that.
void BM_ReadDeepNesting(benchmark::State& state) {
    Read(state, WithMember("[", std::string(14, '[') + "0" + std::string(14, ']'), "]"));
}
BENCHMARK(BM_ReadDeepNesting)->Unit(benchmark::kMillisecond);

void BM_ReadTooDeepNesting(benchmark::State& state) {
    Read(state, std::string(kMaxSceneFileBytes / 2, '[') + std::string(kMaxSceneFileBytes / 2, ']'));
}
BENCHMARK(BM_ReadTooDeepNesting)->Unit(benchmark::kMillisecond);

void BM_ReadLongString(benchmark::State& state) {
    Read(state, kHeader + ",\n\"extra\": \"" + std::string(kMaxSceneFileBytes - kHeader.size() - 16, 'a') + "\"}");
}
BENCHMARK(BM_ReadLongString)->Unit(benchmark::kMillisecond);

void BM_ReadEscapedStrings(benchmark::State& state) {
    Read(state, WithMember("[", "\"\\u00e9\\n\\ud83c\\udfb5\"", "]"));
}
BENCHMARK(BM_ReadEscapedStrings)->Unit(benchmark::kMillisecond);

// One number of millions of digits, and many numbers of many digits.
void BM_ReadLongNumber(benchmark::State& state) {
    Read(state, kHeader + ",\n\"extra\": 0." + std::string(kMaxSceneFileBytes - kHeader.size() - 16, '1') + "}");
}
BENCHMARK(BM_ReadLongNumber)->Unit(benchmark::kMillisecond);

void BM_ReadManyLongNumbers(benchmark::State& state) {
    Read(state, WithMember("[", "1." + std::string(60, '3') + "e-5", "]"));
}
BENCHMARK(BM_ReadManyLongNumbers)->Unit(benchmark::kMillisecond);

}  // namespace
