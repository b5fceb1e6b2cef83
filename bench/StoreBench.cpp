// What a durable save of one changed value costs: the key-value store's commit against the
// simple way of saving the same prefs, rewriting a JSON file safely each time. Both write to
// the same folder (TMPDIR), so they hit the same disk and the numbers compare.
#include "engine/store/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A player's store is counters, settings and a few names: three in five keys hold an
// integer, one a float and one a string. The benchmarks run at 100 and 10,000 keys.
constexpr const char* kChangedKey = "int-00042";

std::string Key(const char* kind, int i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s-%05d", kind, i);
    return buffer;
}

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "reel-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    bool Ok() const { return !m_path.empty(); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }

private:
    int m_fd;
};

void FillStore(engine::KeyValueStore& store, int keys) {
    const int ints = keys * 3 / 5, floats = keys / 5, strings = keys - ints - floats;
    for (int i = 0; i < ints; ++i) store.SetInt(Key("int", i), i * 37);
    for (int i = 0; i < floats; ++i) store.SetFloat(Key("float", i), static_cast<float>(i) * 0.25f);
    for (int i = 0; i < strings; ++i) store.SetString(Key("text", i), "player-chosen value " + std::to_string(i));
}

// Write to a temp file, fsync it, rename it over the old one: crash-safe, and the usual way.
bool WriteJsonDurably(const fs::path& file, const fs::path& temp, const std::string& text) {
    FileDescriptor fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.Get() < 0) return false;
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t n = write(fd.Get(), text.data() + written, text.size() - written);
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    if (fsync(fd.Get()) != 0 || !fd.Close()) return false;
    std::error_code ec;
    fs::rename(temp, file, ec);
    return !ec;
}

void BM_StoreCommit(benchmark::State& state) {
    BenchFolder folder;
    auto store = folder.Ok() ? engine::KeyValueStore::Open(folder.Path() / "prefs.db") : nullptr;
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    FillStore(*store, static_cast<int>(state.range(0)));
    if (!store->Commit()) {
        state.SkipWithError("first commit failed");
        return;
    }
    int value = 0;
    for ([[maybe_unused]] auto _ : state) {
        store->SetInt(kChangedKey, ++value);
        if (!store->Commit()) {
            state.SkipWithError("commit failed");
            break;
        }
    }
}
BENCHMARK(BM_StoreCommit)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_JsonRewriteFsync(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.Ok()) {
        state.SkipWithError("cannot make a temp folder");
        return;
    }
    // The very same keys and values as the store holds.
    nlohmann::json prefs;
    {
        auto store = engine::KeyValueStore::Open(folder.Path() / "source.db");
        if (!store) {
            state.SkipWithError("cannot open the store");
            return;
        }
        FillStore(*store, static_cast<int>(state.range(0)));
        prefs = store->ToJson();
        store->Commit();  // only so closing it does not warn about dropped changes
    }
    const fs::path file = folder.Path() / "prefs.json";
    const fs::path temp = folder.Path() / "prefs.json.tmp";
    int value = 0;
    for ([[maybe_unused]] auto _ : state) {
        prefs[kChangedKey] = ++value;
        if (!WriteJsonDurably(file, temp, prefs.dump())) {
            state.SkipWithError("writing the JSON file failed");
            break;
        }
    }
}
BENCHMARK(BM_JsonRewriteFsync)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
