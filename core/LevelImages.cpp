/*
 * Brings question pictures onto the screen from the package, the local cache or the content
 * server. LoadLevelImage decides whether a request may go ahead, LoadLevelImageAsync tries the
 * cache and then a download, with the packaged copy as the last resort, and Apply turns plain
 * bytes into a texture and shows it. Cached files hold the bytes as received and are unscrambled
 * on reading. Preloading only fills that cache ahead of a level. Since answers can arrive late,
 * the callbacks check life tokens before they touch the loader or the target image.
 */
#include "core/LevelImages.h"

#include <algorithm>

#include "core/EDTCommon.h"
#include "core/LevelConfig.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/net/WebClient.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "services/SdkManager.h"

namespace reel {

namespace {

constexpr const char* kTag = "LevelImages";
constexpr const char* kLevelScene = "Main";
// A question picture is a few hundred kilobytes; anything far larger is refused before it
// can cost the frame its decoding.
constexpr std::size_t kMaxPictureBytes = 2u << 20;

// The limit of 2u << 20 is 2,097,152 bytes, or 2 MiB. Loading and preloading share it, so a
// picture refused by one is also refused by the other.
engine::WebRequestOptions PictureRequest() {
    engine::WebRequestOptions options;
    options.maxBytes = kMaxPictureBytes;
    return options;
}

void Run(const LevelImages::Callback& fn) {
    if (fn) fn();
}

}  // namespace

// The owner's life is held weakly: it does not keep the owner alive, and callbacks treat an
// expired token as a sign that this object may no longer be used.
LevelImages::LevelImages(ContentPlaces places, std::weak_ptr<const void> ownerLife)
    : m_places(std::move(places)), m_ownerLife(std::move(ownerLife)) {}

// Names without an extension, as the catalogue gives them; ApplyPackaged adds ".png". A name
// listed here is neither downloaded nor preloaded.
const std::vector<std::string>& LevelImages::NativeImages() {
    static const std::vector<std::string> names = {
        "movie1",       "movie2",       "movie3",       "movie4",       "movie5",       "movie6",       "movie7",
        "movie8",       "movie9",       "movie10",      "movie11",      "movie12",      "new-movie-30", "new-movie-48",
        "new-movie-53", "new-movie-57", "new-movie-65", "new-movie-81", "new-movie-82", "new-movie-94", "new-movie-35",
    };
    return names;
}

bool LevelImages::IsNativeImage(const std::string& imageName) {
    const auto& names = NativeImages();
    return std::find(names.begin(), names.end(), imageName) != names.end();
}

// Makes sure the cache folder exists, then returns the file's place in it. An empty path means
// that the name would lead outside the folder, so callers must test for it before using the
// result.
std::filesystem::path LevelImages::GetLevelImageUdpPath(const std::string& imageName) const {
    std::error_code ec;
    std::filesystem::create_directories(m_places.PictureCacheDir(), ec);
    // Picture names come from the catalogue, which may be downloaded: keep them in the cache.
    const auto confined = engine::ConfinedPath(m_places.PictureCacheDir(), imageName, kTag);
    return confined ? *confined : std::filesystem::path{};
}

std::string LevelImages::GetLevelImageCdnPath(const std::string& imageName) const {
    return m_places.RemoteRoot() + "/CpImages/" + m_places.country + "/" + imageName;
}

// The target is changed only after decoding and storing the texture have both succeeded, so a
// failure leaves the old picture in place. Without a target the texture is still stored under its
// name.
bool LevelImages::Apply(const std::string& imageName, const std::vector<std::uint8_t>& plainBytes,
                        engine::Image* target) {
    const engine::SurfacePtr surface = engine::DecodeImage(plainBytes);
    if (!surface) return false;
    auto& engine = engine::Engine::Instance();
    const std::string texture = TextureName(imageName);
    if (!engine.Textures().Put(texture, surface.get())) return false;
    if (target) {
        target->SetPicture(texture);
        target->SetVisible(true);
    }
    return true;
}

bool LevelImages::ApplyPackaged(const std::string& imageName, engine::Image* target) {
    // The name may come from a downloaded catalogue: it must not reach outside the
    // packaged pictures.
    const auto file = engine::ConfinedPath(m_places.assetsDir / "LevelImages", imageName + ".png", kTag);
    if (!file) return false;
    const auto bytes = engine::ReadFileBytes(*file);
    if (!bytes) return false;
    if (Apply(imageName, *bytes, target)) return true;
    engine::LogWarning(kTag, "packaged picture " + imageName + " cannot be decoded");
    return false;
}

void LevelImages::LoadLevelImage(const std::string& imageName, engine::Image* target, Callback succ, Callback fail) {
    if (IsNativeImage(imageName)) {
        if (ApplyPackaged(imageName, target)) Run(succ);
        else engine::LogWarning(kTag, "packaged picture " + imageName + " is missing");
        return;
    }
    auto& engine = engine::Engine::Instance();
    const bool onLevelScreen = engine.Scenes().Current() == kLevelScene;
    // Content in a local folder (the packaged default) is there without a network.
    const bool localContent = m_places.baseUrl.rfind("file://", 0) == 0;
    // Only remote content, with no network, on the level screen goes past this point; any other
    // request may try the normal path and fail there.
    if (localContent || SdkManager::Instance().NetworkAvailable() || !onLevelScreen) {
        LoadLevelImageAsync(imageName, target, std::move(succ), std::move(fail));
        return;
    }
    // Offline during play: a cached picture still serves; otherwise say so at once and
    // let the player retry from the network panel.
    const auto cache = GetLevelImageUdpPath(imageName);
    std::error_code ec;
    if (!cache.empty() && std::filesystem::exists(cache, ec)) {
        LoadLevelImageAsync(imageName, target, std::move(succ), std::move(fail));
        return;
    }
    // The caller learns of the failure before the panel opens. A retry that fails as well runs
    // fail a second time, so the callback has to bear repeated calls.
    Run(fail);
    if (!m_networkPanel) {
        engine::LogInfo(kTag, "offline and no network panel to offer a retry for " + imageName);
        return;
    }
    // An empty token counts as expired too, so hadTarget is needed to tell a request made without
    // an image from one whose image has since been destroyed.
    std::weak_ptr<const void> targetLife = target ? target->LifeToken() : std::weak_ptr<const void>{};
    const bool hadTarget = target != nullptr;
    m_networkPanel([this, life = m_ownerLife, targetLife, hadTarget, imageName, target, succ, fail]() {
        // The owner is checked before anything else, because the retry goes through this.
        if (life.expired() || (hadTarget && targetLife.expired())) return;
        LoadLevelImageAsync(imageName, target, succ, fail);
    });
}

void LevelImages::LoadLevelImageAsync(const std::string& imageName, engine::Image* target, Callback succ,
                                      Callback fail) {
    const auto cache = GetLevelImageUdpPath(imageName);
    if (cache.empty()) {
        // A name that would leave the cache folder gets no cache and no download.
        if (ApplyPackaged(imageName, target)) Run(succ);
        else Run(fail);
        return;
    }
    // A file that is missing or cannot be read falls through to the download, just as one that
    // does not decode.
    if (const auto plain = EDTCommon::DecryptionFile(EDTCommon::KEY(), cache)) {
        if (Apply(imageName, *plain, target)) {
            Run(succ);
            return;
        }
        engine::LogWarning(kTag, "cached picture " + imageName + " is damaged; fetching it again");
        std::error_code ec;
        // The damaged file has to go: preloading skips any file that exists, and the offline check
        // in LoadLevelImage would count it as a usable picture.
        std::filesystem::remove(cache, ec);
    }

    std::weak_ptr<const void> targetLife = target ? target->LifeToken() : std::weak_ptr<const void>{};
    const bool hadTarget = target != nullptr;
    auto done = [this, life = m_ownerLife, targetLife, hadTarget, imageName, target, cache, succ = std::move(succ),
                 fail = std::move(fail)](const engine::WebResponse& response) {
        // Must come first, since the rest of the callback uses this. If only the target is gone,
        // neither succ nor fail is run.
        if (life.expired()) return;
        engine::Image* liveTarget = (hadTarget && targetLife.expired()) ? nullptr : target;
        if (hadTarget && !liveTarget) return;  // the screen that asked is gone
        if (response.ok) {
            // Cached as received (still scrambled), like every downloaded picture.
            const auto plain = EDTCommon::DecryptionFile(EDTCommon::KEY(), response.body);
            if (Apply(imageName, plain, liveTarget)) {
                // Written only after Apply has succeeded, so a download that cannot be decoded
                // never reaches the cache from here. A failed write is just logged, because the
                // picture is already showing.
                if (!engine::WriteFileAtomic(cache, response.body))
                    engine::LogWarning(kTag, "could not cache picture " + imageName);
                Run(succ);
                return;
            }
            engine::LogWarning(kTag, "downloaded picture " + imageName + " cannot be decoded");
        } else {
            engine::LogInfo(kTag, "picture " + imageName + " not fetched: " + response.error);
        }
        SdkManager::Instance().LogEvent("upd:level:loadfail", "image", imageName);
        // Reached both when the request failed and when its bytes were unusable; fail runs only if
        // the package has no usable copy either.
        if (ApplyPackaged(imageName, liveTarget)) Run(succ);
        else Run(fail);
    };
    engine::Engine::Instance().Web().Get(GetLevelImageCdnPath(imageName), std::move(done), PictureRequest());
}

void LevelImages::PreLoadLevelImages(const LevelConfig* catalogue, int chapter, int level) {
    // The first chapter and the start of the second ship packaged.
    if (!catalogue || chapter == 1 || (chapter == 2 && level <= 3)) return;
    // These pointers lead into the catalogue's own list and are used only within this call; the
    // requests below copy the names they need.
    std::vector<const LevelItem*> items;
    for (const LevelItem& item : catalogue->LevelList)
        if (item.Chapter == chapter && item.Level == level) items.push_back(&item);
    // Requests go out in the order the questions are asked; records with equal Order keep their
    // catalogue order.
    std::stable_sort(items.begin(), items.end(),
                     [](const LevelItem* a, const LevelItem* b) { return a->Order < b->Order; });
    for (const LevelItem* item : items) {
        if (item->ImageTips.empty() || IsNativeImage(item->ImageTips)) continue;
        const auto cache = GetLevelImageUdpPath(item->ImageTips);
        std::error_code ec;
        // Existence is enough here. A cached file that turns out damaged is removed and fetched
        // again by LoadLevelImageAsync when it is needed.
        if (cache.empty() || std::filesystem::exists(cache, ec)) continue;
        PreLoadLevelImageAsync(item->ImageTips, {});
    }
}

// An empty imagePath stands for the usual cache place. The callback captures copies and not this,
// and it stores the body without decoding it, so the bytes are first checked when the picture is
// loaded.
void LevelImages::PreLoadLevelImageAsync(const std::string& imageName, std::filesystem::path imagePath) {
    if (imagePath.empty()) imagePath = GetLevelImageUdpPath(imageName);
    if (imagePath.empty()) return;
    engine::Engine::Instance().Web().Get(
        GetLevelImageCdnPath(imageName),
        [life = m_ownerLife, imageName, imagePath](const engine::WebResponse& response) {
            if (life.expired()) return;
            if (!response.ok) {
                SdkManager::Instance().LogEvent("upd:level:preloadfail", "image", imageName);
                return;
            }
            if (!engine::WriteFileAtomic(imagePath, response.body))
                engine::LogWarning(kTag, "could not cache picture " + imageName);
        },
        PictureRequest());
}

}  // namespace reel
