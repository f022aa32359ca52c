/*
 * Runs the menu and game playlists and plays one-shot effects through the controller's audio
 * sources. Update moves the menu playlist on by watching the current song's position, while the
 * game playlist moves one song each time SwitchToMenuMusic ends a level. PlayGameMusic and
 * PlayMenuMusic hand over to each other through menuMusicPaused, which decides whether the menu
 * song resumes or starts again. The effect methods all end in PlayEffect, which checks soundMute;
 * musicMute is checked separately by the music methods that start songs.
 */
#include "audio/SoundController.h"

#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"

namespace {

constexpr float kMasterVolume = 0.8f;

using SourceList = std::vector<eng::Ref<eng::AudioSource>>;

// In place: with n the length, while n > 1 draw k in [0, n), shrink n, swap k and n.
void Shuffle(SourceList& list) {
    // With three songs, the first draw from 0 to 2 fills slot 2, the second from 0 to 1 fills slot
    // 1, and slot 0 keeps what is left. A draw may pick the slot being filled, which leaves that
    // song in place.
    int n = static_cast<int>(list.size());
    while (n > 1) {
        const int k = eng::RandomInt(0, n);
        --n;
        std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
}

// Gives null for an index outside the list as well as for an empty ref, so callers need one test.
// That covers -1, where curGameMusic starts, and an empty list.
eng::AudioSource* At(const SourceList& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// The count must not be zero, since it is a divisor; both callers check for an empty list first.
// The second remainder keeps the result in range for negative indexes, as C++ remainders take the
// sign of the dividend: with 4 songs, 3 gives 0, -1 gives 0 and -3 gives 2.
int32_t NextIndex(int32_t index, size_t count) {
    const int32_t n = static_cast<int32_t>(count);
    return ((index + 1) % n + n) % n;
}

// Stops a song and frees its samples; it renders again when next played or preloaded.
void StopAndUnload(eng::AudioSource& song) {
    song.Stop();
    if (const auto& clip = song.clip()) clip->UnloadAudioData();
}

}  // namespace

void SoundController::WarnOnce(const std::string& what) {
    // The whole message is the key, so the same fault at another playlist index is logged once
    // more.
    if (warned_.insert(what).second) eng::Log::Warning(eng::Cat("[SoundController] ", what));
}

void SoundController::Awake() {
    eng::AudioListener::SetVolume(kMasterVolume);
    Shuffle(menuMusic);
    Shuffle(gameMusic);
}

// --- Music ---

void SoundController::Update() {
    if (musicMute || menuMusic.empty()) return;
    eng::AudioSource* song = At(menuMusic, curMenuMusic);
    if (!song) {
        WarnOnce(eng::Cat("No menu song at ", curMenuMusic));
        return;
    }
    const float position = song->time();
    // A song that has only just started also stands at 0, so the flag records that it was seen
    // past 0. Without it, a new song would be taken for a finished one.
    if (position > 0.0f) {
        _menuMusicPlaying = true;
        return;
    }
    if (!_menuMusicPlaying) return;
    // Heard playing and back at 0: the song has ended.
    eng::Log::Info("[SoundController] Menu music completed, moving to next song");
    StopAndUnload(*song);
    // A playlist of one song wraps to itself, so the song just unloaded is played again.
    curMenuMusic = NextIndex(curMenuMusic, menuMusic.size());
    if (eng::AudioSource* next = At(menuMusic, curMenuMusic))
        next->Play();
    else
        WarnOnce(eng::Cat("No menu song at ", curMenuMusic));
    // The next song starts at 0 and must be heard before a position of 0 can mean its end.
    _menuMusicPlaying = false;
}

void SoundController::PlayMenuMusic() {
    StopAllGameMusic();
    // Leaves menuMusicPaused as it is, so a later call with music on still takes the resume path.
    if (musicMute) return;
    eng::AudioSource* song = At(menuMusic, curMenuMusic);
    if (menuMusicPaused) {
        eng::Log::Info("[SoundController] UnPausing menu music");
        if (song) {
            if (song->isPaused()) {
                song->UnPause();
            } else if (!song->isPlaying()) {
                // Paused while music was off, so it never started: begin it now.
                song->Play();
                _menuMusicPlaying = false;
            }
        }
        menuMusicPaused = false;
    } else {
        eng::Log::Info("[SoundController] Playing menu music from start");
        if (song) {
            // Stopped first so that a song already under way begins again from its start.
            song->Stop();
            song->Play();
        }
        _menuMusicPlaying = false;
    }
    if (!song) WarnOnce(eng::Cat("No menu song at ", curMenuMusic));
}

void SoundController::PlayGameMusic(GameController::Locations /*loc*/) {
    eng::Log::Info("[SoundController] Pausing menu music");
    // Pausing and setting the flag come before the mute test, so the menu song is held for the
    // level even with music off. PlayMenuMusic relies on this when music is turned on in between.
    if (eng::AudioSource* menu = At(menuMusic, curMenuMusic)) menu->Pause();
    menuMusicPaused = true;
    if (musicMute) return;
    eng::Log::Info("[SoundController] Playing game music");
    // Plays the song already chosen. curGameMusic starts at -1, so MoveToNextGameSong has to run
    // before the first level or there is just a warning.
    if (eng::AudioSource* song = At(gameMusic, curGameMusic))
        song->Play();
    else
        WarnOnce(eng::Cat("No game song at ", curGameMusic));
}

// The order matters: PlayMenuMusic unloads the whole game playlist, so the next song must be
// loaded after it, and the index must move before the load. With three songs the index runs -1, 0,
// 1, 2, 0.
void SoundController::SwitchToMenuMusic() {
    PlayMenuMusic();
    MoveToNextGameSong();
    LoadGameMusic();
}

void SoundController::MoveToNextGameSong() {
    if (gameMusic.empty()) {
        WarnOnce("No game songs");
        return;
    }
    curGameMusic = NextIndex(curGameMusic, gameMusic.size());
}

void SoundController::LoadGameMusic() {
    eng::AudioSource* song = At(gameMusic, curGameMusic);
    if (!song || !song->clip()) {
        WarnOnce(eng::Cat("No game song at ", curGameMusic));
        return;
    }
    song->clip()->LoadAudioData();
}

void SoundController::StopAllMusic() {
    eng::Log::Info("[SoundController] Stopping all music");
    for (auto& ref : gameMusic)
        if (eng::AudioSource* song = ref.get()) StopAndUnload(*song);
    for (auto& ref : menuMusic)
        if (eng::AudioSource* song = ref.get()) StopAndUnload(*song);
    // Left set, this flag would make Update take the stopped song at 0 for a finished one and
    // start the next. Clearing both flags makes the next PlayMenuMusic start the current song from
    // its beginning.
    _menuMusicPlaying = false;
    menuMusicPaused = false;
}

void SoundController::StopAllGameMusic() {
    eng::Log::Info("[SoundController] Stopping all game music");
    for (auto& ref : gameMusic)
        if (eng::AudioSource* song = ref.get()) StopAndUnload(*song);
}

void SoundController::MuteToggle() {
    // The listener volume covers music as well as effects, while musicMute stays as it was.
    const bool mute = !soundMute;
    eng::AudioListener::SetVolume(mute ? 0.0f : kMasterVolume);
    soundMute = mute;
    RefreshMuteButton();
}

void SoundController::RefreshMuteButton() {
    if (eng::Image* image = soundState.get()) {
        image->sprite = soundMute ? muteOnSprite : muteOffSprite;
        image->SetDirty();
    }
    if (eng::Object* text = muteObj.get()) {
        if (auto* label = text->GetComponentInChildren<eng::Label>(true))
            label->text = soundMute ? "Sound Off" : "Sound On";
        else
            WarnOnce("The mute text object has no label");
    }
}

void SoundController::RestoreMasterVolume() { eng::AudioListener::SetVolume(kMasterVolume); }

// --- Effects ---

void SoundController::PlayEffect(const eng::Ref<eng::AudioSource>& source, const char* name, float volume,
                                 float minPitch, float maxPitch) {
    // Tested before the source, so a muted game logs no missing sources.
    if (soundMute) return;
    eng::AudioSource* s = source.get();
    if (!s) {
        WarnOnce(eng::Cat("No audio source for ", name));
        return;
    }
    // The default maxPitch of 0 leaves the source's pitch alone. Click, for example, passes 0.95
    // to 1.05, so repeated clicks differ by up to 5% either way.
    if (maxPitch > 0.0f) s->pitch = eng::RandomReal(minPitch, maxPitch);
    s->PlayOneShot(s->clip(), volume);
}

void SoundController::Click() { PlayEffect(click, "click", 1.0f, 0.95f, 1.05f); }

void SoundController::CorrectTurn(float volume) { PlayEffect(correctTurn, "correctTurn", volume); }

void SoundController::MissedTurn() { PlayEffect(missedTurn, "missedTurn", 1.0f); }

void SoundController::WinGame() { PlayEffect(winGame, "winGame", 1.0f); }

void SoundController::LoseGame() { PlayEffect(loseGame, "loseGame", 1.0f); }

void SoundController::FallingRandom() {
    // PlayEffect tests this too, but here it also spares a muted game the draw and the warning
    // about an empty list.
    if (soundMute) return;
    if (fallingSounds.empty()) {
        WarnOnce("No falling sounds");
        return;
    }
    // The upper bound is excluded, so four sounds give an index from 0 to 3.
    const int i = eng::RandomInt(0, static_cast<int>(fallingSounds.size()));
    PlayEffect(fallingSounds[static_cast<size_t>(i)], "fallingSounds", 1.0f);
}

void SoundController::Jump() { PlayEffect(jump, "jump", 1.0f, 0.95f, 1.05f); }

void SoundController::JumpBoing() { PlayEffect(jumpBoing, "jumpBoing", 1.0f, 0.95f, 1.05f); }

void SoundController::Stumble() { PlayEffect(stumble, "stumble", 1.0f); }

void SoundController::SlideIn() { PlayEffect(slideIn, "slideIn", 1.0f); }

void SoundController::SlideOut() { PlayEffect(slideOut, "slideOut", 1.0f); }

void SoundController::Camera(float volumeScale) { PlayEffect(cameraSound, "cameraSound", volumeScale, 0.95f, 1.05f); }

// This pitch range stops at 1.0, so a pickup varies slightly downwards, unlike the effects that
// vary both ways.
void SoundController::ItemPickup(float volumeScale) {
    PlayEffect(itemPickup, "itemPickup", volumeScale, 0.98f, 1.0f);
}

void SoundController::Applause() { PlayEffect(applause, "applause", 1.0f); }

void SoundController::WaterfallAmbient() { PlayEffect(waterfallAmbient, "waterfallAmbient", 1.0f); }

void SoundController::WaterSplash() { PlayEffect(waterSplash01, "waterSplash01", 1.0f, 0.95f, 1.05f); }

void SoundController::Scream() {
    if (soundMute) return;
    if (Screams.empty()) {
        WarnOnce("No screams");
        return;
    }
    // The choice is kept in the public randScream field, so it can still be reached after this
    // call.
    randScream = Screams[static_cast<size_t>(eng::RandomInt(0, static_cast<int>(Screams.size())))];
    PlayEffect(randScream, "Screams", 1.0f, 0.95f, 1.05f);
}

void SoundController::CoinShower() { PlayEffect(coinShower, "coinShower", 1.0f); }

void SoundController::PizzaHit() { PlayEffect(pizzaHit, "pizzaHit", 1.0f); }
