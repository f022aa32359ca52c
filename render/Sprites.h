#pragma once
// Sprites drawn procedurally: painters keyed by sprite name fill RGBA pixels at the size
// the sprite is shown, so edges stay sharp at any scale and no picture files are needed.
// Sprite sets give the <sprite=N> indices of labels; the default set (empty name) holds
// the Coinz icon at index 0.
//
// Built-in painters: "Coin" (also "Coinz": a gold coin with a "C"), "Circle", "Ring",
// "RoundedRect" (also "Panel", "Button"), "Star", "Heart", "Arrow" (pointing right),
// "ArrowLeft", "ArrowUp", "ArrowDown", "Check", "Cross", "Lock", "Play", "Pause",
// "Gradient" (white, opaque at the top to clear at the bottom), "Hand" (a pointing finger).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Fills width * height RGBA pixels, rows top to bottom, straight (not premultiplied) alpha.
using SpritePainter = std::function<void(int width, int height, uint8_t* rgba)>;

class SpriteRegistry {
public:
    SpriteRegistry();  // with the built-in painters and the default set

    // The shared registry the front end draws from.
    static SpriteRegistry& Default();

    // aspect: the painter's natural width / height (for preserveAspect and inline sprites).
    void Register(std::string name, SpritePainter painter, float aspect = 1.0f);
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
    std::map<std::string, Entry, std::less<>> painters_;
    std::map<std::string, std::vector<std::string>, std::less<>> sets_;
};

}  // namespace render
