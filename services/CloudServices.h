#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Clock.h"
#include "services/Service.h"

namespace reel {

// The cloud platform's services. Their completions and notifications arrive on the
// platform's own threads: whoever receives one hands it to the main thread before it
// touches game state.

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

// How an asynchronous cloud task ended.
enum class TaskOutcome { Completed, Cancelled, Faulted };

// The start-up check: are the platform's own dependencies present and usable?
class CloudPlatform : public Service {
public:
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
};

struct PushMessage {
    bool hasNotification = false;
    std::string title;
    std::string body;
    std::string channelId;
    std::string from;
    std::string link;
    std::map<std::string, std::string> data;
};

class PushMessaging : public Service {
public:
    virtual void SetHandlers(std::function<void(const PushMessage&)> onMessage,
                             std::function<void(const std::string& token)> onToken) = 0;
    virtual void ClearHandlers() = 0;
    // done runs when the request to show notifications has been answered.
    virtual void RequestPermission(std::function<void()> done) = 0;
};

struct CloudUser {
    std::string uid;
    std::string displayName;
};

struct SignInResult {
    TaskOutcome outcome = TaskOutcome::Faulted;
    CloudUser user;     // when completed
    std::string error;  // when faulted
};

class CloudAuth : public Service {
public:
    // stateChanged gets the current user, or none after a sign-out.
    virtual void SetHandlers(std::function<void(const std::optional<CloudUser>&)> stateChanged,
                             std::function<void()> idTokenChanged) = 0;
    virtual void ClearHandlers() = 0;
    virtual void SignInAnonymously(std::function<void(const SignInResult&)> done) = 0;
};

enum class LastFetchStatus { Pending, Throttled, Failure, Success };

struct FetchInfo {
    LastFetchStatus status = LastFetchStatus::Pending;
    engine::TimePoint fetchTime{};     // of the last successful fetch
    engine::TimePoint throttledEnd{};  // while throttled
};

class RemoteConfigService : public Service {
public:
    virtual void SetDefaults(const RemoteConfigDefaults& defaults) = 0;
    // Fetches and activates; done(outcome, error text when faulted).
    virtual void FetchAndActivate(std::function<void(TaskOutcome, const std::string& error)> done) = 0;
    // The active value (fetched, else the default); empty or false when the key has none.
    virtual std::string GetString(const std::string& key) const = 0;
    virtual bool GetBool(const std::string& key) const = 0;
    virtual FetchInfo Info() const = 0;
};

class DeepLinkService : public Service {
public:
    // onLink gets each link's full address as received.
    virtual void SetHandler(std::function<void(const std::string& url)> onLink) = 0;
    virtual void ClearHandler() = 0;
    // The link the app was opened with; it reaches the handler once one is set.
    virtual void OpenedWith(const std::string& url) { (void)url; }
};

// The cloud file store: objects by path ("upd/v1.0.0.2/pack.bin"), downloaded to a
// file. A file is only ever replaced whole, and only when the download succeeded.
struct FileDownload {
    bool ok = false;
    std::string error;        // when not ok
    std::uintmax_t bytes = 0; // written, when ok
};

class CloudFileStore : public Service {
public:
    using DownloadId = std::uint64_t;
    // done runs on the main thread, once, unless the download is cancelled first.
    virtual DownloadId Download(const std::string& objectPath, const std::filesystem::path& file,
                                std::function<void(const FileDownload&)> done) = 0;
    // The download's done will not run.
    virtual void Cancel(DownloadId id) = 0;
};

// The cloud analytics service (called on the main thread).
class CloudAnalytics : public Service {
public:
    virtual void LogEvent(const std::string& name, const TextParams& params) = 0;
};

}  // namespace reel
