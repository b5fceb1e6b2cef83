#include "core/LanguageManager.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace reel {

LanguageManager* LanguageManager::instance = nullptr;

LanguageManager* LanguageManager::Create() {
    if (instance) return instance;
    return engine::Engine::Instance().Scenes().AddPersistent<LanguageManager>();
}

LanguageManager::LanguageManager() : Node("LanguageManager") {
    instance = this;
    if (engine::Engine::HasInstance())
        m_texts.Load(engine::Engine::Instance().AssetsDir() / "config" / "texts.json", "EN");
}

LanguageManager::~LanguageManager() {
    if (instance == this) instance = nullptr;
}

std::string TextByKey(std::string_view key) {
    return LanguageManager::instance ? LanguageManager::instance->GetTextByKey(key) : TextTable::kMissing;
}

std::string TextById(int id) {
    return LanguageManager::instance ? LanguageManager::instance->GetTextById(id) : TextTable::kMissing;
}

}  // namespace reel
