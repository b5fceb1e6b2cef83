#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ContentPlaces.h"

namespace engine {
class Image;
}

namespace reel {

struct LevelConfig;

// Question pictures: a few always from the package, the rest from the scrambled
// cache in the update folder, else the content network (cached on arrival), else the
// package. Every completion runs on the main thread and is dropped when the owner
// (its life token) or the target image is gone.
class LevelImages {
public:
    using Callback = std::function<void()>;
    // Opens the level screen's network panel; `retry` starts the picture load again.
    using NetworkPanel = std::function<void(Callback retry)>;

    LevelImages(ContentPlaces places, std::weak_ptr<const void> ownerLife);

    // Puts picture imageName into target (by its texture name) and shows target; succ
    // when a picture was set, fail when none could be had. Callbacks may be empty.
    // Offline on the level screen ("Main") an uncached picture calls fail and opens the
    // network panel at once.
    void LoadLevelImage(const std::string& imageName, engine::Image* target, Callback succ, Callback fail);
    // Warms the cache with the pictures of (chapter, level); skipped for chapter 1 and
    // for levels 1 to 3 of chapter 2, which ship packaged.
    void PreLoadLevelImages(const LevelConfig* catalogue, int chapter, int level);

    // The cache file of a picture (creates the cache folder when missing).
    std::filesystem::path GetLevelImageUdpPath(const std::string& imageName) const;
    // "<base>/prod/<package>/CpImages/<country>/<name>"
    std::string GetLevelImageCdnPath(const std::string& imageName) const;

    // The level screen sets its panel while it is loaded and clears it (empty) on leaving.
    void SetNetworkPanel(NetworkPanel panel) { m_networkPanel = std::move(panel); }

    // The pictures always taken from the package, in order.
    static const std::vector<std::string>& NativeImages();
    static bool IsNativeImage(const std::string& imageName);
    // The engine texture name a question picture is registered under.
    static std::string TextureName(const std::string& imageName) { return "levelimage/" + imageName; }

private:
    void LoadLevelImageAsync(const std::string& imageName, engine::Image* target, Callback succ, Callback fail);
    void PreLoadLevelImageAsync(const std::string& imageName, std::filesystem::path imagePath);
    // Decodes bytes, registers the texture, sets and shows target; false if undecodable.
    bool Apply(const std::string& imageName, const std::vector<std::uint8_t>& plainBytes, engine::Image* target);
    bool ApplyPackaged(const std::string& imageName, engine::Image* target);

    ContentPlaces m_places;
    std::weak_ptr<const void> m_ownerLife;
    NetworkPanel m_networkPanel;
};

}  // namespace reel
