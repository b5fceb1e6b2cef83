#pragma once

#include <filesystem>
#include <string>

namespace reel {

// Where a finished chapter's picture is saved: `folder`/<app identifier>_<chapter>.png.
std::filesystem::path SharePicturePath(const std::filesystem::path& folder, const std::string& appIdentifier,
                                       int chapter);

enum class SaveOutcome {
    Saved,           // the file was written
    AlreadyThere,    // a file of that name exists; it was left as it is
    MissingPicture,  // the share picture could not be read or decoded
    WriteFailed,     // the folder or the file could not be written
};

// Decodes the packaged share picture and writes it as a fresh PNG at `target`, creating
// the folder when it is missing. Never replaces a file that is already there (created
// exclusively), and leaves no half-written file behind. Every outcome but Saved is logged.
SaveOutcome SaveSharePicture(const std::filesystem::path& picture, const std::filesystem::path& target);

}  // namespace reel
