/*
 * Tests how a language is chosen and how its texts, pictures and country record reach the screens.
 * The first part checks the single steps on small lists: type names, the choice, locale names and
 * the two parsers. The fixture tests then write config files into the asset folder, create
 * LanguageManager and read through it and through the widgets that look texts up. The last tests
 * load the packaged files from the source tree and hold them against what the code asks for.
 * Config files must be written before the manager is created, and one manager must end before the
 * next begins.
 */
#include "core/LanguageManager.h"
#include "core/SourceTextKeys.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "core/DataManager.h"
#include "core/tests/CoreTestSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace reel {
namespace {

using namespace reel::testing;
using nlohmann::json;

const fs::path kSourceDir = REEL_SOURCE_DIR;
const fs::path kPackagedTexts = kSourceDir / "content" / "config" / "texts.json";
const fs::path kPackagedCountries = kSourceDir / "content" / "config" / "countries.json";

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets the number, type and name and leaves the other fields at their defaults, so a test fills in
// just what it checks.
Country Record(CountryType type, std::string englishName) {
    Country c;
    c.ID = static_cast<int>(type);
    c.CountryType = type;
    c.EnglishName = std::move(englishName);
    return c;
}

// --- Language choice -------------------------------------------------------------

TEST(CountryTypeTest, CodesAndNamesFallBackToEnglishOutsideTheTen) {
    struct Row {
        int value;
        const char* code;
        const char* name;
    };
    // The last three rows matter most: 10 and -1 lie just outside the ten languages and 100 is the
    // IOS sentinel, and all three act as English.
    const std::vector<Row> rows = {
        {0, "EN", "English"}, {1, "DE", "Geman"},    {2, "FR", "French"},   {3, "ES", "Spain"},
        {4, "JP", "Japanese"}, {5, "PT", "Portugal"}, {6, "RU", "Russia"},   {7, "RO", "Romanian"},
        {8, "AB", "Arabic"},  {9, "IT", "Italy"},    {100, "EN", "English"}, {10, "EN", "English"},
        {-1, "EN", "English"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(CountryTextCode(static_cast<CountryType>(r.value)), r.code);
        EXPECT_EQ(CountryTypeName(static_cast<CountryType>(r.value)), r.name);
    }
    EXPECT_EQ(ParseCountryType("Geman"), CountryType::Geman);
    // A string may hold the type name or its number. Unlike the two lookups above, parsing does
    // not fall back to English: "42" gives nothing, so a caller can tell bad data from English.
    EXPECT_EQ(ParseCountryType("7"), CountryType::Romanian);
    EXPECT_EQ(ParseCountryType("IOS"), CountryType::IOS);
    EXPECT_EQ(ParseCountryType("German"), std::nullopt);  // the English name is not the type name
    EXPECT_EQ(ParseCountryType("42"), std::nullopt);
    EXPECT_EQ(ParseCountryType(""), std::nullopt);
}

TEST(LanguageChoiceTest, ChoiceStoredValueAndDeviceLanguage) {
    const std::vector<Country> records = {Record(CountryType::English, "English"),
                                          Record(CountryType::Geman, "German"),
                                          Record(CountryType::French, "French"),
                                          Record(CountryType::Spain, "German")};  // a duplicate name: first wins
    const std::vector<Country> noGerman = {Record(CountryType::English, "English")};
    struct Row {
        const char* label;
        CountryType chosen;
        const char* system;
        std::optional<int> stored;
        const std::vector<Country>* list;
        CountryType expected;
    };
    const auto IOS = CountryType::IOS;
    const std::vector<Row> rows = {
        {"a real choice ignores device and store", CountryType::English, "German", 2, &records, CountryType::English},
        {"a real choice other than English", CountryType::French, "German", 1, &records, CountryType::French},
        {"a chosen number that is no language", static_cast<CountryType>(42), "German", {}, &records,
         CountryType::English},
        {"sentinel: device language, first record of that name", IOS, "German", {}, &records, CountryType::Geman},
        {"sentinel: another device language", IOS, "French", {}, &records, CountryType::French},
        {"sentinel: stored choice wins over device", IOS, "German", 2, &records, CountryType::French},
        {"sentinel: stored number that is no language", IOS, "German", 42, &records, CountryType::English},
        {"sentinel: stored sentinel", IOS, "German", 100, &records, CountryType::English},
        {"sentinel: unknown device language", IOS, "Esperanto", {}, &records, CountryType::English},
        {"sentinel: no device language", IOS, "", {}, &records, CountryType::English},
        {"sentinel: names match exactly", IOS, "german", {}, &records, CountryType::English},
        {"sentinel: no record for the device language", IOS, "German", {}, &noGerman, CountryType::English},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // The order is a real choice, then the stored number, then the device language, then
        // English. With IOS chosen and German on the device, stored 2 gives French; stored 42
        // gives English and does not go on to the device's German.
        EXPECT_EQ(ChooseCountryType(r.chosen, r.system, *r.list, r.stored), r.expected);
    }
}

TEST(LanguageChoiceTest, LocaleNamesAreEnglishLanguageNames) {
    // The part after "_", "-" or "@" is ignored and so is letter case. Names come out in the form
    // that is compared with EnglishName ("German", not the type name "Geman"), because the choice
    // matches them exactly; an empty name ends in English.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"en", "English"},      {"de_DE.UTF-8", "German"}, {"de-AT", "German"}, {"pt_BR", "Portuguese"},
        {"JA", "Japanese"},     {"ar", "Arabic"},          {"es@euro", "Spanish"}, {"ro_RO", "Romanian"},
        {"C", ""},              {"POSIX", ""},             {"", ""},
    };
    for (const auto& [locale, name] : rows) EXPECT_EQ(SystemLanguageNameOfLocale(locale), name) << locale;
}

// --- Records and text configuration ----------------------------------------------

TEST(CountryListTest, GoodRecordsSurviveBadOnes) {
    // Records are judged one by one. ID 4 goes because a flag holds a string, 5 because 42 is no
    // type, 6 because it has no type; the unknown field in 7 is ignored. The type may be a name or
    // a number, so "French" and 9 both load.
    const auto list = ParseCountryList(R"({"CountryList": [
        {"ID": 3, "CountryType": "French", "EnglishName": "French", "AllImage": ["a", "b"], "GuideEnabled": true},
        {"ID": 4, "CountryType": 1, "InfiniteEnabled": "yes"},
        {"ID": 5, "CountryType": 42},
        {"ID": 6},
        "not a record",
        {"ID": 7, "CountryType": 9, "Unknown": [1, 2]}
    ]})",
                                       "test");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].CountryType, CountryType::French);
    EXPECT_EQ((*list)[0].AllImage, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE((*list)[0].GuideEnabled);
    EXPECT_FALSE((*list)[0].ChallengeEnbled);
    EXPECT_EQ((*list)[1].ID, 7);
    // The result points into the list, so it lasts no longer than the list, and a null means no
    // such record.
    EXPECT_EQ(FindCountry(*list, CountryType::Italy), &(*list)[1]);
    EXPECT_EQ(FindCountry(*list, CountryType::English), nullptr);

    // Damage at the top level, where there is no list to walk, fails the whole parse instead of
    // giving an empty list.
    for (const char* damaged : {"", "{", "[]", R"({"CountryList": {}})", R"({"Other": []})"})
        EXPECT_FALSE(ParseCountryList(damaged, "test")) << damaged;
}

TEST(TextConfigTest, SetChoiceFallsBackToEnglishAndFirstTextWins) {
    // Of the four sets two survive: the third has no AbKey and the last no item list. Inside EN
    // the entries with a bad key, no text or no object shape are dropped, and "c" behind them is
    // still read.
    const auto config = LanguageTextConfig::Parse(R"({"CountryTextList": [
        {"AbKey": "FR", "CountryTextItemList": [{"Key": "a", "Text": "fr"}]},
        {"AbKey": "EN", "CountryTextItemList": [
            {"Key": "a", "Text": "first"}, {"Key": "a", "Text": "second"},
            {"Key": 5, "Text": "bad key"}, {"Key": "b"}, 7, {"Key": "c", "Text": "kept"}]},
        {"CountryTextItemList": []},
        {"AbKey": "DE"}
    ]})",
                                                  "test");
    ASSERT_TRUE(config);
    ASSERT_EQ(config->CountryTextList.size(), 2u);
    EXPECT_EQ(config->Find("FR")->AbKey, "FR");
    // The DE set was dropped by the parser, so asking for it gives English, like an unknown code.
    EXPECT_EQ(config->Find("DE")->AbKey, "EN");
    EXPECT_EQ(config->Find("")->AbKey, "EN");
    const TextTable table(*config->Find("EN"));
    EXPECT_EQ(table.GetTextByKey("a"), "first");
    EXPECT_EQ(table.GetTextByKey("b"), "????");
    EXPECT_EQ(table.GetTextByKey("c"), "kept");

    const auto noEnglish = LanguageTextConfig::Parse(R"({"CountryTextList": [{"AbKey": "FR",
        "CountryTextItemList": []}]})",
                                                     "test");
    ASSERT_TRUE(noEnglish);
    // With no English set to fall back on, Find returns null, so callers have to check it.
    EXPECT_EQ(noEnglish->Find("DE"), nullptr);
}

// --- The manager -----------------------------------------------------------------

class LanguageManagerTest : public EngineFixture {
protected:
    void WriteConfig(const std::string& name, const std::string& text) {
        WriteFile(m_assets / "config" / name, Bytes(text));
    }
    void UsePackagedContent() {
        WriteConfig("texts.json", ReadText(kPackagedTexts));
        WriteConfig("countries.json", ReadText(kPackagedCountries));
    }
    // Ends the running manager (as the end of a run does) so the next Create starts anew.
    void EndManager() {
        ASSERT_TRUE(LanguageManager::instance);
        LanguageManager::instance->Destroy();
        // Destroy takes effect with the next frame; until a step has run, instance may still point
        // at the old manager.
        Engine().Step(1.0 / 60);
        ASSERT_EQ(LanguageManager::instance, nullptr);
    }
    // A live scene to put widgets in.
    engine::Node& Scene() {
        LoadScene("Start");
        return *Engine().Scenes().CurrentRoot();
    }
};

TEST_F(LanguageManagerTest, TextIdsAndMissingTexts) {
    UsePackagedContent();
    auto* lm = LanguageManager::Create();
    ASSERT_TRUE(lm);
    EXPECT_EQ(TextTable::KeyOfId(0), "main_1");
    EXPECT_EQ(TextTable::KeyOfId(17), "level_5");
    EXPECT_EQ(TextTable::KeyOfId(54), "task_8");
    EXPECT_EQ(TextTable::KeyOfId(49), "rewardvideo_4");
    // Two ids share this key, so the table from id to key can't be turned round into one id per
    // key.
    EXPECT_EQ(TextTable::KeyOfId(86), "rewardvideo_4");

    EXPECT_EQ(lm->GetTextById(0), lm->GetTextByKey("main_1"));
    EXPECT_EQ(lm->GetTextById(17), lm->GetTextByKey("level_5"));
    EXPECT_NE(lm->GetTextById(0), "????");
    const std::string video = lm->GetTextByKey("rewardvideo_4");
    EXPECT_NE(video, "????");
    EXPECT_EQ(lm->GetTextById(49), video);
    EXPECT_EQ(lm->GetTextById(86), video);

    // 86 is the last valid id, so 87 is the first one past the end.
    for (int id : {87, -1, 1000}) EXPECT_EQ(lm->GetTextById(id), "????") << id;
    EXPECT_EQ(lm->GetTextByKey("nope"), "????");
    EXPECT_EQ(lm->GetTextByKey("MAIN_1"), "????");  // keys are case-sensitive
    EXPECT_EQ(lm->GetTextByKey(""), "????");

    // The free helpers answer the same, and "????" once there is no manager.
    EXPECT_EQ(TextById(15), lm->GetTextByKey("level_2"));
    EndManager();
    EXPECT_EQ(TextByKey("main_1"), "????");
    EXPECT_EQ(TextById(0), "????");
}

TEST_F(LanguageManagerTest, RunsInEnglishWhateverWasChosenBefore) {
    UsePackagedContent();
    // 2 is French, left as if by an earlier run; creation must not take it up.
    Engine().Store().SetInt("CurrentCountry", 2);
    auto* lm = LanguageManager::Create();
    EXPECT_EQ(lm->GetCurrentCountryType(), CountryType::English);
    EXPECT_EQ(lm->TextCode(), "EN");
    EXPECT_EQ(lm->GetCountryData().CountryType, CountryType::English);
    EXPECT_EQ(lm->GetCountryName(), "English");
    const std::string english = lm->GetTextByKey("level_2");

    lm->SetCurrentCountry(CountryType::Geman);
    // The choice is stored but the running manager stays as it was: 1 (Geman) is in the store
    // while type and texts are still English.
    EXPECT_EQ(Engine().Store().GetInt("CurrentCountry", -1), 1);
    EXPECT_EQ(lm->GetCurrentCountryType(), CountryType::English);
    EXPECT_EQ(lm->GetTextByKey("level_2"), english);

    // The next start resets the choice to English again.
    EndManager();
    lm = LanguageManager::Create();
    // The stored 1 survives the new start. What is back at English is the manager's own type, not
    // the number in the store.
    EXPECT_EQ(Engine().Store().GetInt("CurrentCountry", -1), 1);
    EXPECT_EQ(lm->GetCurrentCountryType(), CountryType::English);
    EXPECT_EQ(lm->GetTextByKey("level_2"), english);
    lm->SetCountryType();
    EXPECT_EQ(lm->GetCurrentCountryType(), CountryType::English);
}

TEST_F(LanguageManagerTest, OtherLanguagesServeTheirOwnSetOrEnglish) {
    UsePackagedContent();
    auto* lm = LanguageManager::Create();
    const std::string english = lm->GetTextByKey("level_2");
    struct Row {
        CountryType type;
        const char* code;
        bool ownWords;
    };
    const std::vector<Row> rows = {
        {CountryType::Geman, "DE", true},     {CountryType::French, "FR", true},
        {CountryType::Spain, "ES", true},     {CountryType::Italy, "IT", true},
        {CountryType::Japanese, "EN", false},  // no set: English
        {CountryType::Arabic, "EN", false},   {CountryType::IOS, "EN", false},
        {static_cast<CountryType>(42), "EN", false}, {CountryType::English, "EN", false},
    };
    // The rows share one manager, so those after Italy also show that a language without a set
    // puts English back and does not keep the Italian table.
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.type));
        lm->LoadLanguageTextConfig(r.type);
        EXPECT_EQ(lm->TextCode(), r.code);
        EXPECT_EQ(lm->GetTextByKey("level_2") != english, r.ownWords);
    }
}

TEST_F(LanguageManagerTest, DamagedOrMissingFilesGiveEnglishDefaults) {
    const std::string goodTexts = R"({"CountryTextList": [{"AbKey": "EN",
        "CountryTextItemList": [{"Key": "main_1", "Text": "Level "}]}]})";
    // Both files are well formed here but hold just German, to show that the manager does not
    // settle for the one language it finds.
    const std::string germanOnlyTexts = R"({"CountryTextList": [{"AbKey": "DE",
        "CountryTextItemList": [{"Key": "main_1", "Text": "Stufe "}]}]})";
    const std::string germanOnlyCountries = R"({"CountryList": [{"ID": 1, "CountryType": 1,
        "LOGOImage": "logo_de", "GuideEnabled": false}]})";
    struct Row {
        const char* label;
        std::optional<std::string> texts;      // nothing: no file
        std::optional<std::string> countries;  // nothing: no file
        bool textsWork;
    };
    const std::vector<Row> rows = {
        {"no files at all", std::nullopt, std::nullopt, false},
        {"garbage", "\x01\xff not json", "{{{", false},
        {"wrong shapes", R"({"CountryTextList": 5})", R"({"CountryList": "x"})", false},
        {"truncated", goodTexts.substr(0, goodTexts.size() / 2), R"({"CountryList": [)", false},
        {"neither the set nor the record of English", germanOnlyTexts, germanOnlyCountries, false},
        {"good texts, no records", goodTexts, std::nullopt, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // Files of the previous row would otherwise be read again by this one. The error_code
        // overload reports trouble in ec instead of throwing, and ec is not looked at.
        std::error_code ec;
        fs::remove(m_assets / "config" / "texts.json", ec);
        fs::remove(m_assets / "config" / "countries.json", ec);
        if (r.texts) WriteConfig("texts.json", *r.texts);
        if (r.countries) WriteConfig("countries.json", *r.countries);

        auto* lm = LanguageManager::Create();
        ASSERT_TRUE(lm);
        EXPECT_EQ(lm->GetCurrentCountryType(), CountryType::English);
        EXPECT_EQ(lm->GetTextByKey("main_1"), r.textsWork ? "Level " : "????");
        EXPECT_EQ(lm->GetTextById(0), r.textsWork ? "Level " : "????");
        // No row supplies an English record, so the country data is the built-in one in each case.
        EXPECT_EQ(lm->GetCountryData(), Country::EnglishDefault());
        EXPECT_TRUE(lm->IsGuideEnabled());
        EXPECT_TRUE(lm->IsChallengeEnbled());
        EXPECT_EQ(lm->GetImageByID(4), Country::EnglishDefault().AllImage[4]);
        EXPECT_EQ(lm->GetImageByID(99), "");
        EXPECT_EQ(LanguageCountryName(), "English");
        EndManager();
    }
}

TEST_F(LanguageManagerTest, MissingRecordTakesTheEnglishOne) {
    // The German record stands first so that taking the first record would show. The English one
    // differs from EnglishDefault in its logo and flags, which tells the file's record from the
    // built-in one.
    const std::vector<Country> records = {Record(CountryType::Geman, "German"), [] {
                                              Country en = Record(CountryType::English, "English");
                                              en.LOGOImage = "logo_from_file";
                                              en.InfiniteEnabled = false;
                                              return en;
                                          }()};
    auto* lm = Engine().Scenes().AddPersistent<LanguageManager>(records, LanguageTextConfig{});
    EXPECT_EQ(lm->GetCountryData().LOGOImage, "logo_from_file");
    EXPECT_FALSE(lm->IsGuideEnabled());
    EXPECT_FALSE(LanguageInfiniteEnabled());
    EXPECT_EQ(lm->GetTextById(0), "????");
}

TEST_F(LanguageManagerTest, CreationHasTheDataStoreTakeItsCatalogue) {
    UsePackagedContent();
    WriteConfig("designer.json", R"({"ResIsNative": true})");
    WriteFile(m_assets / "LvAssets" / "englishlevel", BundleBytes(Catalogue(2)));
    // Requests can't be answered, so the catalogue has to come from the bundle written above.
    Engine().Web().SetOffline(true);
    auto* dm = DataManager::Create("http://127.0.0.1:9");
    ASSERT_TRUE(dm);
    EXPECT_EQ(dm->GetLevelAsset(), nullptr);
    // The data store comes first and holds no catalogue until this call; it is the creation of the
    // language manager that makes it load one. Catalogue(2) then reads back as two chapters.
    LanguageManager::Create();
    ASSERT_NE(dm->GetLevelAsset(), nullptr);
    EXPECT_EQ(dm->GetMaxChapter(), 2);
}

TEST_F(LanguageManagerTest, LocalizedTextsAndPicturesFillOnCreation) {
    Country en = Record(CountryType::English, "English");
    // Picture ids index this list: 1 is pic_b, the one file written below, and 5 is past the end.
    en.AllImage = {"pic_a", "pic_b"};
    const auto texts = LanguageTextConfig::Parse(R"({"CountryTextList": [{"AbKey": "EN",
        "CountryTextItemList": [{"Key": "main_1", "Text": "Level "}, {"Key": "level_2", "Text": "Right!"}]}]})",
                                                 "test");
    ASSERT_TRUE(texts);
    Engine().Scenes().AddPersistent<LanguageManager>(std::vector<Country>{en}, *texts);
    WriteFile(m_assets / "images" / "pic_b.png", MakePng(24));

    engine::Node& scene = Scene();
    // A label already in the live scene takes its text at once.
    auto* level = scene.Add<engine::Label>("TextLevel", "old");
    // The third argument is put after the table text: "Level " plus "7". The space belongs to the
    // table text.
    LanguageText::Attach(*level, 0, "7");
    EXPECT_EQ(level->Text(), "Level 7");

    // Widgets built before they go live take their words when they are created.
    auto panel = std::make_unique<engine::Node>("Panel");
    auto* right = panel->Add<engine::Label>("TextRight");
    right->Add<LanguageText>(15);
    auto* missing = panel->Add<engine::Label>("TextMissing");
    LanguageText::Attach(*missing, 87);
    auto* picture = panel->Add<engine::Image>("ImgTitle");
    LanguageImage::Attach(*picture, 1);
    auto* badPicture = panel->Add<engine::Image>("ImgBad", "kept");
    LanguageImage::Attach(*badPicture, 5);
    auto* notALabel = panel->Add<engine::Node>("Plain");
    // A node that is no label has nowhere to put a text; the test asks that going live and the
    // frame below pass without a crash.
    LanguageText::Attach(*notALabel, 0);
    // Still empty: the text is looked up when the panel goes live, not when the component is
    // attached.
    EXPECT_EQ(right->Text(), "");
    // The panel's ownership passes to the scene. The raw pointers taken above stay valid, because
    // the nodes themselves don't move, and the checks below run before a frame, so the fill
    // happens inside this call.
    scene.AddChild(std::move(panel));

    EXPECT_EQ(right->Text(), "Right!");
    EXPECT_EQ(missing->Text(), "????");
    EXPECT_EQ(picture->Picture(), "pic_b");
    EXPECT_EQ(picture->Size().x, 24);
    EXPECT_EQ(picture->Size().y, 24);
    EXPECT_EQ(badPicture->Picture(), "");  // a scene-data error shows nothing, and is logged
    Engine().Step(1.0 / 60);
}

// --- Packaged content ------------------------------------------------------------

TEST(PackagedLanguageDataTest, EveryLanguageHasOneRecordAndEnglishHasEverything) {
    const auto list = LoadCountryList(kPackagedCountries);
    ASSERT_TRUE(list);
    std::set<int> types;
    for (const Country& c : *list) {
        SCOPED_TRACE(c.EnglishName);
        EXPECT_TRUE(types.insert(static_cast<int>(c.CountryType)).second) << "a language listed twice";
        // The data store names its catalogue bundle after the type.
        EXPECT_EQ(c.LevelWordData, std::string(CountryTypeName(c.CountryType)) + "Level");
        EXPECT_FALSE(c.EnglishName.empty());
        EXPECT_FALSE(c.LOGOImage.empty());
        // The infinite result screen shows localized pictures 4, 5 and 6.
        EXPECT_GE(c.AllImage.size(), 7u);
    }
    EXPECT_EQ(types.size(), 10u);
    const Country* en = FindCountry(*list, CountryType::English);
    ASSERT_TRUE(en);
    // The fallback for damaged data is the packaged English record.
    EXPECT_EQ(*en, Country::EnglishDefault());
}

TEST(PackagedLanguageDataTest, EnglishTableHoldsEveryKeyAndOtherSetsOnlyKnownOnes) {
    const auto config = LanguageTextConfig::Load(kPackagedTexts);
    ASSERT_TRUE(config);
    const CountryText* en = config->Find("EN");
    ASSERT_TRUE(en);
    ASSERT_EQ(en->AbKey, "EN");
    const TextTable english(*en);

    std::vector<std::string> keys(TextTable::IdKeys().begin(), TextTable::IdKeys().end());
    // Keys the screens ask for by name.
    for (const char* key :
         {"wheel_1", "wheel_2", "wheel_3", "wheel_4", "rewardvideo_4", "rewardvideo_5", "rewardvideo_6", "quit_1",
          "quit_2", "quit_3", "quit_4", "online_1", "online_2", "online_3", "online_4", "down_5", "down_6", "down_7",
          "collect_6", "network_1", "con_err", "pause_3", "retry", "extra_life", "get", "skip", "home", "newgame",
          "item_1", "item_2"})
        keys.push_back(key);
    for (const std::string& key : keys) {
        EXPECT_TRUE(english.Has(key)) << key;
        EXPECT_FALSE(english.GetTextByKey(key).empty()) << key;
    }
    // Texts whose number the code writes in place of " X" (" X " for the online tip).
    for (const char* key : {"task_5", "task_9", "task_10", "task_11", "task_12", "task_13", "task_14", "task_15",
                            "task_16", "task_17", "collect_6", "achivement_9"})
        EXPECT_NE(english.GetTextByKey(key).find(" X"), std::string::npos) << key;
    EXPECT_NE(english.GetTextByKey("online_3").find(" X "), std::string::npos);

    std::set<std::string> englishKeys;
    // Lookups take the first entry of a key, so a second one would be dead text.
    for (const auto& item : en->CountryTextItemList) EXPECT_TRUE(englishKeys.insert(item.Key).second) << item.Key;
    int translated = 0;
    for (const CountryText& set : config->CountryTextList) {
        if (set.AbKey == "EN") continue;
        SCOPED_TRACE(set.AbKey);
        bool ownWords = false;
        for (const auto& item : set.CountryTextItemList) {
            EXPECT_TRUE(englishKeys.count(item.Key)) << "unknown key " << item.Key;
            EXPECT_FALSE(item.Text.empty()) << item.Key;
            // One differing text is enough. A set that only copies English passes the key checks
            // but is not counted as translated.
            ownWords = ownWords || item.Text != english.GetTextByKey(item.Key);
        }
        if (ownWords) ++translated;
    }
    EXPECT_GE(translated, 3);
}

// Every key and id the game's code asks for, found by reading its sources: each call of
// TextByKey / GetTextByKey / TextById / GetTextById with literal arguments, and, in
// files that use the language manager, each literal of a text-key family ("guide_3")
// handed on to a helper that looks it up.
TEST(PackagedLanguageDataTest, EveryKeyTheSourcesAskForIsInTheEnglishTable) {
    const auto config = LanguageTextConfig::Load(kPackagedTexts);
    ASSERT_TRUE(config);
    ASSERT_TRUE(config->Find("EN"));
    const TextTable english(*config->Find("EN"));
    std::set<std::string> families;
    // Takes the part before a final number: "guide_3" belongs to "guide". Keys such as "con_err"
    // have no number and so form no family.
    const std::regex familyKey("^([a-z0-9]+)_[0-9]+$");
    for (const auto& item : config->Find("EN")->CountryTextItemList) {
        std::smatch m;
        if (std::regex_match(item.Key, m, familyKey)) families.insert(m[1]);
    }

    const auto requests = ScanSourceTree(kSourceDir);
    ASSERT_TRUE(requests);
    // Counts just the direct lookups, so a scan that finds none fails at the end instead of
    // passing with nothing checked.
    int calls = 0;
    for (const TextRequest& r : *requests) {
        switch (r.kind) {
            case TextRequest::Kind::Key:
                ++calls;
                EXPECT_TRUE(english.Has(r.key)) << r.Where() << " asks for key " << r.key;
                break;
            case TextRequest::Kind::Id:
                ++calls;
                // An id outside the table gives an empty key. Checking that first tells a wrong id
                // from a right id whose text is missing.
                EXPECT_FALSE(TextTable::KeyOfId(r.id).empty()) << r.Where() << " asks for id " << r.id;
                EXPECT_TRUE(english.Has(TextTable::KeyOfId(r.id))) << r.Where() << " asks for id " << r.id;
                break;
            case TextRequest::Kind::Family:
                // A literal of this shape need not be a text key, so it counts just when its
                // prefix is a known family. If "guide" is known, a literal "guide_99" without an
                // entry fails; a prefix with no texts is passed over.
                if (families.count(r.family)) {
                    EXPECT_TRUE(english.Has(r.key)) << r.Where() << " names text key " << r.key;
                }
                break;
        }
    }
    // The scan found the game's own lookups (the level head bar's "Level" id at least).
    EXPECT_GT(calls, 0);
}

}  // namespace
}  // namespace reel
