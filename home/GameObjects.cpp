/*
 * Creates the objects that outlive a single scene, each only if it is not there yet, so calling it
 * again keeps the existing ones.
 */
#include "home/GameObjects.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "services/TestVideoOverlay.h"

namespace reel {

void CreateLongLivedObjects(const LaunchOptions& options) {
    engine::SceneManager& scenes = engine::Engine::Instance().Scenes();
    if (!scenes.Persistent("TestVideo")) scenes.AddPersistent<TestVideoOverlay>();
    // The content address counts only when the manager is first created.
    if (!DataManager::instance) DataManager::Create(options.contentUrl);
    if (!LanguageManager::instance) LanguageManager::Create();
    if (!AudioManager::instance) AudioManager::Create();
}

}  // namespace reel
