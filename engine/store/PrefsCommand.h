#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

// The "reelquiz prefs ..." support command; args are the words after "prefs":
//   list            the whole store as pretty JSON
//   get KEY         the value (strings raw, numbers as numbers); exit 1 if there is no such key
//   set KEY VALUE   keeps an existing key's type (exit 2 if VALUE is not of it); a new key
//                   becomes an int, else a float, else a string; then commits
// Usage errors are one line on err and exit 2; failures to open or save exit 1; success 0.
// list and get on a store that does not exist yet show it empty without creating the file.
int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& storeFile, std::ostream& out,
                    std::ostream& err);

}  // namespace engine
