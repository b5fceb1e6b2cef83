/*
 * Turns markup into styled runs in a single left-to-right scan. ParseMarkup copies the text
 * between tags through its append helper, which stamps it with the innermost open colour and size,
 * while ReadTag decides whether a '<' starts a tag or is plain text. StripMarkup runs the same
 * parse and joins the texts, so both agree on what counts as a tag.
 */
#include "engine/render/Markup.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

enum class TagKind { OpenColor, OpenSize, CloseColor, CloseSize };

struct Tag {
    TagKind kind;
    std::size_t length;  // bytes including '<' and '>'
    Color color;
    float size = 0;
};

// Refuses signs, trailing characters, zero and non-finite values: "24" gives 24, while "24px" and
// "-3" give nothing and leave the tag as literal text.
std::optional<float> ParseSize(std::string_view text) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan", so a parsed number can still be unusable here.
    if (!std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

// Recognises a tag at the start of `text` (which begins with '<'); nothing if it is not one of ours.
std::optional<Tag> ReadTag(std::string_view text) {
    const std::size_t close = text.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    // For "<size=24>" the '>' is at index 8, so the body is "size=24" and the length is 9.
    const std::string_view body = text.substr(1, close - 1);
    const std::size_t length = close + 1;
    if (body == "/color") return Tag{TagKind::CloseColor, length, {}};
    if (body == "/size") return Tag{TagKind::CloseSize, length, {}};
    constexpr std::string_view kColor = "color=";
    constexpr std::string_view kSize = "size=";
    if (body.starts_with(kColor)) {
        const std::string_view value = body.substr(kColor.size());
        // ParseHexColor also takes a bare hex value; the markup always writes the '#'.
        if (value.empty() || value.front() != '#') return std::nullopt;
        if (auto color = ParseHexColor(value)) return Tag{TagKind::OpenColor, length, *color};
        return std::nullopt;
    }
    if (body.starts_with(kSize)) {
        if (auto size = ParseSize(body.substr(kSize.size()))) return Tag{TagKind::OpenSize, length, {}, *size};
    }
    return std::nullopt;
}

}  // namespace

std::vector<TextRun> ParseMarkup(std::string_view markup) {
    std::vector<TextRun> runs;
    // Colours and sizes nest on separate stacks, so their tags may overlap: closing a colour
    // leaves a size opened inside it in force.
    std::vector<Color> colors;
    std::vector<float> sizes;

    auto append = [&](std::string_view text) {
        if (text.empty()) return;
        std::optional<Color> color;
        std::optional<float> size;
        if (!colors.empty()) color = colors.back();
        if (!sizes.empty()) size = sizes.back();
        // Merging keeps "a < b" a single run, although the scan appends it in three pieces.
        if (!runs.empty() && runs.back().color == color && runs.back().size == size) {
            runs.back().text.append(text);
        } else {
            runs.push_back({std::string(text), color, size});
        }
    };

    std::size_t pos = 0;
    while (pos < markup.size()) {
        const std::size_t lt = markup.find('<', pos);
        if (lt == std::string_view::npos) {
            append(markup.substr(pos));
            break;
        }
        append(markup.substr(pos, lt - pos));
        const std::optional<Tag> tag = ReadTag(markup.substr(lt));
        if (!tag) {
            // Not a tag of ours: the '<' is text; carry on scanning right after it.
            append(markup.substr(lt, 1));
            pos = lt + 1;
            continue;
        }
        switch (tag->kind) {
            case TagKind::OpenColor: colors.push_back(tag->color); break;
            case TagKind::OpenSize: sizes.push_back(tag->size); break;
            case TagKind::CloseColor:
                if (!colors.empty()) colors.pop_back();
                break;
            case TagKind::CloseSize:
                if (!sizes.empty()) sizes.pop_back();
                break;
        }
        // Skips the whole tag, '>' included; a closing tag with an empty stack is skipped the same
        // way.
        pos = lt + tag->length;
    }
    return runs;
}

std::string StripMarkup(std::string_view markup) {
    std::string plain;
    for (const TextRun& run : ParseMarkup(markup)) plain += run.text;
    return plain;
}

}  // namespace engine
