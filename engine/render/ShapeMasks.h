#pragma once

#include "engine/render/SdlHandles.h"

namespace engine {

// Anti-aliased white shapes whose alpha is the coverage; drawn tinted by vertex colour.
// Sizes are in pixels.
SurfacePtr MakeRoundedRectMask(int width, int height, float radius);
// A stroke of the given width along the inside of a rounded rectangle.
SurfacePtr MakeRoundedFrameMask(int width, int height, float radius, float stroke);
// A rounded rectangle whose edge fades out over `blur` pixels, for soft shadows.
SurfacePtr MakeSoftShadowMask(int width, int height, float radius, float blur);
// A ring (thickness >= radius gives a disc).
SurfacePtr MakeRingMask(int diameter, float thickness);

}  // namespace engine
