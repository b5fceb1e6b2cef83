#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Who is asking: the cloud user of a bearer token and, once logged in, its
// social account.
struct Caller {
    std::string uid;
    std::string socialId;  // empty while not logged in to the social network
};

// Where a database path lands: the stored document and the path inside it.
struct DocRef {
    std::string key;                 // "uc_users/<uid>" or "uc_ids/fbId/<app>/<social id>"
    std::vector<std::string> inner;  // children below the document
};

// Segments of letters, digits, "_" and "-", at most 128 each and at most 16 in all;
// nullopt for anything else (empty segments, dots, escapes, traversal).
std::optional<std::vector<std::string>> ParseDbPath(std::string_view path);
bool ValidSegment(std::string_view segment);

// The document a caller may touch at this path; nullopt when the rules refuse:
// "uc_users"/own uid/… and "uc_ids"/"fbId"/app/own social id/… only.
std::optional<DocRef> Authorize(const std::vector<std::string>& segments, const Caller& caller);

// The value at inner within doc, or null.
nlohmann::ordered_json ValueAt(const nlohmann::ordered_json& doc, const std::vector<std::string>& inner);
// Sets the value at inner (null removes it); objects are made along the way,
// and emptied objects are pruned, so a tree never keeps null or {} leaves.
void SetAt(nlohmann::ordered_json& doc, const std::vector<std::string>& inner, nlohmann::ordered_json value);
// Drops null members and empty objects at every level; {} and null give null.
nlohmann::ordered_json Pruned(nlohmann::ordered_json value);

}  // namespace server
