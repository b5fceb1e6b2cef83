#include "tools/content/ContentBuilder.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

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

std::string FolderName(const fs::path& dir) {
    fs::path p = dir.lexically_normal();
    if (p.filename().empty()) p = p.parent_path();  // a trailing slash
    std::error_code ec;
    if (p.filename().empty() || p.filename() == "." || p.filename() == "..") p = fs::absolute(p, ec).lexically_normal();
    const std::string name = p.filename().string();
    return name.empty() ? "content" : name;
}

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
        engine::LogWarning(kTag, "designer.json PackageId \"" + id + "\" is not a folder name; using " + kDefaultPackageId);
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

}  // namespace

const std::vector<std::string>& NativeImages() {
    static const std::vector<std::string> names = {
        "movie1",       "movie2",       "movie3",       "movie4",       "movie5",       "movie6",       "movie7",
        "movie8",       "movie9",       "movie10",      "movie11",      "movie12",      "new-movie-30", "new-movie-48",
        "new-movie-53", "new-movie-57", "new-movie-65", "new-movie-81", "new-movie-82", "new-movie-94", "new-movie-35"};
    return names;
}

bool IsNativeImage(const std::string& name) {
    const auto& names = NativeImages();
    return std::find(names.begin(), names.end(), name) != names.end();
}

ContentSources ReadChapterSources(const fs::path& contentDir) {
    ContentSources out;
    out.folderDisplay = FolderName(contentDir) + "/main";
    const fs::path mainDir = contentDir / "main";
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(mainDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        out.problems.push_back({out.folderDisplay, "", "cannot read the folder: " + ec.message()});
        return out;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        ChapterSource source;
        source.fileName = file.filename().string();
        source.displayPath = out.folderDisplay + "/" + source.fileName;
        const auto text = engine::ReadFileText(file);
        if (!text) {
            out.problems.push_back({source.displayPath, "", "cannot be read"});
            continue;
        }
        source.text = *text;
        out.chapters.push_back(std::move(source));
    }
    return out;
}

Validation ValidateContentDir(const fs::path& contentDir, const fs::path& fontDir) {
    ContentSources sources = ReadChapterSources(contentDir);
    ValidateOptions options;
    std::shared_ptr<EmojiFont> font = EmojiFont::Open(fontDir);
    if (font)
        options.emojiHasGlyph = [font](char32_t cp) { return font->Has(cp); };
    else
        engine::LogWarning(kTag, "no emoji font: emoji are not checked against it");
    Validation result = ValidateCatalogue(sources.folderDisplay, sources.chapters, options);
    result.problems.insert(result.problems.begin(), sources.problems.begin(), sources.problems.end());
    return result;
}

std::string MakeBundleJson(const std::vector<CatalogueEntry>& entries) {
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
    bundle[kBundleAsset]["LevelList"] = std::move(list);
    return bundle.dump();
}

int SeedFor(const std::string& name) { return static_cast<int>(StableHash(name) % 255); }

BuildReport BuildContent(const BuildOptions& options) {
    BuildReport report;
    Validation validation = ValidateContentDir(options.contentDir, options.fontDir);
    const std::string keyDisplay = FolderName(options.contentDir) + "/KEY.txt";
    const auto keyText = engine::ReadFileText(options.contentDir / "KEY.txt");
    const auto key = keyText ? EDTCommon::ParseKey(*keyText) : std::nullopt;
    if (!keyText)
        validation.problems.push_back({keyDisplay, "", "missing: the build's scramble table (make one with genkey)"});
    else if (!key)
        validation.problems.push_back({keyDisplay, "", "not a scramble table: 256 values written as 0x00, ..."});
    if (!validation.Ok()) {
        report.problems = std::move(validation.problems);
        return report;
    }

    const fs::path assets = options.outDir / "assets";
    const fs::path prod = options.outDir / "content" / "prod" / PackageId(options.contentDir);
    const fs::path nativeDir = assets / "LevelImages";
    const fs::path remoteDir = prod / "CpImages" / kCountryName;
    OutputFiles files;
    engine::Random unusedRandom(0);  // every seed below is fixed; the scrambler only draws for seeds out of range

    // What a picture's pixels depend on besides its question: this tool and its emoji font.
    const fs::path cacheFile = options.outDir / ".reelquiz-content" / "pictures.json";
    PictureCache cache = PictureCache::Load(cacheFile);
    const std::string toolStamp = FileStamp("/proc/self/exe") + FileStamp(FindEmojiFont(options.fontDir));
    const std::string keyBytes(key->begin(), key->end());

    std::unique_ptr<PictureRenderer> renderer;
    for (const CatalogueEntry& entry : validation.entries) {
        if (entry.item.ImageTips.empty() || !entry.picture) continue;
        const std::string& name = entry.item.ImageTips;
        const bool native = IsNativeImage(name);
        const fs::path target = native ? nativeDir / (name + ".png") : remoteDir / name;
        const engine::Color& card = entry.picture->card;
        const std::uint64_t inputHash =
            StableHash(toolStamp + "\n" + name + "\n" + entry.picture->emoji + "\n" + std::to_string(card.R8()) + "," +
                       std::to_string(card.G8()) + "," + std::to_string(card.B8()) + "\n" + (native ? "png" : keyBytes));
        ++report.pictures;
        if (const auto bytes = cache.Reuse(name, inputHash, target)) {
            files.Write(target, *bytes);
            continue;
        }
        if (!renderer && !(renderer = PictureRenderer::Create(options.fontDir))) {
            report.errors.push_back("cannot draw pictures: no headless canvas");
            return report;
        }
        engine::SurfacePtr picture = renderer->Render(entry.picture->emoji, card);
        std::vector<std::uint8_t> png;
        if (!picture || !engine::EncodePng(picture.get(), png)) {
            report.errors.push_back("cannot draw picture \"" + name + "\" (record ID " + std::to_string(entry.item.ID) + ")");
            continue;
        }
        ++report.drawn;
        const std::vector<std::uint8_t> bytes =
            native ? std::move(png) : EDTCommon::EncryptionFile(*key, png, SeedFor(name), unusedRandom);
        if (files.Write(target, bytes)) cache.Record(name, inputHash, StableHash(bytes));
    }

    const std::string bundleJson = MakeBundleJson(validation.entries);
    const auto bundle = EDTCommon::EncryptionFile(
        *key, std::span(reinterpret_cast<const std::uint8_t*>(bundleJson.data()), bundleJson.size()),
        SeedFor(kBundleFile), unusedRandom);
    files.Write(assets / "LvAssets" / kBundleFile, bundle);
    files.Write(prod / "LvAssets" / kBundleFile, bundle);
    report.resVer = ShortHash(bundle);
    nlohmann::ordered_json manifest;
    manifest["ResVer"] = report.resVer;
    manifest["ResList"] = nlohmann::ordered_json::array();
    files.Write(prod / "manifest.json", manifest.dump(2) + "\n");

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
                nlohmann::ordered_json designer = nlohmann::ordered_json::parse(bytes->begin(), bytes->end(), nullptr, false);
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

    // Pictures whose question went away (or moved between packaged and remote) go too;
    // not after a failure, which would take a good old picture with it.
    if (report.errors.empty() && files.Errors().empty()) {
        files.Prune(nativeDir);
        files.Prune(remoteDir);
    }

    if (!cache.Save(cacheFile)) engine::LogWarning(kTag, "cannot write " + cacheFile.string() + "; the next build redraws");
    report.errors.insert(report.errors.end(), files.Errors().begin(), files.Errors().end());
    report.written = files.Written();
    report.unchanged = files.Unchanged();
    report.removed = files.Removed();
    return report;
}

}  // namespace reel
