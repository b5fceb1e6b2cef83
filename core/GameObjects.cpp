/*
 * Brings up the services and then the long-lived objects in the order they depend on each other.
 * Each object is made only when it does not exist yet, so a repeated call fills gaps and leaves
 * existing objects alone.
 */
#include "core/GameObjects.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Version.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "core/DesignerSettings.h"
#include "services/SdkManager.h"
#include "services/TestVideoOverlay.h"

namespace reel {

void StartServices(const LaunchOptions& options) {
    SdkManager& sdk = SdkManager::Instance();
    if (sdk.IsInited()) return;
    const DesignerSettings settings = DesignerSettings::Load(engine::Engine::Instance().AssetsDir(), options.contentUrl);
    sdk.SetAppInfo({settings.PackageId, engine::kAppVersion4});
    sdk.InitSdk();
}

void CreateLongLivedObjects(const LaunchOptions& options) {
    StartServices(options);
    engine::SceneManager& scenes = engine::Engine::Instance().Scenes();
    if (!DataManager::instance) DataManager::Create(options.contentUrl);
    // The data store has to exist by now: the language manager's start-up calls
    // DataManager::InitGameInfo only if it finds an instance.
    if (!LanguageManager::instance) LanguageManager::Create();
    if (!AudioManager::instance) AudioManager::Create();
    // The test adverts speak the game's language.
    SdkManager::Instance().SetTextLookup([](std::string_view key) { return TextByKey(key); });
    if (!scenes.Persistent("TestVideo")) scenes.AddPersistent<TestVideoOverlay>();
}

}  // namespace reel
