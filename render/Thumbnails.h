#pragma once
// The wardrobe's thumbnails: "TN_<item id>" sprites painted from the small descriptions in
// content/thumbnails (see its README): a clothing silhouette in the item's colour, with an
// accent colour and a pattern, centred on a clear background.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace render {

class SpriteRegistry;

struct ThumbnailLook {
    enum class Shape { Hair, Hat, Cap, Crown, Top, Jacket, Skirt, Trousers, Shorts, Shoe, Heel, Boot, Face };
    enum class Pattern { Plain, Floral, Stripes, Dots, Sequins };
    Shape shape = Shape::Top;
    eng::Vector4 color{1.0f};
    bool hasAccent = false;
    eng::Vector4 accent{1.0f};
    Pattern pattern = Pattern::Plain;
};

// Reads one description; false with the reason in error (unknown shape or pattern, a colour
// that is not "#RRGGBB", a missing Shape or Color, text that is not a JSON object).
bool ParseThumbnail(std::string_view json, ThumbnailLook& out, std::string& error);

void PaintThumbnail(const ThumbnailLook& look, int width, int height, uint8_t* rgba);
// What a tile shows when its description is missing or broken: a grey clothes hanger.
void PaintThumbnailPlaceholder(int width, int height, uint8_t* rgba);

// "Hanger" (the placeholder) and the "TN_" family: descriptions loaded through eng::Resources from the "thumbnails" folder.
// A name that is not a valid resource name, has no description or a broken one is painted as
// the placeholder, with one warning line per name.
void RegisterThumbnailSprites(SpriteRegistry& registry);

}  // namespace render
