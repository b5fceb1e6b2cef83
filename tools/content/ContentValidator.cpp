/*
 * Loads a content folder into memory as text, then checks the parts against each other, collecting
 * problems in one list rather than stopping at the first. ValidateContentDir runs both halves:
 * ReadContentFiles fills a ContentFiles, and ValidateContent hands its parts to the separate
 * validators. Results feed forward, so the order of the calls matters: the main pictures go to the
 * challenge check, the names of the name lists to the country check, the countries to the names
 * check, and the designer settings to the share pictures and the avatar check.
 */
#include "tools/content/ContentValidator.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "core/DesignerSettings.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/render/FontChain.h"
#include "tools/content/AuthoringRules.h"
#include "tools/content/EmojiFont.h"
#include "tools/content/PictureContrast.h"
#include "tools/content/TextGlyphValidator.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
constexpr const char* kTag = "ContentValidator";

// The name stands for the folder in problem texts; files are opened through the real path.
// "data/content/" has an empty last component, so its parent supplies "content". The root
// directory has no name at all and also becomes "content".
std::string FolderName(const fs::path& dir) {
    fs::path p = dir.lexically_normal();
    if (p.filename().empty()) p = p.parent_path();  // a trailing slash
    std::error_code ec;
    if (p.filename().empty() || p.filename() == "." || p.filename() == "..") p = fs::absolute(p, ec).lexically_normal();
    const std::string name = p.filename().string();
    return name.empty() ? "content" : name;
}

// Reads files below one content directory and reports failures straight into the ContentFiles
// being filled. It holds a reference, so that object must outlive the reader, and its folder name
// must be set before the first read because Display uses it on each call.
class Reader {
public:
    Reader(const fs::path& contentDir, ContentFiles& out) : m_dir(contentDir), m_out(out) {}

    // One file; nothing when it does not exist (a file that exists but cannot be read is a problem).
    std::optional<SourceFile> File(const fs::path& relative) {
        std::error_code ec;
        const fs::path path = m_dir / relative;
        if (!fs::exists(path, ec)) return std::nullopt;
        SourceFile source{relative.filename().string(), Display(relative), ""};
        const auto text = engine::ReadFileText(path);
        if (!text) {
            // The caller gets nullopt here just as for an absent file, so an unreadable
            // challenge.json is listed twice: once here and once as missing by Required.
            m_out.problems.push_back({source.displayPath, "", "cannot be read"});
            return std::nullopt;
        }
        source.text = *text;
        return source;
    }

    // The *.json files of a folder, by name; a missing folder has none.
    std::vector<SourceFile> Folder(const fs::path& relative, bool required) {
        std::vector<SourceFile> out;
        std::error_code ec;
        const fs::path dir = m_dir / relative;
        // An optional folder that is not there is simply empty. A required one goes on to the
        // iterator, which fails to open it, sets ec and so turns the absence into a problem.
        if (!required && !fs::exists(dir, ec)) return out;
        std::vector<fs::path> files;
        // Stepping with increment(ec) keeps errors out of exceptions. An error midway ends the
        // loop, and the names gathered so far are dropped, so a partial listing is never used.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".json") files.push_back(it->path().filename());
        if (ec) {
            m_out.problems.push_back({Display(relative), "", "cannot read the folder: " + ec.message()});
            return out;
        }
        // Directory order is unspecified; sorting makes the order of files and problems
        // repeatable. The order is textual, so "chapter10.json" comes before "chapter2.json".
        std::sort(files.begin(), files.end());
        for (const fs::path& name : files)
            if (auto source = File(relative / name)) out.push_back(std::move(*source));
        return out;
    }

    // generic_string gives forward slashes on every platform, matching the display paths
    // ValidateContent puts together by hand.
    std::string Display(const fs::path& relative) const { return (fs::path(m_out.folder) / relative).generic_string(); }

private:
    fs::path m_dir;
    ContentFiles& m_out;
};

void Append(std::vector<Problem>& to, const std::vector<Problem>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The file, or null with "missing: <what>" reported.
const SourceFile* Required(const std::optional<SourceFile>& file, const std::string& display, const std::string& what,
                           std::vector<Problem>& problems) {
    if (!file) problems.push_back({display, "", "missing: " + what});
    // The pointer refers into the caller's optional and is valid only as long as that optional
    // keeps its value.
    return file ? &*file : nullptr;
}

}  // namespace

// Nothing is parsed here, and only reading failures become problems. Apart from the main folder,
// whatever is absent is left unset or empty for ValidateContent to judge.
ContentFiles ReadContentFiles(const fs::path& contentDir, const std::optional<fs::path>& sourceDir) {
    ContentFiles out;
    out.folder = FolderName(contentDir);
    Reader reader(contentDir, out);
    out.chapters = reader.Folder("main", true);
    out.challenge = reader.File("challenge/challenge.json");
    out.infinite = reader.File("infinite/infinite.json");
    out.names = reader.Folder("names", false);
    out.texts = reader.File("config/texts.json");
    out.countries = reader.File("config/countries.json");
    out.designer = reader.File("config/designer.json");
    out.spread = reader.File("config/spread.json");
    // The loop keeps the returned vector alive, so its elements can be moved out. The avatar
    // records are kept apart because ValidateExtras takes them as a separate argument.
    for (SourceFile& f : reader.Folder("avatars", false)) {
        if (f.fileName == "avatars.json")
            out.avatars = std::move(f);
        else
            out.extras.push_back(std::move(f));
    }
    out.rules = reader.File("rules/rules.json");
    for (const char* folder : {"rewards", "tasks"})
        for (SourceFile& f : reader.Folder(folder, false)) out.extras.push_back(std::move(f));
    if (sourceDir) {
        out.textRequests = ScanSourceTree(*sourceDir);
        if (!out.textRequests) {
            out.problems.push_back(
                {sourceDir->string(), "", "cannot read the game's sources to find the texts they ask for"});
            // An empty list instead of an unset one: unset means that no scan was asked for, while
            // this scan was asked for and its failure is already reported.
            out.textRequests.emplace();
        }
    }
    return out;
}

// Starts from the reading problems, so an unreadable file alone makes Ok() false. Each validator's
// entries are kept even when it reports problems, which gives the later checks something to work
// with.
ContentValidation ValidateContent(const ContentFiles& files, const ValidateOptions& options) {
    ContentValidation out;
    out.folder = files.folder;
    out.problems = files.problems;
    const auto display = [&](const char* relative) { return files.folder + "/" + relative; };

    Validation main = ValidateCatalogue(files.folder + "/main", files.chapters, options);
    // The chapters' titles ship with the catalogue (the catalogue check reports a bad one).
    for (const SourceFile& f : files.chapters) {
        // With exceptions turned off, broken JSON gives a discarded value, which is not an object
        // and is skipped. The type tests must come before get, which throws on a mismatched type.
        const auto j = nlohmann::json::parse(f.text, nullptr, false);
        if (j.is_object() && j.contains("Chapter") && j["Chapter"].is_number_integer() && j.contains("Title") &&
            j["Title"].is_string())
            out.chapterTitles.push_back({j["Chapter"].get<int>(), j["Title"].get<std::string>()});
    }
    // The files arrive in textual name order, which need not be chapter order, so the titles are
    // sorted by number.
    std::sort(out.chapterTitles.begin(), out.chapterTitles.end(),
              [](const ChapterTitle& a, const ChapterTitle& b) { return a.Chapter < b.Chapter; });
    Append(out.problems, main.problems);
    out.main = std::move(main.entries);
    // Must be complete before ValidateChallenge runs, which receives it. Entries without a picture
    // are left out, so the empty name never enters the set.
    std::set<std::string> mainPictures;
    for (const CatalogueEntry& e : out.main)
        if (!e.item.ImageTips.empty()) mainPictures.insert(e.item.ImageTips);

    if (const SourceFile* source =
            Required(files.challenge, display("challenge/challenge.json"), "the challenge catalogue", out.problems)) {
        Validation challenge = ValidateChallenge(*source, mainPictures, options);
        Append(out.problems, challenge.problems);
        out.challenge = std::move(challenge.entries);
    }
    if (const SourceFile* source =
            Required(files.infinite, display("infinite/infinite.json"), "the infinite bank", out.problems)) {
        InfiniteValidation infinite = ValidateInfinite(*source);
        Append(out.problems, infinite.problems);
        out.infinite = std::move(infinite.bank);
    }

    // The language records say which name lists must be full, so they are read before the
    // lists but reported after them.
    ContentOffer offer;
    offer.namesFolder = display("names");
    // Cuts the five characters of ".json", so "films.json" offers the list "films". Only the
    // file's name counts at this point; its contents are checked later by ValidateNames.
    for (const SourceFile& f : files.names)
        if (f.fileName.ends_with(".json")) offer.nameLists.insert(f.fileName.substr(0, f.fileName.size() - 5));
    std::vector<Problem> countryProblems;
    if (const SourceFile* source =
            Required(files.countries, display("config/countries.json"), "the language records", countryProblems)) {
        CountriesValidation countries = ValidateCountries(*source, offer);
        Append(countryProblems, countries.problems);
        out.countries = std::move(countries.countries);
    }
    // Maps each list that must be full to the language that needs it. English always needs its
    // list, other languages only with the challenge enabled. emplace keeps the first entry, so
    // when two records share a list, the earlier one gives the language name.
    std::map<std::string, std::string> needFull;
    for (const Country& c : out.countries)
        if (c.CountryType == CountryType::English || c.ChallengeEnbled)
            needFull.emplace(c.NamesData,
                             c.EnglishName.empty() ? std::string(CountryTypeName(c.CountryType)) : c.EnglishName);
    // Without a single usable record, the built-in English one still makes its list required.
    if (out.countries.empty()) needFull.emplace(Country::EnglishDefault().NamesData, "English");
    NamesValidation names = ValidateNames(files.names, needFull);
    Append(out.problems, names.problems);
    out.names = std::move(names.lists);

    if (const SourceFile* source =
            Required(files.texts, display("config/texts.json"), "the text configuration", out.problems)) {
        Append(out.problems, ValidateTexts(*source, files.textRequests));
        Append(out.problems, ValidateTextGlyphs(*source, options.firstUndrawable));
    }
    Append(out.problems, countryProblems);

    // The defaults stay in force when designer.json is absent, broken or not an object, so the
    // share picture and avatar steps below can still run.
    DesignerSettings designer = DesignerSettings::Defaults();
    if (files.designer) {
        const auto j = nlohmann::json::parse(files.designer->text, nullptr, false);
        if (j.is_object()) designer = DesignerSettings::FromJson(j);
    }
    Append(out.problems, CheckAuthoringRules(files, options));

    // The share pictures: four film emoji on a tinted card, so each quarter of the share
    // puzzle holds one of them; the posters repeat when the designer lists more names.
    static const PictureSpec kPosters[] = {
        {"🎬🍿🎞️⭐", engine::Color::Rgb(0x1E6FA8)}, {"🎥🌟🎭🏆", engine::Color::Rgb(0x6A4C93)},
        {"🍿🎟️🎬🎉", engine::Color::Rgb(0x2E7D5B)}, {"📽️🎞️🌙✨", engine::Color::Rgb(0x9B3D3D)},
        {"🎭🎥🍿🏅", engine::Color::Rgb(0xB5542D)}, {"🌟🎬🎟️🎊", engine::Color::Rgb(0x2A6F8F)}};
    // Picture numbers start at 1, while the posters are picked from index 0 and wrap round: with
    // six posters, the seventh name (i = 6) gets the first one again.
    for (std::size_t i = 0; i < designer.ShareBgArray.size(); ++i)
        out.sharePictures.push_back({static_cast<int>(i + 1), designer.ShareBgArray[i], kPosters[i % std::size(kPosters)]});

    ExtrasValidation extras = ValidateExtras(files.avatars, files.extras, designer.AvatorSpriteArray, options);
    Append(out.problems, extras.problems);
    out.avatars = std::move(extras.avatars);
    // The profile shows the designer's avatar pictures; one drawn but not listed there is
    // never seen. Only a warning while the avatar records are still taking shape.
    std::vector<std::string> unlisted;
    for (const AvatarPicture& a : out.avatars)
        if (std::find(designer.AvatorSpriteArray.begin(), designer.AvatorSpriteArray.end(), a.name) ==
            designer.AvatorSpriteArray.end())
            unlisted.push_back(a.name);
    if (!unlisted.empty()) {
        std::string names;
        // At most three names are spelled out. Five unlisted pictures a to e are logged as "5
        // avatar picture(s) (a, b, c, ...)".
        for (std::size_t i = 0; i < unlisted.size() && i < 3; ++i) names += (i ? ", " : "") + unlisted[i];
        engine::LogWarning(kTag,
                           std::to_string(unlisted.size()) + " avatar picture(s) (" + names +
                               (unlisted.size() > 3 ? ", ..." : "") +
                               ") are not in config/designer.json AvatorSpriteArray; the profile will not offer them");
    }
    return out;
}

// The checks that need fonts are passed on as callbacks. Each lambda captures a shared_ptr, so the
// font, the chain and the meter live as long as the options or a copy of them.
ContentValidation ValidateContentDir(const fs::path& contentDir, const fs::path& fontDir,
                                     const std::optional<fs::path>& sourceDir) {
    const ContentFiles files = ReadContentFiles(contentDir, sourceDir);
    ValidateOptions options;
    // A font that does not open costs a warning and not a problem: emojiHasGlyph stays unset and
    // the other checks go on.
    std::shared_ptr<EmojiFont> font = EmojiFont::Open(fontDir);
    if (font)
        options.emojiHasGlyph = [font](char32_t cp) { return font->Has(cp); };
    else
        engine::LogWarning(kTag, "no emoji font: emoji are not checked against it");
    // The game's whole font chain, so a text passes only when the game can draw it.
    auto chain = std::make_shared<const engine::FontCoverage>(fontDir, FindEmojiFont(fontDir));
    options.firstUndrawable = [chain](std::string_view text) { return chain->FirstUndrawable(text); };
    auto ink = std::make_shared<rules::EmojiInkMeter>(fontDir);
    options.emojiInk = [ink](const std::string& emoji) { return ink->Measure(emoji); };
    return ValidateContent(files, options);
}

}  // namespace reel
