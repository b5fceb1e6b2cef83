/*
 * Chooses the language in force, finds its country record and text set, and serves both to the
 * rest of the game. Construction does the whole start-up: the choice is set, the record is looked
 * up and cached, the data store is told to pick its catalogue, and the texts are loaded. The
 * marker nodes LanguageText and LanguageImage pull their content from the manager when they are
 * created, so the manager should exist before them. The free helpers at the end wrap the same
 * instance and give a fixed answer while there is none.
 */
#include "core/LanguageManager.h"

#include "core/DataManager.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "services/SdkManager.h"

namespace reel {

namespace {

constexpr const char* kTag = "LanguageManager";
constexpr const char* kCurrentCountry = "CurrentCountry";

// A list that cannot be loaded becomes an empty one, which GetCountryData later covers with its
// built-in English record.
std::vector<Country> PackagedCountries() {
    if (!engine::Engine::HasInstance()) return {};
    auto list = LoadCountryList(engine::Engine::Instance().AssetsDir() / "config" / "countries.json");
    return list ? std::move(*list) : std::vector<Country>{};
}

LanguageTextConfig PackagedTexts() {
    if (!engine::Engine::HasInstance()) return {};
    auto config = LanguageTextConfig::Load(engine::Engine::Instance().AssetsDir() / "config" / "texts.json");
    return config ? std::move(*config) : LanguageTextConfig{};
}

}  // namespace

LanguageManager* LanguageManager::instance = nullptr;

LanguageManager* LanguageManager::Create() {
    if (instance) return instance;
    // The constructor sets instance itself, so the pointer is already valid when AddPersistent
    // returns.
    return engine::Engine::Instance().Scenes().AddPersistent<LanguageManager>();
}

LanguageManager::LanguageManager() : LanguageManager(PackagedCountries(), PackagedTexts()) {}

LanguageManager::LanguageManager(std::vector<Country> countries, LanguageTextConfig texts)
    : Node("LanguageManager"), m_countryList(std::move(countries)), m_textConfig(std::move(texts)) {
    if (instance) engine::LogWarning(kTag, "a second LanguageManager replaces the first as the instance");
    // Set before Start runs, because Start calls into the data store; a free helper used during
    // that call then already answers from this object.
    instance = this;
    Start();
}

LanguageManager::~LanguageManager() {
    // If a second manager has taken over, the first one must not clear the pointer to its
    // successor.
    if (instance == this) instance = nullptr;
}

void LanguageManager::Start() {
    // Whatever was stored or the device says, this game runs in English.
    m_choosenCountry = CountryType::English;
    const CountryType type = GetCurrentCountryType();
    // Drops the cached record so that the next line looks it up again for the choice just made.
    // The data store is called only after that, since its catalogue depends on this record.
    m_countryData = nullptr;
    GetCountryData();
    // The catalogue comes from the record just chosen.
    if (DataManager::instance) DataManager::instance->InitGameInfo();
    LoadLanguageTextConfig(type);
}

// No value means that nothing was ever stored, which differs from a stored 0; the key is therefore
// tested before it is read.
std::optional<int> LanguageManager::StoredCountry() const {
    if (!engine::Engine::HasInstance()) return std::nullopt;
    const auto& store = engine::Engine::Instance().Store();
    if (!store.HasKey(kCurrentCountry)) return std::nullopt;
    return store.GetInt(kCurrentCountry, 0);
}

CountryType LanguageManager::GetCurrentCountryType() const {
    // The device and the store are only asked for the sentinel, which start-up never sets.
    if (m_choosenCountry != CountryType::IOS) return ChooseCountryType(m_choosenCountry, {}, m_countryList, {});
    return ChooseCountryType(m_choosenCountry, SystemLanguageName(), m_countryList, StoredCountry());
}

void LanguageManager::SetCurrentCountry(CountryType type) {
    if (!engine::Engine::HasInstance()) {
        engine::LogWarning(kTag, "no engine: the language choice is not stored");
        return;
    }
    auto& store = engine::Engine::Instance().Store();
    store.SetInt(kCurrentCountry, static_cast<int>(type));
    SdkManager::Instance().SavePlayerData(kCurrentCountry, static_cast<int>(type));
    store.Commit();
}

void LanguageManager::SetCountryType() { m_choosenCountry = CountryType::English; }

// The result is cached as a pointer into m_countryList or to m_fallback, so the list must not be
// changed while the pointer is set. Only Start clears it; until then later calls return the same
// record, and the warning about a missing record is logged once rather than on each call.
const Country& LanguageManager::GetCountryData() {
    if (m_countryData) return *m_countryData;
    const CountryType type = GetCurrentCountryType();
    m_countryData = FindCountry(m_countryList, type);
    if (!m_countryData) {
        // Every feature reads the record, so a gap in the data falls back to English
        // rather than leaving the logo, catalogue and switches without a source.
        m_countryData = FindCountry(m_countryList, CountryType::English);
        engine::LogWarning(kTag, "no language record for " + std::string(CountryTypeName(type)) +
                                     (m_countryData ? "; using the English one" : "; using the English defaults"));
        // With neither the wanted record nor an English one in the list, the member m_fallback
        // stands in, so the reference returned always has an object behind it.
        if (!m_countryData) m_countryData = &m_fallback;
    }
    return *m_countryData;
}

std::string LanguageManager::GetImageByID(int nId) {
    const auto& images = GetCountryData().AllImage;
    // Ids count from zero: with three pictures in the record, 0 to 2 are valid, while 3 or -1 is
    // logged and yields an empty name.
    if (nId < 0 || nId >= static_cast<int>(images.size())) {
        engine::LogError(kTag, "no localized picture " + std::to_string(nId) + " for " +
                                   std::string(CountryTypeName(GetCountryData().CountryType)));
        return {};
    }
    return images[static_cast<std::size_t>(nId)];
}

void LanguageManager::LoadLanguageTextConfig(CountryType countryType) {
    const std::string_view code = CountryTextCode(countryType);
    const CountryText* set = m_textConfig.Find(code);
    if (!set) {
        engine::LogError(kTag, "no texts for " + std::string(code) + " nor English: every text reads " +
                                   TextTable::kMissing);
        // Clears the table and the code together, so that TextCode never names a set that is no
        // longer loaded.
        m_texts = TextTable();
        m_textCode.clear();
        return;
    }
    m_texts = TextTable(*set);
    // Taken from the set that was found and not from the requested code, so after a fallback
    // TextCode names the set really in use.
    m_textCode = set->AbKey;
}

// --- Localized widgets ---

LanguageText::LanguageText(int id, std::string str) : Node("LanguageText"), ID(id), Str(std::move(str)) {}

// The text is set once, on creation; loading another text set later does not refresh labels that
// already exist.
void LanguageText::OnCreated() {
    auto* label = dynamic_cast<engine::Label*>(Parent());
    if (!label) {
        engine::LogWarning(kTag, "LanguageText " + std::to_string(ID) + " is not on a text: " + Path());
        return;
    }
    label->SetText(TextById(ID) + Str);
}

LanguageText* LanguageText::Attach(engine::Node& label, int id, std::string str) {
    return label.Add<LanguageText>(id, std::move(str));
}

LanguageImage::LanguageImage(int id) : Node("LanguageImage"), ID(id) {}

void LanguageImage::OnCreated() {
    auto* image = dynamic_cast<engine::Image*>(Parent());
    if (!image) {
        engine::LogWarning(kTag, "LanguageImage " + std::to_string(ID) + " is not on an image: " + Path());
        return;
    }
    if (!LanguageManager::instance) {
        engine::LogWarning(kTag, "LanguageImage " + std::to_string(ID) + " before the language manager: " + Path());
        return;
    }
    image->SetPicture(LanguageManager::instance->GetImageByID(ID));
    // An id outside the record's list gives an empty name, and then there is no picture to
    // measure. If no texture can be had for a name, the image keeps its earlier size.
    if (image->Picture().empty() || !engine::Engine::HasInstance()) return;
    if (SDL_Texture* texture = engine::Engine::Instance().Textures().Picture(image->Picture()))
        image->SetSize(engine::TextureCache::Size(texture));
}

LanguageImage* LanguageImage::Attach(engine::Node& image, int id) { return image.Add<LanguageImage>(id); }

// --- Free helpers ---

std::string TextByKey(std::string_view key) {
    return LanguageManager::instance ? LanguageManager::instance->GetTextByKey(key) : TextTable::kMissing;
}

std::string TextById(int id) {
    return LanguageManager::instance ? LanguageManager::instance->GetTextById(id) : TextTable::kMissing;
}

std::string LanguageCountryName() {
    return LanguageManager::instance ? LanguageManager::instance->GetCountryName()
                                     : std::string(CountryTypeName(CountryType::English));
}

bool LanguageGuideEnabled() {
    // Without a manager the switch is read from Country::EnglishDefault, the same source as the
    // manager's own last fallback.
    return LanguageManager::instance ? LanguageManager::instance->IsGuideEnabled()
                                     : Country::EnglishDefault().GuideEnabled;
}

bool LanguageChallengeEnabled() {
    return LanguageManager::instance ? LanguageManager::instance->IsChallengeEnbled()
                                     : Country::EnglishDefault().ChallengeEnbled;
}

bool LanguageInfiniteEnabled() {
    // GrantRewardItem relies on this answer to decide whether a Time reward is paid as time props
    // or as deletes.
    return LanguageManager::instance ? LanguageManager::instance->IsInfiniteEnabled()
                                     : Country::EnglishDefault().InfiniteEnabled;
}

}  // namespace reel
