#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Static files served from one folder, such as "upd/v1.0.0.1/pack.bin". Names
// are checked segment by segment and the resolved file must stay inside the
// folder, so neither "..", hidden files nor symbolic links lead out of it.
class FileStore {
public:
    explicit FileStore(std::optional<std::filesystem::path> root);

    // The file for a request path; nullopt when refused or missing.
    std::optional<std::filesystem::path> Resolve(std::string_view path) const;

private:
    std::optional<std::filesystem::path> m_root;  // canonical
};

}  // namespace server
