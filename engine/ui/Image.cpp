/*
 * Looks the picture up by name on each draw, fits it to the node's box and hands it to DrawBox;
 * without a texture nothing is drawn.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/TextureCache.h"

namespace engine {

Image::Image(std::string name, std::string picture) : Node(std::move(name)), m_picture(std::move(picture)) {}

void Image::Draw(DrawContext& ctx, const DrawState& state) const {
    SDL_Texture* texture = ctx.textures.Picture(m_picture);
    if (!texture) return;
    Vec2 size = Size();
    if (m_preserveAspect) {
        const Vec2 px = TextureCache::Size(texture);
        if (px.x > 0 && px.y > 0 && size.x > 0 && size.y > 0) {
            // The tighter side decides: a 100 by 100 picture in a 200 by 100 box gets k = 1 and
            // stays square.
            const float k = std::min(size.x / px.x, size.y / px.y);
            size = {px.x * k, px.y * k};
        }
    }
    DrawBox(ctx, state, texture, size, {0, 0}, m_top, m_bottom, m_fill);
}

}  // namespace engine
