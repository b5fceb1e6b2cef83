#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ContentPlaces.h"

namespace reel {

// One cross-promotion entry.
struct Spreader {
    int ID = 0;
    std::string pngAddress;  // URL of its picture
    std::string homepage;  // link the promotion opens
};

// The promotion list: {"version": n, "spreaders": [{"ID":..,"pngAddress":..,"homepage":..}]}.
struct SpreaderCfg {
    int version = 0;
    std::vector<Spreader> spreaders;

    // Nothing (logged) when text is not such an object; a malformed entry is skipped.
    static std::optional<SpreaderCfg> Parse(std::string_view text);
};

// A promotion whose picture is loaded.
struct SpreaderData {
    Spreader spreader;
    std::string pngSprite;  // engine texture name of its picture
};

// Loads the cross-promotion list and its pictures ("<data>/spread/<ID>.png"). A new
// list version downloads every picture again; otherwise cached pictures are used and
// only missing ones fetched. Pictures join SpreaderDataList as they arrive.
class SpreaderLoader {
public:
    SpreaderLoader(ContentPlaces places, std::weak_ptr<const void> ownerLife);

    // confText: the "SpreadConf" text (empty: nothing to do). Does nothing once
    // pictures are loaded.
    void LoadSpreader(std::string_view confText);

    const std::vector<Spreader>& SpreaderList() const { return m_spreaderList; }
    const std::vector<SpreaderData>& SpreaderDataList() const { return m_spreaderDataList; }
    std::filesystem::path SpreadFile(int id) const;
    static std::string TextureName(int id) { return "spread/" + std::to_string(id); }

private:
    void DownSprite(const Spreader& spreader);
    bool AddPicture(const Spreader& spreader, const std::vector<std::uint8_t>& bytes);

    ContentPlaces m_places;
    std::weak_ptr<const void> m_ownerLife;
    std::vector<Spreader> m_spreaderList;
    std::vector<SpreaderData> m_spreaderDataList;
};

}  // namespace reel
