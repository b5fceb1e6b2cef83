#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Country.h"
#include "core/TextTable.h"
#include "engine/ui/Node.h"

namespace reel {

// The language the game runs in, its record (content and feature switches) and its
// words. One long-lived object (LanguageManager::instance), made at start-up after the
// player data store. The game runs in English: creation always picks English; the
// records and texts of the other languages are data for other builds.
class LanguageManager : public engine::Node {
public:
    static LanguageManager* instance;
    // Makes the instance as a long-lived engine object; returns the existing one if any.
    static LanguageManager* Create();

    // Reads the packaged "config/countries.json" and "config/texts.json" (nothing
    // without an engine), then runs the start-up choice (see Start).
    LanguageManager();
    // The same with given records and texts (tools and tests).
    LanguageManager(std::vector<Country> countries, LanguageTextConfig texts);
    ~LanguageManager() override;
    const char* TypeName() const override { return "LanguageManager"; }

    // The language in force (ChooseCountryType with the choice, the device language and
    // the stored "CurrentCountry"). Always one of the ten languages.
    CountryType GetCurrentCountryType() const;
    // Stores the choice under "CurrentCountry" (committed and cloud-saved). It does not
    // change the language in force, now or at the next start.
    void SetCurrentCountry(CountryType type);
    // Sets the choice to English.
    void SetCountryType();
    // The record of the language in force; the English record (or Country::EnglishDefault)
    // when the records lack it.
    const Country& GetCountryData();

    std::string GetTextByKey(std::string_view key) const { return m_texts.GetTextByKey(key); }
    std::string GetTextById(int nId) const { return m_texts.GetTextById(nId); }
    // The localized picture nId of the current record; "" (logged) outside its list.
    std::string GetImageByID(int nId);
    bool IsGuideEnabled() { return GetCountryData().GuideEnabled; }
    bool IsChallengeEnbled() { return GetCountryData().ChallengeEnbled; }
    bool IsInfiniteEnabled() { return GetCountryData().InfiniteEnabled; }
    // The current type's name, as content paths use it ("English").
    std::string GetCountryName() const { return std::string(CountryTypeName(GetCurrentCountryType())); }

    // Takes the text set of the type's code, or the "EN" set when there is none.
    void LoadLanguageTextConfig(CountryType countryType);
    // The code of the text set in force ("" when the configuration had neither).
    const std::string& TextCode() const { return m_textCode; }

    TextTable& Texts() { return m_texts; }
    const std::vector<Country>& CountryList() const { return m_countryList; }
    const LanguageTextConfig& TextConfig() const { return m_textConfig; }

private:
    // Picks English, takes its record, has the player data store choose its catalogue
    // (when one exists) and loads the texts.
    void Start();
    std::optional<int> StoredCountry() const;

    std::vector<Country> m_countryList;
    LanguageTextConfig m_textConfig;
    CountryType m_choosenCountry = CountryType::English;
    const Country* m_countryData = nullptr;  // into m_countryList or &m_fallback
    Country m_fallback = Country::EnglishDefault();
    TextTable m_texts;
    std::string m_textCode;
};

// Marks its parent Label as localized: when created, the label's text becomes the text
// of ID followed by Str. Add it as a child of the label (Attach does).
class LanguageText : public engine::Node {
public:
    explicit LanguageText(int id, std::string str = {});
    const char* TypeName() const override { return "LanguageText"; }
    void OnCreated() override;

    // Adds the marker to a label; a live label takes its text at once.
    static LanguageText* Attach(engine::Node& label, int id, std::string str = {});

    int ID = 0;
    std::string Str;
};

// Marks its parent Image as localized: when created, the image shows the current
// record's picture ID at the picture's natural size.
class LanguageImage : public engine::Node {
public:
    explicit LanguageImage(int id);
    const char* TypeName() const override { return "LanguageImage"; }
    void OnCreated() override;

    static LanguageImage* Attach(engine::Node& image, int id);

    int ID = 0;
};

// The text of a key or id from the running language manager; "????" without one.
std::string TextByKey(std::string_view key);
std::string TextById(int id);

// What the running manager says, with the English answers before it exists (the player
// data store is made first and asks already).
std::string LanguageCountryName();
bool LanguageGuideEnabled();
bool LanguageChallengeEnabled();
bool LanguageInfiniteEnabled();

}  // namespace reel
