/*
 * Takes an exclusive flock on a file in the data folder and hands the descriptor to the returned
 * object, whose destructor closes it and so releases the lock.
 */
#include "engine/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    // O_CLOEXEC closes the descriptor in any program the game executes; one that inherited it
    // could keep the lock after the game ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogError("DataFolder", "cannot make the lock file " + file.string() + ": " + std::strerror(errno));
        return nullptr;
    }
    int rc;
    do {
        // LOCK_NB fails at once with EWOULDBLOCK instead of waiting; only an interrupting signal
        // is retried.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            LogError("DataFolder", "another Reel Quiz is already running on the data folder " + folder.string() +
                                       "; only one game may use a data folder at a time");
        } else {
            LogError("DataFolder", "cannot lock " + file.string() + ": " + std::strerror(error));
        }
        return nullptr;
    }
    return std::make_unique<DataFolderLock>(Token{}, fd);
}

DataFolderLock::~DataFolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace engine
