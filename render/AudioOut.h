#pragma once
// Sound output: an SDL audio device that pulls float stereo at 48 kHz from a SoftwareMixer
// on SDL's audio thread. When no device can be opened it falls back to SDL's dummy driver
// by itself, so the game runs the same (and its mixer keeps being drained) without sound.

#include <string>

namespace eng {
class SoftwareMixer;
}

namespace render {

class AudioOut {
public:
    AudioOut() = default;
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Starts pulling from the mixer, which must outlive this (or Close it first).
    bool Open(eng::SoftwareMixer& mixer);
    void Close();
    bool isOpen() const { return device_ != 0; }
    const std::string& driver() const { return driver_; }
    // Sample frames pulled so far (for checks and tests).
    long long framesPulled() const;

private:
    bool OpenDevice();
    static void Pull(void* self, unsigned char* stream, int length);

    eng::SoftwareMixer* mixer_ = nullptr;
    unsigned int device_ = 0;
    bool startedSubsystem_ = false;
    std::string driver_;
    long long frames_ = 0;  // written on the audio thread
};

}  // namespace render
