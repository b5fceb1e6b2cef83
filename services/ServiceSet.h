#pragma once

#include <memory>

#include "services/AdService.h"
#include "services/AnalyticsService.h"
#include "services/AttributionService.h"
#include "services/CloudDatabase.h"
#include "services/CloudServices.h"
#include "services/ReportChannel.h"
#include "services/SocialNetwork.h"

namespace reel {

// One of each online service the hub uses. The game runs with the local stand-ins
// (MakeLocalServices); tests swap in recording ones.
struct ServiceSet {
    std::unique_ptr<AttributionService> attribution;
    std::unique_ptr<SocialNetwork> social;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<AdService> ads;
    std::unique_ptr<CloudPlatform> cloudPlatform;
    std::unique_ptr<PushMessaging> messaging;
    std::unique_ptr<CloudAuth> auth;
    std::unique_ptr<RemoteConfigService> remoteConfig;
    std::unique_ptr<DeepLinkService> deepLinks;
    std::unique_ptr<CloudAnalytics> cloudAnalytics;
    // Only with a game server; none means no cloud database (the local stand-ins).
    std::unique_ptr<CloudDatabase> database;
    // Likewise: the cloud file store of the resource update.
    std::unique_ptr<CloudFileStore> files;
    // Likewise: where question reports go besides the reports file.
    std::unique_ptr<ReportChannel> reports;

    bool Complete() const {
        return attribution && social && analytics && ads && cloudPlatform && messaging && auth && remoteConfig &&
               deepLinks && cloudAnalytics;
    }
    void Update(double dt) {
        Service* all[] = {attribution.get(), social.get(),  analytics.get(),    ads.get(),       cloudPlatform.get(),
                          messaging.get(),   auth.get(),    remoteConfig.get(), deepLinks.get(), cloudAnalytics.get(),
                            database.get(), files.get(), reports.get()};
        for (Service* s : all)
            if (s) s->Update(dt);
    }
};

}  // namespace reel
