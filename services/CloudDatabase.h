#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "services/CloudServices.h"
#include "services/Service.h"

namespace reel {

// How a database call ended; value is the JSON found (null when the path holds
// nothing) for a completed read.
struct DbResult {
    TaskOutcome outcome = TaskOutcome::Faulted;
    nlohmann::json value;
    std::string error;  // when faulted
};
using DbDone = std::function<void(const DbResult&)>;

// The cloud realtime database: a JSON tree addressed by "/"-separated paths. Its
// completions may arrive on any thread.
class CloudDatabase : public Service {
public:
    using Service::Update;  // the frame update stays callable beside the tree's
    virtual void Get(const std::string& path, DbDone done) = 0;
    virtual void Set(const std::string& path, const nlohmann::json& value, DbDone done) = 0;
    // Sets the given children, keeps the others.
    virtual void Update(const std::string& path, const nlohmann::json& children, DbDone done) = 0;
    virtual void Remove(const std::string& path, DbDone done) = 0;
    // Settles the logged-in social account that maps to an older record, in one step
    // on the server: mergeOld copies the older record's progress into this one; both
    // then map the account here and delete the older record. value is the server's
    // {"uid","oldUid","merged","record"}.
    virtual void ResolveAccount(const std::string& appId, bool mergeOld, DbDone done) = 0;
};

}  // namespace reel
