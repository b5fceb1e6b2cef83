#include "core/GameObjects.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "core/DesignerSettings.h"
#include "services/SdkManager.h"
#include "services/TestVideoOverlay.h"

namespace reel {

namespace {
// The app's own four-part version, as the services report it.
constexpr const char* kGameVersion = "0.1.0.0";
}  // namespace

void StartServices(const LaunchOptions& options) {
    SdkManager& sdk = SdkManager::Instance();
    if (sdk.IsInited()) return;
    const DesignerSettings settings = DesignerSettings::Load(engine::Engine::Instance().AssetsDir(), options.contentUrl);
    sdk.SetAppInfo({settings.PackageId, kGameVersion});
    sdk.InitSdk();
}

void CreateLongLivedObjects(const LaunchOptions& options) {
    StartServices(options);
    engine::SceneManager& scenes = engine::Engine::Instance().Scenes();
    if (!DataManager::instance) DataManager::Create(options.contentUrl);
    if (!LanguageManager::instance) LanguageManager::Create();
    if (!AudioManager::instance) AudioManager::Create();
    // The test adverts speak the game's language.
    SdkManager::Instance().SetTextLookup([](std::string_view key) { return TextByKey(key); });
    if (!scenes.Persistent("TestVideo")) scenes.AddPersistent<TestVideoOverlay>();
}

}  // namespace reel
