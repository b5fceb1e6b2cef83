#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Where one run keeps its files. A desktop run follows the XDG layout: the store and
// saves in the data folder, the log in the state folder, downloads in the cache
// folder. A run given a data folder (--data-dir, tests) keeps everything under it,
// in the layout older versions used for all three.
struct GameFolders {
    std::filesystem::path data;   // prefs.db, cloud-account.json, analytics files
    std::filesystem::path state;  // reelquiz.log and its rotated copy
    std::filesystem::path cache;  // downloaded resources and the picture cache
    std::filesystem::path LogFile() const { return state / "reelquiz.log"; }
};

// dataOverride empty: the XDG folders ($XDG_DATA_HOME, $XDG_STATE_HOME, $XDG_CACHE_HOME,
// each with the usual fallback under $HOME) with "reelquiz" appended; otherwise
// data = dataOverride, state = dataOverride and cache = dataOverride/upd.
GameFolders ResolveGameFolders(const std::filesystem::path& dataOverride);

// Moves what older versions kept in the data folder (reelquiz.log and its rotated copy,
// upd/) to the state and cache folders, unless something is there already. Runs before
// the log opens, so it returns what to log; what cannot be moved stays where it was.
struct MovedFiles {
    std::vector<std::string> moved;   // "from -> to"
    std::vector<std::string> failed;  // "from: reason"
};
MovedFiles MoveOldFiles(const GameFolders& folders);

}  // namespace engine
