// The content work that grows with the catalogue: descrambling bytes against copying
// them, and reading a 10,000-question catalogue bundle as the game does against parsing
// its JSON alone.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/EDTCommon.h"
#include "core/CatalogueReader.h"
#include "engine/base/Random.h"

namespace {

// 1 << 20 is 1,048,576 bytes, the payload of both copying benchmarks, so their times can be
// divided by each other directly.
constexpr std::size_t kMiB = 1 << 20;

// The generator starts from the same constant on each call, so a benchmark works on the same bytes
// from run to run. Filling goes byte by byte and is slow, which is why callers do it before their
// timed loop.
std::vector<std::uint8_t> Noise(std::size_t size) {
    engine::Random random(11);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random.Range(0, 255));
    return bytes;
}

void BM_Descramble(benchmark::State& state) {
    const auto scrambled = Noise(kMiB + 1);  // the seed byte, then 1 MiB of data
    for ([[maybe_unused]] auto _ : state) {
        auto plain = reel::EDTCommon::DecryptionFile(reel::EDTCommon::KEY(), scrambled);
        // Marks the result as used; otherwise the optimizer could drop work whose output nobody
        // reads.
        benchmark::DoNotOptimize(plain.data());
    }
    // Counts the payload without the seed byte, so the rate is per the same 1 MiB that BM_Memcpy
    // reports.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kMiB));
}
BENCHMARK(BM_Descramble);

// Into a fresh vector, as the descrambler's result is.
void BM_Memcpy(benchmark::State& state) {
    const auto source = Noise(kMiB);
    for ([[maybe_unused]] auto _ : state) {
        // The vector zero-fills itself before the copy overwrites it, so the timing covers the
        // allocation, that fill and the copy.
        std::vector<std::uint8_t> copy(source.size());
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler assume the copied bytes are read; without it the memcpy into a buffer
        // about to be freed could be removed.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kMiB));
}
BENCHMARK(BM_Memcpy);

// A bundle as the content tool writes it: {"EnglishLevel": {"LevelList": [...]}}.
std::string Catalogue10k() {
    nlohmann::json list = nlohmann::json::array();
    for (int id = 0; id < 10000; ++id) {
        // Three questions make a level and four levels a chapter: id 9999 gives level 3333, hence
        // Chapter 834, Level 2, Order 1.
        const int level = id / 3;
        list.push_back({{"ID", id},
                        {"Chapter", level / 4 + 1},
                        {"Level", level % 4 + 1},
                        {"Order", id % 3 + 1},
                        {"Tips", "A short tip about film number " + std::to_string(id) + " and its story."},
                        {"Answer", {"Film " + std::to_string(id), "Another Film", "A Third Film", "The Last One"}},
                        {"Diamond", 2},
                        {"ImageTips", id % 2 ? "pic_" + std::to_string(id) : ""}});
    }
    return nlohmann::json{{"EnglishLevel", {{"LevelList", list}}}}.dump();
}

void BM_LoadCatalogue10k(benchmark::State& state) {
    const std::string text = Catalogue10k();
    // Only a view, so text has to stay alive and unchanged for as long as the loop runs.
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    for ([[maybe_unused]] auto _ : state) {
        auto config = reel::ReadCatalogueBundle(bytes, "EnglishLevel", "bench");
        if (!config || config->LevelList.size() != 10000) return state.SkipWithError("catalogue not read");
        // Looks up the last id generated, so one lookup is timed along with the read.
        benchmark::DoNotOptimize(config->FindById(9999));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadCatalogue10k)->Unit(benchmark::kMillisecond);

void BM_ParseJson10k(benchmark::State& state) {
    const std::string text = Catalogue10k();
    for ([[maybe_unused]] auto _ : state) {
        // The parsed tree is destroyed at the end of each iteration, so freeing it is timed too.
        auto json = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(json.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseJson10k)->Unit(benchmark::kMillisecond);

}  // namespace
