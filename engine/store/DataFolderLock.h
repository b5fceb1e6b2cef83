#pragma once

#include <filesystem>
#include <memory>

namespace engine {

// One game per data folder: an exclusive lock on "<folder>/reelquiz.lock", held while
// this object lives. The system drops it when the process ends, however it ends, so a
// crash never leaves the folder locked.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "reelquiz.lock";

    // The lock, or nullptr with an error line when another process holds it (or the
    // lock file cannot be made).
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    struct Token {
        explicit Token() = default;
    };

public:
    // Only Acquire makes one.
    DataFolderLock(Token, int fd) : m_fd(fd) {}

private:
    int m_fd = -1;
};

}  // namespace engine
