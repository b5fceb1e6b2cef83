/*
 * Maps a slash-separated path onto a stored JSON document and a place inside it. ParseDbPath
 * checks and splits the path, Authorize decides whether the caller may use it and divides it into
 * document key and inner names, and ValueAt and SetAt follow those names through the document.
 * Empty objects and nulls count as absent throughout, so a write may remove parents too.
 */
#include "server/DbPath.h"

namespace server {
namespace {

constexpr std::size_t kMaxSegment = 128;
constexpr std::size_t kMaxSegments = 16;

bool IsEmptyTree(const nlohmann::ordered_json& value) { return value.is_null() || (value.is_object() && value.empty()); }

}  // namespace

bool ValidSegment(std::string_view segment) {
    if (segment.empty() || segment.size() > kMaxSegment) return false;
    for (const char c : segment) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::vector<std::string>> ParseDbPath(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The <= lets a trailing slash produce one last empty segment, so "a/" is refused just as
    // "a//b" and an empty path are.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view segment = path.substr(start, end - start);
        if (!ValidSegment(segment) || segments.size() == kMaxSegments) return std::nullopt;
        segments.emplace_back(segment);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (segments.empty()) return std::nullopt;
    return segments;
}

std::optional<DocRef> Authorize(const std::vector<std::string>& segments, const Caller& caller) {
    // Splits at docDepth: with depth 2, uc_users/u1/x/y gives the key "uc_users/u1" and the inner
    // names x and y.
    auto ref = [&](std::size_t docDepth) {
        DocRef out;
        for (std::size_t i = 0; i < docDepth; ++i) out.key += (i ? "/" : "") + segments[i];
        out.inner.assign(segments.begin() + static_cast<std::ptrdiff_t>(docDepth), segments.end());
        return out;
    };
    // Without a uid nothing is granted, not even a path that matches the social id.
    if (caller.uid.empty()) return std::nullopt;
    if (segments.size() >= 2 && segments[0] == "uc_users" && segments[1] == caller.uid) return ref(2);
    if (segments.size() >= 4 && segments[0] == "uc_ids" && segments[1] == "fbId" && !caller.socialId.empty() &&
        segments[3] == caller.socialId) {
        return ref(4);
    }
    return std::nullopt;
}

nlohmann::ordered_json ValueAt(const nlohmann::ordered_json& doc, const std::vector<std::string>& inner) {
    const nlohmann::ordered_json* node = &doc;
    for (const std::string& name : inner) {
        // Names don't step into arrays or plain values; such a path reads as null, like a missing
        // one.
        if (!node->is_object()) return nullptr;
        const auto it = node->find(name);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return *node;
}

nlohmann::ordered_json Pruned(nlohmann::ordered_json value) {
    if (value.is_array()) {
        // An emptied array element stays as null instead of being dropped, so the later elements
        // keep their positions.
        for (auto& element : value) element = Pruned(std::move(element));
        return value;
    }
    if (!value.is_object()) return value;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto& [name, child] : value.items()) {
        nlohmann::ordered_json kept = Pruned(child);
        if (!IsEmptyTree(kept)) out[name] = std::move(kept);
    }
    if (out.empty()) return nullptr;
    return out;
}

void SetAt(nlohmann::ordered_json& doc, const std::vector<std::string>& inner, nlohmann::ordered_json value) {
    value = Pruned(std::move(value));
    if (inner.empty()) {
        doc = std::move(value);
        return;
    }
    // A plain value or array in the way is replaced by an object, losing what it held.
    if (!doc.is_object()) doc = nlohmann::ordered_json::object();
    // Indexing adds a null entry when the name is new; the check after the recursion removes it
    // again if nothing was stored.
    nlohmann::ordered_json& child = doc[inner.front()];
    SetAt(child, std::vector<std::string>(inner.begin() + 1, inner.end()), std::move(value));
    // Cleans up on the way back: setting a/b to null in {"a":{"b":1}} empties a, which is erased,
    // and then the whole document becomes null.
    if (IsEmptyTree(child)) doc.erase(inner.front());
    if (doc.empty()) doc = nullptr;
}

}  // namespace server
