#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// A text the game's code asks for, found by reading its sources. Kept free of the rest
// of the game (standard library only), so the content tool and the language tests share it.
struct TextRequest {
    enum class Kind {
        Key,     // a literal key handed to TextByKey or GetTextByKey
        Id,      // a plain number handed to TextById or GetTextById
        Family,  // a literal like "guide_3" in a file that uses the language manager, handed
                 // on to a helper that looks it up; counts only when the English texts
                 // have keys of that family ("guide_...")
    };
    Kind kind = Kind::Key;
    std::string key;   // Key and Family
    int id = -1;       // Id
    std::string file;  // relative to the scanned folder, e.g. "home/HomeScreen.cpp"
    int line = 0;
    std::string family;  // Family: the part before the last '_' ("guide")

    std::string Where() const { return file + ":" + std::to_string(line); }
    friend bool operator==(const TextRequest&, const TextRequest&) = default;
};

// The requests in one source text; `file` names it in the results.
std::vector<TextRequest> ScanTextRequests(std::string_view text, const std::string& file);

// The requests in every .cpp and .h under sourceDir, in path order, skipping tests,
// tools, build folders and hidden folders. Nothing when the folder cannot be read.
std::optional<std::vector<TextRequest>> ScanSourceTree(const std::filesystem::path& sourceDir);

}  // namespace reel
