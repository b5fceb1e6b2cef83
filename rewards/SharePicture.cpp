/*
 * Saves a chapter's picture as a PNG under a name not yet taken. The picture is decoded and
 * encoded in memory first, so an unreadable one fails before the disk is touched; only then are
 * the folder and the file made. A failure once the file exists ends in its removal.
 */
#include "rewards/SharePicture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace reel {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "ShareDialog";

// One write may take only part of the bytes: of 100000, a first 65536 leaves 34464 for the next
// round. An interruption by a signal is retried; zero counts as failure, so the loop cannot spin.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

fs::path SharePicturePath(const fs::path& folder, const std::string& appIdentifier, int chapter) {
    return folder / (appIdentifier + "_" + std::to_string(chapter) + ".png");
}

SaveOutcome SaveSharePicture(const fs::path& picture, const fs::path& target) {
    // Read back through a decode, so what is saved is a plain PNG of the pixels shown
    // whatever form the packaged file has.
    engine::SurfacePtr surface = engine::LoadImageFile(picture);
    std::vector<std::uint8_t> png;
    if (!surface || !engine::EncodePng(surface.get(), png)) {
        engine::LogWarning(kTag, "cannot read the share picture " + picture.string());
        return SaveOutcome::MissingPicture;
    }
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The check and the creation are one step here, so a file that appears just before is still
    // kept.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) {
            engine::LogInfo(kTag, "a picture is already saved at " + target.string());
            return SaveOutcome::AlreadyThere;
        }
        engine::LogWarning(kTag, "cannot write " + target.string() + ": " + std::strerror(errno));
        return SaveOutcome::WriteFailed;
    }
    const bool written = WriteAll(fd, png);
    // Kept now because close may overwrite errno.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        engine::LogWarning(kTag, "cannot write " + target.string() + ": " +
                                     std::strerror(written ? errno : writeErrno));
        // The exclusive open means this call made the file; left behind, it would turn the next
        // try into AlreadyThere.
        fs::remove(target, ec);
        return SaveOutcome::WriteFailed;
    }
    return SaveOutcome::Saved;
}

}  // namespace reel
