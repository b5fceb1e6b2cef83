#include "tools/content/ContentBuilder.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/LevelImages.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"
#include "engine/render/Image.h"
#include "tools/content/EmojiFont.h"
#include "tools/content/OutputFiles.h"
#include "tools/content/PictureCache.h"
#include "tools/content/PictureRenderer.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
constexpr const char* kTag = "ContentBuilder";
// Avatars are remembered in the picture cache under this prefix, apart from question pictures.
constexpr const char* kAvatarKey = "images/";

// A package id becomes a folder name: letters, digits, dots, '-' and '_' only.
std::string PackageId(const fs::path& contentDir) {
    const auto text = engine::ReadFileText(contentDir / "config" / "designer.json");
    if (!text) return kDefaultPackageId;
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_object() && json.contains("PackageId") && json["PackageId"].is_string()) {
        const std::string id = json["PackageId"].get<std::string>();
        const bool ok = !id.empty() && id != "." && id != ".." && std::all_of(id.begin(), id.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
        });
        if (ok) return id;
        engine::LogWarning(kTag,
                           "designer.json PackageId \"" + id + "\" is not a folder name; using " + kDefaultPackageId);
    }
    return kDefaultPackageId;
}

// Size and date of a file: enough to notice a rebuilt tool or a replaced font.
std::string FileStamp(const fs::path& file) {
    std::error_code ec;
    const fs::path real = fs::canonical(file, ec);
    if (ec) return "?";
    const auto size = fs::file_size(real, ec);
    const auto time = fs::last_write_time(real, ec).time_since_epoch().count();
    return real.string() + ":" + std::to_string(size) + ":" + std::to_string(time) + ";";
}

std::string ShortHash(std::span<const std::uint8_t> bytes) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(StableHash(bytes)));
    return std::string(buf, 12);
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string ColorText(const engine::Color& c) {
    return std::to_string(c.R8()) + "," + std::to_string(c.G8()) + "," + std::to_string(c.B8());
}

// Draws pictures through the cache: an unchanged picture is taken from its file, a new
// or changed one drawn (the renderer is made on first need), scrambled when asked and written.
class PictureWriter {
public:
    PictureWriter(const BuildOptions& options, const EDTCommon::Key& key, OutputFiles& files, BuildReport& report)
        : m_options(options),
          m_key(key),
          m_files(files),
          m_report(report),
          m_cacheFile(options.outDir / ".reelquiz-content" / "pictures.json"),
          m_cache(PictureCache::Load(m_cacheFile)),
          // What a picture's pixels depend on besides its content: this tool and its emoji font.
          m_toolStamp(FileStamp("/proc/self/exe") + FileStamp(FindEmojiFont(options.fontDir))) {}

    enum class Kind { Question, Avatar };

    // False only when no picture can be drawn at all (no canvas); the build stops then.
    bool Write(const std::string& cacheKey, const fs::path& target, Kind kind, const PictureSpec& spec, bool scramble,
               const std::string& what) {
        const std::string keyBytes(m_key.begin(), m_key.end());
        const std::uint64_t inputHash =
            StableHash(m_toolStamp + "\n" + cacheKey + "\n" + (kind == Kind::Avatar ? "avatar" : "question") + "\n" +
                       spec.emoji + "\n" + ColorText(spec.card) + "\n" + (scramble ? keyBytes : "png"));
        if (const auto bytes = m_cache.Reuse(cacheKey, inputHash, target)) {
            m_files.Write(target, *bytes);
            return true;
        }
        if (!m_renderer && !(m_renderer = PictureRenderer::Create(m_options.fontDir))) {
            m_report.errors.push_back("cannot draw pictures: no headless canvas");
            return false;
        }
        engine::SurfacePtr picture = kind == Kind::Avatar ? m_renderer->RenderAvatar(spec.emoji, spec.card)
                                                          : m_renderer->Render(spec.emoji, spec.card);
        std::vector<std::uint8_t> png;
        if (!picture || !engine::EncodePng(picture.get(), png)) {
            m_report.errors.push_back("cannot draw " + what);
            return true;
        }
        ++m_report.drawn;
        engine::Random unusedRandom(0);  // the seed is fixed; the scrambler only draws for seeds out of range
        const std::vector<std::uint8_t> bytes =
            scramble
                ? EDTCommon::EncryptionFile(m_key, png, SeedFor(fs::path(target).filename().string()), unusedRandom)
                : std::move(png);
        if (m_files.Write(target, bytes)) m_cache.Record(cacheKey, inputHash, StableHash(bytes));
        return true;
    }

    // Deletes the avatar pictures of earlier builds that are gone now (their folder is shared
    // with other packaged pictures, so only the tool's own are cleared), then saves the notes.
    void Finish(const fs::path& imagesDir, bool clearStale) {
        if (clearStale)
            for (const std::string& name : m_cache.Dropped()) {
                if (!name.starts_with(kAvatarKey)) continue;
                std::error_code ec;
                const fs::path file = imagesDir / (name.substr(std::string(kAvatarKey).size()) + ".png");
                if (fs::remove(file, ec)) ++m_report.removed;
            }
        if (!m_cache.Save(m_cacheFile))
            engine::LogWarning(kTag, "cannot write " + m_cacheFile.string() + "; the next build redraws");
    }

private:
    const BuildOptions& m_options;
    const EDTCommon::Key& m_key;
    OutputFiles& m_files;
    BuildReport& m_report;
    fs::path m_cacheFile;
    PictureCache m_cache;
    std::string m_toolStamp;
    std::unique_ptr<PictureRenderer> m_renderer;
};

}  // namespace

std::string MakeBundleJson(const std::string& asset, const std::vector<CatalogueEntry>& entries,
                           const std::vector<ChapterTitle>& chapters) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CatalogueEntry& e : entries) {
        const LevelItem& it = e.item;
        list.push_back({{"ID", it.ID},
                        {"Chapter", it.Chapter},
                        {"Level", it.Level},
                        {"Order", it.Order},
                        {"Tips", it.Tips},
                        {"Answer", it.Answer},
                        {"Diamond", it.Diamond},
                        {"ImageTips", it.ImageTips}});
    }
    nlohmann::ordered_json bundle;
    bundle[asset]["LevelList"] = std::move(list);
    if (!chapters.empty()) {
        nlohmann::ordered_json titles = nlohmann::ordered_json::array();
        for (const ChapterTitle& c : chapters) titles.push_back({{"Chapter", c.Chapter}, {"Title", c.Title}});
        bundle[asset]["ChapterList"] = std::move(titles);
    }
    return bundle.dump();
}

int SeedFor(const std::string& name) { return static_cast<int>(StableHash(name) % 255); }

BuildReport BuildContent(const BuildOptions& options) {
    BuildReport report;
    ContentValidation content = ValidateContentDir(options.contentDir, options.fontDir, options.sourceDir);
    const std::string& folder = content.folder;
    const auto keyText = engine::ReadFileText(options.contentDir / "KEY.txt");
    const auto key = keyText ? EDTCommon::ParseKey(*keyText) : std::nullopt;
    if (!keyText)
        content.problems.push_back(
            {folder + "/KEY.txt", "", "missing: the build's scramble table (make one with genkey)"});
    else if (!key)
        content.problems.push_back({folder + "/KEY.txt", "", "not a scramble table: 256 values written as 0x00, ..."});
    if (!content.Ok()) {
        report.problems = std::move(content.problems);
        return report;
    }
    const Country& english = *content.English();

    const fs::path assets = options.outDir / "assets";
    const fs::path prod = options.outDir / "content" / "prod" / PackageId(options.contentDir);
    const fs::path nativeDir = assets / "LevelImages";
    const fs::path remoteDir = prod / "CpImages" / kCountryName;
    const fs::path imagesDir = assets / "images";
    OutputFiles files;
    PictureWriter pictures(options, *key, files, report);

    // Question pictures: the few the game always takes from its package as plain PNG, every
    // other one (the challenge's too) scrambled under its bare name for download.
    const auto question = [&](const CatalogueEntry& entry, const char* catalogue) {
        if (entry.item.ImageTips.empty() || !entry.picture) return true;
        const std::string& name = entry.item.ImageTips;
        const bool native = LevelImages::IsNativeImage(name);
        ++report.pictures;
        return pictures.Write(
            name, native ? nativeDir / (name + ".png") : remoteDir / name, PictureWriter::Kind::Question,
            *entry.picture, !native,
            std::string(catalogue) + " picture \"" + name + "\" (record ID " + std::to_string(entry.item.ID) + ")");
    };
    for (const CatalogueEntry& entry : content.main)
        if (!question(entry, "main ladder")) return report;
    for (const CatalogueEntry& entry : content.challenge)
        if (!question(entry, "challenge")) return report;
    // Avatars are packaged where the engine's texture cache finds pictures by name.
    for (const AvatarPicture& avatar : content.avatars) {
        ++report.avatars;
        if (!pictures.Write(kAvatarKey + avatar.name, imagesDir / (avatar.name + ".png"), PictureWriter::Kind::Avatar,
                            avatar.picture, false, "avatar \"" + avatar.name + "\""))
            return report;
    }

    // The chapters' share pictures sit beside them, drawn like question cards.
    for (const AvatarPicture& share : content.sharePictures)
        if (!pictures.Write(kAvatarKey + share.name, imagesDir / (share.name + ".png"), PictureWriter::Kind::Question,
                            share.picture, false, "share picture \"" + share.name + "\""))
            return report;

    engine::Random unusedRandom(0);  // every seed is fixed; the scrambler only draws for seeds out of range
    const auto scrambled = [&](const std::string& json, const std::string& fileName) {
        return EDTCommon::EncryptionFile(*key, Bytes(json), SeedFor(fileName), unusedRandom);
    };
    // The main catalogue is packaged and offered for download; the challenge's is packaged.
    const std::string mainFile = BundleFileName(kMainCatalogueAsset);
    const auto bundle = scrambled(MakeBundleJson(kMainCatalogueAsset, content.main, content.chapterTitles), mainFile);
    files.Write(assets / "LvAssets" / mainFile, bundle);
    files.Write(prod / "LvAssets" / mainFile, bundle);
    const std::string challengeFile = BundleFileName(english.ChallengeConfigData);
    files.Write(assets / "LvAssets" / challengeFile,
                scrambled(MakeBundleJson(english.ChallengeConfigData, content.challenge), challengeFile));
    report.resVer = ShortHash(bundle);
    nlohmann::ordered_json manifest;
    manifest["ResVer"] = report.resVer;
    manifest["ResList"] = nlohmann::ordered_json::array();
    files.Write(prod / "manifest.json", manifest.dump(2) + "\n");

    // The infinite bank and every language's names, as plain JSON under the names the
    // language records give them.
    files.Write(assets / "config" / (english.InfiniteConfigData + ".json"), MakeInfiniteJson(content.infinite) + "\n");
    for (const NameList& list : content.names)
        files.Write(assets / "config" / (list.asset + ".json"), MakeNamesJson(list) + "\n");

    // Config files travel unchanged, except that the packaged designer settings learn
    // the version of the resources packaged with them, so a fresh install does not
    // take its own manifest for an update.
    const fs::path configDir = options.contentDir / "config";
    std::error_code ec;
    if (fs::is_directory(configDir, ec)) {
        for (fs::recursive_directory_iterator it(configDir, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const auto bytes = engine::ReadFileBytes(it->path());
            if (!bytes) {
                report.errors.push_back("cannot read " + it->path().string());
                continue;
            }
            const fs::path relative = it->path().lexically_relative(configDir);
            if (relative == "designer.json") {
                nlohmann::ordered_json designer =
                    nlohmann::ordered_json::parse(bytes->begin(), bytes->end(), nullptr, false);
                if (designer.is_object()) {
                    designer["ResNativeVer"] = report.resVer;
                    files.Write(assets / "config" / relative, designer.dump(2) + "\n");
                    continue;
                }
            }
            files.Write(assets / "config" / relative, *bytes);
        }
        if (ec) report.errors.push_back("cannot read " + configDir.string() + ": " + ec.message());
    }

    // Task tiers, the gift track, the reward ladders and the avatar rules travel unchanged, beside the
    // other configuration files.
    for (const char* folder : {"tasks", "rewards", "avatars"}) {
        const fs::path dir = options.contentDir / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            const auto bytes = engine::ReadFileBytes(it->path());
            if (!bytes) {
                report.errors.push_back("cannot read " + it->path().string());
                continue;
            }
            files.Write(assets / "config" / it->path().filename(), *bytes);
        }
        if (ec) report.errors.push_back("cannot read " + dir.string() + ": " + ec.message());
    }

    // Files whose content went away (a removed question, a renamed list) go too; not after a
    // failure, which would take a good old file with it.
    const bool clean = report.errors.empty() && files.Errors().empty();
    if (clean)
        for (const fs::path& dir : {nativeDir, remoteDir, assets / "LvAssets", prod / "LvAssets", assets / "config"})
            files.Prune(dir);
    pictures.Finish(imagesDir, clean);

    report.errors.insert(report.errors.end(), files.Errors().begin(), files.Errors().end());
    report.written = files.Written();
    report.unchanged = files.Unchanged();
    report.removed += files.Removed();
    return report;
}

}  // namespace reel
