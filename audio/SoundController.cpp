#include "audio/SoundController.h"

void SoundController::Awake() {
    // Filled with the sound work.
}

void SoundController::Update() {
    // Filled with the sound work.
}

void SoundController::PlayMenuMusic() {
    // Filled with the sound work.
}

void SoundController::PlayGameMusic(GameController::Locations /*loc*/) {
    // Filled with the sound work.
}

void SoundController::SwitchToMenuMusic() {
    // Filled with the sound work.
}

void SoundController::MoveToNextGameSong() {
    // Filled with the sound work.
}

void SoundController::LoadGameMusic() {
    // Filled with the sound work.
}

void SoundController::StopAllMusic() {
    // Filled with the sound work.
}

void SoundController::StopAllGameMusic() {
    // Filled with the sound work.
}

void SoundController::MuteToggle() {
    // Filled with the sound work.
}

void SoundController::Click() {
    // Filled with the sound work.
}

void SoundController::CorrectTurn(float /*volume*/) {
    // Filled with the sound work.
}

void SoundController::MissedTurn() {
    // Filled with the sound work.
}

void SoundController::WinGame() {
    // Filled with the sound work.
}

void SoundController::LoseGame() {
    // Filled with the sound work.
}

void SoundController::FallingRandom() {
    // Filled with the sound work.
}

void SoundController::Jump() {
    // Filled with the sound work.
}

void SoundController::JumpBoing() {
    // Filled with the sound work.
}

void SoundController::Stumble() {
    // Filled with the sound work.
}

void SoundController::SlideIn() {
    // Filled with the sound work.
}

void SoundController::SlideOut() {
    // Filled with the sound work.
}

void SoundController::Camera(float /*volumeScale*/) {
    // Filled with the sound work.
}

void SoundController::ItemPickup(float /*volumeScale*/) {
    // Filled with the sound work.
}

void SoundController::Applause() {
    // Filled with the sound work.
}

void SoundController::WaterfallAmbient() {
    // Filled with the sound work.
}

void SoundController::WaterSplash() {
    // Filled with the sound work.
}

void SoundController::Scream() {
    // Filled with the sound work.
}

void SoundController::CoinShower() {
    // Filled with the sound work.
}

void SoundController::PizzaHit() {
    // Filled with the sound work.
}
