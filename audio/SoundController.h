#pragma once
// All music and sound effects: two shuffled playlists (menu songs, paused during a level, and
// game songs, one per level) and one-shot effects, silenced by soundMute and musicMute.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/GameController.h"

namespace eng {
class AudioSource;
class Button;
class Image;
class Object;
}  // namespace eng

class SoundController : public eng::Component {
public:
    eng::Ref<eng::AudioSource> click;
    eng::Ref<eng::AudioSource> correctTurn;
    eng::Ref<eng::AudioSource> missedTurn;
    eng::Ref<eng::AudioSource> loseGame;
    eng::Ref<eng::AudioSource> winGame;
    eng::Ref<eng::AudioSource> applause;
    eng::Ref<eng::AudioSource> falling1;
    std::vector<eng::Ref<eng::AudioSource>> fallingSounds;
    eng::Ref<eng::AudioSource> jump;
    eng::Ref<eng::AudioSource> jumpBoing;
    eng::Ref<eng::AudioSource> stumble;
    eng::Ref<eng::AudioSource> slideIn;
    eng::Ref<eng::AudioSource> slideOut;
    eng::Ref<eng::AudioSource> cameraSound;
    eng::Ref<eng::AudioSource> itemPickup;
    eng::Ref<eng::AudioSource> waterSplash01;
    eng::Ref<eng::AudioSource> coinShower;
    eng::Ref<eng::AudioSource> pizzaHit;
    std::vector<eng::Ref<eng::AudioSource>> Screams;  // crowd screams
    eng::Ref<eng::AudioSource> waterfallAmbient;
    eng::Ref<eng::AudioSource> crowdAmbient;  // no operation plays it
    eng::Ref<eng::AudioSource> randScream;    // the scream last chosen
    std::vector<eng::Ref<eng::AudioSource>> menuMusic;  // menu playlist
    int32_t curMenuMusic = 0;
    bool menuMusicPaused = false;  // a level is running
    std::vector<eng::Ref<eng::AudioSource>> gameMusic;  // game playlist
    int32_t curGameMusic = -1;
    eng::Ref<eng::Button> muteBtn;
    std::string muteOnSprite;   // sprite resource name
    std::string muteOffSprite;  // sprite resource name
    eng::Ref<eng::Image> soundState;
    eng::Ref<eng::Object> muteObj;  // the mute text
    bool soundMute = false;  // effects are silent
    bool musicMute = false;  // music is silent
    bool _menuMusicPlaying = false;  // the current menu song was heard playing since it started

    // --- Music (SoundController.cpp) ---
    void Awake() override;   // master volume, playlist shuffles
    void Update() override;  // the menu playlist
    void PlayMenuMusic();
    void PlayGameMusic(GameController::Locations loc);
    void SwitchToMenuMusic();
    void MoveToNextGameSong();
    void LoadGameMusic();
    void StopAllMusic();
    void StopAllGameMusic();
    void MuteToggle();
    // The mute button's icon and text for the current soundMute (the settings screen may have
    // changed it since the button was last pressed).
    void RefreshMuteButton();
    // Master volume back to its normal level: MuteToggle silences everything through it, so
    // turning sound on elsewhere (the settings) must undo that too.
    void RestoreMasterVolume();

    // --- Effects (SoundController.cpp) ---
    void Click();
    void CorrectTurn(float volume);
    void MissedTurn();
    void WinGame();
    void LoseGame();
    void FallingRandom();
    void Jump();
    void JumpBoing();
    void Stumble();
    void SlideIn();
    void SlideOut();
    void Camera(float volumeScale);
    void ItemPickup(float volumeScale);
    void Applause();
    void WaterfallAmbient();
    void WaterSplash();
    void Scream();
    void CoinShower();
    void PizzaHit();

private:
    // One effect on its source: once over whatever it plays, optionally at a new random pitch.
    void PlayEffect(const eng::Ref<eng::AudioSource>& source, const char* name, float volume, float minPitch = 0.0f,
                    float maxPitch = 0.0f);
    // A missing source or song is a scene fault: said once per name, not every frame.
    void WarnOnce(const std::string& what);
    std::set<std::string> warned_;
};
