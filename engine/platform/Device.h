#pragma once
// Device services: vibration, the application version, the device's identity and the
// application's pause and focus changes (raised by the app's main loop).
// One per running game (or test fixture); main thread only.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace eng {

class Device {
public:
    // dataDir holds the "device_id" file; empty keeps the id in memory for this run only.
    explicit Device(std::filesystem::path dataDir = {});

    // One short pulse. The desktop has no motor: the pulse is logged and counted.
    void Vibrate();
    int VibrationCount() const { return vibrations_; }

    // The build's version text; tests may replace it.
    const std::string& ApplicationVersion() const { return version_; }
    void SetApplicationVersion(std::string version) { version_ = std::move(version); }

    // Random on first use in a data directory and read back from its "device_id" file after
    // that, so the same directory always gives the same id. It logs in to the back-end, so it
    // is never written to the log.
    const std::string& DeviceUniqueIdentifier();
    // From uname: "PC (x86_64)" and "Linux 6.1.0-18-amd64" style texts.
    const std::string& DeviceModel() const { return model_; }
    const std::string& OperatingSystem() const { return os_; }

    // The app reports what the platform tells it; listeners hear changes only.
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    // The player asked to end the program (a menu's quit button); the main loop stops when it
    // sees it. Phones have no such button.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    bool IsPaused() const { return paused_; }
    bool IsFocused() const { return focused_; }
    Event<bool> onPauseChanged;  // true when paused
    Event<bool> onFocusChanged;  // true when focus was gained

    static constexpr const char* kDeviceIdFile = "device_id";
    static bool IsValidDeviceId(std::string_view id);

private:
    std::string LoadOrCreateId();

    std::filesystem::path dataDir_;
    std::string version_;
    std::string model_;
    std::string os_;
    std::string id_;
    int vibrations_ = 0;
    bool paused_ = false;
    bool focused_ = false;
    bool quitRequested_ = false;
};

}  // namespace eng
