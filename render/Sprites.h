#pragma once
// Sprites drawn procedurally: painters keyed by sprite name fill RGBA pixels at the size
// the sprite is shown, so edges stay sharp at any scale and no picture files are needed.
// Sprite sets give the <sprite=N> indices of labels; the default set (empty name) holds
// the Coinz icon at index 0.
//
// Built-in painters: "Coin" (also "Coinz": a gold coin with a "C"), "Circle", "Ring",
// "RoundedRect" (also "Panel", "Button"), "Star", "Heart", "Arrow" (pointing right),
// "ArrowLeft", "ArrowUp", "ArrowDown", "Check", "Cross", "Lock", "Play", "Pause",
// "Gradient" (white, opaque at the top to clear at the bottom), "Hand" (a pointing finger;
// also "HandUp", "HandDown", "HandLeft", "HandRight"), "Gift", "SoundOn", "SoundOff",
// "MusicOn", "MusicOff", "Facebook", "Trophy".
//
// Families of names are painted from a rule made on first use: "TN_<item id>" the wardrobe
// thumbnails described in content/thumbnails (Thumbnails.h), "BG_..." the location and level
// backdrops (Backdrops.h).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Fills width * height RGBA pixels, rows top to bottom, straight (not premultiplied) alpha.
using SpritePainter = std::function<void(int width, int height, uint8_t* rgba)>;

// Makes the painter of one name of a family (the name comes whole, prefix included); false when
// the family has no picture for it (the name then counts as unknown).
using SpriteFamily = std::function<bool(std::string_view name, SpritePainter& painter, float& aspect)>;

class SpriteRegistry {
public:
    SpriteRegistry();  // with the built-in painters and the default set

    // The shared registry the front end draws from.
    static SpriteRegistry& Default();

    // aspect: the painter's natural width / height (for preserveAspect and inline sprites).
    void Register(std::string name, SpritePainter painter, float aspect = 1.0f);
    // Names starting with prefix that have no painter of their own are asked of the family
    // once; its answer is kept. The longest matching prefix wins.
    void RegisterFamily(std::string prefix, SpriteFamily family);
    bool Has(std::string_view name) const;
    float Aspect(std::string_view name) const;  // 1 for unknown names
    // False (pixels untouched) for unknown names or sizes outside 1..4096.
    bool Paint(std::string_view name, int width, int height, std::vector<uint8_t>& rgba) const;

    void RegisterSet(std::string setName, std::vector<std::string> spriteNames);
    // The sprite name at index in the set, or empty when the set or index is unknown.
    std::string SpriteInSet(std::string_view setName, int index) const;

private:
    struct Entry {
        SpritePainter painter;
        float aspect = 1.0f;
    };
    const Entry* Find(std::string_view name) const;

    // Family answers are added on first use, from const lookups.
    mutable std::map<std::string, Entry, std::less<>> painters_;
    mutable std::map<std::string, bool, std::less<>> asked_;  // family names looked up: found
    std::map<std::string, SpriteFamily, std::less<>> families_;
    std::map<std::string, std::vector<std::string>, std::less<>> sets_;
};

}  // namespace render
