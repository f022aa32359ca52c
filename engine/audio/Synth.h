#pragma once
// Builds sound clips from small JSON recipes (format: content/audio/README.md): instruments
// (sine, square, triangle, saw or noise waves with an envelope, pitch slide, vibrato and a
// filter) playing notes, patterns, chords and arpeggios. The same recipe always gives the
// same samples (noise and random choices come from the recipe's seed).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

class Synth {
public:
    // A clip whose samples the recipe makes once, when they are first asked for (a mixer that
    // sounds, or data()); preload only sets the load state. An invalid recipe logs one error line
    // naming the clip and returns null; unknown keys log a warning.
    static std::shared_ptr<AudioClip> Build(std::string name, std::string_view recipeJson, bool preload = true);
};

}  // namespace eng
