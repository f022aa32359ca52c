#pragma once
// The sound controller's audio sources, made at start-up from the content folder: the bank
// (content/audio/SoundBank.json) names, for each of the controller's source fields, the recipes
// and how each source is set up; every clip is synthesised from its recipe (format in
// content/audio/README.md) the first time it is heard. No audio files are needed.

#include <string_view>

class SoundController;

struct SoundBankResult {
    int sources = 0;  // audio sources made
    int clips = 0;    // distinct recipes built
    int failed = 0;   // entries left without a source (each logged)
};

// Adds one eng::AudioSource per bank entry to the controller's own object and points the
// controller's fields at them; a recipe used twice is built once. Call before the controller
// wakes, so its playlists are shuffled with their songs in them. A missing or faulty bank or
// recipe gives an error line and leaves that field empty.
SoundBankResult LoadSoundBank(SoundController& sound, std::string_view bankName = "SoundBank");
