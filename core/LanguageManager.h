#pragma once

#include <string>
#include <string_view>

#include "core/TextTable.h"
#include "engine/ui/Node.h"

namespace reel {

// The language the game runs in and its words. One long-lived object
// (LanguageManager::instance). The game runs in English; the text table of the
// chosen language comes from the packaged "config/texts.json".
class LanguageManager : public engine::Node {
public:
    static LanguageManager* instance;
    // Makes the instance as a long-lived engine object; returns the existing one if any.
    static LanguageManager* Create();

    LanguageManager();
    ~LanguageManager() override;
    const char* TypeName() const override { return "LanguageManager"; }

    std::string GetTextByKey(std::string_view key) const { return m_texts.GetTextByKey(key); }
    std::string GetTextById(int nId) const { return m_texts.GetTextById(nId); }
    TextTable& Texts() { return m_texts; }

private:
    TextTable m_texts;
};

// The text of a key or id from the running language manager; "????" without one.
std::string TextByKey(std::string_view key);
std::string TextById(int id);

}  // namespace reel
