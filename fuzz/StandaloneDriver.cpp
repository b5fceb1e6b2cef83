// The fuzz driver for builds without libFuzzer (GCC): replays the seed corpus, then
// feeds mutations of it to the target until the time is up. Under the address and
// undefined-behaviour sanitizers a fault ends the run with their report; the input that
// caused it is written to "<target>-crash.bin" in the working folder first.
//
//   fuzz_NAME [--seconds S] [--seed N] [--max-len N] [FILE_OR_FOLDER ...]
//
// Without files it replays the corpus checked in for the target.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

// Present only when a sanitizer runtime is linked in.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

namespace fs = std::filesystem;
using Input = std::vector<std::uint8_t>;

// The input being run, so a fault can leave it behind for replaying.
const Input* g_current = nullptr;
// The default holds only until main puts the program's name in, which it does before it installs
// any handler.
std::string g_crashFile = "fuzz-crash.bin";

// Runs from the sanitizer's death callback and from OnSignal. With no input in hand it writes
// nothing; an empty input leaves a file of zero bytes.
void SaveCurrent() {
    if (!g_current) return;
    if (std::FILE* f = std::fopen(g_crashFile.c_str(), "wb")) {
        if (!g_current->empty()) std::fwrite(g_current->data(), 1, g_current->size(), f);
        std::fclose(f);
    }
    std::fprintf(stderr, "fuzz: the failing input is in %s (%zu bytes)\n", g_crashFile.c_str(), g_current->size());
}

// Saves the input, then puts the default action back and raises the same signal again, so that the
// process still ends by that signal and the caller sees the real cause.
void OnSignal(int signal) {
    SaveCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A file that cannot be opened reads as an empty input, not as an error.
Input ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Input(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds a file, or the files directly inside a folder, to the end of the corpus; subfolders are not
// entered. The error_code overloads report a bad path through ec instead of throwing, so it ends
// in the message below.
void Collect(const fs::path& path, std::vector<Input>& corpus) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(path, ec))
            if (entry.is_regular_file(ec)) files.push_back(entry.path());
        // Folder order differs between file systems. Sorting gives each input a fixed index, which
        // a repeated seed needs to pick the same inputs.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) corpus.push_back(ReadAll(file));
    } else if (fs::is_regular_file(path, ec)) {
        corpus.push_back(ReadAll(path));
    } else {
        std::fprintf(stderr, "fuzz: no such corpus %s\n", path.c_str());
    }
}

// Bytes and words that tend to matter to text parsers: quotes, brackets, signs, huge
// and tiny numbers, escapes, path pieces, markup.
const std::vector<std::string> kTokens = {
    "\"", "{", "}", "[", "]", ":", ",", "-", "+", ".", "..", "/", "\\", "0", "1", "9", "-1", "1e309",
    "2147483647", "2147483648", "-2147483649", "9223372036854775807", "18446744073709551616", "0x10",
    "null", "true", "false", "\\u0000", "\\ud800", "\xff", "\xc3", "\xf0\x9f\x8e\xac", "\n", " ", "\t", "\0",
    "T", "Z", "+01:00", "9999", "0000", "<", ">", "</", "<color=#", "<b>", "<size=", "#", "=",
    "--", "--now", "--seed", "--scale", "--data-dir", "wait", "tap", "key", "clock", "expect", "1e18", "nan", "inf",
};

// Makes new inputs out of the corpus. Mutate copies one entry and sends it through a few random
// Steps, and Pick supplies each random choice from the one generator, so the same seed, corpus and
// length limit give the same sequence again.
class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : m_random(seed) {}

    Input Mutate(const std::vector<Input>& corpus, std::size_t maxLen) {
        // The corpus must hold at least one entry: Pick(0) returns 0, which would index past the
        // end of an empty one.
        Input data = corpus[Pick(corpus.size())];
        // One to four steps, each working on the result of the one before.
        const int steps = 1 + static_cast<int>(Pick(4));
        for (int i = 0; i < steps; ++i) Step(data, corpus);
        // The limit is applied once at the end, so the steps in between may grow the data past it.
        if (data.size() > maxLen) data.resize(maxLen);
        return data;
    }

private:
    // Returns 0 to n - 1. The distribution includes both bounds, and for n == 0 the upper one
    // would wrap round to the largest size_t.
    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

    void Step(Input& d, const std::vector<Input>& corpus) {
        // Eight equally likely draws; inserting a token owns two of them (4 and 5), so it comes up
        // twice as often as the others.
        switch (Pick(8)) {
            case 0:  // flip a bit
                if (!d.empty()) d[Pick(d.size())] ^= static_cast<std::uint8_t>(1u << Pick(8));
                break;
            case 1:  // set a byte
                if (!d.empty()) d[Pick(d.size())] = static_cast<std::uint8_t>(Pick(256));
                break;
            case 2:  // drop a run
                if (!d.empty()) {
                    const std::size_t at = Pick(d.size());
                    // The run never passes the end: with 10 bytes and at = 7, Pick(3) gives 0 to
                    // 2, so n is 1 to 3 and at + n is at most 10.
                    const std::size_t n = 1 + Pick(std::min<std::size_t>(16, d.size() - at));
                    d.erase(d.begin() + static_cast<std::ptrdiff_t>(at), d.begin() + static_cast<std::ptrdiff_t>(at + n));
                }
                break;
            case 3:  // insert random bytes
            {
                // The + 1 makes the end a valid place too, which also lets empty data grow.
                const std::size_t at = Pick(d.size() + 1);
                const std::size_t n = 1 + Pick(8);
                for (std::size_t i = 0; i < n; ++i)
                    d.insert(d.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(Pick(256)));
                break;
            }
            case 4:  // insert a token
            case 5: {
                const std::string& token = kTokens[Pick(kTokens.size())];
                const std::size_t at = Pick(d.size() + 1);
                d.insert(d.begin() + static_cast<std::ptrdiff_t>(at), token.begin(), token.end());
                break;
            }
            case 6:  // repeat a run
                // Each pass adds at most 64 * 8 = 512 bytes, and data of 65536 bytes or more is
                // left alone.
                if (!d.empty() && d.size() < 1u << 16) {
                    const std::size_t at = Pick(d.size());
                    const std::size_t n = 1 + Pick(std::min<std::size_t>(64, d.size() - at));
                    // A copy is needed, because a vector must not insert a range of its own
                    // elements into itself.
                    const Input run(d.begin() + static_cast<std::ptrdiff_t>(at),
                                    d.begin() + static_cast<std::ptrdiff_t>(at + n));
                    const std::size_t times = 1 + Pick(8);
                    for (std::size_t i = 0; i < times; ++i)
                        d.insert(d.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
                }
                break;
            case 7:  // splice with another input
            {
                const Input& other = corpus[Pick(corpus.size())];
                // Leaves the data as it was; there is no byte to start from.
                if (other.empty()) break;
                // Keeps the first part of the data and adds the tail of the other input: "abcd"
                // cut at 2 with "wxyz" from 3 gives "abz". A cut of 0 keeps nothing of the data.
                const std::size_t cut = Pick(d.size() + 1);
                const std::size_t from = Pick(other.size());
                d.resize(cut);
                d.insert(d.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
                break;
            }
        }
    }

    std::mt19937_64 m_random;
};

}  // namespace

int main(int argc, char** argv) {
    // Zero means replay only; a value that atof cannot read gives zero as well.
    double seconds = 0;
    // Without --seed the clock supplies one. It is printed before mutating starts, so the run can
    // be repeated.
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Limits the mutated inputs only; corpus files are replayed at full length.
    std::size_t maxLen = 4096;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that stands last without its value fails this test and falls through to the
        // usage message.
        if (arg == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--max-len" && i + 1 < argc) maxLen = std::strtoull(argv[++i], nullptr, 10);
        else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: %s [--seconds S] [--seed N] [--max-len N] [FILE_OR_FOLDER ...]\n", argv[0]);
            return 2;
        } else inputs.emplace_back(arg);
    }
    const std::string name = fs::path(argv[0]).filename().string();
    g_crashFile = name + "-crash.bin";
    // The weak symbol is null when no sanitizer runtime is linked in, and calling it then would
    // crash.
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SaveCurrent);
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(signal, OnSignal);

    std::vector<Input> corpus;
    if (inputs.empty()) inputs.emplace_back(REEL_FUZZ_CORPUS);
    for (const auto& path : inputs) Collect(path, corpus);
    // One empty input keeps the target running at least once and gives Mutate something to pick.
    if (corpus.empty()) corpus.emplace_back();

    std::size_t runs = 0;
    for (const Input& input : corpus) {
        // Set before the call, so that a fault inside the target finds the input that was running.
        g_current = &input;
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    std::printf("%s: replayed %zu corpus input(s)\n", name.c_str(), corpus.size());
    if (seconds > 0) {
        std::printf("%s: mutating for %.0f s (seed %llu)\n", name.c_str(), seconds,
                    static_cast<unsigned long long>(seed));
        // Buffered output is lost when a signal kills the process, and this line carries the seed.
        std::fflush(stdout);
        Mutator mutator(seed);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // The clock is read once per 64 runs, so the time may be overrun by up to one batch.
            for (int batch = 0; batch < 64; ++batch) {
                const Input input = mutator.Mutate(corpus, maxLen);
                g_current = &input;
                LLVMFuzzerTestOneInput(input.data(), input.size());
                ++runs;
            }
        }
    }
    // The last mutated input is gone by now, so a fault during exit must not try to save it.
    g_current = nullptr;
    std::printf("%s: %zu run(s), no fault\n", name.c_str(), runs);
    return 0;
}
